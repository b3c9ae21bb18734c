// The month's bulletin and level files built from the day count files.
#include "app/pagesdlg.h"

void TPagesDlg::veskbt_hrofftClick(TObject*) {}
