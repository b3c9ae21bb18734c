// The month change of a running live source.
#include "app/pagesdlg.h"

void TPagesDlg::changment_moisClick(TObject*) {}
