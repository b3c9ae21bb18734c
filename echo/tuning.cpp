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
    S.analysis.threshold_tenths = stepped(S.analysis.threshold_tenths, button);
    S.analysis.threshold_factor = double(S.analysis.threshold_tenths) / 10.0;
    if (S.analysis.threshold_tenths < 10) S.analysis.threshold_factor = 1.0;
    Edit_threshold->SetText(IntToStr(S.analysis.threshold_tenths));
    S.analysis.hrofft_original_count = "N";
    writeprocessini();
}

void TPagesDlg::UpDown2Click(TObject*, TUDBtnType button) {
    S.analysis.echo_height = stepped(S.analysis.echo_height, button);
    if (S.analysis.echo_height < 3) S.analysis.echo_height = 3;
    if (S.analysis.echo_height > 100) S.analysis.echo_height = 100;
    Edit_echoheigh->SetText(IntToStr(S.analysis.echo_height));
    S.analysis.hrofft_original_count = "N";
    writeprocessini();
}

void TPagesDlg::CheckBoxhrofftoriginalClick(TObject*) {
    // The tuning and test controls, in the order they are hidden and shown.
    TControl* ordered[] = {Label22, Label23, Label24, CheckBox_fileQP, UpDown1,
                           Edit_threshold, UpDown2, Edit_echoheigh, onefilehrofft, reload};
    if (CheckBoxhrofftoriginal->Checked()) {
        for (TControl* c : ordered) c->Hide();
        S.analysis.hrofft_original_count = "Y";
        S.profile.observing_method = "HROFFT count";
        writeprocessini();
        setObservingMethodEdit(*this, "HROFFT");
        S.profile.observing_method = "HROFFT count";
    } else {
        for (TControl* c : ordered) c->Show();
        S.analysis.hrofft_original_count = "N";
        S.profile.observing_method = "HROFFT Huegrid processing";
        writeprocessini();
        setObservingMethodEdit(*this, "HROFFT Huegrid processing");
        S.profile.observing_method = "HROFFT Huegrid processing";
    }
}
