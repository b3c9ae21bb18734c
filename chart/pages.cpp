// Controls of the "VESK DATA" and "Huegrid" pages.
#include "app/pagesdlg.h"

namespace {
// Leaves the two boxes with the same "Month" and "Year" prompts that Button6Click puts back. Items
// are unpadded ("1", not "01"); the change handlers pass the text through TwoDigitsFromBox before
// it goes into a file name.
void fillMonthYear(TComboBox* month, TComboBox* year) {
    for (int m = 1; m <= 12; ++m) month->Items.push_back(IntToStr(m));
    for (int y = 1990; y <= 2019; ++y) year->Items.push_back(IntToStr(y));
    month->SetText("Month");
    year->SetText("Year");
    // Items is filled directly, so the control is told once, after the last entry.
    month->ItemsChanged();
    year->ItemsChanged();
}
}  // namespace

// The handlers attached here and in build_huegrid_page write to controls of both pages (all four
// boxes, veskname, StringGrid1), so both pages must be built before any of them runs.
void TPagesDlg::build_vesk_page() {
    Label13 = make<TLabel>(TabSheet1, "Label13", "Please select Month and Year for this VESK file");
    Label13->SetBounds(8, 10, 276, 13);
    ComboBox3 = make<TComboBox>(TabSheet1, "ComboBox3");
    ComboBox3->SetBounds(290, 6, 64, 21);
    ComboBox4 = make<TComboBox>(TabSheet1, "ComboBox4");
    ComboBox4->SetBounds(362, 6, 72, 21);
    fillMonthYear(ComboBox3, ComboBox4);
    // Either box ends in ComboBox3Change, which copies the choice to the huegrid page and renames
    // the file but leaves the table's counts alone.
    ComboBox3->OnChange = [this](TObject* s) { ComboBox3Change(s); };
    ComboBox4->OnChange = [this](TObject* s) { ComboBox4Change(s); };
    Button4 = make<TButton>(TabSheet1, "Button4", "Clear");
    Button4->SetBounds(456, 4, 75, 25);
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    Button3 = make<TButton>(TabSheet1, "Button3", "Save in VESK File");
    Button3->SetBounds(546, 4, 140, 25);
    Button3->OnClick = [this](TObject* s) { vesk_factoryClick(s); };

    // Day columns, hour rows; 32 x 24-pixel columns and 25 x 17-pixel rows
    // fill the page below the boxes.
    StringGrid1 = make<TStringGrid>(TabSheet1, "StringGrid1");
    StringGrid1->SetBounds(4, 36, 768, 432);
    // One fixed column plus 31 days, one fixed row plus 24 hours: Button6Click's last cell, day 31
    // at hour 23, is (31, 24).
    StringGrid1->SetSize(32, 25);
    StringGrid1->FixedCols = 1;
    StringGrid1->FixedRows = 1;
    // One pixel under the column pitch: 32 x 24 = 768 takes the full width, while 25 x 17 = 425
    // leaves 7 of the 432 pixels of height.
    StringGrid1->DefaultColWidth = 23;
    StringGrid1->DefaultRowHeight = 16;
}

void TPagesDlg::build_huegrid_page() {
    Label11 = make<TLabel>(huegrid, "Label11", "Please select Month and Year for this VESK file");
    Label11->SetBounds(10, 10, 276, 13);
    ComboBox1 = make<TComboBox>(huegrid, "ComboBox1");
    ComboBox1->SetBounds(290, 6, 64, 21);
    ComboBox2 = make<TComboBox>(huegrid, "ComboBox2");
    ComboBox2->SetBounds(362, 6, 72, 21);
    fillMonthYear(ComboBox1, ComboBox2);
    // Unlike the boxes of the other page, these also empty the month table, through Button6Click,
    // and stop the live update timer.
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    ComboBox2->OnChange = [this](TObject* s) { ComboBox2Change(s); };
    Label12 = make<TLabel>(huegrid, "Label12", "The Name of this VESK file is :");
    Label12->SetBounds(10, 36, 176, 13);
    veskname = make<TLabel>(huegrid, "veskname", "");
    veskname->SetBounds(190, 36, 300, 13);
    veskname->Color = clYellow;
    // The label must neither take its parent's colour nor let it show through, or the yellow would
    // be lost.
    veskname->ParentColor = false;
    veskname->Transparent = false;

    colorimg = make<TImage>(huegrid, "colorimg");
    colorimg->SetBounds(10, 60, 371, 251);
    ScrollBar1 = make<TScrollBar>(huegrid, "ScrollBar1");
    ScrollBar1->Vertical = true;
    ScrollBar1->SetBounds(386, 60, 17, 251);
    // The position becomes S.month.scale_max, the count from which countcolor gives red, and the
    // chart is redrawn.
    ScrollBar1->OnChange = [this](TObject* s) { ScrollBar1Change(s); };

    led2 = make<TShape>(huegrid, "led2");
    led2->SetBounds(420, 62, 16, 16);
    Label20 = make<TLabel>(huegrid, "Label20", "Live ");
    Label20->SetBounds(442, 64, 200, 13);

    Button5 = make<TButton>(huegrid, "Button5", "Clear");
    Button5->SetBounds(420, 250, 75, 25);
    Button5->OnClick = [this](TObject* s) { Button4Click(s); };
    saveveskbt = make<TButton>(huegrid, "saveveskbt", "Save in VESK File  and  PNG image File");
    saveveskbt->SetBounds(420, 286, 230, 25);
    saveveskbt->OnClick = [this](TObject* s) { vesk_factoryClick(s); };
    vesk_factory = make<TButton>(huegrid, "vesk_factory", "vesk_factory");
    // Kept hidden; the visible save buttons of both pages call the same handler directly.
    vesk_factory->SetVisible(false);
    vesk_factory->OnClick = [this](TObject* s) { vesk_factoryClick(s); };
}
