// The bulletin watch: "Live" > "VESK file" loads a bulletin of the clock's
// month, and its timer reloads it at each minute change until the first
// 10-minute mark, then follows the program's own bulletin of the month.
#include "app/names.h"
#include "app/pagesdlg.h"
#include "sources/live.h"
#include "units/helpers.h"

// The watch timer starts when the opened bulletin belongs to the clock month; one of another month
// is loaded with the live timers left stopped. A failure after the dialog goes through
// SourceBefore, which brings back the former source and its timers.
void TPagesDlg::AllVESKfiles1Click(TObject*) {
    S.settings.os_name = WindowsVersionName();
    dialogopen.Filter = "VESK files (*.TXT)|*.TXT";
    dialogopen.InitialDir = S.files.distant_directory;
    if (dialogopen.Execute()) {
        BusyGuard busy(S);
        SourceBefore before(*this);
        try {
            S.upload.transfer_done_count = 0;
            S.upload.transfer_aborted_count = 0;
            for (TTimer* t : live_timers()) t->SetEnabled(false);
            const std::string chosen = dialogopen.FileName;
            S.files.client_appli = "VESK FILE";
            S.files.distant_directory = ExtractFileDir(chosen);
            take_bulletin(chosen);

            read_clock();
            DateStringsFromClock(S);
            // The boxes are compared as text with the clock's strings, so DateStringsFromClock has
            // to run before this line.
            const bool this_month = ComboBox1->Text() == S.month.month_str && ComboBox2->Text() == S.month.year_str;
            if (this_month) {
                S.month.current_month_loaded = 1;
                MonthNamesFromClock(*this);
            }
            S.files.client_appli = "VESK FILE";
            S.profile.observing_method = S.files.client_appli;
            procopenveskfile(S.files.current_file);
            if (this_month) {
                // Marks the month as current before the timer starts; otherwise the first
                // 10-minute mark could run the month change.
                S.clock.last_month = S.clock.month;
                ForgetErrors(*this);
                timer_update_vesk_live.SetEnabled(true);
            }
        } catch (...) {
            processbar->SetPosition(0);
            before.Restore(*this);
            throw;
        }
        // Only a choice that went through locks the menus.
        live_mode_menu("Live mode VESK is Running !");
    }
    processbar->SetPosition(0);
    huegrid->Show();
}

void TPagesDlg::timer_update_vesk_liveTimer(TObject*) {
    live_lamp();
    read_clock();
    // While other work holds the state, the tick stops short of reloading; at a 10-minute mark a
    // later tick within that minute can still do it.
    if (S.busy) {
        live_minute_change();
        return;
    }

    TickErrors errors;
    try {
        BusyGuard busy(S);
        if (S.clock.minute != S.clock.last_minute && FileExists(S.files.current_file))
            ErrorOnce(*this, errors, "watch", [&] { procopenveskfile(S.files.current_file); });
        live_minute_change();

        // Holds for every tick within minutes 0, 10, 20, 30, 40 and 50, not just the first one.
        if (S.clock.minute % 10 == 0) {
            S.clock.last_hour = S.clock.hour;
            read_clock();
            MonthNamesFromClock(*this);
            show_month_in_boxes(S.month.month_str, S.month.year_str);
            S.files.current_file = BulletinPath(S);
            if (S.clock.month == S.clock.last_month) {
                if (FileExists(S.files.current_file))
                    ErrorOnce(*this, errors, "watch", [&] { procopenveskfile(S.files.current_file); });
            } else {
                // With last_month 3 and clock month 4 the month change runs; last_month is then 4,
                // and the next mark takes the branch above.
                changment_moisClick(this);
                S.clock.last_month = S.clock.month;
            }
            veskname->SetCaption(S.month.vesk_file_name);
        }
    } catch (...) {
        // An error from outside ErrorOnce, such as one rethrown by the month change, has no key
        // and is queued each time it occurs.
        errors.push_back(std::current_exception());
    }
    ShowErrors(errors);
}
