// The About box and the web links.
#include "app/about.h"
#include "app/pagesdlg.h"

void TPagesDlg::About1Click(TObject*) {
    if (!about) return;
    about->Show();
    about->BringToFront();
}
