// HROFFT as the live source: the catch-up of a month's images and the live step.
#include <optional>

#include "app/pagesdlg.h"
#include "chart/bulletin_format.h"
#include "echo/column_scan.h"
#include "echo/day_file.h"
#include "app/names.h"
#include "echo/month_images.h"
#include "echo/monthly_files.h"
#include "sources/live.h"
#include "platform/shell.h"
#include "units/helpers.h"
#include "units/matlib.h"
#include "platform/scope_exit.h"
#include "units/timlib.h"

namespace {

void step(TProgressBar* bar, int by) { bar->SetPosition(bar->Position() + by); }

// The placeholder picture while images are missing; it is only cosmetic, so
// a missing or unreadable one leaves the picture black and the work goes on.
void showPlaceholder(TPagesDlg& d) {
    try {
        d.Image1->LoadFromFile(d.S.files.app_directory + "/process.png");
    } catch (const Exception&) {
        d.Image1->Assign(TBitmap(d.Image1->Width(), d.Image1->Height(), clBlack));
    }
}

// What the questions and the pick settle before the catch-up changes anything.
struct CatchUpPlan {
    int today = 0, clock_month = 0, clock_year = 0;  // the clock, read once
    int first_day = 1, last_day = 0;
    std::string vesk_file_name;  // the clock month's bulletin
    std::string image;           // the picked image, "" after Cancel
    ImageStamp stamp;            // and its stamp
};

// 6. QP copies.
void askForQpCopies(TPagesDlg& d) {
    if (d.S.analysis.hrofft_original_count != "N") return;
    const int a = MessageDlg("Do you want create file Huegrid Processing ?", mtInformation, {mbYes, mbNo});
    if (a == mrYes) d.CheckBox_fileQP->SetChecked(true);
    else if (a == mrNo) d.CheckBox_fileQP->SetChecked(false);
}

// 7. HROFFT itself.
void offerToStartHrofft(TPagesDlg& d) {
    if (IsProcessRunning("HROFFT100f.exe")) return;
    if (MessageDlg("Do you want run embedded HROFFT  ?", mtInformation, {mbOK, mbCancel}) != mrOk) return;
    const std::string exe = d.S.files.app_directory + "/hrofft/HROFFT100f.exe";
    if (ShellExecute("open", exe, "", "", SW_SHOWNORMAL) <= 32)
        MessageDlg("HROFFT could not be started:\r" + exe, mtInformation, {mbOK});
}

// 8. The month's image; false for a picked name that holds no slot (named in
// a box). Cancel picks none.
bool pickImage(TPagesDlg& d, const std::string& pattern, CatchUpPlan& plan) {
    d.Openpng.InitialDir = d.S.files.app_directory + "/hrofft";
    d.Openpng.FileName = pattern;
    if (!d.Openpng.Execute()) return true;
    const std::string P = d.Openpng.FileName;
    const std::optional<ImageStamp> t = ParseImageStamp(P);
    if (!t) {
        MessageDlg(ExtractFileName(P) + " is not an HROFFT image name (prefix, then year, month, day, hour "
                   "and minute of a 10-minute slot, two digits each, and .png).",
                   mtInformation, {mbOK});
        return false;
    }
    plan.image = P;
    plan.stamp = *t;
    return true;
}

// The questions and the image pick: nothing when the picked name is refused.
std::optional<CatchUpPlan> askAndPick(TPagesDlg& d) {
    StationState& S = d.S;
    S.settings.os_name = WindowsVersionName();
    d.readprocessini();
    d.read_clock();
    CatchUpPlan plan;
    plan.today = S.clock.day;
    plan.clock_month = S.clock.month;
    plan.clock_year = S.clock.year;
    const std::string month_str = TwoDigits(plan.clock_month), year_str = IntToStr(plan.clock_year);
    plan.vesk_file_name = BulletinName(S.profile.observer_name, month_str, year_str);

    // 5. With the month's bulletin there, only today is walked.
    if (FileExists(S.files.app_directory + "/vesk/" + plan.vesk_file_name)) {
        MessageDlg(plan.vesk_file_name + "  VESK exist !\r\rOnly last day processing", mtInformation, {mbOK});
        plan.first_day = plan.today;
    }
    plan.last_day = plan.today;

    askForQpCopies(d);
    offerToStartHrofft(d);
    if (!pickImage(d, "*" + Copy(year_str, 3, 2) + month_str + "*.PNG", plan)) return std::nullopt;
    return plan;
}

// 1. Observing method from the count mode.
void takeObservingMethod(TPagesDlg& d) {
    StationState& S = d.S;
    if (S.analysis.hrofft_original_count == "N") S.profile.observing_method = "HROFFT Huegrid processing";
    else if (S.analysis.hrofft_original_count == "Y") S.profile.observing_method = "HROFFT";
    d.obsmethod->SetText(S.profile.observing_method);
    d.writeobserverini();
    d.readobserverini();
}

// 2. The busy bar.
void showBusyBar(TPagesDlg& d) {
    d.Label19->Show();
    d.processbar->Show();
    Application().ProcessMessages();
    d.processbar->SetPosition(0);
}

// 3. HROFFT becomes the source (its timers are already off).
void takeSource(TPagesDlg& d) {
    StationState& S = d.S;
    S.files.client_appli = "HROFFT";
    S.files.distant_directory = S.files.app_directory;
    d.Button6Click(&d);
    d.ftp_no_live->Hide();
    S.files.distant_flag = 1;
    d.writetintsini();
}

// 4. The clock's month.
void takeClockMonth(TPagesDlg& d, const CatchUpPlan& plan) {
    StationState& S = d.S;
    S.month.day_str = TwoDigits(plan.today);
    S.month.month_str = TwoDigits(plan.clock_month);
    S.month.year_str = IntToStr(plan.clock_year);
    S.hrofft.year = plan.clock_year;
    d.show_month_in_boxes(S.month.month_str, S.month.year_str);
    d.Live1->SetChecked(true);
    ClearSlotWork(S);
    S.hrofft.yy_str = Copy(S.month.year_str, 3, 2);
    S.month.vesk_file_name = plan.vesk_file_name;
    S.month.jpg_file_name = ChartJpgName(S.profile.observer_name, S.month.month_str, S.month.year_str);
    S.month.current_month_loaded = 1;
    S.clock.last_month = plan.clock_month;
}

// 9. The picked image names the month. Another month than the clock's is
// walked whole, and named in the boxes.
void takePickedMonth(TPagesDlg& d, CatchUpPlan& plan) {
    StationState& S = d.S;
    const ImageStamp& t = plan.stamp;
    S.hrofft.image_prefix = HrofftImagePrefix(plan.image);
    showPlaceholder(d);
    d.Edit_f->SetText(plan.image);
    d.Page_control->SetActivePage(d.HROFFT_tab);
    S.analysis.slot_minute = t.minute;
    S.analysis.slot_hour = t.hour;
    S.month.day_str = TwoDigits(t.day);
    S.month.month_str = TwoDigits(t.month);
    S.hrofft.year = t.year;
    S.month.year_str = IntToStr(S.hrofft.year);
    S.hrofft.image_name = plan.image;
    d.processbar->SetPosition(25);
    S.analysis.slot_minute = 0;
    S.analysis.slot_hour = 0;
    d.pb1->SetPosition(0);

    if (t.month != plan.clock_month || t.year != plan.clock_year) {
        plan.first_day = 1;
        plan.last_day = 31;
        d.show_month_in_boxes(S.month.month_str, S.month.year_str);
    }
}

// One slot of the walk; false when the walk ends there, after the mark
// count, which takes the whole month from its first image on.
bool catchUpSlot(TPagesDlg& d, MonthImages& walk, const MonthImages::Slot& c, bool marks) {
    StationState& S = d.S;
    S.analysis.slot_hour = c.hour;
    S.analysis.slot_minute = c.minute;
    S.month.day_str = TwoDigits(c.day);
    d.Edit_f->SetText(c.name);
    S.hrofft.expected_image = c.name;
    if (c.on_disk.empty()) {
        if (S.analysis.placeholder_shown == 0) {
            S.analysis.placeholder_shown = 1;
            showPlaceholder(d);
        }
        return true;
    }
    S.analysis.placeholder_shown = 0;
    S.analysis.image_file = c.on_disk;
    if (d.processbar->Position() >= 100) d.processbar->SetPosition(0);
    step(d.processbar, 5);
    const ScopeExit release([&S] { S.analysis.png_object.reset(); });
    // One decode, straight into the picture; the PNG object takes the
    // annotated picture for the QP copy. The mark count shows each image it
    // decodes, and names one that does not decode among its own skips.
    if (!marks) {
        try {
            d.Image1->Assign(walk.Take(c));
        } catch (const std::exception& e) {
            // An image that does not decode (cut short, still being written)
            // keeps its slot's old line; the walk goes on.
            if (!IsUnreadableImage(e)) throw;
            S.hrofft.skipped_images.push_back(c.on_disk);
            return true;
        }
    }
    S.analysis.png_object = std::make_unique<TBitmap>();
    step(d.processbar, 5);
    d.Edit_f->SetText(c.on_disk);
    if (!marks) {
        d.analyse();
        if (auto k = SlotOfImageName(c.name)) S.hrofft.live_images.Counted(*k);
    } else {
        d.Button1Click(&d);
    }
    if (d.CheckBox_fileQP->Checked()) {
        const std::string& T = d.Edit_f->Text();
        *S.analysis.png_object = d.Image1->Bitmap();
        SavePNG(*S.analysis.png_object, QpImageName(T));
    }
    S.analysis.png_object.reset();
    d.pb1->SetPosition(c.day);
    step(d.processbar, 5);
    return !marks;
}

// The slots in walk order. Each day file is written once, when the walk
// leaves its day (also when an error stops the walk), rather than after
// every image.
void walkSlots(TPagesDlg& d, MonthImages& walk, const std::string& picked, bool marks) {
    DayFileBatch dayFiles;
    const ScopeExit batch([&d] { d.S.analysis.day_files = nullptr; });
    d.S.analysis.day_files = &dayFiles;
    int walk_day = 0;

    d.S.hrofft.expected_image = picked;
    for (const MonthImages::Slot& c : walk.Slots()) {
        if (c.day != walk_day) {
            dayFiles.Flush();
            walk_day = c.day;
        }
        if (!catchUpSlot(d, walk, c, marks)) break;
    }
    d.S.analysis.day_files = nullptr;
    dayFiles.Flush();
}

// 10. The walk over the picked month's days. Existence by one listing of the
// folder; the images that are there are decoded ahead in walk order, unless
// the mark count is to decode the month itself.
void walkPickedMonth(TPagesDlg& d, const CatchUpPlan& plan) {
    StationState& S = d.S;
    const bool marks = d.CheckBoxhrofftoriginal->Checked();
    MonthImages walk(HrofftImagePrefix(plan.image), plan.stamp.year, plan.stamp.month, plan.first_day,
                     plan.last_day);
    if (!marks) walk.DecodeAhead();
    // The live step takes over the walked days: what the walk counts, it
    // does not count again; what it could not read, it tries once changed.
    S.hrofft.live_images.Reset(S.hrofft.image_prefix,
                                 SlotOf(plan.stamp.year, plan.stamp.month, plan.first_day, 0, 0));
    walkSlots(d, walk, plan.image, marks);
    for (const std::string& n : S.hrofft.skipped_images)
        if (auto k = SlotOfImageName(n)) S.hrofft.live_images.Unreadable(*k, n);
}

// 11. Images that could not be read, named once.
void nameSkippedImages(const StationState& S) {
    if (S.hrofft.skipped_images.empty()) return;
    std::string text =
        IntToStr(int64_t(S.hrofft.skipped_images.size())) + " HROFFT image(s) could not be read and were skipped:";
    for (const std::string& n : S.hrofft.skipped_images) text += "\r\n" + ExtractFileName(n);
    MessageDlg(text, mtInformation, {mbOK});
}

// 12. The month's files, the bulletin loaded, live mode.
void startLiveMode(TPagesDlg& d) {
    StationState& S = d.S;
    d.veskbt_hrofftClick(&d);
    MonthFileNames(S);
    d.jpg_autoClick(&d);
    S.files.current_file = S.files.app_directory + "/vesk/" + S.month.vesk_file_name;
    d.procopenveskfile(S.files.current_file);
    d.veskname->SetCaption(S.month.vesk_file_name);
    d.processbar->SetPosition(0);
    d.Page_control->SetActivePage(d.huegrid);
    d.Timer_live_hrofft.SetEnabled(true);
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
    S.settings.os_name = WindowsVersionName();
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
    std::optional<CatchUpPlan> plan = askAndPick(*this);
    if (!plan) return;

    BusyGuard busy(S);
    takeObservingMethod(*this);
    showBusyBar(*this);
    // From here on, whatever stops the catch-up, the live step is started,
    // so the station keeps running.
    for (TTimer* t : live_timers()) t->SetEnabled(false);
    const ScopeExit startLive([this] {
        if (S.files.client_appli == "HROFFT") Timer_live_hrofft.SetEnabled(true);
    });
    takeSource(*this);
    takeClockMonth(*this, *plan);

    S.hrofft.skipped_images.clear();
    if (!plan->image.empty()) {
        takePickedMonth(*this, *plan);
        walkPickedMonth(*this, *plan);
    }
    nameSkippedImages(S);
    startLiveMode(*this);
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
    S.clock.last_hour = S.clock.hour;

    // A tick inside a running step (through its message pumps) leaves the
    // names, Edit_f and the picture to that step.
    if (S.busy) return;

    // 5., 7.-8. The image stamped 11 minutes before the clock minute.
    const TargetTime t = expect_image();
    S.hrofft.image_name = S.hrofft.expected_image;

    // 6. The target time's names.
    S.month.year_str = IntToStr(t.year);
    S.hrofft.year = t.year;
    S.hrofft.yy_str = Copy(S.month.year_str, 3, 2);
    S.hrofft.minute_str = TwoDigits(t.minute);
    S.hrofft.hour_str = TwoDigits(t.hour);
    S.month.month_str = TwoDigits(t.month);
    S.month.day_str = TwoDigits(t.day);
    MonthFileNames(S);

    // With no image folder picked there is nothing to look for.
    if (S.hrofft.image_prefix.empty()) return;
    const SlotKey now = follow_image_prefix();

    // Errors are shown after the tick: a box left open must not hold the
    // source up, and the next ticks go on counting under it.
    TickErrors errors;
    bool took = false;
    // 9.-10. At the marks, the due image; HROFFT writes ".png": the exact
    // name first, then the kept listing of the folder.
    if (S.hrofft.live_minute % 10 == 0) {
        const SlotKey slot = expected_slot();
        const std::string on_disk = S.hrofft.live_images.IsCounted(slot)
                                        ? std::string()
                                        : S.hrofft.live_images.Find(slot, S.hrofft.expected_image);
        if (!on_disk.empty()) {
            if (on_disk != S.hrofft.last_image) S.hrofft.new_image = 1;
            S.hrofft.last_image = on_disk;
            if (S.hrofft.new_image == 1) {
                S.hrofft.new_image = 0;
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
        S.hrofft.live_images.Forget(SlotOf(S.clock.month == 1 ? S.clock.year - 1 : S.clock.year,
                                  S.clock.month == 1 ? 12 : S.clock.month - 1, 1, 0, 0));
        while (auto late = S.hrofft.live_images.NextLate(now - 11)) {
            S.hrofft.expected_image = HrofftImageName(S.hrofft.image_prefix, SlotStamp(late->first), ".PNG");
            S.hrofft.image_name = S.hrofft.expected_image;
            Edit_f->SetText(S.hrofft.expected_image);
            S.hrofft.last_image = late->second;
            if (take_live_image(late->first, late->second, errors)) break;
        }
    }
    ShowErrors(errors);
}

bool TPagesDlg::take_live_image(SlotKey slot, const std::string& path, TickErrors& errors) {
    if (S.hrofft.live_images.UnreadableUnchanged(slot, path)) return false;
    try {
        process_new_image(path, slot);
        ForgetErrors(*this, "HROFFT ");
    } catch (const std::exception& e) {
        if (!S.hrofft.live_images.IsCounted(slot)) {
            // It did not decode (cut short, still being written): tried again
            // once it has changed; its error is shown once.
            S.hrofft.last_image.clear();
            if (S.hrofft.live_images.Unreadable(slot, path)) errors.push_back(std::current_exception());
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
    const SlotKey now = SlotOf(S.clock.year, S.clock.month, S.clock.day, S.clock.hour, S.clock.minute);
    // A folder picked without a catch-up of this run: from the slot due now.
    if (S.hrofft.live_images.Prefix() != S.hrofft.image_prefix)
        S.hrofft.live_images.Reset(S.hrofft.image_prefix, (now - 11) / 10 * 10);
    return now;
}

SlotKey TPagesDlg::expected_slot() const {
    const auto k = SlotOfImageName(S.hrofft.expected_image);
    return k ? *k : 0;
}

TPagesDlg::TargetTime TPagesDlg::expect_image() {
    double h = 0;
    DmsToDeg(S.clock.hour, S.clock.minute, 0, h);
    S.hrofft.target_mjd = DateToMjd(S.clock.day, S.clock.month, S.clock.year, h) - 0.0065;
    TargetTime t{};
    double h2 = 0, ss = 0;
    MjdToDate(S.hrofft.target_mjd, t.day, t.month, t.year, h2);
    DegToDms(h2, t.hour, t.minute, ss);
    S.hrofft.live_minute = t.minute - 1;
    if (S.hrofft.live_minute < 0) S.hrofft.live_minute += 60;
    S.hrofft.expected_image =
        HrofftImageName(S.hrofft.image_prefix, {t.year, t.month, t.day, t.hour, S.hrofft.live_minute}, ".PNG");
    Edit_f->SetText(S.hrofft.expected_image);
    return t;
}

void TPagesDlg::names_from_expected_image() {
    // Both callers hold a slot's name here: the image due at its mark minute,
    // or a late image's.
    const std::optional<ImageStamp> t = ParseImageStamp(S.hrofft.expected_image);
    if (!t) return;
    S.month.day_str = TwoDigits(t->day);
    S.month.month_str = TwoDigits(t->month);
    S.hrofft.year = t->year;
    S.month.year_str = IntToStr(S.hrofft.year);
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
    S.analysis.image_file = path;
    Image1->Assign(LoadPNG(path));
    S.hrofft.live_images.Counted(slot);

    // 4.-7. Band, count, the image month's files, the JPEG.
    DrawEchoBand(Image1->Canvas(), Image1->Height());
    Image1->Repaint();
    analyse();
    veskbt_hrofftClick(this);
    // The table holds the clock's month without this image. When the image
    // is of another month (the ended month at a month end, a late image of
    // the month before), its JPEG is drawn from its rebuilt bulletin, and
    // the clock month's table is put back before its bulletin is written.
    const bool other_month = S.month.month_str != TwoDigits(S.clock.month) || S.hrofft.year != S.clock.year;
    const MonthTable table = S.month.table;
    const int32_t scale = S.month.scale_max;
    if (other_month || S.clock.month != S.clock.last_month) {
        const std::string rebuilt = S.files.app_directory + "/vesk/" + S.month.vesk_file_name;
        if (FileExists(rebuilt)) procopenveskfile(rebuilt);
    }
    jpg_autoClick(this);
    if (other_month && S.clock.month == S.clock.last_month) {
        S.month.table = table;
        S.month.scale_max = scale;
    }

    // 8. Back to the clock's month.
    DateStringsFromClock(S);
    pb1->SetPosition(S.clock.day);
    show_month_in_boxes(S.month.month_str, S.month.year_str);
    S.month.current_month_loaded = 1;
    MonthFileNames(S);
    S.files.current_file = S.files.app_directory + "/vesk/" + S.month.vesk_file_name;

    // 9. The bulletin, or the month change.
    if (S.clock.month == S.clock.last_month) {
        if (FileExists(S.files.current_file)) procopenveskfile(S.files.current_file);
        else if (other_month) tracer();
    } else {
        changment_moisClick(this);
        S.clock.last_month = S.clock.month;
    }

    // 10.
    veskname->SetCaption(S.month.vesk_file_name);
    vesk_factoryClick(this);
}
