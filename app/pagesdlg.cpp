/*
 * Assembles the main window and holds helpers its pages share for menu items, clock reading and
 * finding live timers. The constructor builds the frame, the menu, the pages and the live sources,
 * then attaches the window events and calls DoCreate. The destructor calls DoDestroy while the
 * controls still exist, then deletes them and resets the upload run. The clock, the chosen source
 * and the upload run are kept in the shared StationState S, so the clock helpers leave their
 * results there and live_minute_change picks them up.
 */
#include "app/pagesdlg.h"

#include "app/about.h"
#include "app/builtin_settings.h"

namespace {
const char* const kProduct = "Huegrid Vesk Studio v 4.0";
}

TPagesDlg::TPagesDlg(StationState& state)
    : TForm("PagesDlg", kProduct),
      S(state),
      timer_go("timer_go", 1),
      no_name_timer("no_name_timer", 200),
      Timer_live_hrofft("Timer_live_hrofft", 500),
      timer_update_vesk_live("timer_update_vesk_live", 1000),
      timer_update_manalyzer("timer_update_manalyzer", 1000),
      Timer_update_msd("Timer_update_msd", 1000),
      Timer_update_spectrum_lab("Timer_update_spectrum_lab", 1000),
      Timer_update_streakv8("Timer_update_streakv8", 1000),
      Timer_transfer("Timer_transfer", 250) {
    SetBounds(0, 0, 800, 567);
    // Equal limits pin the width at 800, while the height may range from 567 to 600.
    MinWidth = MaxWidth = 800;
    MinHeight = 567;
    MaxHeight = 600;
    BorderMaximize = false;
    Maximised = true;
    Menu = &MainMenu1;

    // The frame goes first because it creates the tab sheets, and the menu goes before the
    // sources; until these two have run, the page and menu item pointers are null.
    build_frame();
    build_menu();
    build_observer_page();
    build_vesk_page();
    build_huegrid_page();
    build_hrofft_page();
    build_internet_page();
    build_sources();

    timer_go.OnTimer = [this](TObject* s) { timer_goTimer(s); };
    no_name_timer.OnTimer = [this](TObject* s) { no_name_timerTimer(s); };

    // Showing the window shows its active page, which runs that page's OnShow
    // as a window message: an error in it (a missing OBSERVER.INI) goes to the
    // error box and the window still opens.
    OnShow = [this](TObject*) {
        // The page pointer is captured by value, so the dispatched call runs for the page that was
        // active when the window was shown, even if the active page changes meanwhile.
        if (TTabSheet* p = Page_control->ActivePage(); p && p->OnShow) Application().Dispatch([p] { p->OnShow(p); });
    };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    // Comes last so that the creation handler finds every control built and the events above
    // attached.
    DoCreate();
}

TPagesDlg::~TPagesDlg() {
    // Must precede the deletions below, because the destroy handler may still use the controls.
    DoDestroy();
    // Children first, in reverse order of creation.
    while (!owned_.empty()) owned_.pop_back();
    // A run in progress ends with its window, whose timers it holds: a window
    // made later on the same state finds none.
    static_cast<UploadRunState&>(S.upload) = UploadRunState{};
}

TMenuItem* TPagesDlg::item(const std::string& name, const std::string& caption,
                           void (TPagesDlg::*handler)(TObject*)) {
    TNotifyEvent ev;
    // A null handler leaves the event empty, which suits submenu heads and the "-" separators.
    if (handler) ev = [this, handler](TObject* s) { (this->*handler)(s); };
    menu_items_.push_back(std::make_unique<TMenuItem>(name, caption, ev));
    // The returned pointer stays valid as more items are added, since each item is a separate heap
    // object owned by menu_items_.
    return menu_items_.back().get();
}

void TPagesDlg::build_frame() {
    Panel1 = make<TPanel>(this, "Panel1");
    Panel1->SetBounds(0, 0, 792, 521);
    Page_control = make<TPageControl>(Panel1, "Page_control");
    Page_control->SetBounds(4, 4, 782, 506);
    Page_control->Font.Name = "MS Sans Serif";

    Panel2 = make<TPanel>(Panel1, "Panel2");
    // This strip overlaps the top of the page control, and their right edges line up: 470 + 316 =
    // 4 + 782 = 786.
    Panel2->SetBounds(470, 2, 316, 18);
    Label19 = make<TLabel>(Panel2, "Label19", "Processing data -->");
    Label19->SetBounds(4, 2, 100, 13);
    processbar = make<TProgressBar>(Panel2, "processbar");
    processbar->SetBounds(110, 2, 200, 14);
    processbar->Max = 105;

    observerp = make<TTabSheet>(Page_control, "observerp", "Observer");
    TabSheet1 = make<TTabSheet>(Page_control, "TabSheet1", "VESK DATA");
    huegrid = make<TTabSheet>(Page_control, "huegrid", "Huegrid");
    HROFFT_tab = make<TTabSheet>(Page_control, "HROFFT_tab", "HROFFT");
    internet_sheet = make<TTabSheet>(Page_control, "internet_sheet", "Internet FTP Transfer");

    observerp->OnShow = [this](TObject* s) { observerpShow(s); };
    // Observer is the one page given an exit handler here besides its show handler.
    observerp->OnExit = [this](TObject* s) { observerpExit(s); };
    TabSheet1->OnShow = [this](TObject* s) { TabSheet1Show(s); };
    huegrid->OnShow = [this](TObject* s) { huegridShow(s); };
    HROFFT_tab->OnShow = [this](TObject* s) { HROFFT_tabShow(s); };
    internet_sheet->OnShow = [this](TObject* s) { internet_sheetShow(s); };
}

void TPagesDlg::build_menu() {
    TMenuItem& bar = MainMenu1.Items();
    Exit1 = item("Exit1", "Exit", &TPagesDlg::Exit1Click);
    Live1 = item("Live1", "Live", nullptr);
    HROFFT1 = item("HROFFT1", "HROFFT", nullptr);
    AllVESKfiles1 = item("AllVESKfiles1", "VESK file", nullptr);
    MAnalyzerfile1 = item("MAnalyzerfile1", "MAnalyzer file", nullptr);
    MSD1 = item("MSD1", "Meteor MSD Soft", nullptr);
    SpectrumLab1 = item("SpectrumLab1", "Spectrum Lab", nullptr);
    Streakv801 = item("Streakv801", "Streak v 8.0", nullptr);
    OpenVESKFile1 = item("OpenVESKFile1", "Open VESK File", &TPagesDlg::OpenVESKFile1Click);
    WebLinks1 = item("WebLinks1", "Web Links", nullptr);
    Veskboard1 = item("Veskboard1", "Veskboard", nullptr);
    wwwvesk1 = item("wwwvesk1", Builtin().vesk_host_name, nullptr);
    InternationalProjectforRadioMeteorObservations1 =
        item("InternationalProjectforRadioMeteorObservations1",
             "International Project for Radio Meteor Observations", nullptr);
    N1 = item("N1", "-", nullptr);
    SOFTWARESLINKS1 = item("SOFTWARESLINKS1", "SOFTWARES LINKS", nullptr);
    N2 = item("N2", "-", nullptr);
    Huegrid1 = item("Huegrid1", "Huegrid", nullptr);
    HROFFT2 = item("HROFFT2", "HROFFT", nullptr);
    SpectrumLabVantor1 = item("SpectrumLabVantor1", "Spectrum Lab (Vantor)", nullptr);
    MAnalyzer1 = item("MAnalyzer1", "MAnalyzer (Brisle)", nullptr);
    MeteorMSDSoft1 = item("MeteorMSDSoft1", "Meteor MSD (Quonel)", nullptr);
    About1 = item("About1", "About", &TPagesDlg::About1Click);

    // The items above are only created; they join the bar or a submenu through these Add calls.
    bar.Add(Exit1);
    bar.Add(Live1);
    for (TMenuItem* i : {HROFFT1, AllVESKfiles1, MAnalyzerfile1, MSD1, SpectrumLab1, Streakv801}) Live1->Add(i);
    bar.Add(OpenVESKFile1);
    bar.Add(WebLinks1);
    for (TMenuItem* i : {Veskboard1, wwwvesk1, InternationalProjectforRadioMeteorObservations1, N1, SOFTWARESLINKS1,
                         N2, Huegrid1, HROFFT2, SpectrumLabVantor1, MAnalyzer1, MeteorMSDSoft1})
        WebLinks1->Add(i);
    bar.Add(About1);
}

std::vector<TTimer*> TPagesDlg::live_timers() {
    // These are addresses of members, so the list must not outlive the window.
    return {&timer_update_vesk_live, &timer_update_manalyzer, &Timer_update_msd,
            &Timer_update_spectrum_lab, &Timer_live_hrofft, &Timer_update_streakv8};
}

TTimer* TPagesDlg::client_timer() {
    // The names are compared exactly, including case and spaces, and a caller must be ready for a
    // null result.
    const std::string& c = S.files.client_appli;
    if (c == "VESK FILE") return &timer_update_vesk_live;
    if (c == "MAnalyzer") return &timer_update_manalyzer;
    if (c == "MSD") return &Timer_update_msd;
    if (c == "Spectrum Lab") return &Timer_update_spectrum_lab;
    if (c == "HROFFT") return &Timer_live_hrofft;
    return nullptr;
}

void TPagesDlg::read_clock() {
    read_clock_date();
    // Decodes the same now that read_clock_date has just stored, so date and time belong to one
    // instant even when midnight passes between the two steps.
    DecodeTime(S.clock.now, S.clock.hour, S.clock.minute, S.clock.second, S.clock.msec);
}

void TPagesDlg::read_clock_date() {
    // now moves on here while hour, minute, second and msec keep their earlier values.
    S.clock.now = Now();
    DecodeDate(S.clock.now, S.clock.year, S.clock.month, S.clock.day);
}

void TPagesDlg::read_clock_time() {
    // now is replaced but the date fields are not, so just after midnight they can still hold the
    // previous day.
    S.clock.now = Now();
    DecodeTime(S.clock.now, S.clock.hour, S.clock.minute, S.clock.second, S.clock.msec);
}

void TPagesDlg::live_minute_change() {
    // Further ticks within the same minute stop here, so the bar and the upload check run once per
    // minute change.
    if (S.clock.minute == S.clock.last_minute) return;
    ftp_live_bar->SetPosition(S.clock.minute);
    // The test looks at the minute just left: a change from 14 to 15 gives 14 % 10 = 4 and arms
    // the transfer, and so does a late tick that jumps from 14 to 17. A negative last_minute arms
    // nothing.
    if (!no_internet->Checked() && S.clock.last_minute >= 0 && S.clock.last_minute % 10 == 4)
        Timer_transfer.SetEnabled(true);
    // Stored last, because the upload check above still needs the previous minute.
    S.clock.last_minute = S.clock.minute;
}
