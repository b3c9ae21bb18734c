// HROFFT as the live source: the catch-up of a month's images and the live step.
#include <map>

#include "app/pagesdlg.h"
#include "chart/bulletin_format.h"
#include "echo/column_scan.h"
#include "echo/day_file.h"
#include "app/names.h"
#include "echo/monthly_files.h"
#include "echo/png_prefetch.h"
#include "sources/live.h"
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
    // The questions and the image pick come first and change nothing: the
    // running source goes on under them, and a refused name leaves every
    // setting, timer and file as it was. The clock's month is read once.
    S.os_name = WindowsVersionName();
    readprocessini();
    read_clock();
    const int today = S.clock_day, clock_month = S.clock_month, clock_year = S.clock_year;
    const std::string month_str = TwoDigits(clock_month), year_str = IntToStr(clock_year);
    const std::string vesk_file_name = S.observer_name + "_" + month_str + year_str + "vesk.TXT";
    const std::string pattern = "*" + Copy(year_str, 3, 2) + month_str + "*.PNG";

    // 5. With the month's bulletin there, only today is walked.
    int first_day = 1;
    if (FileExists(S.app_directory + "/vesk/" + vesk_file_name)) {
        MessageDlg(vesk_file_name + "  VESK exist !\r\rOnly last day processing", mtInformation, {mbOK});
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
    const bool picked = Openpng.Execute();
    const std::string P = picked ? Openpng.FileName : std::string();
    if (picked && !IsHrofftImageName(P)) {
        MessageDlg(ExtractFileName(P) + " is not an HROFFT image name (prefix, then year, month, day, hour "
                   "and minute of a 10-minute slot, two digits each, and .png).",
                   mtInformation, {mbOK});
        return;
    }

    BusyGuard busy(S);

    // 1. Observing method from the count mode.
    if (S.hrofft_original_count == "N") S.observing_method = "HROFFT Huegrid processing";
    else if (S.hrofft_original_count == "Y") S.observing_method = "HROFFT";
    obsmethod->SetText(S.observing_method);
    writeobserverini();
    readobserverini();

    // 2. The busy bar.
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
    S.day_str = TwoDigits(today);
    S.month_str = month_str;
    S.year_str = year_str;
    S.hrofft_year = clock_year;
    for (TComboBox* b : {ComboBox1, ComboBox3}) b->SetText(S.month_str);
    for (TComboBox* b : {ComboBox2, ComboBox4}) b->SetText(S.year_str);
    Live1->SetChecked(true);
    ClearSlotWork(S);
    S.yy_str = Copy(S.year_str, 3, 2);
    S.vesk_file_name = vesk_file_name;
    S.jpg_file_name = S.observer_name + "_" + S.month_str + S.year_str + ".jpg";
    S.current_month_loaded = 1;
    S.last_month = clock_month;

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
        if (StrToInt(S.month_str) != clock_month || S.hrofft_year != clock_year) {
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
                    // The mark count decodes the whole month itself, from the
                    // first image on: nothing is decoded here for it.
                    if (!c.on_disk.empty() && !marks) present.push_back(c.on_disk);
                    walk.push_back(std::move(c));
                }
        PngPrefetcher prefetch(present);
        // The live step takes over the walked days: what the walk counts, it
        // does not count again; what it could not read, it tries once changed.
        const int image_month = StrToInt(S.month_str);
        live_images.Reset(S.image_prefix, SlotOf(S.hrofft_year, image_month, first_day, 0, 0));
        auto counted = [&](const std::string& name) {
            if (auto k = SlotOfImageName(name)) live_images.Counted(*k);
        };

        // Each day file is written once, when the walk leaves its day (also
        // when an error stops the walk), rather than after every image.
        DayFileBatch dayFiles;
        struct Batch {
            TPagesDlg& d;
            ~Batch() { d.day_files = nullptr; }
        } batch{*this};
        day_files = &dayFiles;
        int walk_day = 0;

        S.expected_image = P;
        for (const Candidate& c : walk) {
            if (c.day != walk_day) {
                dayFiles.Flush();
                walk_day = c.day;
            }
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
            // annotated picture for the QP copy. The mark count shows each
            // image it decodes, and names one that does not decode among its
            // own skips.
            if (!marks) {
                try {
                    Image1->Assign(prefetch.Take(c.on_disk));
                } catch (const std::exception& e) {
                    // An image that does not decode (cut short, still being
                    // written) keeps its slot's old line; the walk goes on.
                    if (!isReadError(e)) throw;
                    S.skipped_images.push_back(c.on_disk);
                    continue;
                }
            }
            png_object = std::make_unique<TBitmap>();
            step(processbar, 5);
            Edit_f->SetText(c.on_disk);
            if (!marks) {
                analyse();
                counted(c.name);
            } else {
                Button1Click(this);
            }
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
        day_files = nullptr;
        dayFiles.Flush();
        for (const std::string& n : S.skipped_images)
            if (auto k = SlotOfImageName(n)) live_images.Unreadable(*k, n);
        // The mark count took every image of the month.
        if (marks && !present.empty())
            live_images.CountedOnDisk(SlotOf(S.hrofft_year, image_month, 1, 0, 0),
                                      (image_month == 12 ? SlotOf(S.hrofft_year + 1, 1, 1, 0, 0)
                                                         : SlotOf(S.hrofft_year, image_month + 1, 1, 0, 0)) - 1);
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

    // With no image folder picked there is nothing to look for.
    if (S.image_prefix.empty()) return;
    const SlotKey now = follow_image_prefix();

    // Errors are shown after the tick: a box left open must not hold the
    // source up, and the next ticks go on counting under it.
    TickErrors errors;
    bool took = false;
    // 9.-10. At the marks, the due image; HROFFT writes ".png": the exact
    // name first, then the kept listing of the folder.
    if (S.live_minute % 10 == 0) {
        const SlotKey slot = expected_slot();
        const std::string on_disk = live_images.IsCounted(slot) ? std::string()
                                                                 : live_images.Find(slot, S.expected_image);
        if (!on_disk.empty()) {
            if (on_disk != S.last_image) S.new_image = 1;
            S.last_image = on_disk;
            if (S.new_image == 1) {
                S.new_image = 0;
                took = take_live_image(slot, on_disk, errors);
            }
        }
    }

    // Whatever kept an image out of its mark minute (an open box, an upload,
    // a busy or sleeping machine, a copy made later by hand), a later tick
    // takes it: the oldest image on disk not yet counted whose mark minute
    // has come, one a tick. The window reaches back to the month before the
    // clock's, so a month end in between is handed over as on time.
    if (!took) {
        live_images.Forget(SlotOf(S.clock_month == 1 ? S.clock_year - 1 : S.clock_year,
                                  S.clock_month == 1 ? 12 : S.clock_month - 1, 1, 0, 0));
        while (auto late = live_images.NextLate(now - 11)) {
            S.expected_image = S.image_prefix + SlotStamp(late->first) + ".PNG";
            S.image_name = S.expected_image;
            Edit_f->SetText(S.expected_image);
            S.last_image = late->second;
            if (take_live_image(late->first, late->second, errors)) break;
        }
    }
    ShowErrors(errors);
}

bool TPagesDlg::take_live_image(SlotKey slot, const std::string& path, TickErrors& errors) {
    if (live_images.UnreadableUnchanged(slot, path)) return false;
    try {
        process_new_image(path, slot);
        ForgetErrors(*this, "HROFFT ");
    } catch (const std::exception& e) {
        if (!live_images.IsCounted(slot)) {
            // It did not decode (cut short, still being written): tried again
            // once it has changed; its error is shown once.
            S.last_image.clear();
            if (live_images.Unreadable(slot, path)) errors.push_back(std::current_exception());
            return false;
        }
        // A file of the processing failed: the image stays counted (its
        // slot is not taken again), the error is shown once, naming the file.
        const std::string text = ErrorTextNamingFile(e);
        const auto* io = dynamic_cast<const EInOutError*>(&e);
        KeepError(*this, errors, "HROFFT " + text,
                  io ? std::make_exception_ptr(EInOutError(io->ErrorCode, text)) : std::current_exception());
    }
    return true;
}

SlotKey TPagesDlg::follow_image_prefix() {
    const SlotKey now = SlotOf(S.clock_year, S.clock_month, S.clock_day, S.clock_hour, S.clock_minute);
    // A folder picked without a catch-up of this run: from the slot due now.
    if (live_images.Prefix() != S.image_prefix) live_images.Reset(S.image_prefix, (now - 11) / 10 * 10);
    return now;
}

SlotKey TPagesDlg::expected_slot() const {
    const auto k = SlotOfImageName(S.expected_image);
    return k ? *k : 0;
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

void TPagesDlg::process_new_image(const std::string& path, SlotKey slot) {
    BusyGuard busy(S);

    // 1.-2.
    Live1->SetChecked(true);
    ClearSlotWork(S);
    names_from_expected_image();
    // A late image may be of another month than the target time's.
    MonthFileNames(S);

    // 3. An image that does not decode raises before it counts.
    S.image_file = path;
    Image1->Assign(LoadPNG(path));
    live_images.Counted(slot);

    // 4.-7. Band, count, the image month's files, the JPEG.
    DrawEchoBand(Image1->Canvas(), Image1->Height());
    Image1->Repaint();
    analyse();
    veskbt_hrofftClick(this);
    // The table holds the clock's month without this image. When the image
    // is of another month (the ended month at a month end, a late image of
    // the month before), its JPEG is drawn from its rebuilt bulletin, and
    // the clock month's table is put back before its bulletin is written.
    const bool other_month = S.month_str != TwoDigits(S.clock_month) || S.hrofft_year != S.clock_year;
    const MonthTable table = S.month_table;
    const int32_t scale = S.scale_max;
    if (other_month || S.clock_month != S.last_month) {
        const std::string rebuilt = S.app_directory + "/vesk/" + S.vesk_file_name;
        if (FileExists(rebuilt)) procopenveskfile(rebuilt);
    }
    jpg_autoClick(this);
    if (other_month && S.clock_month == S.last_month) {
        S.month_table = table;
        S.scale_max = scale;
    }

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
        else if (other_month) tracer();
    } else {
        changment_moisClick(this);
        S.last_month = S.clock_month;
    }

    // 10.
    veskname->SetCaption(S.vesk_file_name);
    vesk_factoryClick(this);
}
