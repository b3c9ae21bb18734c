// The About box and the web links. Every link is one shell "open" of its
// address; a browser that cannot be started is not reported.
#include "app/about.h"
#include "app/builtin_settings.h"
#include "app/pagesdlg.h"
#include "platform/shell.h"

namespace {
void openPage(const std::string& address) { ShellExecute("open", address, "", "", SW_SHOWNORMAL); }
}  // namespace

// Not modal: the box comes up (or to the front when already up) and the
// program goes on; closing it only hides it.
void TPagesDlg::About1Click(TObject*) {
    if (!about) return;
    about->Show();
    about->BringToFront();
}

void TPagesDlg::Veskboard1Click(TObject*) { openPage(Builtin().vesk_live_page_address); }
void TPagesDlg::wwwvesk1Click(TObject*) { openPage(Builtin().vesk_home_address); }
void TPagesDlg::InternationalProjectforRadioMeteorObservations1Click(TObject*) {
    openPage(Builtin().project_home_address);
}
void TPagesDlg::Huegrid1Click(TObject*) { openPage(Builtin().author_page_address); }
void TPagesDlg::HROFFT2Click(TObject*) { openPage(Builtin().hrofft_page_address); }
void TPagesDlg::SpectrumLabVantor1Click(TObject*) { openPage(Builtin().spectrum_lab_page_address); }
void TPagesDlg::MAnalyzer1Click(TObject*) { openPage(Builtin().manalyzer_page_address); }
void TPagesDlg::MeteorMSDSoft1Click(TObject*) { openPage(Builtin().msd_page_address); }
void TPagesDlg::gmaplabellinkClick(TObject*) { openPage(Builtin().vesk_coordinate_page_address); }
