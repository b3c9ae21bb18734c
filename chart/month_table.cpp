// The month table, the bulletin file and the chart.
#include "app/pagesdlg.h"

void TPagesDlg::Button4Click(TObject* s) { Button6Click(s); }
void TPagesDlg::Button6Click(TObject*) {}
void TPagesDlg::cherchmax() {}
void TPagesDlg::tracer() {}
void TPagesDlg::jpg_autoClick(TObject*) {}
void TPagesDlg::save_jpg_ftpClick(TObject*) {}
void TPagesDlg::vesk_factoryClick(TObject*) {}
void TPagesDlg::procopenveskfile(const std::string&) {}
void TPagesDlg::OpenVESKFile1Click(TObject*) {}
