// The "Observer" page: the station profile and the gate that keeps the rest
// of the program locked until the profile is complete.
#include "app/pagesdlg.h"

void TPagesDlg::build_observer_page() {
    Button6 = make<TButton>(observerp, "Button6", "Clear VESK");
    Button6->SetBounds(680, 440, 80, 25);
    Button6->SetVisible(false);
    Button6->OnClick = [this](TObject* s) { Button6Click(s); };
}

void TPagesDlg::observerpShow(TObject*) {}
void TPagesDlg::observerpExit(TObject*) {}
void TPagesDlg::timer_goTimer(TObject*) {}
void TPagesDlg::no_name_timerTimer(TObject*) {}
