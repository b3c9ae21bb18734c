// Controls of the "HROFFT" page: the spectrogram picture and its path, the
// count-mode switch, the scan's tuning controls and the two test buttons.
#include "app/pagesdlg.h"

// Ends in build_hrofft_live, which sets HROFFT1's handler and puts hidden buttons on
// internet_sheet and this tab, so HROFFT_tab, internet_sheet and HROFFT1 must exist before the
// call.
void TPagesDlg::build_hrofft_page() {
    TTabSheet* p = HROFFT_tab;

    // The picture sits between the switch column on the left and the tuning
    // column at x 712.
    Image1 = make<TImage>(p, "Image1");
    // 80 + 630 ends at x 710, two pixels short of the tuning column; the black placeholder bitmap
    // takes its size from these bounds.
    Image1->SetBounds(80, 0, 630, 400);
    Image1->Stretch = false;
    // More than a display: the catch-up reads this text back to name the QP copy, so it must hold
    // the image's path by then.
    Edit_f = make<TEdit>(p, "Edit_f");
    Edit_f->SetBounds(80, 408, 630, 21);
    led1 = make<TShape>(p, "led1");
    led1->SetBounds(32, 16, 16, 16);

    Label25 = make<TLabel>(p, "Label25", "Use HROFFT original count");
    Label25->SetBounds(0, 80, 76, 26);
    Label25->WordWrap = true;
    // The catch-up reads this once, before its walk: checked, Button1Click counts the month from
    // its first image on disk; unchecked, analyse() runs for each decoded image.
    CheckBoxhrofftoriginal = make<TCheckBox>(p, "CheckBoxhrofftoriginal");
    CheckBoxhrofftoriginal->SetBounds(24, 112, 17, 17);
    CheckBoxhrofftoriginal->OnClick = [this](TObject* s) { CheckBoxhrofftoriginalClick(s); };

    Label22 = make<TLabel>(p, "Label22", "QP File");
    Label22->SetBounds(712, 26, 37, 13);
    // Needs no click handler, as the catch-up reads the state at each image it has processed.
    CheckBox_fileQP = make<TCheckBox>(p, "CheckBox_fileQP");
    CheckBox_fileQP->SetBounds(752, 24, 17, 17);

    Label23 = make<TLabel>(p, "Label23", "Threshold");
    Label23->SetBounds(712, 60, 47, 13);
    UpDown1 = make<TUpDown>(p, "UpDown1");
    UpDown1->SetBounds(712, 80, 17, 37);
    UpDown1->OnClickButton = [this](TObject* s, TUDBtnType b) { UpDown1Click(s, b); };
    Edit_threshold = make<TEdit>(p, "Edit_threshold");
    Edit_threshold->SetBounds(736, 88, 33, 21);
    Edit_threshold->ReadOnly = true;
    Edit_threshold->SetText("28");

    Label24 = make<TLabel>(p, "Label24", "Heigth");
    Label24->SetBounds(712, 140, 32, 13);
    UpDown2 = make<TUpDown>(p, "UpDown2");
    UpDown2->SetBounds(712, 160, 17, 37);
    UpDown2->OnClickButton = [this](TObject* s, TUDBtnType b) { UpDown2Click(s, b); };
    Edit_echoheigh = make<TEdit>(p, "Edit_echoheigh");
    Edit_echoheigh->SetBounds(736, 168, 33, 21);
    Edit_echoheigh->ReadOnly = true;
    Edit_echoheigh->SetText("10");

    onefilehrofft = make<TButton>(p, "onefilehrofft", "Test file");
    onefilehrofft->SetBounds(712, 256, 57, 25);
    onefilehrofft->OnClick = [this](TObject* s) { onefilehrofftClick(s); };
    reload = make<TButton>(p, "reload", "Reload");
    reload->SetBounds(712, 288, 57, 25);
    reload->OnClick = [this](TObject* s) { reloadClick(s); };
    Button1 = make<TButton>(p, "Button1", "Button1");
    Button1->SetBounds(712, 320, 57, 25);
    // Hidden, but its handler is still needed: the catch-up calls Button1Click directly for the
    // mark count.
    Button1->Hide();
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    pb1 = make<TProgressBar>(p, "pb1");
    pb1->SetBounds(80, 436, 630, 16);
    // The position is a day of the month, so 31 fills the bar in the longest month.
    pb1->Max = 31;

    build_hrofft_live();
}
