// The monthly VESK bulletin: its writer (with the chart PNG), its reader into
// the month table, and the "Open VESK File" command.
#include "app/names.h"
#include "app/pagesdlg.h"
#include "chart/bulletin_format.h"
#include "platform/textfile.h"

void TPagesDlg::writeobserverblock(TextWriter& w) { WriteObserverBlock(w, S); }
void TPagesDlg::writeobserverblock_hrofft(TextWriter& w) { WriteObserverBlock(w, S); }

void TPagesDlg::vesk_factoryClick(TObject*) {
    Application().ProcessMessages();
    const std::string mm = TwoDigitsFromBox(ComboBox3->Text());
    const std::string yyyy = TwoDigitsFromBox(ComboBox4->Text());
    S.month.png_file_name = ChartPngName(S.profile.observer_name, mm, yyyy);
    S.month.vesk_file_name = BulletinName(S.profile.observer_name, mm, yyyy);

    SavePNG(colorimg->Bitmap(), S.files.app_directory + "/img/" + S.month.png_file_name);
    veskname->SetCaption(S.month.vesk_file_name);

    // The header names the month the file is named for; only a file name
    // without a real month falls back to the month being processed.
    int month = LenientInt(mm);
    if (month < 1 || month > 12) month = LenientInt(S.month.month_str);

    TextWriter w(S.files.app_directory + "/vesk/" + S.month.vesk_file_name);
    w.WriteLn(BulletinHeader(month));
    for (int d = 1; d <= 31; ++d) w.WriteLn(BulletinDayRow(d, S.month.table[size_t(d)]));
    writeobserverblock(w);
    w.Close();

    processbar->SetPosition(0);
}

void TPagesDlg::procopenveskfile(const std::string& path) {
    ReadBulletinRows(path, S.month.table);

    StringGrid1->BeginUpdate();
    for (int d = 1; d <= 31; ++d) StringGrid1->SetCell(d, 0, IntToStr(d));
    for (int h = 0; h <= 23; ++h) StringGrid1->SetCell(0, h + 1, IntToStr(h));
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h) StringGrid1->SetCell(d, h + 1, IntToStr(S.month.table[size_t(d)][size_t(h)]));
    StringGrid1->EndUpdate();

    cherchmax();
    tracer();
}

void TPagesDlg::take_bulletin(const std::string& chosen) {
    S.files.current_file = chosen;
    Button6Click(this);
    ftp_no_live->Hide();
    S.files.distant_flag = 1;
    writetintsini();
    veskname->SetCaption(Trim(ExtractFileName(chosen)));
    ComboBox1->SetText("Month");
    ComboBox2->SetText("Year");
    // Month outer, year inner: the last hit wins, so the highest month and
    // then the highest year of that month name the boxes.
    for (int m = 1; m <= 12; ++m)
        for (int y = 1993; y <= 2100; ++y) {
            const std::string mm = TwoDigits(m), yyyy = IntToStr(y);
            if (chosen.find(mm + yyyy) != std::string::npos) {
                show_month_in_boxes(mm, yyyy);
            }
        }
}

void TPagesDlg::OpenVESKFile1Click(TObject*) {
    dialogopen.Filter = "VESK files (*.TXT)|*.TXT";
    dialogopen.InitialDir = S.files.distant_directory;
    if (dialogopen.Execute()) {
        for (TTimer* t : live_timers()) t->SetEnabled(false);
        const std::string chosen = dialogopen.FileName;
        S.files.client_appli = "VESK FILE";
        S.files.distant_directory = ExtractFileDir(chosen);
        writetintsini();
        take_bulletin(chosen);

        read_clock_date();
        DateStringsFromClock(S);

        if (ComboBox1->Text() == S.month.month_str && ComboBox2->Text() == S.month.year_str) {
            S.month.current_month_loaded = 1;
            S.month.vesk_file_name = BulletinName(S.profile.observer_name, S.month.month_str, S.month.year_str);
            S.month.jpg_file_name = ChartJpgName(S.profile.observer_name, S.month.month_str, S.month.year_str);
        }
        procopenveskfile(S.files.current_file);
    }
    processbar->SetPosition(0);
    huegrid->Show();
}
