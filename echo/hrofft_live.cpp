// HROFFT as the live source: the catch-up of a month's images and the live step.
#include "app/pagesdlg.h"

void TPagesDlg::HROFFT1Click(TObject*) {}
void TPagesDlg::Timer_live_hrofftTimer(TObject*) {}
