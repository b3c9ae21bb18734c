// The month table's Clear, the month and year boxes of the two data pages and
// the colour-scale scroll bar.
#include "app/names.h"
#include "app/pagesdlg.h"

void TPagesDlg::Button4Click(TObject* s) { Button6Click(s); }

void TPagesDlg::Button6Click(TObject*) {
    veskname->SetCaption("");
    ComboBox1->SetText("Month");
    ComboBox2->SetText("Year");
    ComboBox3->SetText("Month");
    ComboBox4->SetText("Year");
    StringGrid1->BeginUpdate();
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h) {
            StringGrid1->SetCell(d, h + 1, "");
            S.month.table[size_t(d)][size_t(h)] = -1;
        }
    StringGrid1->EndUpdate();
    tracer();
}

void TPagesDlg::show_month_in_boxes(const std::string& mm, const std::string& yyyy) {
    ComboBox1->SetText(mm);
    ComboBox3->SetText(mm);
    ComboBox2->SetText(yyyy);
    ComboBox4->SetText(yyyy);
}

void TPagesDlg::ComboBox3Change(TObject*) {
    const std::string mm = TwoDigitsFromBox(ComboBox3->Text());
    const std::string yyyy = TwoDigitsFromBox(ComboBox4->Text());
    ComboBox1->SetText(mm);
    ComboBox2->SetText(yyyy);
    S.month.vesk_file_name = BulletinName(S.profile.observer_name, mm, yyyy);
    veskname->SetCaption(S.month.vesk_file_name);
}
void TPagesDlg::ComboBox4Change(TObject* s) { ComboBox3Change(s); }

void TPagesDlg::ComboBox1Change(TObject* sender) {
    const std::string typedMonth = ComboBox1->Text(), typedYear = ComboBox2->Text();
    const std::string mm = TwoDigitsFromBox(typedMonth);
    const std::string yyyy = TwoDigitsFromBox(typedYear);
    ComboBox3->SetText(mm);
    ComboBox4->SetText(yyyy);
    S.month.png_file_name = ChartPngName(S.profile.observer_name, mm, yyyy);
    S.month.vesk_file_name = BulletinName(S.profile.observer_name, mm, yyyy);
    veskname->SetCaption(S.month.vesk_file_name);
    Button6Click(this);
    timer_update_vesk_live.SetEnabled(false);

    // The Clear reset the boxes and the label; show the choice again so the
    // user sees what the next save will name, and leave the box being typed
    // in as typed so a second keystroke extends the first.
    ComboBox1->SetText(sender == ComboBox1 ? typedMonth : mm);
    ComboBox2->SetText(sender == ComboBox2 ? typedYear : yyyy);
    ComboBox3->SetText(mm);
    ComboBox4->SetText(yyyy);
    veskname->SetCaption(S.month.vesk_file_name);
}
void TPagesDlg::ComboBox2Change(TObject* s) { ComboBox1Change(s); }

void TPagesDlg::ScrollBar1Change(TObject*) {
    S.month.scale_max = ScrollBar1->Position();
    tracer();
}
