// The upload run and the transfer timer.
#include "app/pagesdlg.h"

void TPagesDlg::Timer_transferTimer(TObject*) {}
void TPagesDlg::ftp_startClick(TObject*) {}
