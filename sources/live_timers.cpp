// The one tick of the four count-file timers: lamp, minute change, the
// 10-minute reload of the month's bulletin and the hourly re-import.
#include "app/names.h"
#include "app/pagesdlg.h"
#include "sources/count_lines.h"
#include "sources/live.h"

namespace {

// The hourly import's input, from the date in the clock fields.
void SetInput(TPagesDlg& d, CountSource src) {
    StationState& S = d.S;
    switch (src) {
        case CountSource::MAnalyzer: S.files.current_file = S.sources.manalyzer_file; break;
        case CountSource::MSD: break;  // the reader builds the day file names
        case CountSource::SpectrumLab:
            S.files.current_file =
                ResolveNoCase(S.files.distant_directory + "/" + SpectrumLabFileName(S.clock.month, S.clock.year));
            break;
        case CountSource::Streak:
            S.sources.streakv8_stamp = TwoDigits(S.clock.day) + TwoDigits(S.clock.month) + IntToStr(S.clock.year);
            S.sources.streakv8_file = ResolveNoCase(S.files.distant_directory + "/" +
                                            StreakDayFileName(S.clock.day, S.clock.month, S.clock.year));
            S.files.current_file = S.sources.streakv8_file;
            break;
    }
}

// Import, then the bulletin and its chart from the table; the bulletin is
// written only from a table that was read whole.
bool ImportAndWrite(TPagesDlg& d, TickErrors& errors, CountSource src) {
    SetInput(d, src);
    const bool imported =
        ErrorOnce(d, errors, std::string(SourceName(src)) + " import", [&] { RunReader(d, src); });
    Sleep(150);
    bool written = false;
    if (imported)
        written = ErrorOnce(d, errors, std::string(SourceName(src)) + " write", [&] {
            d.cherchmax();
            d.tracer();
            d.vesk_factoryClick(&d);
        });
    Sleep(150);
    return written;
}

// The first hour change of a new month: the ended month's last hour is in
// its file by now, so that month is imported once more and its bulletin
// rewritten before the month change moves everything on.
void FinishEndedMonth(TPagesDlg& d, TickErrors& errors, CountSource src) {
    StationState& S = d.S;
    if (S.clock.last_month < 1 || S.clock.last_month > 12) return;
    const uint16_t year = S.clock.year, month = S.clock.month, day = S.clock.day;
    const std::string day_str = S.month.day_str, month_str = S.month.month_str, year_str = S.month.year_str;
    const std::string vesk = S.month.vesk_file_name, jpg = S.month.jpg_file_name;

    S.clock.month = uint16_t(S.clock.last_month);
    S.clock.year = S.clock.last_month < month ? year : uint16_t(year - 1);
    S.clock.day = uint16_t(DaysInMonth(S.clock.year, S.clock.month));
    MonthNamesFromClock(d);
    d.show_month_in_boxes(S.month.month_str, S.month.year_str);
    ImportAndWrite(d, errors, src);

    S.clock.year = year;
    S.clock.month = month;
    S.clock.day = day;
    S.month.day_str = day_str;
    S.month.month_str = month_str;
    S.month.year_str = year_str;
    S.month.vesk_file_name = vesk;
    S.month.jpg_file_name = jpg;
    d.show_month_in_boxes(S.month.month_str, S.month.year_str);
}

void HourChange(TPagesDlg& d, TickErrors& errors, CountSource src) {
    StationState& S = d.S;
    S.clock.last_hour = S.clock.hour;
    d.read_clock();
    MonthNamesFromClock(d);
    d.show_month_in_boxes(S.month.month_str, S.month.year_str);
    const bool new_month = S.clock.month != S.clock.last_month;
    if (new_month) FinishEndedMonth(d, errors, src);

    const bool written = ImportAndWrite(d, errors, src);
    S.files.current_file = S.files.app_directory + "/vesk/" + S.month.vesk_file_name;
    if (!new_month) {
        if (written || FileExists(S.files.current_file))
            ErrorOnce(d, errors, "bulletin", [&] { d.procopenveskfile(S.files.current_file); });
    } else {
        d.changment_moisClick(&d);
        S.clock.last_month = S.clock.month;
    }
    d.veskname->SetCaption(S.month.vesk_file_name);
}

void CountFileTick(TPagesDlg& d, CountSource src) {
    StationState& S = d.S;
    d.live_lamp();
    d.read_clock_time();
    d.live_minute_change();
    // A tick inside another long step (through its message pump) stops here.
    if (S.busy) return;

    TickErrors errors;
    try {
        BusyGuard busy(S);
        if (S.clock.minute % 10 == 0) {
            if (S.sources.mark_done == 0) {
                S.sources.mark_done = 1;
                S.files.current_file = BulletinPath(S);
                if (FileExists(S.files.current_file))
                    ErrorOnce(d, errors, "bulletin", [&] { d.procopenveskfile(S.files.current_file); });
            }
        } else {
            S.sources.mark_done = 0;
        }
        if (S.clock.hour != S.clock.last_hour) HourChange(d, errors, src);
    } catch (...) {
        errors.push_back(std::current_exception());
    }
    ShowErrors(errors);
}

}  // namespace

void TPagesDlg::live_lamp() {
    if (led2->BrushColor() == clGray)
        led2->SetBrushColor(clRed);
    else if (led2->BrushColor() == clRed)
        led2->SetBrushColor(clGray);
}

void TPagesDlg::timer_update_manalyzerTimer(TObject*) { CountFileTick(*this, CountSource::MAnalyzer); }
void TPagesDlg::Timer_update_msdTimer(TObject*) { CountFileTick(*this, CountSource::MSD); }
void TPagesDlg::Timer_update_spectrum_labTimer(TObject*) { CountFileTick(*this, CountSource::SpectrumLab); }
void TPagesDlg::Timer_update_streakv8Timer(TObject*) { CountFileTick(*this, CountSource::Streak); }
