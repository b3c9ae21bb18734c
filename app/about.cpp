/*
 * Builds the About box in its constructor: an icon drawn in code and three text labels at fixed
 * positions. Two labels answer a click by passing an address from the built-in settings to
 * OpenWebPage; the third has no click handler. The box owns the labels through owned_, and the
 * public label pointers only refer to them.
 */
#include "app/about.h"

#include "app/builtin_settings.h"
#include "app/pagesdlg.h"

namespace {
// The box's own icon: a small day-by-hour chart, blue to red.
void drawIcon(TBitmap& icon) {
    static const TColor ramp[] = {RGBColor(0, 67, 255), RGBColor(0, 216, 255), RGBColor(131, 255, 131),
                                  RGBColor(255, 255, 0), RGBColor(255, 131, 0), RGBColor(255, 0, 0)};
    icon.SetSize(32, 32, clBlack);
    TCanvas c(&icon);
    c.Pen.Color = clBlack;
    for (int d = 0; d < 4; ++d)
        for (int h = 0; h < 4; ++h) {
            // Colours step by three per column and two per row, wrapping at six: column 1, row 2
            // gives (3 + 4) % 6 = 1, the light blue.
            c.Brush.Color = ramp[(d * 3 + h * 2) % 6];
            c.Rectangle(d * 8, h * 8, d * 8 + 8, h * 8 + 8);
        }
}
}  // namespace

Tabout::Tabout(TPagesDlg* owner) : TForm("about", "About"), Owner(owner) {
    SetBounds(286, 119, 468, 155);
    Color = clBtnFace;
    Font.Name = "MS Sans Serif";
    Font.Size = 8;
    DialogBorder = true;
    drawIcon(Icon);
    auto label = [this](const char* name, const std::string& caption, int l, int t, int w, int h) {
        // The raw label pointer stays valid when owned_ grows, since the vector moves the
        // unique_ptr and not the label.
        owned_.push_back(std::make_unique<TLabel>(this, name, caption));
        auto* lb = static_cast<TLabel*>(owned_.back().get());
        lb->SetBounds(l, t, w, h);
        lb->Cursor = crHandPoint;
        return lb;
    };
    Label1 = label("Label1", "Huegrid Vesk Studio v 4.0", 113, 16, 242, 20);
    Label1->Font.Size = 12;
    Label1->Font.Bold = true;
    Label1->Font.Color = clTeal;
    Label1->OnClick = [this](TObject* s) { Label1Click(s); };
    Label3 = label("Label3", "32 bit Windows Software", 160, 96, 142, 13);
    Label3->Font.Bold = true;
    Label3->Font.Color = clRed;
    Label4 = label("Label4", Builtin().vesk_host_name, 176, 112, 113, 20);
    Label4->Font.Size = 12;
    Label4->Font.Bold = true;
    Label4->Font.Color = clBlue;
    Label4->OnClick = [this](TObject* s) { Label4Click(s); };
}

void Tabout::Label1Click(TObject*) { OpenWebPage(Builtin().author_page_address); }
void Tabout::Label4Click(TObject*) { OpenWebPage(Builtin().vesk_live_page_address); }
