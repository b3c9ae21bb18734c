// The month change of a running live source: the HROFFT image still due for
// the ended month is counted and that month's files closed, then names, table,
// month boxes and the source's live timer move to the clock month.
#include <memory>

#include "app/names.h"
#include "app/pagesdlg.h"
#include "echo/day_file.h"
#include "sources/live.h"
#include "platform/scope_exit.h"

namespace {

bool isMark(int minute) { return minute >= 0 && minute <= 50 && minute % 10 == 0; }

// Month boxes of both pages and the three monthly names for month_str/year_str.
void nameMonth(TPagesDlg& d) {
    d.show_month_in_boxes(d.S.month.month_str, d.S.month.year_str);
    MonthFileNames(d.S);
}

// A file error of the month change says which file: at a month end the
// station is often unattended, and the box is what is left to read.
[[noreturn]] void throwNamingFile(const std::exception& e) {
    if (const auto* io = dynamic_cast<const EInOutError*>(&e))
        throw EInOutError(io->ErrorCode, ErrorTextNamingFile(e));
    throw;
}

}  // namespace

void TPagesDlg::changment_moisClick(TObject*) {
    BusyGuard busy(S);
    // Whatever fails on the way, the source's timer runs again afterwards (the
    // error still goes to the error box): one bad file at a month end must not
    // leave the station stopped while the window says it is live.
    auto restart = [this] {
        if (TTimer* t = client_timer()) t->SetEnabled(true);
    };

    try {
        // Entry: the time again (the date is the caller's), the minute bar and
        // the image due at this minute, as the HROFFT live step names it.
        read_clock_time();
        if (S.clock.minute != S.clock.last_minute) {
            ftp_live_bar->SetPosition(S.clock.minute);
            S.clock.last_minute = S.clock.minute;
        }
        S.clock.last_hour = S.clock.hour;

        expect_image();
        follow_image_prefix();

        // last_image holds the name on disk, as the live step records it.
        bool due = false;
        if (isMark(S.hrofft.live_minute)) {
            const std::string on_disk =
                S.hrofft.image_prefix.empty() ? S.hrofft.expected_image : ResolveNoCase(S.hrofft.expected_image);
            if (S.hrofft.last_image != on_disk) S.hrofft.new_image = 1;
            S.hrofft.last_image = on_disk;
            if (S.hrofft.new_image == 1) {
                S.hrofft.new_image = 0;
                // Only HROFFT's own month is closed from its day files: for any
                // other source this would put HROFFT's counts (or "??? " rows)
                // over the bulletin that source wrote. Without a folder picked
                // in this run there is no image name to look for.
                due = S.files.client_appli == "HROFFT" && !S.hrofft.image_prefix.empty() && FileExists(on_disk) &&
                      !S.hrofft.live_images.IsCounted(expected_slot());
            }
        }
        if (due) closeHrofftMonth(S.hrofft.last_image);
    } catch (const std::exception& e) {
        restart();
        throwNamingFile(e);
    }

    // Part B: the clock month takes over.
    try {
        ClearSlotWork(S);
        read_clock();
        MonthNamesFromClock(*this);
        S.hrofft.yy_str = Copy(S.month.year_str, int(S.month.year_str.size()) - 1, 2);
        S.hrofft.minute_str = TwoDigits(S.clock.minute);
        S.hrofft.hour_str = TwoDigits(S.clock.hour);
        S.analysis.slot_minute = S.clock.minute;
        S.analysis.slot_hour = S.clock.hour;

        for (TTimer* t : live_timers())
            if (t != &Timer_update_streakv8) t->SetEnabled(false);

        Button6Click(this);
        if (S.files.client_appli == "HROFFT") {
            S.hrofft.year = S.clock.year;
            veskbt_hrofftClick(this);
        }
        ftp_no_live->Hide();
        S.files.distant_flag = 1;
        writetintsini();

        DateStringsFromClock(S);
        nameMonth(*this);
        S.month.current_month_loaded = 1;
        S.files.current_file = BulletinPath(S);
        if (FileExists(S.files.current_file)) procopenveskfile(S.files.current_file);
        veskname->SetCaption(S.month.vesk_file_name);
        S.clock.last_month = S.clock.month;
    } catch (const std::exception& e) {
        // The clock month takes over all the same: its names, the boxes and
        // the bulletin name stand, and the callers do not ask again at every
        // tick, which would only stack error boxes.
        S.clock.last_month = S.clock.month;
        DateStringsFromClock(S);
        nameMonth(*this);
        S.month.current_month_loaded = 1;
        S.files.current_file = BulletinPath(S);
        veskname->SetCaption(S.month.vesk_file_name);
        restart();
        throwNamingFile(e);
    }
    restart();
}

void TPagesDlg::closeHrofftMonth(std::string file) {
    Live1->SetChecked(true);
    ClearSlotWork(S);

    names_from_expected_image();

    {
        ScopeExit release([this] { S.analysis.png_object.reset(); });
        S.analysis.image_file = file;
        const SlotKey slot = expected_slot();
        try {
            S.analysis.png_object = std::make_unique<TBitmap>(LoadPNG(file));
        } catch (const std::exception& e) {
            // Not whole yet (HROFFT still writing it): left for the live step
            // to take up again once it has changed.
            if (IsUnreadableImage(e)) {
                S.hrofft.last_image.clear();
                S.hrofft.live_images.Unreadable(slot, file);
            }
            throw;
        }
        S.hrofft.live_images.Counted(slot);
        Image1->Assign(*S.analysis.png_object);
        analyse();
    }
    veskbt_hrofftClick(this);

    // The ended month's last chart and bulletin are drawn from the files just
    // rebuilt, so its JPEG, PNG and bulletin all hold this image.
    S.month.year_str = IntToStr(S.hrofft.year);
    nameMonth(*this);
    S.files.current_file = BulletinPath(S);
    const bool rebuilt = FileExists(S.files.current_file);
    if (rebuilt) procopenveskfile(S.files.current_file);
    jpg_autoClick(this);
    if (rebuilt) vesk_factoryClick(this);
    pb1->SetPosition(0);

    DateStringsFromClock(S);
    nameMonth(*this);
    S.month.current_month_loaded = 1;
    if (!no_internet->Checked()) Timer_transfer.SetEnabled(true);
    Sleep(1000);
    S.clock.last_month = S.clock.month;
    S.files.current_file = BulletinPath(S);
    if (FileExists(S.files.current_file)) procopenveskfile(S.files.current_file);
    veskname->SetCaption(S.month.vesk_file_name);
}
