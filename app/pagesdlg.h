// The main window: five pages, the menu bar and the timers. Every control is a
// member under its own name; every handler and working routine is a method.
// The bodies live in the folder of the capability they belong to.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/state.h"
#include "echo/live_images.h"
#include "platform/application.h"
#include "platform/controls.h"

class DayFileBatch;
class Tabout;
struct UploadSettings;

class TPagesDlg : public TForm {
public:
    // Builds the controls and runs FormCreate (errors shown, construction
    // completes), as the form description does.
    explicit TPagesDlg(StationState& state);
    ~TPagesDlg() override;

    StationState& S;

    // The About box, created by the program block after the main window.
    Tabout* about = nullptr;

    // ------------------------------------------------------------ frame
    TMainMenu MainMenu1;
    TPanel* Panel1 = nullptr;  // client panel
    TPageControl* Page_control = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* Label19 = nullptr;
    TProgressBar* processbar = nullptr;

    TTabSheet* observerp = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* huegrid = nullptr;
    TTabSheet* HROFFT_tab = nullptr;
    TTabSheet* internet_sheet = nullptr;

    // ------------------------------------------------------------ menu
    TMenuItem* Exit1 = nullptr;
    TMenuItem* Live1 = nullptr;
    TMenuItem* HROFFT1 = nullptr;
    TMenuItem* AllVESKfiles1 = nullptr;
    TMenuItem* MAnalyzerfile1 = nullptr;
    TMenuItem* MSD1 = nullptr;
    TMenuItem* SpectrumLab1 = nullptr;
    TMenuItem* Streakv801 = nullptr;
    TMenuItem* OpenVESKFile1 = nullptr;
    TMenuItem* WebLinks1 = nullptr;
    TMenuItem* Veskboard1 = nullptr;
    TMenuItem* wwwvesk1 = nullptr;
    TMenuItem* InternationalProjectforRadioMeteorObservations1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* SOFTWARESLINKS1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* Huegrid1 = nullptr;
    TMenuItem* HROFFT2 = nullptr;
    TMenuItem* SpectrumLabVantor1 = nullptr;
    TMenuItem* MAnalyzer1 = nullptr;
    TMenuItem* MeteorMSDSoft1 = nullptr;
    TMenuItem* About1 = nullptr;

    // ------------------------------------------------------------ timers
    TTimer timer_go;
    TTimer no_name_timer;
    TTimer Timer_live_hrofft;
    TTimer timer_update_vesk_live;
    TTimer timer_update_manalyzer;
    TTimer Timer_update_msd;
    TTimer Timer_update_spectrum_lab;
    TTimer Timer_update_streakv8;
    TTimer Timer_transfer;

    // ------------------------------------------------------------ dialogs
    TOpenDialog dialogopen{"dialogopen"};
    TOpenDialog Openpng{"Openpng"};

    // ------------------------------------------------------------ page "Observer"
    TButton* Button6 = nullptr;  // hidden "Clear VESK"
    TGroupBox* GroupBox2 = nullptr;
    TEdit* fname_edit = nullptr;
    TEdit* name_edit = nullptr;
    TComboBox* countryselect = nullptr;
    TEdit* cityedit = nullptr;
    TEdit* long_dedit = nullptr;
    TEdit* long_mnedit = nullptr;
    TEdit* long_sedit = nullptr;
    TEdit* lat_dedit = nullptr;
    TEdit* lat_mnedit = nullptr;
    TEdit* lat_sedit = nullptr;
    TPanel* long_panel = nullptr;  // East / West
    TRadioButton* east_rbt = nullptr;
    TRadioButton* west_rbt = nullptr;
    TPanel* lat_panel = nullptr;   // North / South
    TRadioButton* north_rbt = nullptr;
    TRadioButton* sud_rbt = nullptr;
    TEdit* longmapedit = nullptr;
    TEdit* latgmapedit = nullptr;
    TEdit* frequencyedit = nullptr;
    TEdit* antennaedit = nullptr;
    TEdit* azdeg = nullptr;
    TEdit* eld = nullptr;
    TEdit* preampliedit = nullptr;
    TEdit* receiveredit = nullptr;
    TEdit* obsmethod = nullptr;
    TEdit* computer = nullptr;
    TEdit* email_edit = nullptr;
    TButton* save_obs = nullptr;
    TLabel* Label2 = nullptr;   // "Please Save here, ..."
    TLabel* Label10 = nullptr;  // the e-mail encoding note
    TLabel* email_note = nullptr;
    TLabel* osm_caption = nullptr;
    TLabel* gmaplabellink = nullptr;
    TImage* Image3 = nullptr;
    TMemo* Memo1 = nullptr;  // hidden

    // ------------------------------------------------------------ page "VESK DATA"
    TStringGrid* StringGrid1 = nullptr;
    TComboBox* ComboBox3 = nullptr;
    TComboBox* ComboBox4 = nullptr;
    TLabel* Label13 = nullptr;
    TButton* Button3 = nullptr;  // "Save in VESK File"
    TButton* Button4 = nullptr;  // "Clear"

    // ------------------------------------------------------------ page "Huegrid"
    TImage* colorimg = nullptr;
    TScrollBar* ScrollBar1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    TLabel* Label11 = nullptr;
    TLabel* Label12 = nullptr;
    TLabel* veskname = nullptr;
    TLabel* Label20 = nullptr;
    TShape* led2 = nullptr;
    TButton* Button5 = nullptr;     // "Clear"
    TButton* saveveskbt = nullptr;  // "Save in VESK File  and  PNG image File"
    TButton* vesk_factory = nullptr;

    // ------------------------------------------------------------ page "HROFFT"
    TImage* Image1 = nullptr;   // the spectrogram picture, 630 x 400
    TEdit* Edit_f = nullptr;    // full path of the picture
    TShape* led1 = nullptr;
    TLabel* Label25 = nullptr;  // "Use HROFFT original count"
    TCheckBox* CheckBoxhrofftoriginal = nullptr;
    TLabel* Label22 = nullptr;  // "QP File"
    TCheckBox* CheckBox_fileQP = nullptr;
    TLabel* Label23 = nullptr;  // "Threshold"
    TUpDown* UpDown1 = nullptr;
    TEdit* Edit_threshold = nullptr;
    TLabel* Label24 = nullptr;  // "Heigth"
    TUpDown* UpDown2 = nullptr;
    TEdit* Edit_echoheigh = nullptr;
    TButton* onefilehrofft = nullptr;  // "Test file"
    TButton* reload = nullptr;         // "Reload"
    TProgressBar* pb1 = nullptr;       // day of month, 0..31
    TButton* Button1 = nullptr;        // never shown: the mark count

    // ------------------------------------------------------------ page "Internet FTP Transfer"
    TImage* ftp_img = nullptr;
    TLabel* ftp_file = nullptr;
    TGroupBox* ftp1 = nullptr;
    TGroupBox* ftp2 = nullptr;
    TRadioButton* ftp_modem = nullptr;
    TRadioButton* ftp_dsl = nullptr;
    TRadioButton* no_internet = nullptr;
    TGroupBox* ftp3 = nullptr;
    TRadioButton* ftp_daily = nullptr;
    TRadioButton* ftp_hourly = nullptr;
    TRadioButton* ftp_12h = nullptr;
    TRadioButton* ftp_6h = nullptr;
    TRadioButton* ftp_10mn = nullptr;
    TLabel* Label3 = nullptr;
    TComboBox* ftp_hour = nullptr;
    TButton* ftp_start = nullptr;
    TButton* save_jpg_ftp = nullptr;
    TCheckBox* jpgeveryday = nullptr;
    TLabel* ftp_no_live = nullptr;
    TPanel* jpg_auto = nullptr;
    TProgressBar* ftp_live_bar = nullptr;  // clock minute, 0..59
    TButton* ftp_stop = nullptr;
    TProgressBar* ftp_progress = nullptr;
    TLabel* Label21 = nullptr;           // last transfer
    TLabel* Label16 = nullptr;           // done counter
    TLabel* transfertaborded = nullptr;  // aborted counter
    // The FTP server settings (UPLOAD.INI); the password edit is masked and
    // never filled from the file.
    TGroupBox* ftp4 = nullptr;
    TLabel* upload_server_label = nullptr;
    TEdit* upload_server = nullptr;
    TLabel* upload_port_label = nullptr;
    TEdit* upload_port = nullptr;
    TLabel* upload_account_label = nullptr;
    TEdit* upload_account = nullptr;
    TLabel* upload_password_label = nullptr;
    TEdit* upload_password = nullptr;
    TButton* upload_save = nullptr;

    // ------------------------------------------------------------ start-up and shutdown (app/startup.cpp)
    void FormCreate(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormDestroy(TObject* sender);
    void Exit1Click(TObject* sender);
    void huegridShow(TObject* sender);
    void TabSheet1Show(TObject* sender);

    // ------------------------------------------------------------ settings files (app/settings.cpp)
    void defaulttintsini();
    void writetintsini();
    void readtintsini();
    void defaultprocessini();
    void writeprocessini();
    void readprocessini();
    void defaultobserverini();
    void writeobserverini();
    void readobserverini();

    // ------------------------------------------------------------ station profile (app/profile.cpp)
    void observerpShow(TObject* sender);
    void observerpExit(TObject* sender);
    void save_obsClick(TObject* sender);
    void timer_goTimer(TObject* sender);
    void no_name_timerTimer(TObject* sender);
    void fname_editChange(TObject* sender);
    void name_editChange(TObject* sender);
    void countryselectChange(TObject* sender);
    void cityeditChange(TObject* sender);
    void long_deditChange(TObject* sender);
    void long_mneditChange(TObject* sender);
    void long_seditChange(TObject* sender);
    void lat_deditChange(TObject* sender);
    void lat_mneditChange(TObject* sender);
    void lat_seditChange(TObject* sender);
    void long_deditExit(TObject* sender);
    void lat_deditExit(TObject* sender);
    void longmapeditChange(TObject* sender);
    void latgmapeditChange(TObject* sender);
    void frequencyeditChange(TObject* sender);
    void antennaeditChange(TObject* sender);
    void azdegChange(TObject* sender);
    void eldChange(TObject* sender);
    void preamplieditChange(TObject* sender);
    void receivereditChange(TObject* sender);
    void obsmethodChange(TObject* sender);
    void computerChange(TObject* sender);
    void email_editChange(TObject* sender);
    // Signs of the checked East/West and North/South buttons into the profile.
    void signs_from_buttons();

    // ------------------------------------------------------------ About box and links (app/links.cpp)
    void About1Click(TObject* sender);
    void Veskboard1Click(TObject* sender);
    void wwwvesk1Click(TObject* sender);
    void InternationalProjectforRadioMeteorObservations1Click(TObject* sender);
    void Huegrid1Click(TObject* sender);
    void HROFFT2Click(TObject* sender);
    void SpectrumLabVantor1Click(TObject* sender);
    void MAnalyzer1Click(TObject* sender);
    void MeteorMSDSoft1Click(TObject* sender);
    void gmaplabellinkClick(TObject* sender);

    // ------------------------------------------------------------ month table and grid (chart/)
    void Button4Click(TObject* sender);
    void Button6Click(TObject* sender);
    void cherchmax();
    void tracer();
    void jpg_autoClick(TObject* sender);
    void save_jpg_ftpClick(TObject* sender);
    void vesk_factoryClick(TObject* sender);
    void procopenveskfile(const std::string& path);
    void OpenVESKFile1Click(TObject* sender);
    // A chosen bulletin becomes the current file: the table cleared, the live
    // upload hidden, the settings written, its name in the label and the
    // month and year boxes from it ("Month"/"Year" when it holds no MMYYYY).
    void take_bulletin(const std::string& chosen);
    // The month and year in the boxes of both data pages.
    void show_month_in_boxes(const std::string& mm, const std::string& yyyy);
    void ComboBox1Change(TObject* sender);  // "Huegrid" boxes: one routine
    void ComboBox2Change(TObject* sender);
    void ComboBox3Change(TObject* sender);  // "VESK DATA" boxes: one routine
    void ComboBox4Change(TObject* sender);
    void ScrollBar1Change(TObject* sender);
    // The station block of the bulletin that vesk_factoryClick (resp. the
    // HROFFT monthly builder) has open; both write the same lines. (The
    // elaborated type names the global TextWriter of platform/textfile.h.)
    void writeobserverblock(class TextWriter& w);
    void writeobserverblock_hrofft(class TextWriter& w);

    // ------------------------------------------------------------ HROFFT page (echo/)
    void HROFFT_tabShow(TObject* sender);
    // echo column scan (echo/analyse.cpp)
    void analyse();
    void analysecalibration();
    void onefilehrofftClick(TObject* sender);
    void reloadClick(TObject* sender);
    // day count file of the image in the slot tables (echo/analyse.cpp)
    void rewrite_day_file();
    // analysis tuning and count mode (echo/tuning.cpp)
    void UpDown1Click(TObject* sender, TUDBtnType button);
    void UpDown2Click(TObject* sender, TUDBtnType button);
    void CheckBoxhrofftoriginalClick(TObject* sender);

    // HROFFT live source (echo/): monthly files, catch-up, live step, mark count
    void veskbt_hrofftClick(TObject* sender);  // echo/monthly_files.cpp
    void HROFFT1Click(TObject* sender);        // echo/hrofft_live.cpp
    void Timer_live_hrofftTimer(TObject* sender);
    void Button1Click(TObject* sender);        // echo/mark_count.cpp
    // echo/hrofft_live.cpp: the hidden buttons of the monthly files and the
    // month change, the menu item and the live timer wired.
    TButton* veskbt_hrofft = nullptr;
    TButton* changment_mois = nullptr;
    void build_hrofft_live();
    // The image due at the clock minute: target_mjd (the clock less 0.0065
    // day), live_minute and expected_image, shown in Edit_f. Returns the
    // target time.
    struct TargetTime {
        int day, month, year, hour, minute;
    };
    TargetTime expect_image();
    // day_str, month_str, hrofft.year and year_str from expected_image.
    void names_from_expected_image();
    // Processing of a new image found by the live step (path: its name on
    // disk, slot: its slot, counted once the image has decoded).
    void process_new_image(const std::string& path, SlotKey slot);
    // The live step's image of slot, taken unless it is known unreadable and
    // unchanged; its errors go to errors. False when it did not decode.
    bool take_live_image(SlotKey slot, const std::string& path, std::vector<std::exception_ptr>& errors);
    // The slot of expected_image.
    SlotKey expected_slot() const;
    // The live images made to follow image_prefix (a new folder starts from the
    // slot due at the clock); returns the clock's minute as a slot key.
    SlotKey follow_image_prefix();

    // ------------------------------------------------------------ live sources (sources/)
    void changment_moisClick(TObject* sender);  // sources/month_change.cpp
    // The month change's first part: the HROFFT image still due for the ended
    // month counted and that month's files closed (file: its name on disk).
    void closeHrofftMonth(std::string file);

    // count-file importers and source choice (sources/importers.cpp, sources/source_choice.cpp)
    TButton* mhdata_factory = nullptr;  // hidden buttons of the Internet page
    TButton* msd_factory = nullptr;
    TButton* spectrum_lab_factory = nullptr;
    TButton* streakv8_factory = nullptr;
    TMenuItem* esp = nullptr;       // live-mode menu bar: the blank item
    TMenuItem* LiveMode = nullptr;  // and the status item
    void mhdata_factoryClick(TObject* sender);
    void msd_factoryClick(TObject* sender);
    void spectrum_lab_factoryClick(TObject* sender);
    void streakv8_factoryClick(TObject* sender);
    void MAnalyzerfile1Click(TObject* sender);
    void MSD1Click(TObject* sender);
    void SpectrumLab1Click(TObject* sender);
    void Streakv801Click(TObject* sender);
    // "Live" and "Open VESK File" give way to a blank item and the status item.
    void live_mode_menu(const std::string& status);
    // Menu items, hidden buttons and timer handlers of the live sources.
    void build_sources();

    // live timers and bulletin watch (sources/live_timers.cpp, sources/vesk_watch.cpp)
    void timer_update_manalyzerTimer(TObject* sender);
    void Timer_update_msdTimer(TObject* sender);
    void Timer_update_spectrum_labTimer(TObject* sender);
    void Timer_update_streakv8Timer(TObject* sender);
    void AllVESKfiles1Click(TObject* sender);
    void timer_update_vesk_liveTimer(TObject* sender);
    // The live lamp: grey and red swap, any other colour stays.
    void live_lamp();

    // Reads the clock into the clock fields (date and time).
    void read_clock();
    // The same for the date fields only, or the time fields only, where a step
    // must leave the other half as its caller read it.
    void read_clock_date();
    void read_clock_time();
    // The minute change of a live tick: the minute bar, the upload armed on the
    // first tick of minutes 5, 15, ..., 55, last_minute.
    void live_minute_change();

    // The live timers of the six sources, in the order the menus switch them off.
    std::vector<TTimer*> live_timers();
    // The live timer that client_appli names; none for "Streak v 8" or another name.
    TTimer* client_timer();

    // ------------------------------------------------------------ Internet page (upload/)
    void Timer_transferTimer(TObject* sender);  // upload/transfer.cpp
    void ftp_startClick(TObject* sender);
    void ftp_stopClick(TObject* sender);
    // Starts file with args in dir, hidden, input on its standard input;
    // returns its process id. Raises the error of the shell's result table.
    long executefile(const std::string& file, const std::vector<std::string>& args, const std::string& dir,
                     const std::string& input);
    void Timer_curlTimer(TObject* sender);
    void ftp_hourChange(TObject* sender);
    void upload_saveClick(TObject* sender);
    // The FTP server settings into the edits (not the password).
    void show_upload_settings();
    // UPLOAD.INI read, made readable by its owner only first; that change is
    // told in a box that opens after the running step.
    UploadSettings read_upload_settings();

    // Polls the curl of the upload run in progress (S.upload).
    TTimer Timer_curl{"Timer_curl", 100};
    void internet_sheetShow(TObject* sender);
    void no_internetClick(TObject* sender);
    void ftp_modemClick(TObject* sender);
    void ftp_dslClick(TObject* sender);
    void ftp_dailyClick(TObject* sender);
    void ftp_hourlyClick(TObject* sender);
    void ftp_12hClick(TObject* sender);
    void ftp_6hClick(TObject* sender);
    void ftp_10mnClick(TObject* sender);
    void jpgeverydayClick(TObject* sender);

    // Owned controls, created by the page builders.
    template <class T, class... A>
    T* make(A&&... args) {
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = p.get();
        owned_.push_back(std::move(p));
        return raw;
    }
    TMenuItem* item(const std::string& name, const std::string& caption, void (TPagesDlg::*handler)(TObject*));

private:
    // Page builders, one per area (the form description).
    void build_frame();
    void build_menu();
    void build_observer_page();   // app/profile.cpp
    void build_vesk_page();       // chart/
    void build_huegrid_page();    // chart/
    void build_hrofft_page();     // echo/
    void build_internet_page();   // upload/

    std::vector<std::unique_ptr<TObject>> owned_;
    std::vector<std::unique_ptr<TMenuItem>> menu_items_;
};

// The program block: application, the three forms in order, the loop.
int ProgramMain();
