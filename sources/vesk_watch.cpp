// The bulletin watch: "Live" > "VESK file" loads a bulletin of the clock's
// month, and its timer reloads it at each minute change until the first
// 10-minute mark, then follows the program's own bulletin of the month.
#include "app/names.h"
#include "app/pagesdlg.h"
#include "sources/live.h"
#include "units/helpers.h"

void TPagesDlg::AllVESKfiles1Click(TObject*) {
    S.os_name = WindowsVersionName();
    dialogopen.Filter = "VESK files (*.TXT)|*.TXT";
    dialogopen.InitialDir = S.distant_directory;
    if (dialogopen.Execute()) {
        BusyGuard busy(S);
        SourceBefore before(*this);
        try {
            S.transfer_done_count = 0;
            S.transfer_aborted_count = 0;
            for (TTimer* t : live_timers()) t->SetEnabled(false);
            const std::string chosen = dialogopen.FileName;
            S.client_appli = "VESK FILE";
            S.distant_directory = ExtractFileDir(chosen);
            take_bulletin(chosen);

            read_clock();
            DateStringsFromClock(S);
            const bool this_month = ComboBox1->Text() == S.month_str && ComboBox2->Text() == S.year_str;
            if (this_month) {
                S.current_month_loaded = 1;
                MonthNamesFromClock(*this);
            }
            S.client_appli = "VESK FILE";
            S.observing_method = S.client_appli;
            procopenveskfile(S.current_file);
            if (this_month) {
                S.last_month = S.clock_month;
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
    if (S.busy) {
        live_minute_change();
        return;
    }

    TickErrors errors;
    try {
        BusyGuard busy(S);
        if (S.clock_minute != S.last_minute && FileExists(S.current_file))
            ErrorOnce(*this, errors, "watch", [&] { procopenveskfile(S.current_file); });
        live_minute_change();

        if (S.clock_minute % 10 == 0) {
            S.last_hour = S.clock_hour;
            read_clock();
            MonthNamesFromClock(*this);
            show_month_in_boxes(S.month_str, S.year_str);
            S.current_file = BulletinPath(S);
            if (S.clock_month == S.last_month) {
                if (FileExists(S.current_file))
                    ErrorOnce(*this, errors, "watch", [&] { procopenveskfile(S.current_file); });
            } else {
                changment_moisClick(this);
                S.last_month = S.clock_month;
            }
            veskname->SetCaption(S.vesk_file_name);
        }
    } catch (...) {
        errors.push_back(std::current_exception());
    }
    ShowErrors(errors);
}
