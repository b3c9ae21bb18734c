// Tuning of the echo column scan (threshold and echo height) and the switch
// between the own scan and HROFFT's marks; every change goes to PROCESS.INI.
#include "app/pagesdlg.h"

namespace {

// One step of a 32-bit setting; it wraps at the ends as the original's
// unchecked Int32 arithmetic does (the file may hold any Int32).
int32_t stepped(int32_t v, TUDBtnType button) {
    return int32_t(uint32_t(v) + (button == btNext ? 1u : ~0u));
}

void setObservingMethodEdit(TPagesDlg& d, const std::string& text) {
    if (d.obsmethod) d.obsmethod->SetText(text);
}

}  // namespace

void TPagesDlg::UpDown1Click(TObject*, TUDBtnType button) {
    S.threshold_tenths = stepped(S.threshold_tenths, button);
    S.threshold_factor = double(S.threshold_tenths) / 10.0;
    if (S.threshold_tenths < 10) S.threshold_factor = 1.0;
    Edit_threshold->SetText(IntToStr(S.threshold_tenths));
    S.hrofft_original_count = "N";
    writeprocessini();
}

void TPagesDlg::UpDown2Click(TObject*, TUDBtnType button) {
    S.echo_height = stepped(S.echo_height, button);
    if (S.echo_height < 3) S.echo_height = 3;
    if (S.echo_height > 100) S.echo_height = 100;
    Edit_echoheigh->SetText(IntToStr(S.echo_height));
    S.hrofft_original_count = "N";
    writeprocessini();
}

void TPagesDlg::CheckBoxhrofftoriginalClick(TObject*) {
    // The tuning and test controls, in the order they are hidden and shown.
    TControl* ordered[] = {Label22, Label23, Label24, CheckBox_fileQP, UpDown1,
                           Edit_threshold, UpDown2, Edit_echoheigh, onefilehrofft, reload};
    if (CheckBoxhrofftoriginal->Checked()) {
        for (TControl* c : ordered) c->Hide();
        S.hrofft_original_count = "Y";
        S.observing_method = "HROFFT count";
        writeprocessini();
        setObservingMethodEdit(*this, "HROFFT");
        S.observing_method = "HROFFT count";
    } else {
        for (TControl* c : ordered) c->Show();
        S.hrofft_original_count = "N";
        S.observing_method = "HROFFT Huegrid processing";
        writeprocessini();
        setObservingMethodEdit(*this, "HROFFT Huegrid processing");
        S.observing_method = "HROFFT Huegrid processing";
    }
}
