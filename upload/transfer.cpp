// The upload run and the transfer timer.
//
// A run puts the month's bulletin, then its JPEG chart, on the collecting
// server with the curl program, one after the other, and says "uploaded" only
// when both transfers ended well. The window never waits for curl: Timer_curl
// polls the running child. The run holds the busy guard and keeps the live
// timers it switched off only while it prepares: once the first curl is on
// its way they run again, so a live tick during a long transfer does its
// whole work. Every way out before that starts them again.
#include "app/names.h"
#include "app/pagesdlg.h"
#include "platform/shell.h"
#include "upload/ftp.h"
#include "upload/upload_rules.h"

namespace {

bool oldWindows(const std::string& os) { return os == "Windows 95" || os == "Windows 98" || os == "Windows ME"; }

void advance(TProgressBar* bar) { bar->SetPosition(std::min(100, bar->Position() + 25)); }

// The controls a run locks while it works, and unlocks at its end.
void setLocked(TPagesDlg* d, bool locked) {
    if (!locked) d->ftp_stop->SetEnabled(false);
    for (TControl* c : std::initializer_list<TControl*>{d->ftp1, d->ftp_modem, d->ftp_dsl, d->ftp_daily, d->ftp_6h,
                                                        d->ftp_12h, d->ftp_hour, d->ftp_hourly, d->ftp_start})
        c->SetEnabled(!locked);
    if (locked) d->ftp_stop->SetEnabled(true);
    d->ftp_progress->SetPosition(0);
}

UploadSchedule checkedSchedule(TPagesDlg* d) {
    if (d->no_internet->Checked()) return UploadSchedule::NoInternet;
    if (d->ftp_10mn->Checked()) return UploadSchedule::Every10mn;
    if (d->ftp_hourly->Checked()) return UploadSchedule::Hourly;
    if (d->ftp_6h->Checked()) return UploadSchedule::Every6h;
    if (d->ftp_12h->Checked()) return UploadSchedule::Every12h;
    return UploadSchedule::Daily;
}

const char* const kCurl = "curl";

}  // namespace

// ---------------------------------------------------------------- transfer timer

void TPagesDlg::Timer_transferTimer(TObject*) {
    // Another long step is working on the files: try again on the next tick.
    // A run sending its files holds no guard, so S.upload.running is what keeps
    // a second run out; the trigger is spent then, as the files are on their way.
    if (S.busy && !S.upload.running) return;
    Timer_transfer.SetEnabled(false);
    if (S.upload.running) return;
    if (!UploadDue(checkedSchedule(this), S.clock.hour, S.clock.minute, S.settings.daily_upload_hour,
                   S.clock.last_hour))
        return;
    save_jpg_ftpClick(this);
    ftp_startClick(this);
}

// ---------------------------------------------------------------- the run

long TPagesDlg::executefile(const std::string& file, const std::vector<std::string>& args, const std::string& dir,
                            const std::string& input) {
    std::string program = FindProgram(file, dir);
    int result = program.empty() ? SE_ERR_FNF : TheShell().StartProgram(program, args, dir, SW_HIDE, input);
    if (result > 32) return TheShell().LastStartedPid();
    if (ExecuteFileCountsAborted(result)) S.upload.aborted = true;
    throw Exception(ExecuteFileErrorText(result, file));
}

namespace {

// The preparation is over: the live timers it switched off run again and the
// busy guard is released. Once only: the run's end leaves the timers as the
// transfer found them (the user may have chosen another source meanwhile).
void releaseLive(TPagesDlg* d) {
    for (TTimer* t : d->S.upload.restart) t->SetEnabled(true);
    d->S.upload.restart.clear();
    d->S.upload.busy.reset();
}

// Ends the run: counters and labels of a failed run, the controls unlocked
// when they were locked, the live timers back on and the busy guard released
// if the preparation still held them.
struct RunEnd {
    TPagesDlg* d;
    bool unlock;
    void operator()() const {
        StationState& S = d->S;
        d->Timer_curl.SetEnabled(false);
        S.upload.pid = 0;
        S.upload.stage = 0;
        if (S.upload.aborted) {
            S.upload.transfer_aborted_count++;
            d->transfertaborded->SetCaption("Transfer aborted :  : " + IntToStr(S.upload.transfer_aborted_count));
            S.upload.aborted = false;
        }
        if (unlock) setLocked(d, false);
        releaseLive(d);
        S.upload.settings.reset();
        S.upload.jpg_name.clear();
        S.upload.running = false;
    }
};

}  // namespace

void TPagesDlg::ftp_startClick(TObject*) {
    // A run in progress (or another long step) keeps this trigger out.
    if (S.upload.running || S.busy) return;
    S.upload.running = true;
    S.upload.busy = std::make_unique<BusyGuard>(S);
    S.upload.aborted = false;
    S.upload.restart.clear();
    for (TTimer* t : live_timers()) {
        if (t == &Timer_update_streakv8 || !t->Enabled()) continue;
        S.upload.restart.push_back(t);
        t->SetEnabled(false);
    }
    Timer_transfer.SetEnabled(false);

    bool locked = false;
    try {
        Application().ProcessMessages();
        jpg_autoClick(this);

        // A refusal ends the run before its box: the live source goes on
        // while the box waits for the user.
        auto refuse = [this](const std::string& text) {
            RunEnd{this, false}();
            MessageDlg(text, mtInformation, {mbOK});
        };
        if (!ftp_modem->Checked() && !ftp_dsl->Checked())
            return refuse("Please check Internet Connection type ");
        if (ftp_no_live->Visible()) return refuse("Please select Live processing or VESK file to transfer !");
        S.upload.settings = std::make_shared<UploadSettings>(read_upload_settings());
        const UploadSettings& settings = *S.upload.settings;
        if (std::string problem = UploadSettingsProblem(settings); !problem.empty()) return refuse(problem);

        save_jpg_ftpClick(this);

        setLocked(this, true);
        locked = true;
        advance(ftp_progress);

        // Both files are named now: while curl works, the live step renames
        // the month in the state, and the JPEG must be the bulletin's month.
        const std::string vesk = BulletinName(S.profile.observer_name, S.month.month_str, S.month.year_str);
        const std::string jpg = ChartJpgName(S.profile.observer_name, S.month.month_str, S.month.year_str);
        if (oldWindows(S.settings.os_name)) {
            if (FTP_Connect(this, settings.server, settings.account, settings.password, UploadPort(settings))) {
                advance(ftp_progress);
                FTP_ChangeDir("");
                advance(ftp_progress);
                S.upload.path = S.files.app_directory + "/vesk/" + vesk;
                S.month.jpg_file_name = S.files.app_directory + "/img/" + jpg;
                ftp_file->SetCaption(S.upload.path);
                bool ok = FTP_PutFile(S.upload.path, vesk);
                advance(ftp_progress);
                ok = FTP_PutFile(S.month.jpg_file_name, jpg) && ok;
                advance(ftp_progress);
                FTP_Close();
                if (!ok) S.upload.aborted = true;
                if (S.upload.transfer_done_count <= 1) save_obsClick(this);
            } else {
                S.upload.aborted = true;
            }
        }

        advance(ftp_progress);
        S.upload.path = S.files.app_directory + "/vesk/" + vesk;
        // The bare names are built, not cut from the paths: a ":" of the
        // observer name would cut them short.
        S.upload.uploaded_vesk_name = vesk;
        ftp_file->SetCaption(S.upload.uploaded_vesk_name);
        S.upload.pid = executefile(kCurl,
                                   CurlArguments(settings, "vesk/" + S.upload.uploaded_vesk_name,
                                                 S.upload.curl_connect_timeout, S.upload.curl_time_limit),
                                   S.files.app_directory, CurlUserConfig(settings));
        S.upload.stage = 1;
        S.month.jpg_file_name = S.files.app_directory + "/img/" + jpg;
        S.upload.jpg_name = jpg;
        Timer_curl.SetEnabled(true);
        releaseLive(this);
    } catch (...) {
        FTP_Close();
        RunEnd{this, locked}();
        throw;
    }
}

void TPagesDlg::Timer_curlTimer(TObject*) {
    if (!S.upload.running || !S.upload.pid) {
        Timer_curl.SetEnabled(false);
        return;
    }
    // The run's next step writes labels and settings and reads the month's
    // names: not inside another step that is working on them (through its
    // message pump). The next poll after that step takes it.
    if (S.busy) return;
    int code = -1;
    if (!TheShell().WaitProgram(S.upload.pid, 0, &code)) return;  // still on its way
    S.upload.pid = 0;
    const std::string& sent = S.upload.stage == 1 ? S.upload.uploaded_vesk_name : S.upload.uploaded_jpg_name;
    try {
        if (code != 0) {
            std::string reason = CurlExitReason(code);
            ftp_file->SetCaption("Transfer failed : " + sent + " (curl exit code " + IntToStr(code) +
                                 (reason.empty() ? "" : ": " + reason) + ")");
            S.upload.aborted = true;
            RunEnd{this, true}();
            return;
        }
        advance(ftp_progress);
        if (S.upload.stage == 1) {
            // S.month.jpg_file_name now belongs to the live step again: it was set
            // to this file when the run began.
            S.upload.uploaded_jpg_name = S.upload.jpg_name;
            ftp_file->SetCaption(S.upload.uploaded_jpg_name);
            const UploadSettings& settings = *S.upload.settings;
            S.upload.pid = executefile(kCurl,
                                       CurlArguments(settings, "img/" + S.upload.uploaded_jpg_name,
                                                     S.upload.curl_connect_timeout, S.upload.curl_time_limit),
                                       S.files.app_directory, CurlUserConfig(settings));
            S.upload.stage = 2;
            return;
        }

        read_clock();
        Label21->SetCaption("Last Transfer : " + IntToStr(S.clock.year) + "-" + IntToStr(S.clock.month) + "-" +
                            IntToStr(S.clock.day) + "@" + IntToStr(S.clock.hour) + ":" + IntToStr(S.clock.minute));
        S.upload.transfer_done_count++;
        Label16->SetCaption("Transfer done : " + IntToStr(S.upload.transfer_done_count));
        if (S.upload.aborted) {  // the old-Windows transport failed, curl did not
            S.upload.transfer_aborted_count++;
            S.upload.aborted = false;
        }
        transfertaborded->SetCaption("Transfer aborted :  : " + IntToStr(S.upload.transfer_aborted_count));
        ftp_file->SetCaption("Files uploaded on vesk server : " + S.upload.uploaded_vesk_name + " and " +
                             S.upload.uploaded_jpg_name);
        if (S.upload.transfer_done_count <= 1) save_obsClick(this);
        RunEnd{this, true}();
    } catch (...) {
        RunEnd{this, true}();
        throw;
    }
}

void TPagesDlg::ftp_stopClick(TObject*) {
    ftp_stop->SetEnabled(false);
    for (TControl* c : std::initializer_list<TControl*>{ftp1, ftp_modem, ftp_dsl, ftp_daily, ftp_6h, ftp_12h, ftp_hour,
                                                        ftp_hourly, ftp_start})
        c->SetEnabled(true);
    ftp_progress->SetPosition(0);
}
