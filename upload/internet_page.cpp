// Controls of the "Internet FTP Transfer" page and their handlers.
#include "app/pagesdlg.h"
#include "units/helpers.h"
#include "upload/upload_rules.h"

namespace {
// Declared ahead because the OnExit handler wired in build_internet_page needs it.
void showUploadHour(TPagesDlg* d);
}  // namespace

// Builds the page in a fixed order: each group box before the controls it parents, then the texts
// and checks of the design state, and the handlers at the end. Stored account values are not read
// here; internet_sheetShow fills them in when the page is shown.
void TPagesDlg::build_internet_page() {
    ftp1 = make<TGroupBox>(internet_sheet, "ftp1");
    ftp1->SetCaption("  FTP datas Transfer :  ");
    ftp1->SetBounds(8, 4, 760, 200);

    ftp2 = make<TGroupBox>(ftp1, "ftp2");
    ftp2->SetCaption("  Internet Connection Type  ");
    ftp2->SetBounds(8, 16, 240, 100);
    ftp_modem = make<TRadioButton>(ftp2, "ftp_modem", "Modem non permanent low rate");
    ftp_modem->SetBounds(12, 20, 220, 17);
    ftp_dsl = make<TRadioButton>(ftp2, "ftp_dsl", "Lan or Wifi permanent high rate");
    ftp_dsl->SetBounds(12, 44, 220, 17);
    no_internet = make<TRadioButton>(ftp2, "no_internet", "No Internet Connection");
    no_internet->SetBounds(12, 68, 220, 17);

    ftp3 = make<TGroupBox>(ftp1, "ftp3");
    ftp3->SetCaption("  Time Step to Automatically Transfert  ");
    ftp3->SetBounds(260, 16, 260, 150);
    ftp_daily = make<TRadioButton>(ftp3, "ftp_daily", "Daily");
    ftp_daily->SetBounds(12, 20, 100, 17);
    ftp_hourly = make<TRadioButton>(ftp3, "ftp_hourly", "Hourly");
    ftp_hourly->SetBounds(12, 44, 100, 17);
    ftp_12h = make<TRadioButton>(ftp3, "ftp_12h", "Every 12h");
    ftp_12h->SetBounds(12, 68, 100, 17);
    ftp_6h = make<TRadioButton>(ftp3, "ftp_6h", "Every 6h");
    ftp_6h->SetBounds(12, 92, 100, 17);
    ftp_10mn = make<TRadioButton>(ftp3, "ftp_10mn", "Every 10mn");
    ftp_10mn->SetBounds(12, 116, 100, 17);
    Label3 = make<TLabel>(ftp3, "Label3", "Hour of File Transfer");
    Label3->SetBounds(130, 22, 110, 13);
    ftp_hour = make<TComboBox>(ftp3, "ftp_hour");
    ftp_hour->SetBounds(130, 40, 60, 21);
    // The items run from "0h" to "23h", a form HourOfBox reads back and showUploadHour writes, so
    // a picked item and the kept hour agree.
    for (int h = 0; h <= 23; ++h) ftp_hour->Items.push_back(IntToStr(h) + "h");
    ftp_hour->SetText("0h");

    // Design state: one button of each group checked, no handler run.
    no_internet->SetChecked(true);
    ftp_daily->SetChecked(true);

    // The collecting server and the account.
    ftp4 = make<TGroupBox>(ftp1, "ftp4");
    ftp4->SetCaption("  FTP Server  ");
    ftp4->SetBounds(532, 12, 220, 118);
    upload_server_label = make<TLabel>(ftp4, "upload_server_label", "Server");
    upload_server_label->SetBounds(8, 20, 52, 13);
    upload_server = make<TEdit>(ftp4, "upload_server");
    upload_server->SetBounds(64, 16, 148, 21);
    upload_port_label = make<TLabel>(ftp4, "upload_port_label", "Port");
    upload_port_label->SetBounds(8, 44, 52, 13);
    upload_port = make<TEdit>(ftp4, "upload_port");
    upload_port->SetBounds(64, 40, 50, 21);
    // Five characters hold the highest port, 65535, and match the length limit in PortValue.
    upload_port->MaxLength = 5;
    upload_port->SetText("21");
    upload_save = make<TButton>(ftp4, "upload_save", "Save");
    upload_save->SetBounds(122, 40, 90, 21);
    upload_account_label = make<TLabel>(ftp4, "upload_account_label", "Account");
    upload_account_label->SetBounds(8, 68, 52, 13);
    upload_account = make<TEdit>(ftp4, "upload_account");
    upload_account->SetBounds(64, 64, 148, 21);
    upload_password_label = make<TLabel>(ftp4, "upload_password_label", "Password");
    upload_password_label->SetBounds(8, 92, 52, 13);
    upload_password = make<TEdit>(ftp4, "upload_password");
    upload_password->SetBounds(64, 88, 148, 21);
    upload_password->PasswordChar = '*';

    ftp_start = make<TButton>(ftp1, "ftp_start", "Start");
    ftp_start->SetBounds(532, 136, 70, 25);
    ftp_stop = make<TButton>(ftp1, "ftp_stop", "Stop");
    ftp_stop->SetBounds(608, 136, 70, 25);
    // Stop starts disabled; setLocked enables it when a run locks the page and disables it again
    // when the run unlocks it.
    ftp_stop->SetEnabled(false);
    ftp_no_live = make<TLabel>(ftp1, "ftp_no_live", " No data ! ");
    ftp_no_live->SetBounds(686, 142, 64, 13);
    ftp_no_live->Font.Color = clRed;
    ftp_progress = make<TProgressBar>(ftp1, "ftp_progress");
    ftp_progress->SetBounds(532, 166, 220, 12);
    // A run moves this bar through advance, in steps of 25 that stop at 100.
    ftp_progress->Max = 100;
    ftp_live_bar = make<TProgressBar>(ftp1, "ftp_live_bar");
    ftp_live_bar->SetBounds(532, 182, 220, 10);
    ftp_live_bar->Max = 59;

    Label21 = make<TLabel>(ftp1, "Label21", "Last Transfer : ");
    Label21->SetBounds(16, 126, 230, 13);
    Label16 = make<TLabel>(ftp1, "Label16", "Transfer done : 0");
    Label16->SetBounds(16, 146, 230, 13);
    transfertaborded = make<TLabel>(ftp1, "transfertaborded", "Transfer aborted :  : 0");
    transfertaborded->SetBounds(16, 166, 230, 13);

    save_jpg_ftp = make<TButton>(ftp1, "save_jpg_ftp", "Save  JPG  file Now !");
    save_jpg_ftp->SetBounds(260, 172, 140, 22);
    save_jpg_ftp->SetVisible(false);
    save_jpg_ftp->OnClick = [this](TObject* s) { save_jpg_ftpClick(s); };
    jpgeveryday = make<TCheckBox>(ftp1, "jpgeveryday", "Save JPG every day");
    jpgeveryday->SetBounds(410, 174, 110, 17);
    jpgeveryday->SetVisible(false);

    ftp_file = make<TLabel>(internet_sheet, "ftp_file", "");
    ftp_file->SetBounds(40, 214, 700, 13);
    ftp_img = make<TImage>(internet_sheet, "ftp_img");
    ftp_img->SetBounds(40, 236, 700, 220);
    jpg_auto = make<TPanel>(internet_sheet, "jpg_auto");
    // The panel can stay hidden, since ftp_startClick calls jpg_autoClick directly at the start of
    // each run.
    jpg_auto->SetVisible(false);
    jpg_auto->OnClick = [this](TObject* s) { jpg_autoClick(s); };

    // The click handlers are wired once all the controls exist: no_internetClick and
    // ftp_modemClick go through setUploadControls, which touches buttons and boxes made after the
    // radio buttons.
    no_internet->OnClick = [this](TObject* s) { no_internetClick(s); };
    ftp_modem->OnClick = [this](TObject* s) { ftp_modemClick(s); };
    ftp_dsl->OnClick = [this](TObject* s) { ftp_dslClick(s); };
    ftp_daily->OnClick = [this](TObject* s) { ftp_dailyClick(s); };
    ftp_hourly->OnClick = [this](TObject* s) { ftp_hourlyClick(s); };
    ftp_12h->OnClick = [this](TObject* s) { ftp_12hClick(s); };
    ftp_6h->OnClick = [this](TObject* s) { ftp_6hClick(s); };
    ftp_10mn->OnClick = [this](TObject* s) { ftp_10mnClick(s); };
    jpgeveryday->OnClick = [this](TObject* s) { jpgeverydayClick(s); };
    // A change of the box only updates the hour in the settings. TINTS.INI is written by the next
    // choice made on the page, through writeFromPage.
    ftp_hour->OnChange = [this](TObject* s) { ftp_hourChange(s); };
    // Leaving the page replaces an unfinished or refused text with the hour really kept; nothing
    // is written to disk at this point.
    internet_sheet->OnExit = [this](TObject*) { showUploadHour(this); };
    ftp_start->OnClick = [this](TObject* s) { ftp_startClick(s); };
    ftp_stop->OnClick = [this](TObject* s) { ftp_stopClick(s); };
    upload_save->OnClick = [this](TObject* s) { upload_saveClick(s); };

    Timer_transfer.OnTimer = [this](TObject* s) { Timer_transferTimer(s); };
    Timer_curl.OnTimer = [this](TObject* s) { Timer_curlTimer(s); };
}

namespace {

// The settings write of the connection and schedule handlers happens only
// while the user is on this page (never while start-up reads TINTS.INI).
bool onInternetPage(TPagesDlg* d) { return d->Page_control->ActivePage() == d->internet_sheet; }

// The controls that "No Internet Connection" switches off.
void setUploadControls(TPagesDlg* d, bool enabled) {
    // The three connection buttons are left out on purpose of the rule: with "No Internet
    // Connection" checked they must stay usable, or the user could not choose a connection again.
    for (TControl* c : std::initializer_list<TControl*>{d->save_jpg_ftp, d->ftp_start, d->jpgeveryday, d->ftp_hour,
                                                        d->ftp_daily, d->ftp_hourly, d->ftp_12h, d->ftp_6h,
                                                        d->ftp_10mn})
        c->SetEnabled(enabled);
}

// Reading and saving both take the path from here, so they cannot drift apart.
std::string uploadIni(const StationState& S) { return S.files.app_directory + "/UPLOAD.INI"; }

// The hour box is taken only when its whole text names an hour (an emptied
// box is 0); once the user is done with it, it shows the hour kept in its
// own form ("99h" gives way to it, "" becomes "0h"), as TINTS.INI holds it.
void showUploadHour(TPagesDlg* d) {
    // With 7 kept, "7" and " 7 h" both become "7h". The text is set only when it differs, which
    // spares the box a needless change.
    const std::string kept = IntToStr(d->S.settings.daily_upload_hour) + "h";
    if (d->ftp_hour->Text() != kept) d->ftp_hour->SetText(kept);
}

// A choice made on the page: the hour box has been left for it.
void writeFromPage(TPagesDlg* d) {
    // The page test stops the writing alone: what a handler did before this call, such as
    // switching controls or storing jpg_every_day, stays in force on other pages too.
    if (!onInternetPage(d)) return;
    showUploadHour(d);
    d->writetintsini();
}

}  // namespace

// Brings the page in line with the state each time it is shown: the hour box, the controls the
// connection and the data source allow, the observer check and the stored account. It also
// refreshes the system name that a later run depends on.
void TPagesDlg::internet_sheetShow(TObject*) {
    showUploadHour(this);
    if (no_internet->Checked()) {
        // Done here as well as in no_internetClick, because the design state checks this button
        // without running its handler.
        setUploadControls(this, false);
        writetintsini();
    }
    // Only "YES" acts here; with another value the box keeps the state it has.
    if (S.settings.jpg_every_day == "YES") jpgeveryday->SetChecked(true);
    if (!no_internet->Checked()) {
        // The visibility of the " No data ! " label serves as the flag for a missing source, and
        // ftp_startClick tests the same label before a run.
        bool noData = ftp_no_live->Visible();
        // These three are set both ways, so they come back once a source has been chosen. The
        // schedule buttons and the hour stay usable without data.
        for (TControl* c : std::initializer_list<TControl*>{save_jpg_ftp, ftp_start, jpgeveryday})
            c->SetEnabled(!noData);
        if (noData) MessageDlg("Please select Live processing or VESK file to transfer !", mtInformation, {mbOK});
    }
    writeobserverini();
    int at = Pos("@", S.profile.observer_email);
    // One failed test is enough: a name under three characters, the placeholder "name" in upper or
    // lower case, or an "@" missing from the e-mail or too near its start.
    if (S.profile.observer_name.size() < 3 || LowerCase(S.profile.observer_name_edit) == "name" || at < 3) {
        AllVESKfiles1->SetEnabled(false);
        // This method only switches the menu item and the timer off; a corrected profile does not
        // turn them on again here.
        timer_update_vesk_live.SetEnabled(false);
    }
    // ftp_startClick compares this name with the old Windows names to decide whether the files
    // also go through FTP_Connect and FTP_PutFile.
    S.settings.os_name = WindowsVersionName();
    // The boxes are refilled from UPLOAD.INI, so text typed but not saved is lost when the page is
    // shown again.
    show_upload_settings();
}

// Narrows the access rights of the file before reading it. RestrictToOwner returns true only when
// it changed them, so the notice does not come back on later reads unless the file has been opened
// up again.
UploadSettings TPagesDlg::read_upload_settings() {
    const std::string path = uploadIni(S);
    if (RestrictToOwner(path)) {
        // The lambda captures nothing, so it can run after this method has returned.
        auto tell = [] {
            MessageDlg("UPLOAD.INI holds the FTP password and could be read by other users of this computer: "
                       "it is now readable by its owner only.",
                       mtInformation, {mbOK});
        };
        // With an event loop the box is posted instead of opened here, because the callers are in
        // the middle of their work: ftp_startClick holds the busy guard and has stopped the live
        // timers at this point.
        if (EventLoop* loop = Application().Loop()) loop->Post(tell);
        else tell();
    }
    return ReadUploadSettings(path);
}

void TPagesDlg::show_upload_settings() {
    UploadSettings s = read_upload_settings();
    upload_server->SetText(s.server);
    upload_port->SetText(s.port);
    upload_account->SetText(s.account);
    upload_password->SetText("");
}

// A password left empty keeps the saved one, which is never shown again.
void TPagesDlg::upload_saveClick(TObject*) {
    // A character the settings file cannot hold would be saved as "?", and
    // the server would refuse the login with no word why: the password is
    // never shown again.
    const struct {
        TEdit* edit;
        const char* refusal;
    } fields[] = {
        {upload_account, "The FTP account holds a character that cannot be saved (only Western European letters "
                         "and signs can) !"},
        {upload_password, "The FTP password holds a character that cannot be saved (only Western European letters "
                          "and signs can) !"},
    };
    // Both boxes are tested before the file is read or written, and a refusal leaves the typed
    // text in place. Server and port need no such test: UploadSettingsProblem accepts only plain
    // letters, digits and a few signs in them.
    for (const auto& f : fields)
        if (!f.edit->TextHeld()) {
            MessageDlg(f.refusal, mtInformation, {mbOK});
            return;
        }

    // Starts from the file and not from the page, since the page does not hold the saved password.
    UploadSettings s = read_upload_settings();
    s.server = Trim(upload_server->Text());
    s.port = Trim(upload_port->Text());
    if (s.port.empty()) s.port = "21";
    s.account = Trim(upload_account->Text());
    // Unlike the other fields the password is not trimmed, here or in ReadUploadSettings: blanks
    // at its ends belong to it.
    if (!upload_password->Text().empty()) s.password = upload_password->Text();
    // ftp_startClick applies the same check before a run. It must pass before the write, because
    // the file keeps one value per line and a line break inside a value would shift those after
    // it.
    if (std::string problem = UploadSettingsProblem(s); !problem.empty()) {
        MessageDlg(problem, mtInformation, {mbOK});
        return;
    }
    WriteUploadSettings(uploadIni(S), s);
    // Emptying the box after the write means that a further save keeps the password just stored.
    upload_password->SetText("");
    MessageDlg("FTP server settings saved.", mtInformation, {mbOK});
}

void TPagesDlg::no_internetClick(TObject*) {
    setUploadControls(this, false);
    writeFromPage(this);
}
// Switches the controls on without looking at the data source; a run started with no data is still
// refused by ftp_startClick.
void TPagesDlg::ftp_modemClick(TObject*) {
    setUploadControls(this, true);
    writeFromPage(this);
}
// Both connection types have the same effect on this page; only the checked button tells them
// apart.
void TPagesDlg::ftp_dslClick(TObject* sender) { ftp_modemClick(sender); }
// The schedule handlers store no choice themselves. checkedSchedule reads the radio buttons when
// the transfer timer ticks, so a new choice counts from the next tick, and the handler only has
// the settings written.
void TPagesDlg::ftp_dailyClick(TObject*) { writeFromPage(this); }
void TPagesDlg::ftp_hourlyClick(TObject*) { writeFromPage(this); }
void TPagesDlg::ftp_12hClick(TObject*) { writeFromPage(this); }
void TPagesDlg::ftp_6hClick(TObject*) { writeFromPage(this); }
void TPagesDlg::ftp_10mnClick(TObject*) { writeFromPage(this); }
void TPagesDlg::jpgeverydayClick(TObject*) {
    // Set before writeFromPage, so that the settings written already hold the new choice.
    S.settings.jpg_every_day = jpgeveryday->Checked() ? "YES" : "NO";
    writeFromPage(this);
}

void TPagesDlg::ftp_hourChange(TObject*) {
    // A text that names no hour leaves the setting alone: with 2 kept, "25" is refused and the
    // hour stays 2, while "5h" makes it 5.
    S.settings.daily_upload_hour = HourFromBox(ftp_hour->Text(), S.settings.daily_upload_hour);
}
