// The About box and the web links. Every link is one shell "Open" of its
// address; a browser that cannot be started is not reported.
#include "app/about.h"
#include "app/builtin_settings.h"
#include "app/pagesdlg.h"
#include "platform/shell.h"

void OpenWebPage(const std::string& address) { ShellExecute("Open", address, "", "", SW_SHOWNORMAL); }

// Not modal: the box comes up (or to the front when already up) and the
// program goes on; closing it only hides it.
void TPagesDlg::About1Click(TObject*) {
    if (!about) return;
    about->Show();
    about->BringToFront();
}

void TPagesDlg::Veskboard1Click(TObject*) { OpenWebPage(Builtin().vesk_live_page_address); }
void TPagesDlg::wwwvesk1Click(TObject*) { OpenWebPage(Builtin().vesk_home_address); }
void TPagesDlg::InternationalProjectforRadioMeteorObservations1Click(TObject*) {
    OpenWebPage(Builtin().project_home_address);
}
void TPagesDlg::Huegrid1Click(TObject*) { OpenWebPage(Builtin().author_page_address); }
void TPagesDlg::HROFFT2Click(TObject*) { OpenWebPage(Builtin().hrofft_page_address); }
void TPagesDlg::SpectrumLabVantor1Click(TObject*) { OpenWebPage(Builtin().spectrum_lab_page_address); }
void TPagesDlg::MAnalyzer1Click(TObject*) { OpenWebPage(Builtin().manalyzer_page_address); }
void TPagesDlg::MeteorMSDSoft1Click(TObject*) { OpenWebPage(Builtin().msd_page_address); }
void TPagesDlg::gmaplabellinkClick(TObject*) { OpenWebPage(Builtin().vesk_coordinate_page_address); }
