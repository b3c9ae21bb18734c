// The count of HROFFT's own echo marks over a month of images.
#include "app/pagesdlg.h"

void TPagesDlg::Button1Click(TObject*) {}
