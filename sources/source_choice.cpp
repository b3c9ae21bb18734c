// The "Live" menu's count-file sources: the common sequence of a choice, its
// per-source table, the live-mode menu bar and the hidden reader buttons.
#include <algorithm>

#include "app/names.h"
#include "app/pagesdlg.h"
#include "sources/count_lines.h"
#include "sources/live.h"
#include "units/helpers.h"

// The returned text is stored as client_appli and observing_method, and client_appli is saved in
// TINTS.INI, so a changed spelling changes stored data as well as display. The empty string
// answers a value outside the enumeration.
const char* SourceName(CountSource src) {
    switch (src) {
        case CountSource::MAnalyzer: return "MAnalyzer";
        case CountSource::MSD: return "MSD";
        case CountSource::SpectrumLab: return "Spectrum Lab";
        case CountSource::Streak: return "Streak v 8";
    }
    return "";
}

// Streak leaves the switch by break and takes the final return: a reference cannot be empty, so a
// value outside the enumeration has to end at some timer too, and gets Streak's.
TTimer& SourceTimer(TPagesDlg& d, CountSource src) {
    switch (src) {
        case CountSource::MAnalyzer: return d.timer_update_manalyzer;
        case CountSource::MSD: return d.Timer_update_msd;
        case CountSource::SpectrumLab: return d.Timer_update_spectrum_lab;
        case CountSource::Streak: break;
    }
    return d.Timer_update_streakv8;
}

// Calls the button handler directly instead of simulating a click, so an exception from the reader
// arrives in the caller's own catch.
void RunReader(TPagesDlg& d, CountSource src) {
    switch (src) {
        case CountSource::MAnalyzer: d.mhdata_factoryClick(&d); break;
        case CountSource::MSD: d.msd_factoryClick(&d); break;
        case CountSource::SpectrumLab: d.spectrum_lab_factoryClick(&d); break;
        case CountSource::Streak: d.streakv8_factoryClick(&d); break;
    }
}

// Works from S.clock as it stands, so read_clock has to come first. DateStringsFromClock must
// precede the two names, which are built from month_str and year_str; the other way round they
// would carry the old month at a month change.
void MonthNamesFromClock(TPagesDlg& d) {
    StationState& S = d.S;
    DateStringsFromClock(S);
    S.month.vesk_file_name = BulletinName(S.profile.observer_name, S.month.month_str, S.month.year_str);
    S.month.jpg_file_name = ChartJpgName(S.profile.observer_name, S.month.month_str, S.month.year_str);
}

// The key is remembered in live_errors, which outlives the tick's own list: a file that fails
// under the key "watch" at three ticks in a row is queued at the first and dropped at the other
// two.
void KeepError(TPagesDlg& d, TickErrors& errors, const std::string& key, std::exception_ptr e) {
    auto& shown = d.S.sources.live_errors;
    if (std::find(shown.begin(), shown.end(), key) != shown.end()) return;
    shown.push_back(key);
    errors.push_back(std::move(e));
}

// A key goes when its first prefix.size() characters equal the prefix; a key shorter than the
// prefix stays, and an empty prefix would clear the whole list.
void ForgetErrors(TPagesDlg& d, const std::string& prefix) {
    auto& shown = d.S.sources.live_errors;
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [&](const std::string& k) { return k.compare(0, prefix.size(), prefix) == 0; }),
                shown.end());
}

// Turns a std::exception into a queued error and a false result, so the tick can go on with its
// next step. Success removes the key, which arms the box again: fail, fail, succeed, fail queues
// two errors, the first and the last. Anything not derived from std::exception passes through.
bool ErrorOnce(TPagesDlg& d, TickErrors& errors, const std::string& key, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
        KeepError(d, errors, key, std::current_exception());
        return false;
    }
    auto& shown = d.S.sources.live_errors;
    shown.erase(std::remove(shown.begin(), shown.end(), key), shown.end());
    return true;
}

void ShowErrors(TickErrors& errors) {
    for (auto& e : errors) {
        // Posted, so the box opens after the tick has returned: a timer does
        // not fire inside its own handler, and a box left open for hours
        // must not stop the source's ticks.
        auto show = [e] { std::rethrow_exception(e); };
        if (EventLoop* loop = Application().Loop())
            loop->Post(show);
        else
            Application().Dispatch(show);
    }
    // Emptying the list does not disturb boxes still waiting, because each closure captured its
    // exception_ptr by value and keeps the exception alive.
    errors.clear();
}

// Called when a new choice has gone through, so that a failure already shown for the previous
// source is shown again if the new one meets it.
void ForgetErrors(TPagesDlg& d) { d.S.sources.live_errors.clear(); }

// Has to be built while the old source is still running: the list takes the timers enabled at this
// moment, and the choice switches them off soon after.
SourceBefore::SourceBefore(TPagesDlg& d) : S{d.S.files, d.S.profile, d.S.sources, d.S.clock} {
    for (TTimer* t : d.live_timers())
        if (t->Enabled()) timers.push_back(t);
}

// Puts back the fields listed here and starts the timers that were running. It stops none, so it
// counts on the caller having disabled the live timers first. Month names and other state outside
// these fields stay as the choice left them.
void SourceBefore::Restore(TPagesDlg& d) {
    d.S.files.client_appli = S.files.client_appli;
    d.S.profile.observing_method = S.profile.observing_method;
    d.S.files.distant_directory = S.files.distant_directory;
    d.S.files.distant_flag = S.files.distant_flag;
    d.S.files.current_file = S.files.current_file;
    d.S.sources.manalyzer_file = S.sources.manalyzer_file;
    d.S.sources.streakv8_file = S.sources.streakv8_file;
    d.S.sources.streakv8_stamp = S.sources.streakv8_stamp;
    d.S.clock.last_month = S.clock.last_month;
    // The failed choice may already have saved its own source, since the settings are written
    // before the reader runs; writing again brings the file back in line with the restored state.
    // A failure here must not skip the timers below.
    try {
        d.writetintsini();
    } catch (const std::exception&) {
        // The choice's own error is the one shown.
    }
    for (TTimer* t : timers) t->SetEnabled(true);
}

namespace {

struct ChoiceRow {
    const char* filter_label;
    const char* status;  // empty: no live-mode lock
};

// Streak's empty status makes ChooseCountSource leave the menus usable, so another source can be
// picked afterwards.
ChoiceRow Row(CountSource src) {
    switch (src) {
        case CountSource::MAnalyzer: return {"mhdata files", "Live mode MAnalyzer is Running !"};
        case CountSource::MSD: return {".hor files", "Live mode Meteor MSD Soft is Running !"};
        case CountSource::SpectrumLab: return {".dat files", "Live mode Spectrum Lab is Running !"};
        case CountSource::Streak: break;
    }
    return {".sta files", ""};
}

// Follows the clock's date, so S.clock must be fresh. Month and year are not padded for MSD: March
// 2024 gives "*-3-24.hor" and March 2005 gives "*-3-5.hor". Streak's name also depends on the day.
std::string Mask(const StationState& S, CountSource src) {
    switch (src) {
        case CountSource::MAnalyzer: return "*.DAT";
        case CountSource::MSD: return "*-" + IntToStr(S.clock.month) + "-" + IntToStr(S.clock.year - 2000) + ".hor";
        case CountSource::SpectrumLab: return SpectrumLabFileName(S.clock.month, S.clock.year);
        case CountSource::Streak: break;
    }
    return StreakDayFileName(S.clock.day, S.clock.month, S.clock.year);
}

// A cancelled dialog leaves the running source's timers alone, for nothing is stopped before
// Execute returns true. After that the order matters: old timers off, new source saved, its counts
// read, chart and bulletin made, bulletin reopened, and the new timer on at the end.
void ChooseCountSource(TPagesDlg& d, CountSource src) {
    StationState& S = d.S;
    const ChoiceRow row = Row(src);
    S.settings.os_name = WindowsVersionName();
    d.read_clock();
    MonthNamesFromClock(d);
    const std::string mask = Mask(S, src);
    if (src == CountSource::Streak) {
        S.sources.streakv8_file = mask;
        S.sources.streakv8_stamp = S.month.day_str + S.month.month_str + S.month.year_str;
    }
    d.read_clock();
    S.clock.last_hour = S.clock.hour;

    // The dialog takes a label and a pattern separated by a bar; for MSD in March 2024 this is
    // ".hor files (*-3-24.hor)|*-3-24.hor".
    d.dialogopen.Filter = std::string(row.filter_label) + " (" + mask + ")|" + mask;
    d.dialogopen.InitialDir = S.files.distant_directory;
    if (d.dialogopen.Execute()) {
        BusyGuard busy(S);
        SourceBefore before(d);
        try {
            S.upload.transfer_done_count = 0;
            S.upload.transfer_aborted_count = 0;
            for (TTimer* t : d.live_timers()) t->SetEnabled(false);
            const std::string chosen = d.dialogopen.FileName;
            if (src == CountSource::MAnalyzer) S.sources.manalyzer_file = chosen;
            if (src == CountSource::Streak) S.sources.streakv8_file = chosen;
            S.files.client_appli = SourceName(src);
            S.profile.observing_method = S.files.client_appli;
            S.files.distant_directory = ExtractFileDir(chosen);
            S.files.current_file = chosen;
            d.Button6Click(&d);
            d.ftp_no_live->Hide();
            S.files.distant_flag = 1;
            d.writetintsini();

            RunReader(d, src);

            d.show_month_in_boxes(S.month.month_str, S.month.year_str);
            S.month.current_month_loaded = 1;
            // The chart saved with the bulletin shows the counts just imported.
            d.cherchmax();
            d.tracer();
            d.vesk_factoryClick(&d);
            // current_file moves here from the imported source file to the month's bulletin.
            S.files.current_file = S.files.app_directory + "/vesk/" + S.month.vesk_file_name;
            d.procopenveskfile(S.files.current_file);
            // last_month must equal the clock month before the timer runs, or a tick that compares
            // the two would take the fresh choice for a month change.
            S.clock.last_month = S.clock.month;
            ForgetErrors(d);
            // Comes last in the block, so an exception from any step above reaches the catch
            // before the new source has been started.
            SourceTimer(d, src).SetEnabled(true);
        } catch (...) {
            d.processbar->SetPosition(0);
            before.Restore(d);
            throw;
        }
        // Only a choice that went through locks the menus.
        if (*row.status) d.live_mode_menu(row.status);
    }
    // Reached after a cancelled dialog as well as a finished import; a failed one has reset the
    // bar in the catch and left by the rethrow.
    d.processbar->SetPosition(0);
    d.huegrid->Show();
}

}  // namespace

void TPagesDlg::MAnalyzerfile1Click(TObject*) { ChooseCountSource(*this, CountSource::MAnalyzer); }
void TPagesDlg::MSD1Click(TObject*) { ChooseCountSource(*this, CountSource::MSD); }
void TPagesDlg::SpectrumLab1Click(TObject*) { ChooseCountSource(*this, CountSource::SpectrumLab); }
void TPagesDlg::Streakv801Click(TObject*) { ChooseCountSource(*this, CountSource::Streak); }

// May run again for a later choice: the IndexOf test keeps Live1 and OpenVESKFile1 from being
// removed twice, and the test of esp keeps the status items from being added twice, so a second
// call just changes the caption.
void TPagesDlg::live_mode_menu(const std::string& status) {
    Label11->Hide();
    ComboBox1->SetEnabled(false);
    ComboBox2->SetEnabled(false);
    TMenuItem& bar = MainMenu1.Items();
    for (TMenuItem* m : {Live1, OpenVESKFile1})
        if (bar.IndexOf(m) >= 0) bar.Remove(m);
    if (!esp) {
        esp = item("esp", std::string(13, ' '), nullptr);
        LiveMode = item("LiveMode", status, nullptr);
        bar.Add(esp);
        bar.Add(LiveMode);
    } else {
        LiveMode->SetCaption(status);
    }
}

void TPagesDlg::build_sources() {
    AllVESKfiles1->OnClick = [this](TObject* s) { AllVESKfiles1Click(s); };
    MAnalyzerfile1->OnClick = [this](TObject* s) { MAnalyzerfile1Click(s); };
    MSD1->OnClick = [this](TObject* s) { MSD1Click(s); };
    SpectrumLab1->OnClick = [this](TObject* s) { SpectrumLab1Click(s); };
    Streakv801->OnClick = [this](TObject* s) { Streakv801Click(s); };

    // button is a reference to the dialog's pointer member, so assigning h.button in the loop
    // fills the member itself although the table is const.
    struct Hidden {
        TButton*& button;
        const char* name;
        void (TPagesDlg::*reader)(TObject*);
    };
    const Hidden hidden[] = {{mhdata_factory, "mhdata_factory", &TPagesDlg::mhdata_factoryClick},
                             {msd_factory, "msd_factory", &TPagesDlg::msd_factoryClick},
                             {spectrum_lab_factory, "spectrum_lab_factory", &TPagesDlg::spectrum_lab_factoryClick},
                             {streakv8_factory, "streakv8_factory", &TPagesDlg::streakv8_factoryClick}};
    for (const Hidden& h : hidden) {
        h.button = make<TButton>(internet_sheet, h.name, h.name);
        h.button->Hide();
        // Copied out of the row so that the handler captures the member pointer by value; the
        // table ends with this method while the button's OnClick lives on.
        auto reader = h.reader;
        h.button->OnClick = [this, reader](TObject* s) { (this->*reader)(s); };
    }

    timer_update_manalyzer.OnTimer = [this](TObject* s) { timer_update_manalyzerTimer(s); };
    Timer_update_msd.OnTimer = [this](TObject* s) { Timer_update_msdTimer(s); };
    Timer_update_spectrum_lab.OnTimer = [this](TObject* s) { Timer_update_spectrum_labTimer(s); };
    Timer_update_streakv8.OnTimer = [this](TObject* s) { Timer_update_streakv8Timer(s); };
    timer_update_vesk_live.OnTimer = [this](TObject* s) { timer_update_vesk_liveTimer(s); };
}
