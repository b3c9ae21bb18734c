// HROFFT as the live source: the catch-up of a month's images and the live step.
#include <map>

#include "app/pagesdlg.h"
#include "platform/textfile.h"
#include "chart/bulletin_format.h"
#include "echo/column_scan.h"
#include "echo/day_file.h"
#include "echo/hrofft_names.h"
#include "echo/monthly_files.h"
#include "echo/png_prefetch.h"
#include "platform/shell.h"
#include "units/helpers.h"
#include "units/matlib.h"
#include "units/timlib.h"

namespace {

void step(TProgressBar* bar, int by) { bar->SetPosition(bar->Position() + by); }

// The placeholder picture while images are missing; it is only cosmetic, so
// a missing or unreadable one leaves the picture black and the work goes on.
void showPlaceholder(TPagesDlg& d) {
    try {
        d.Image1->LoadFromFile(d.S.app_directory + "/process.png");
    } catch (const Exception&) {
        d.Image1->Assign(TBitmap(d.Image1->Width(), d.Image1->Height(), clBlack));
    }
}

// The files of one folder by their lower-case names: one listing stands for
// the case-blind existence test of every candidate of a walk.
class FolderIndex {
public:
    explicit FolderIndex(const std::string& folder) : folder_(folder) {}
    // The name on disk of path (in this folder), or "" when there is none.
    std::string Find(const std::string& path) {
        if (FileExists(path)) return path;
        if (!listed_) list();
        auto it = names_.find(LowerCase(ExtractFileName(path)));
        return it == names_.end() ? std::string() : folder_ + it->second;
    }

private:
    void list() {
        listed_ = true;
        for (const std::string& name : FileNamesIn(folder_)) names_.emplace(LowerCase(name), name);
    }
    std::string folder_;
    bool listed_ = false;
    std::map<std::string, std::string> names_;
};

bool isReadError(const std::exception& e) {
    return dynamic_cast<const EInvalidGraphic*>(&e) || dynamic_cast<const EFOpenError*>(&e);
}

}  // namespace

void TPagesDlg::build_hrofft_live() {
    veskbt_hrofft = make<TButton>(internet_sheet, "veskbt_hrofft", "veskbt_hrofft");
    veskbt_hrofft->SetVisible(false);
    veskbt_hrofft->OnClick = [this](TObject* s) { veskbt_hrofftClick(s); };
    changment_mois = make<TButton>(HROFFT_tab, "changment_mois", "changment_mois");
    changment_mois->SetVisible(false);
    changment_mois->OnClick = [this](TObject* s) { changment_moisClick(s); };
    HROFFT1->OnClick = [this](TObject* s) { HROFFT1Click(s); };
    Timer_live_hrofft.OnTimer = [this](TObject* s) { Timer_live_hrofftTimer(s); };
}

void TPagesDlg::HROFFT_tabShow(TObject*) {
    S.os_name = WindowsVersionName();
    if (!ftp_no_live->Visible()) {
        save_jpg_ftp->SetEnabled(true);
        ftp_start->SetEnabled(true);
        jpgeveryday->SetEnabled(true);
    }
}

void TPagesDlg::HROFFT1Click(TObject*) {
    BusyGuard busy(S);
    // Each day file is rewritten after every image: the disk is waited for
    // once, at the end.
    DeferredSync flush;

    // 1. Observing method from the count mode.
    S.os_name = WindowsVersionName();
    readprocessini();
    if (S.hrofft_original_count == "N") S.observing_method = "HROFFT Huegrid processing";
    else if (S.hrofft_original_count == "Y") S.observing_method = "HROFFT";
    obsmethod->SetText(S.observing_method);
    writeobserverini();
    readobserverini();

    // 2. Clock and the busy bar.
    read_clock();
    const int today = S.clock_day;
    Label19->Show();
    processbar->Show();
    Application().ProcessMessages();
    processbar->SetPosition(0);

    // 3. HROFFT becomes the source. From here on, whatever stops the
    // catch-up, the live step is started, so the station keeps running.
    for (TTimer* t : live_timers()) t->SetEnabled(false);
    struct StartLive {
        TPagesDlg& d;
        ~StartLive() {
            if (d.S.client_appli == "HROFFT") d.Timer_live_hrofft.SetEnabled(true);
        }
    } startLive{*this};
    S.client_appli = "HROFFT";
    S.distant_directory = S.app_directory;
    Button6Click(this);
    ftp_no_live->Hide();
    S.distant_flag = 1;
    writetintsini();

    // 4. The clock's month.
    S.day_str = TwoDigits(S.clock_day);
    S.month_str = TwoDigits(S.clock_month);
    S.year_str = IntToStr(S.clock_year);
    S.hrofft_year = S.clock_year;
    for (TComboBox* b : {ComboBox1, ComboBox3}) b->SetText(S.month_str);
    for (TComboBox* b : {ComboBox2, ComboBox4}) b->SetText(S.year_str);
    Live1->SetChecked(true);
    ClearSlotWork(S);
    S.yy_str = Copy(S.year_str, 3, 2);
    S.vesk_file_name = S.observer_name + "_" + S.month_str + S.year_str + "vesk.TXT";
    S.jpg_file_name = S.observer_name + "_" + S.month_str + S.year_str + ".jpg";
    const std::string pattern = "*" + S.yy_str + S.month_str + "*.PNG";
    S.current_month_loaded = 1;
    S.last_month = S.clock_month;

    // 5. With the month's bulletin there, only today is walked.
    int first_day = 1;
    if (FileExists(S.app_directory + "/vesk/" + S.vesk_file_name)) {
        MessageDlg(S.vesk_file_name + "  VESK exist !\r\rOnly last day processing", mtInformation, {mbOK});
        first_day = today;
    }
    int last_day = today;

    // 6. QP copies.
    if (S.hrofft_original_count == "N") {
        const int a = MessageDlg("Do you want create file Huegrid Processing ?", mtInformation, {mbYes, mbNo});
        if (a == mrYes) CheckBox_fileQP->SetChecked(true);
        else if (a == mrNo) CheckBox_fileQP->SetChecked(false);
    }

    // 7. HROFFT itself.
    if (!IsProcessRunning("HROFFT100f.exe")) {
        if (MessageDlg("Do you want run embedded HROFFT  ?", mtInformation, {mbOK, mbCancel}) == mrOk) {
            const std::string exe = S.app_directory + "/hrofft/HROFFT100f.exe";
            if (ShellExecute("open", exe, "", "", SW_SHOWNORMAL) <= 32)
                MessageDlg("HROFFT could not be started:\r" + exe, mtInformation, {mbOK});
        }
    }

    // 8. The month's image.
    Openpng.InitialDir = S.app_directory + "/hrofft";
    Openpng.FileName = pattern;
    bool picked = Openpng.Execute();
    const std::string P = picked ? Openpng.FileName : std::string();
    if (picked && !IsHrofftImageName(P)) {
        MessageDlg(ExtractFileName(P) + " is not an HROFFT image name (prefix, then year, month, day, hour "
                   "and minute of a 10-minute slot, two digits each, and .png).",
                   mtInformation, {mbOK});
        picked = false;
    }

    S.skipped_images.clear();
    if (picked) {
        // 9. The picked image names the month.
        const int L = int(P.size());
        S.image_prefix = HrofftImagePrefix(P);
        showPlaceholder(*this);
        Edit_f->SetText(P);
        Page_control->SetActivePage(HROFFT_tab);
        S.slot_minute = StrToInt(Copy(P, L - 5, 2));
        S.slot_hour = StrToInt(Copy(P, L - 7, 2));
        S.day_str = Copy(P, L - 9, 2);
        S.month_str = Copy(P, L - 11, 2);
        S.hrofft_year = 2000 + StrToInt(Copy(P, L - 13, 2));
        S.year_str = IntToStr(S.hrofft_year);
        S.image_name = P;
        processbar->SetPosition(25);
        S.slot_minute = 0;
        S.slot_hour = 0;
        pb1->SetPosition(0);

        // Another month than the clock's is walked whole, and named in the boxes.
        if (StrToInt(S.month_str) != S.clock_month || S.hrofft_year != S.clock_year) {
            first_day = 1;
            last_day = 31;
            for (TComboBox* b : {ComboBox1, ComboBox3}) b->SetText(S.month_str);
            for (TComboBox* b : {ComboBox2, ComboBox4}) b->SetText(S.year_str);
        }

        // 10. The walk. Existence by one listing of the folder; the images
        // that are there are decoded ahead in walk order.
        const std::string base = P.substr(0, P.size() - 10);
        FolderIndex folder(ExtractFilePath(P));
        struct Candidate {
            int day;
            std::string name, on_disk;
        };
        std::vector<Candidate> walk;
        std::vector<std::string> present;
        const bool marks = CheckBoxhrofftoriginal->Checked();
        for (int day = first_day; day <= last_day; ++day)
            for (int h = 0; h < 24; ++h)
                for (int m = 0; m <= 50; m += 10) {
                    Candidate c{day, base + TwoDigits(day) + TwoDigits(h) + TwoDigits(m) + ".png", {}};
                    c.on_disk = folder.Find(c.name);
                    // The mark count takes the whole month from the first image.
                    if (!c.on_disk.empty() && !(marks && !present.empty())) present.push_back(c.on_disk);
                    walk.push_back(std::move(c));
                }
        PngPrefetcher prefetch(present);

        S.expected_image = P;
        for (const Candidate& c : walk) {
            S.slot_hour = std::stoi(c.name.substr(c.name.size() - 8, 2));
            S.slot_minute = std::stoi(c.name.substr(c.name.size() - 6, 2));
            S.day_str = TwoDigits(c.day);
            Edit_f->SetText(c.name);
            S.expected_image = c.name;
            if (c.on_disk.empty()) {
                if (S.placeholder_shown == 0) {
                    S.placeholder_shown = 1;
                    showPlaceholder(*this);
                }
                continue;
            }
            S.placeholder_shown = 0;
            S.image_file = c.on_disk;
            if (processbar->Position() >= 100) processbar->SetPosition(0);
            step(processbar, 5);
            struct Release {
                TPagesDlg& d;
                ~Release() { d.png_object.reset(); }
            } release{*this};
            // One decode, straight into the picture; the PNG object takes the
            // annotated picture for the QP copy.
            try {
                Image1->Assign(prefetch.Take(c.on_disk));
            } catch (const std::exception& e) {
                // An image that does not decode (cut short, still being
                // written) keeps its slot's old line; the walk goes on.
                if (!isReadError(e)) throw;
                if (!marks) {
                    S.skipped_images.push_back(c.on_disk);
                    continue;
                }
                // The mark count still takes the rest of the month; it names
                // this image among its own skips.
                Edit_f->SetText(c.on_disk);
                Button1Click(this);
                pb1->SetPosition(c.day);
                break;
            }
            png_object = std::make_unique<TBitmap>();
            step(processbar, 5);
            Edit_f->SetText(c.on_disk);
            if (!marks) analyse();
            else Button1Click(this);
            if (CheckBox_fileQP->Checked()) {
                const std::string& T = Edit_f->Text();
                *png_object = Image1->Bitmap();
                SavePNG(*png_object, Copy(T, 1, int(T.size()) - 4) + "QP.png");
            }
            png_object.reset();
            pb1->SetPosition(c.day);
            step(processbar, 5);
            if (marks) break;
        }
    }

    // 11. Images that could not be read, named once.
    if (!S.skipped_images.empty()) {
        std::string text =
            IntToStr(int64_t(S.skipped_images.size())) + " HROFFT image(s) could not be read and were skipped:";
        for (const std::string& n : S.skipped_images) text += "\r\n" + ExtractFileName(n);
        MessageDlg(text, mtInformation, {mbOK});
    }

    // 12. The month's files, the bulletin loaded, live mode.
    veskbt_hrofftClick(this);
    MonthFileNames(S);
    jpg_autoClick(this);
    S.current_file = S.app_directory + "/vesk/" + S.vesk_file_name;
    procopenveskfile(S.current_file);
    veskname->SetCaption(S.vesk_file_name);
    processbar->SetPosition(0);
    Page_control->SetActivePage(huegrid);
    Timer_live_hrofft.SetEnabled(true);
}

void TPagesDlg::Timer_live_hrofftTimer(TObject*) {
    // 1. Both lamps blink together.
    if (led1->BrushColor() == clGray) led1->SetBrushColor(clRed);
    if (led2->BrushColor() == clGray) led2->SetBrushColor(clRed);
    else {
        if (led1->BrushColor() == clRed) led1->SetBrushColor(clGray);
        if (led2->BrushColor() == clRed) led2->SetBrushColor(clGray);
    }

    // 2.-4. Clock, minute change, hour.
    read_clock();
    live_minute_change();
    S.last_hour = S.clock_hour;

    // A tick inside a running step (through its message pumps) leaves the
    // names, Edit_f and the picture to that step.
    if (S.busy) return;

    // 5., 7.-8. The image stamped 11 minutes before the clock minute.
    const TargetTime t = expect_image();
    S.image_name = S.expected_image;

    // 6. The target time's names.
    S.year_str = IntToStr(t.year);
    S.hrofft_year = t.year;
    S.yy_str = Copy(S.year_str, 3, 2);
    S.minute_str = TwoDigits(t.minute);
    S.hour_str = TwoDigits(t.hour);
    S.month_str = TwoDigits(t.month);
    S.day_str = TwoDigits(t.day);
    MonthFileNames(S);

    // 9. Only at the marks; with no image folder picked there is nothing to look for.
    if (S.live_minute % 10 != 0 || S.image_prefix.empty()) return;

    // 10. HROFFT writes ".png": the exact name first, then the folder's names.
    const std::string on_disk = ResolveNoCase(S.expected_image);
    if (!FileExists(on_disk)) return;
    if (on_disk != S.last_image) S.new_image = 1;
    S.last_image = on_disk;
    if (S.new_image == 1) {
        S.new_image = 0;
        process_new_image(on_disk);
    }
}

TPagesDlg::TargetTime TPagesDlg::expect_image() {
    double h = 0;
    DmsToDeg(S.clock_hour, S.clock_minute, 0, h);
    S.target_mjd = DateToMjd(S.clock_day, S.clock_month, S.clock_year, h) - 0.0065;
    TargetTime t{};
    double h2 = 0, ss = 0;
    MjdToDate(S.target_mjd, t.day, t.month, t.year, h2);
    DegToDms(h2, t.hour, t.minute, ss);
    S.live_minute = t.minute - 1;
    if (S.live_minute < 0) S.live_minute += 60;
    S.expected_image = S.image_prefix + TwoDigits(t.year % 100) + TwoDigits(t.month) + TwoDigits(t.day) +
                       TwoDigits(t.hour) + TwoDigits(S.live_minute) + ".PNG";
    Edit_f->SetText(S.expected_image);
    return t;
}

void TPagesDlg::names_from_expected_image() {
    const std::string& E = S.expected_image;
    const int L = int(E.size());
    S.day_str = Copy(E, L - 9, 2);
    S.month_str = Copy(E, L - 11, 2);
    S.hrofft_year = 2000 + StrToInt(Copy(E, L - 13, 2));
    S.year_str = IntToStr(S.hrofft_year);
}

void TPagesDlg::process_new_image(const std::string& path) {
    BusyGuard busy(S);

    // 1.-2.
    Live1->SetChecked(true);
    ClearSlotWork(S);
    names_from_expected_image();

    // 3. An image that does not decode yet (still being written) is tried
    // again on the next ticks of this minute; its error is shown once.
    S.image_file = path;
    try {
        Image1->Assign(LoadPNG(path));
    } catch (const std::exception& e) {
        if (!isReadError(e)) throw;
        S.last_image.clear();
        if (hrofft_unreadable_image != path) {
            hrofft_unreadable_image = path;
            Application().HandleException(e);
        }
        return;
    }
    hrofft_unreadable_image.clear();

    // 4.-7. Band, count, the image month's files, the JPEG.
    DrawEchoBand(Image1->Canvas(), Image1->Height());
    Image1->Repaint();
    analyse();
    veskbt_hrofftClick(this);
    // At a month end the table still holds the ended month without this
    // image, and nothing reloads that month later: load its rebuilt bulletin
    // so its last JPEG shows the image too.
    if (S.clock_month != S.last_month) {
        const std::string ended = S.app_directory + "/vesk/" + S.vesk_file_name;
        if (FileExists(ended)) procopenveskfile(ended);
    }
    jpg_autoClick(this);

    // 8. Back to the clock's month.
    S.day_str = TwoDigits(S.clock_day);
    S.month_str = TwoDigits(S.clock_month);
    S.year_str = IntToStr(S.clock_year);
    pb1->SetPosition(S.clock_day);
    for (TComboBox* b : {ComboBox1, ComboBox3}) b->SetText(S.month_str);
    for (TComboBox* b : {ComboBox2, ComboBox4}) b->SetText(S.year_str);
    S.current_month_loaded = 1;
    MonthFileNames(S);
    S.current_file = S.app_directory + "/vesk/" + S.vesk_file_name;

    // 9. The bulletin, or the month change.
    if (S.clock_month == S.last_month) {
        if (FileExists(S.current_file)) procopenveskfile(S.current_file);
    } else {
        changment_moisClick(this);
        S.last_month = S.clock_month;
    }

    // 10.
    veskname->SetCaption(S.vesk_file_name);
    vesk_factoryClick(this);
}
