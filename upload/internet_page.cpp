// Controls of the "Internet FTP Transfer" page and their handlers.
#include "app/pagesdlg.h"

void TPagesDlg::build_internet_page() {
    ftp1 = make<TGroupBox>(internet_sheet, "ftp1");
    ftp1->SetBounds(8, 4, 760, 200);

    ftp2 = make<TGroupBox>(ftp1, "ftp2");
    ftp2->SetCaption("  Internet Connection Type  ");
    ftp2->SetBounds(8, 16, 240, 100);
    ftp_modem = make<TRadioButton>(ftp2, "ftp_modem", "Modem non permanent low rate");
    ftp_modem->SetBounds(12, 20, 220, 17);
    ftp_dsl = make<TRadioButton>(ftp2, "ftp_dsl", "Lan or Wifi permanent high rate");
    ftp_dsl->SetBounds(12, 44, 220, 17);
    no_internet = make<TRadioButton>(ftp2, "no_internet", "No Internet Connection");
    no_internet->SetBounds(12, 68, 220, 17);

    ftp3 = make<TGroupBox>(ftp1, "ftp3");
    ftp3->SetCaption("  Time Step to Automatically Transfert  ");
    ftp3->SetBounds(260, 16, 260, 150);
    ftp_daily = make<TRadioButton>(ftp3, "ftp_daily", "Daily");
    ftp_daily->SetBounds(12, 20, 100, 17);
    ftp_hourly = make<TRadioButton>(ftp3, "ftp_hourly", "Hourly");
    ftp_hourly->SetBounds(12, 44, 100, 17);
    ftp_12h = make<TRadioButton>(ftp3, "ftp_12h", "Every 12h");
    ftp_12h->SetBounds(12, 68, 100, 17);
    ftp_6h = make<TRadioButton>(ftp3, "ftp_6h", "Every 6h");
    ftp_6h->SetBounds(12, 92, 100, 17);
    ftp_10mn = make<TRadioButton>(ftp3, "ftp_10mn", "Every 10mn");
    ftp_10mn->SetBounds(12, 116, 100, 17);
    Label3 = make<TLabel>(ftp3, "Label3", "Hour of File Transfer");
    Label3->SetBounds(130, 22, 110, 13);
    ftp_hour = make<TComboBox>(ftp3, "ftp_hour");
    ftp_hour->SetBounds(130, 40, 60, 21);
    for (int h = 0; h <= 23; ++h) ftp_hour->Items.push_back(IntToStr(h) + "h");
    ftp_hour->SetText("0h");

    // Design state: one button of each group checked, no handler run.
    no_internet->SetChecked(true);
    ftp_daily->SetChecked(true);

    ftp_start = make<TButton>(ftp1, "ftp_start", "Start");
    ftp_start->SetBounds(540, 30, 100, 30);
    save_jpg_ftp = make<TButton>(ftp1, "save_jpg_ftp", "Save  JPG  file Now !");
    save_jpg_ftp->SetBounds(540, 70, 140, 25);
    save_jpg_ftp->SetVisible(false);
    save_jpg_ftp->OnClick = [this](TObject* s) { save_jpg_ftpClick(s); };
    jpgeveryday = make<TCheckBox>(ftp1, "jpgeveryday", "Save JPG every day");
    jpgeveryday->SetBounds(540, 104, 140, 17);
    jpgeveryday->SetVisible(false);
    ftp_no_live = make<TLabel>(ftp1, "ftp_no_live", " No data ! ");
    ftp_no_live->SetBounds(540, 140, 80, 13);
    ftp_no_live->Font.Color = clRed;

    ftp_file = make<TLabel>(internet_sheet, "ftp_file", "");
    ftp_file->SetBounds(40, 214, 700, 13);
    ftp_img = make<TImage>(internet_sheet, "ftp_img");
    ftp_img->SetBounds(40, 236, 700, 220);
    jpg_auto = make<TPanel>(internet_sheet, "jpg_auto");
    jpg_auto->SetVisible(false);
    jpg_auto->OnClick = [this](TObject* s) { jpg_autoClick(s); };
    ftp_live_bar = make<TProgressBar>(ftp1, "ftp_live_bar");
    ftp_live_bar->SetBounds(540, 170, 200, 14);
    ftp_live_bar->Max = 59;

    no_internet->OnClick = [this](TObject* s) { no_internetClick(s); };
    ftp_modem->OnClick = [this](TObject* s) { ftp_modemClick(s); };
    ftp_dsl->OnClick = [this](TObject* s) { ftp_dslClick(s); };
    ftp_daily->OnClick = [this](TObject* s) { ftp_dailyClick(s); };
    ftp_hourly->OnClick = [this](TObject* s) { ftp_hourlyClick(s); };
    ftp_12h->OnClick = [this](TObject* s) { ftp_12hClick(s); };
    ftp_6h->OnClick = [this](TObject* s) { ftp_6hClick(s); };
    ftp_10mn->OnClick = [this](TObject* s) { ftp_10mnClick(s); };
    jpgeveryday->OnClick = [this](TObject* s) { jpgeverydayClick(s); };
}

void TPagesDlg::internet_sheetShow(TObject*) {}

namespace {
// The settings write of the connection and schedule handlers happens only
// while the user is on this page (never while start-up reads TINTS.INI).
bool onInternetPage(TPagesDlg* d) { return d->Page_control->ActivePage() == d->internet_sheet; }
}  // namespace

void TPagesDlg::no_internetClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
void TPagesDlg::ftp_modemClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
void TPagesDlg::ftp_dslClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
void TPagesDlg::ftp_dailyClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
void TPagesDlg::ftp_hourlyClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
void TPagesDlg::ftp_12hClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
void TPagesDlg::ftp_6hClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
void TPagesDlg::ftp_10mnClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
void TPagesDlg::jpgeverydayClick(TObject*) {
    if (onInternetPage(this)) writetintsini();
}
