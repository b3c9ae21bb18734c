// Controls of the "HROFFT" page.
#include "app/pagesdlg.h"

void TPagesDlg::build_hrofft_page() {
    Image1 = make<TImage>(HROFFT_tab, "Image1");
    Image1->SetBounds(4, 4, 630, 400);
    led1 = make<TShape>(HROFFT_tab, "led1");
    led1->SetBounds(645, 8, 16, 16);
    CheckBoxhrofftoriginal = make<TCheckBox>(HROFFT_tab, "CheckBoxhrofftoriginal", "Use HROFFT original count");
    CheckBoxhrofftoriginal->SetBounds(640, 420, 135, 17);
    CheckBoxhrofftoriginal->OnClick = [this](TObject* s) { CheckBoxhrofftoriginalClick(s); };
    Edit_threshold = make<TEdit>(HROFFT_tab, "Edit_threshold");
    Edit_threshold->SetBounds(645, 120, 40, 21);
    Edit_threshold->ReadOnly = true;
    Edit_echoheigh = make<TEdit>(HROFFT_tab, "Edit_echoheigh");
    Edit_echoheigh->SetBounds(645, 170, 40, 21);
    Edit_echoheigh->ReadOnly = true;
}

void TPagesDlg::HROFFT_tabShow(TObject*) {}

void TPagesDlg::CheckBoxhrofftoriginalClick(TObject*) {
    S.hrofft_original_count = CheckBoxhrofftoriginal->Checked() ? "Y" : "N";
    writeprocessini();
}
