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
    d.show_month_in_boxes(d.S.month_str, d.S.year_str);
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
        if (S.clock_minute != S.last_minute) {
            ftp_live_bar->SetPosition(S.clock_minute);
            S.last_minute = S.clock_minute;
        }
        S.last_hour = S.clock_hour;

        expect_image();
        follow_image_prefix();

        // last_image holds the name on disk, as the live step records it.
        bool due = false;
        if (isMark(S.live_minute)) {
            const std::string on_disk = S.image_prefix.empty() ? S.expected_image : ResolveNoCase(S.expected_image);
            if (S.last_image != on_disk) S.new_image = 1;
            S.last_image = on_disk;
            if (S.new_image == 1) {
                S.new_image = 0;
                // Only HROFFT's own month is closed from its day files: for any
                // other source this would put HROFFT's counts (or "??? " rows)
                // over the bulletin that source wrote. Without a folder picked
                // in this run there is no image name to look for.
                due = S.client_appli == "HROFFT" && !S.image_prefix.empty() && FileExists(on_disk) &&
                      !live_images.IsCounted(expected_slot());
            }
        }
        if (due) closeHrofftMonth(S.last_image);
    } catch (const std::exception& e) {
        restart();
        throwNamingFile(e);
    }

    // Part B: the clock month takes over.
    try {
        ClearSlotWork(S);
        read_clock();
        MonthNamesFromClock(*this);
        S.yy_str = Copy(S.year_str, int(S.year_str.size()) - 1, 2);
        S.minute_str = TwoDigits(S.clock_minute);
        S.hour_str = TwoDigits(S.clock_hour);
        S.slot_minute = S.clock_minute;
        S.slot_hour = S.clock_hour;

        for (TTimer* t : live_timers())
            if (t != &Timer_update_streakv8) t->SetEnabled(false);

        Button6Click(this);
        if (S.client_appli == "HROFFT") {
            S.hrofft_year = S.clock_year;
            veskbt_hrofftClick(this);
        }
        ftp_no_live->Hide();
        S.distant_flag = 1;
        writetintsini();

        DateStringsFromClock(S);
        nameMonth(*this);
        S.current_month_loaded = 1;
        S.current_file = BulletinPath(S);
        if (FileExists(S.current_file)) procopenveskfile(S.current_file);
        veskname->SetCaption(S.vesk_file_name);
        S.last_month = S.clock_month;
    } catch (const std::exception& e) {
        // The clock month takes over all the same: its names, the boxes and
        // the bulletin name stand, and the callers do not ask again at every
        // tick, which would only stack error boxes.
        S.last_month = S.clock_month;
        DateStringsFromClock(S);
        nameMonth(*this);
        S.current_month_loaded = 1;
        S.current_file = BulletinPath(S);
        veskname->SetCaption(S.vesk_file_name);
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
        ScopeExit release([this] { png_object.reset(); });
        S.image_file = file;
        const SlotKey slot = expected_slot();
        try {
            png_object = std::make_unique<TBitmap>(LoadPNG(file));
        } catch (const std::exception& e) {
            // Not whole yet (HROFFT still writing it): left for the live step
            // to take up again once it has changed.
            if (IsUnreadableImage(e)) {
                S.last_image.clear();
                live_images.Unreadable(slot, file);
            }
            throw;
        }
        live_images.Counted(slot);
        Image1->Assign(*png_object);
        analyse();
    }
    veskbt_hrofftClick(this);

    // The ended month's last chart and bulletin are drawn from the files just
    // rebuilt, so its JPEG, PNG and bulletin all hold this image.
    S.year_str = IntToStr(S.hrofft_year);
    nameMonth(*this);
    S.current_file = BulletinPath(S);
    const bool rebuilt = FileExists(S.current_file);
    if (rebuilt) procopenveskfile(S.current_file);
    jpg_autoClick(this);
    if (rebuilt) vesk_factoryClick(this);
    pb1->SetPosition(0);

    DateStringsFromClock(S);
    nameMonth(*this);
    S.current_month_loaded = 1;
    if (!no_internet->Checked()) Timer_transfer.SetEnabled(true);
    Sleep(1000);
    S.last_month = S.clock_month;
    S.current_file = BulletinPath(S);
    if (FileExists(S.current_file)) procopenveskfile(S.current_file);
    veskname->SetCaption(S.vesk_file_name);
}
