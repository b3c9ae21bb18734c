// The colour rule, the chart and the preview drawings, the Clear, the month
// boxes and the scroll bar.
#include <gtest/gtest.h>

#include "app/builtin_settings.h"
#include "chart/huegrid.h"
#include "tests/chart/chart_support.h"

namespace {

// Checks the colour given to an hourly count and the drawings built from it, by comparing single
// pixels and texts in the bitmaps the dialog draws. The chart tests start a Harness, write counts
// straight into h.state.month.table, where -1 means no data, and then call a dialog method or act
// as the user on a control. cherchmax derives scale_max and the scroll bar from the table, and the
// bar's handler redraws; tracer draws with the scale_max it finds. A filled preview also needs
// current_month_loaded set and a table month and year equal to the clock's, so tests that look at
// one set those fields first.
struct Rgb {
    int r, g, b;
};

// Interior colour of a chart cell (day d, hour h) of the large chart.
TColor chartCell(TPagesDlg& d, int day, int hour) { return d.colorimg->Bitmap().Pixel(10 + 10 * day, 15 + 10 * hour); }

}  // namespace

// The scale is split into thirds, and the cases sit on both sides of each border. With m = 24,
// counts 0..7 are blue with rising green, 8..15 pass from cyan to yellow, 16..23 lose green, and
// 24 or more is plain red. With m = 10 the borders fall between 3 and 4 and between 6 and 7, so
// the split is not rounded to whole counts first.
TEST(CountColor, WorkedValues) {
    const struct {
        int32_t v, m;
        Rgb c;
    } cases[] = {
        {-1, 24, {0, 0, 0}},       {0, 24, {0, 67, 255}},     {1, 24, {0, 79, 255}},     {4, 24, {0, 131, 255}},
        {7, 24, {0, 216, 255}},    {8, 24, {67, 255, 255}},   {9, 24, {79, 255, 216}},   {12, 24, {131, 255, 131}},
        {15, 24, {216, 255, 79}},  {16, 24, {255, 255, 0}},   {20, 24, {255, 131, 0}},   {23, 24, {255, 79, 0}},
        {24, 24, {255, 0, 0}},     {5000, 24, {255, 0, 0}},   {-2, 24, {255, 0, 0}},     {3, 10, {0, 223, 255}},
        {4, 10, {88, 255, 195}},   {6, 10, {195, 255, 88}},   {7, 10, {255, 223, 0}},    {9, 10, {255, 100, 0}},
        {10, 10, {255, 0, 0}},     {33, 100, {0, 252, 255}},  {34, 100, {69, 255, 248}}, {66, 100, {248, 255, 69}},
        {67, 100, {255, 252, 0}},  {99, 100, {255, 70, 0}},   {0, 0, {255, 0, 0}},       {7, 0, {255, 0, 0}},
        {-1, 0, {0, 0, 0}},        {0, -1, {255, 0, 0}},      {-1, -1, {0, 0, 0}},       {INT32_MAX, 1, {255, 0, 0}},
    };
    // The value -1 is tested before the scale: it stays black even for m = 0 or -1, while -2 is
    // red like a count over the maximum. Scales of 0 and below must give red for a count of 0 or
    // more.
    for (const auto& c : cases)
        EXPECT_EQ(countcolor(c.v, c.m), RGBColor(c.c.r, c.c.g, c.c.b)) << c.v << " / " << c.m;
    // Red in the low byte.
    EXPECT_EQ(countcolor(0, 24), 0xFF4300u);
    // Two more byte-order checks: (67, 255, 255) packs to 0xFFFF43 with 67 = 0x43 lowest, and
    // (255, 79, 0) packs to 0x004FFF.
    EXPECT_EQ(countcolor(8, 24), 0xFFFF43u);
    EXPECT_EQ(countcolor(23, 24), 0x004FFFu);
}

// The legend has 24 steps, 0..23, so it is coloured with a maximum of 23 whatever the month's
// scale is. That puts the last step exactly at the maximum, plain red, and the borders of the
// thirds after steps 7 and 15.
TEST(CountColor, LegendColours) {
    const Rgb legend[24] = {{0, 67, 255},    {0, 80, 255},    {0, 95, 255},    {0, 113, 255},  {0, 135, 255},
                            {0, 160, 255},   {0, 191, 255},   {0, 227, 255},   {71, 255, 241}, {85, 255, 202},
                            {101, 255, 170}, {120, 255, 143}, {143, 255, 120}, {170, 255, 101}, {202, 255, 85},
                            {241, 255, 71},  {255, 227, 0},   {255, 191, 0},   {255, 160, 0},  {255, 135, 0},
                            {255, 113, 0},   {255, 95, 0},    {255, 80, 0},    {255, 0, 0}};
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(countcolor(h, 23), RGBColor(legend[h].r, legend[h].g, legend[h].b)) << h;
}

TEST(Chart, CellsLegendAndScaleTexts) {
    Harness h;
    TPagesDlg& d = h.Start();
    // Starting from a table without data, the three counts set below are the lowest, the highest
    // and the middle of the scale, so cherchmax must find 24.
    FillTable(h.state, -1);
    h.state.month.table[1][0] = 0;
    h.state.month.table[2][0] = 24;
    h.state.month.table[3][5] = 12;
    d.cherchmax();
    d.tracer();
    const TBitmap& b = d.colorimg->Bitmap();
    ASSERT_EQ(b.Width(), 371);
    ASSERT_EQ(b.Height(), 251);
    EXPECT_EQ(h.state.month.scale_max, 24);

    // Day 1 hour 0 covers x 15..24, y 10..19: outline black, interior blue.
    for (int x = 16; x <= 23; ++x)
        for (int y = 11; y <= 18; ++y) ASSERT_EQ(b.Pixel(x, y), countcolor(0, 24)) << x << "," << y;
    for (auto [x, y] : {std::pair{15, 10}, {24, 10}, {15, 19}, {24, 19}, {20, 10}, {15, 15}})
        EXPECT_EQ(b.Pixel(x, y), clBlack) << x << "," << y;
    EXPECT_EQ(b.Pixel(25, 15), clBlack);  // the neighbour's outline
    EXPECT_EQ(b.Pixel(26, 15), clRed);   // and its interior
    // Day 3, hour 5 is read at x = 10 + 30 = 40, y = 15 + 50 = 65, inside the cell's outline. Its
    // count 12 is half of 24, the middle of the colour range.
    EXPECT_EQ(chartCell(d, 3, 5), RGBColor(131, 255, 131));
    EXPECT_EQ(chartCell(d, 31, 23), clBlack);
    // The last cell, day 31 hour 23, covers x 315..324 and y 240..249, so this pixel lies just
    // beyond its corner and must keep the background.
    EXPECT_EQ(b.Pixel(325, 250), clWhite);

    // Legend: 9 x 10 at x 330..338.
    for (int hr = 0; hr < 24; ++hr) {
        EXPECT_EQ(b.Pixel(334, 15 + 10 * hr), countcolor(hr, 23)) << hr;
        EXPECT_EQ(b.Pixel(338, 15 + 10 * hr), clBlack) << hr;
    }
    EXPECT_EQ(b.Pixel(339, 15), clWhite);

    // The three scale texts are zero, half the maximum and the maximum.
    EXPECT_TRUE(TextShownAt(b, 340, 10, "0"));
    EXPECT_TRUE(TextShownAt(b, 340, 128, "12"));
    EXPECT_TRUE(TextShownAt(b, 340, 238, "24"));
    // The axis texts of the start-up stay.
    EXPECT_GT(InkIn(b, 17, 0, 90, 9), 0);
    EXPECT_GT(InkIn(b, 1, 238, 14, 251), 0);

    // Halves of the middle figure go to even.
    for (auto [m, text] : {std::pair{1, "0"}, {5, "2"}, {7, "4"}, {25, "12"}}) {
        // Assigned directly, without cherchmax, so that tracer draws the wanted maximum whatever
        // the table holds. The halves are 0.5, 2.5, 3.5 and 12.5; 7 must give 4, which cutting off
        // the fraction would miss, and 5 must give 2, which rounding halves up would miss.
        h.state.month.scale_max = m;
        d.tracer();
        EXPECT_TRUE(TextShownAt(d.colorimg->Bitmap(), 340, 128, text)) << m;
    }
}

TEST(Chart, ScaleMaxZeroAndBeforeTheFirstLoad) {
    Harness h;
    TPagesDlg& d = h.Start();
    // Before any load the scale is -1: counts of 0 and above are red.
    d.Button4->UserClick();
    h.state.month.table[1][0] = 0;
    d.tracer();
    // tracer only reads the scale. Drawing a table that now holds a count must not replace the -1.
    EXPECT_EQ(h.state.month.scale_max, -1);
    EXPECT_EQ(chartCell(d, 1, 0), clRed);
    EXPECT_EQ(chartCell(d, 2, 0), clBlack);
    // Half of -1 is -0.5, which must be shown as "0" without a minus sign.
    EXPECT_TRUE(TextShownAt(d.colorimg->Bitmap(), 340, 128, "0"));
    EXPECT_TRUE(TextShownAt(d.colorimg->Bitmap(), 340, 238, "-1"));

    h.state.month.table[1][0] = 5;
    d.cherchmax();
    // The bar runs to twice the largest count, here 2 * 5, so the user can both lower and raise
    // the scale around it.
    EXPECT_EQ(d.ScrollBar1->Max(), 10);
    // At the bottom of the bar the scale becomes 0. The redraw must cope with that maximum without
    // a message box: the count 5 turns red and the cells without data stay black.
    d.ScrollBar1->UserScroll(0);
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.state.month.scale_max, 0);
    EXPECT_EQ(chartCell(d, 1, 0), clRed);
    EXPECT_EQ(chartCell(d, 2, 0), clBlack);
    EXPECT_TRUE(TextShownAt(d.colorimg->Bitmap(), 340, 128, "0"));
    EXPECT_TRUE(TextShownAt(d.colorimg->Bitmap(), 340, 238, "0"));

    d.ScrollBar1->UserScroll(10);
    EXPECT_EQ(h.state.month.scale_max, 10);
    // No call to tracer precedes this check: moving the bar is enough to redraw the cell, now with
    // 5 at half of the scale.
    EXPECT_EQ(chartCell(d, 1, 0), countcolor(5, 10));
    EXPECT_TRUE(TextShownAt(d.colorimg->Bitmap(), 340, 238, "10"));
}

TEST(Chart, ScaleMaximumAndScrollBar) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, -1);
    d.cherchmax();
    // A table with no data gives a maximum of 1, not -1 or 0, so the bar still has a usable range
    // of 0..2 with its position in the middle.
    EXPECT_EQ(h.state.month.scale_max, 1);
    EXPECT_EQ(d.ScrollBar1->Max(), 2);
    EXPECT_EQ(d.ScrollBar1->Position(), 1);

    // The peak goes up to 400 and then down to 100. The second cherchmax must search afresh
    // instead of keeping the older, larger maximum, and must shrink the bar from 800 to 200.
    h.state.month.table[9][9] = 400;
    d.cherchmax();
    h.state.month.table[9][9] = 100;
    d.cherchmax();
    EXPECT_EQ(h.state.month.scale_max, 100);
    EXPECT_EQ(d.ScrollBar1->Min(), 0);
    EXPECT_EQ(d.ScrollBar1->Max(), 200);
    EXPECT_EQ(d.ScrollBar1->Position(), 100);
    EXPECT_EQ(chartCell(d, 9, 9), clRed);  // redrawn through the bar's handler
}

TEST(Preview, StationDetailsSmallChartAndHistogram) {
    Harness h;
    TPagesDlg& d = h.Start();
    SetProfile(h.state);
    FillTable(h.state, -1);
    // Day 7 is the clock's day, the one the histogram shows. Its hours cover the peak, small
    // counts, a count of 0 and, in the remaining hours, no data.
    auto& today = h.state.month.table[7];
    today[2] = 40;
    today[3] = 10;
    today[5] = 3;
    today[6] = 1;
    today[8] = 0;
    // The preview stays empty without this flag, and the clock's month and year set below have to
    // match month_str and year_str.
    h.state.month.current_month_loaded = 1;
    h.state.clock.day = 7;
    h.state.clock.month = 3;
    h.state.clock.year = 2026;
    h.state.month.month_str = "03";
    h.state.month.year_str = "2026";
    h.state.month.vesk_file_name = "Dupont_J_032026vesk.TXT";
    // The name carries its folder, while the caption checked below shows the bare file name.
    h.state.month.jpg_file_name = h.dir + "/img/Dupont_J_032026.jpg";
    d.cherchmax();
    const TBitmap& p = d.ftp_img->Bitmap();
    ASSERT_EQ(p.Width(), 700);
    ASSERT_EQ(p.Height(), 220);

    EXPECT_EQ(d.ftp_file->Caption(),
              "Files ready to Upload on VESK server : Dupont_J_032026vesk.TXT and Dupont_J_032026.jpg");
    EXPECT_TRUE(TextShownAt(p, 3, 0, "Observer   :", clBackground));
    EXPECT_TRUE(TextShownAt(p, 60, 0, "Jean Dupont J"));
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows;
    // unsplit, the digits 0730 would become part of the escape.
    EXPECT_TRUE(TextShownAt(p, 260, 0, "2\xB0" "0730 East"));
    EXPECT_TRUE(TextShownAt(p, 260, 15, "48\xB0" "5124 North"));
    EXPECT_TRUE(TextShownAt(p, 60, 45, "Yagi 3 el       Az. : 45\xB0  El. : 10\xB0"));
    EXPECT_TRUE(TextShownAt(p, 70, 75, "HROFFT"));
    EXPECT_TRUE(TextShownAt(p, 667, 108, "20"));
    EXPECT_TRUE(TextShownAt(p, 415, 207, " Huegrid Vesk Studio v 4.0 - " + Builtin().vesk_host_name, clRed));
    EXPECT_TRUE(TextShownAt(p, 200, 105, " March 7 2026 ", clGreen));
    EXPECT_TRUE(TextShownAt(p, 3, 170, "Hourly count histogram", clBlue));
    // The figure of the level line ends at the frame: its x is 120 less 8 per digit, so "40"
    // starts at 104, "250" at 96 and a single digit at 112.
    EXPECT_TRUE(TextShownAt(p, 104, 110, "40"));

    // Small chart: 8 x 8 cells, day 7 hour 3 at x 455..462, y 39..46.
    EXPECT_EQ(p.Pixel(458, 42), countcolor(10, 40));
    EXPECT_EQ(p.Pixel(455, 42), clBlack);
    // The cell above, hour 2, covers y 31..38 and holds the maximum 40, hence red.
    EXPECT_EQ(p.Pixel(458, 34), clRed);
    EXPECT_EQ(p.Pixel(410, 18), clBlack);  // day 1: no data
    for (int hr = 0; hr < 24; ++hr) EXPECT_EQ(p.Pixel(660, 18 + 8 * hr), countcolor(hr, 23)) << hr;

    // Bars: top rows 120, 184, 199, 203; none for 0 or no data.
    const struct {
        int hour, top;
    } bars[] = {{2, 120}, {3, 184}, {5, 199}, {6, 203}};
    // A bar stands on row 204 and its height is 85 rows times count / 40. The count 10 gives
    // 21.25, so 21 rows, 184..204; the count 1 still gives two rows, 203 and 204.
    for (const auto& bar : bars) {
        // Hours are 10 pixels apart and a bar is 8 wide, so hour 2 covers x 141..148 and leaves
        // two white columns before hour 3 at 151.
        const int x = 121 + 10 * bar.hour;
        EXPECT_EQ(p.Pixel(x, bar.top), clBlue) << bar.hour;
        EXPECT_EQ(p.Pixel(x + 7, 204), clBlue) << bar.hour;
        EXPECT_NE(p.Pixel(x, bar.top - 1), clBlue) << bar.hour;
        EXPECT_EQ(p.Pixel(x + 8, 204), clWhite) << bar.hour;
    }
    // Hours 8 and 9 start at x 201 and 211. The first has a count of 0 and the second no data, and
    // both must leave the row above the frame's bottom edge white.
    EXPECT_EQ(p.Pixel(201, 204), clWhite);
    EXPECT_EQ(p.Pixel(211, 204), clWhite);
    EXPECT_EQ(p.Pixel(141, 205), clBlack);  // the frame's bottom edge
    // Level line up to the first hour of the maximum: dashes from 118 to 136.
    EXPECT_EQ(p.Pixel(124, 120), clBlack);
    // The pixels tested fit dashes three wide and six apart: 118..120, 124..126, 130..132 and
    // 136..138. The last one stops short of the bar of hour 2 at x 141.
    EXPECT_EQ(p.Pixel(122, 120), clWhite);
    EXPECT_EQ(p.Pixel(138, 120), clBlack);
    EXPECT_EQ(p.Pixel(139, 120), clWhite);
    // Ticks under the frame.
    EXPECT_EQ(p.Pixel(145, 206), clBlack);
    EXPECT_EQ(p.Pixel(145, 207), clBlack);
    EXPECT_EQ(p.Pixel(145, 208), clWhite);
}

// Every fixed text ends before the next text or frame to its right: the
// values are drawn after the labels and would cover a longer label's end.
TEST(Preview, EveryTextFitsTheGapItsPositionLeaves) {
    Harness h;
    TPagesDlg& d = h.Start();
    SetProfile(h.state);
    FillTable(h.state, 3);
    // A count of 250 on the clock's day is the maximum of both the month and the histogram, so the
    // scale texts and the level figure are tested with three digits.
    h.state.month.table[7][5] = 250;
    h.state.month.current_month_loaded = 1;
    h.state.clock.day = 7;
    h.state.clock.month = 9;  // the longest month name
    h.state.clock.year = 2026;
    h.state.month.month_str = "09";
    h.state.month.year_str = "2026";
    d.cherchmax();

    struct Text {
        const char* text;
        int x, y, limit;  // the box must end at or before x = limit
        TColor colour;
    };
    const std::string footer = " Huegrid Vesk Studio v 4.0 - " + Builtin().vesk_host_name;
    const Text preview[] = {
        {"Observer   :", 3, 0, 60, clBackground},     {"Country   :", 3, 15, 60, clBackground},
        {"City      :", 3, 30, 60, clBackground},     {"Location  :", 203, 0, 260, clBackground},
        {"Frequency :", 203, 30, 260, clBackground},  {"Antenna   :", 3, 45, 60, clBackground},
        {"RF preamp. :", 3, 60, 60, clBackground},    {"Receiver :", 203, 60, 260, clBackground},
        {"Obs.Method :", 3, 75, 70, clBackground},    {"Computer  :", 3, 90, 60, clBackground},
        {"Hourly count histogram", 3, 170, 120, clBlue},  // the histogram frame
        {" September 7 2026 ", 200, 105, 366, clGreen},
        {"1   Days --->", 407, 0, 517, clBlack},      {"15", 517, 0, 645, clBlack},
        {"31", 645, 0, 700, clBlack},                 {"00h", 386, 13, 407, clBlack},
        {" UT", 386, 35, 407, clBlack},               {"06h", 386, 60, 407, clBlack},
        {"12h", 386, 108, 407, clBlack},              {"18h", 386, 155, 407, clBlack},
        {"23h", 386, 195, 407, clBlack},              {"0", 667, 13, 700, clBlack},
        {"125", 667, 108, 700, clBlack},              {"250", 667, 195, 700, clBlack},
        {"0", 112, 200, 120, clBlack},                {"0h", 121, 207, 160, clBlack},
        {"4h", 160, 207, 200, clBlack},               {"8h", 200, 207, 240, clBlack},
        {"12h", 240, 207, 280, clBlack},              {"16h", 280, 207, 320, clBlack},
        {"20h", 320, 207, 360, clBlack},              {"24h", 360, 207, 415, clBlack},
        {"250", 96, 110, 120, clBlack},               {footer.c_str(), 415, 207, 700, clRed},
    };
    // The bitmap is never looked at; it only gives the canvas something to measure on. The font
    // size must equal the one used in the drawings, or the widths compared below mean nothing.
    TBitmap scratch(1, 1, clWhite);
    TCanvas measure(&scratch);
    measure.Font.Size = 8;
    const TBitmap& p = d.ftp_img->Bitmap();
    for (const Text& t : preview) {
        SCOPED_TRACE(t.text);
        EXPECT_LE(t.x + measure.TextWidth(t.text), t.limit);
        // Finding the text in the drawing ties this table to the real positions: if a text or its
        // place changes in the drawing code, the entry here fails and its limit has to be worked
        // out again.
        EXPECT_TRUE(TextShownAt(p, t.x, t.y, t.text, t.colour));
    }

    // The large chart: axis texts left of the cells (x 15) and above them,
    // the scale texts right of the legend.
    const Text chart[] = {
        {"1   Days --->", 17, -2, 154, clBlack}, {"15", 154, -2, 314, clBlack}, {"31", 314, -2, 330, clBlack},
        {"UT", -1, 40, 15, clBlack},           {"0h", 1, 10, 15, clBlack},    {"6h", 1, 68, 15, clBlack},
        {"12", 1, 128, 15, clBlack},           {"18", 1, 188, 15, clBlack},   {"23", 1, 238, 15, clBlack},
        {"0", 340, 10, 371, clBlack},          {"125", 340, 128, 371, clBlack}, {"250", 340, 238, 371, clBlack},
    };
    const TBitmap& c = d.colorimg->Bitmap();
    for (const Text& t : chart) {
        SCOPED_TRACE(t.text);
        EXPECT_LE(t.x + measure.TextWidth(t.text), t.limit);
        // Texts placed at x = -1 or y = -2 start outside the bitmap and are cut at its edge, so
        // for them only the width is checked.
        if (t.y >= 0 && t.x >= 0) EXPECT_TRUE(TextShownAt(c, t.x, t.y, t.text, t.colour));
    }
}

TEST(Preview, DayWithoutCountsDrawsOneDashAndNoBars) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, 0);
    // The month's maximum becomes 9 while day 7 holds only zeros. The level figure must come from
    // the day, with a lowest value of 1, and not show this 9.
    h.state.month.table[8][4] = 9;  // another day
    h.state.month.current_month_loaded = 1;
    h.state.clock.day = 7;
    h.state.clock.month = 12;
    h.state.clock.year = 2026;
    h.state.month.month_str = "12";
    h.state.month.year_str = "2026";
    d.cherchmax();
    const TBitmap& p = d.ftp_img->Bitmap();
    // The figure's text box, drawn after the dash, covers its first pixel.
    EXPECT_EQ(p.Pixel(119, 120), clBlack);
    // A second dash would start at x 124, so white here shows that the level line stops after the
    // first.
    EXPECT_EQ(p.Pixel(124, 120), clWhite);
    EXPECT_TRUE(TextShownAt(p, 112, 110, "1"));
    int blue = 0;  // right of the "Hourly count histogram" text
    for (int y = 110; y < 206; ++y)
        for (int x = 140; x < 366; ++x) blue += p.Pixel(x, y) == clBlue;
    EXPECT_EQ(blue, 0);
}

TEST(Preview, SkippedUntilTheClockMonthIsLoaded) {
    Harness h;
    TPagesDlg& d = h.Start();
    // The table holds counts, so the empty preview and caption come from current_month_loaded not
    // being set and not from a lack of data.
    FillTable(h.state, 3);
    d.cherchmax();
    EXPECT_EQ(InkIn(d.ftp_img->Bitmap(), 0, 0, 700, 220), 0);
    EXPECT_EQ(d.ftp_file->Caption(), "");
}

// At a month end the ended month is redrawn once more under the new month's
// clock: its table must not be drawn under the clock's date, nor its JPEG
// replaced by the new month's preview.
TEST(Preview, AnotherMonthsTableLeavesThePreviewAndThatMonthsJpeg) {
    Harness h;
    TPagesDlg& d = h.Start();
    StationState& S = h.state;
    SetProfile(S);
    h.loop.SetNow(EncodeDate(2027, 1, 1) + EncodeTime(0, 1, 0, 0));
    d.read_clock();
    S.month.current_month_loaded = 1;
    S.month.month_str = "01";
    S.month.year_str = "2027";
    // Set by hand because this test calls tracer without cherchmax, and the cell colour checked
    // further down depends on it.
    S.month.scale_max = 10;
    FillTable(S, 2);
    d.tracer();
    // A copy, not a reference like those in the other tests: the later drawings would otherwise
    // change the picture it is compared with.
    const TBitmap january = d.ftp_img->Bitmap();
    EXPECT_TRUE(TextShownAt(january, 200, 105, " January 1 2027 ", clGreen));

    // The file stands for the picture saved for December. Its text is not an image, so any new
    // save under this name would show as changed content.
    h.Write("img/Dupont_J_122026.jpg", "December's last picture");
    S.month.month_str = "12";
    S.month.year_str = "2026";
    FillTable(S, 5);
    d.tracer();
    EXPECT_EQ(d.ftp_img->Bitmap(), january);
    EXPECT_EQ(h.Read("img/Dupont_J_122026.jpg"), "December's last picture");
    // The JPEG name still follows the table's month although nothing is written to it, which is
    // what makes an unguarded save overwrite December's file.
    EXPECT_EQ(S.month.jpg_file_name, h.Path("img/Dupont_J_122026.jpg"));
    EXPECT_EQ(chartCell(d, 1, 0), countcolor(5, 10));  // the chart is still drawn
    EXPECT_FALSE(h.Exists("tempo.bmp"));
    d.ftp_no_live->Hide();
    d.save_jpg_ftpClick(nullptr);  // the copy made before an upload neither
    EXPECT_EQ(h.Read("img/Dupont_J_122026.jpg"), "December's last picture");

    // The same month of another year is another month too.
    S.month.month_str = "01";
    S.month.year_str = "2026";
    d.tracer();
    EXPECT_EQ(d.ftp_img->Bitmap(), january);

    // With month and year equal to the clock's again, the preview is redrawn. It must differ from
    // the copy because the table now holds 5 instead of 2.
    S.month.year_str = "2027";
    d.tracer();
    EXPECT_NE(d.ftp_img->Bitmap(), january);
}

TEST(Clear, EmptiesTableGridBoxesAndChart) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, 6);
    d.cherchmax();
    // Row 0 of the grid holds the day headings, so row 3 is hour 2.
    for (int day = 1; day <= 31; ++day) d.StringGrid1->SetCell(day, 3, "6");
    d.ComboBox1->SetText("05");
    d.ComboBox4->SetText("2023");
    d.veskname->SetCaption("x");
    h.state.month.vesk_file_name = "keep.TXT";

    d.Button5->UserClick();

    for (int day = 1; day <= 31; ++day)
        for (int hr = 0; hr < 24; ++hr) {
            ASSERT_EQ(h.state.month.table[size_t(day)][size_t(hr)], -1);
            ASSERT_EQ(d.StringGrid1->Cell(day, hr + 1), "");
            ASSERT_EQ(chartCell(d, day, hr), clBlack);
        }
    // The headings in row 0 and column 0 must survive; clearing touches day columns 1..31 and hour
    // rows 1..24.
    EXPECT_EQ(d.StringGrid1->Cell(31, 0), "31");
    EXPECT_EQ(d.StringGrid1->Cell(0, 24), "23");
    EXPECT_EQ(d.ComboBox1->Text(), "Month");
    EXPECT_EQ(d.ComboBox2->Text(), "Year");
    EXPECT_EQ(d.ComboBox3->Text(), "Month");
    EXPECT_EQ(d.ComboBox4->Text(), "Year");
    EXPECT_EQ(d.veskname->Caption(), "");
    // The scale is kept and not searched again: on the emptied table cherchmax would have set 1.
    EXPECT_EQ(h.state.month.scale_max, 6);
    EXPECT_EQ(h.state.month.vesk_file_name, "keep.TXT");
}

TEST(MonthBoxes, VeskDataBoxesNameTheFileAndKeepTheTable) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, 3);
    d.ComboBox4->UserType("2023");
    // The pick is a zero-based index, so 4 selects "5". The box used keeps that form, while the
    // matching box on the other page gets the two-digit "05" that also goes into the file name.
    d.ComboBox3->UserPick(4);
    EXPECT_EQ(d.ComboBox3->Text(), "5");
    EXPECT_EQ(d.ComboBox4->Text(), "2023");
    EXPECT_EQ(d.ComboBox1->Text(), "05");
    EXPECT_EQ(d.ComboBox2->Text(), "2023");
    EXPECT_EQ(h.state.month.vesk_file_name, "NAME_052023vesk.TXT");
    EXPECT_EQ(d.veskname->Caption(), "NAME_052023vesk.TXT");
    // Unlike the boxes of the Huegrid page, these leave the counts alone.
    EXPECT_EQ(h.state.month.table[1][0], 3);

    // Set by code, the boxes run nothing.
    d.ComboBox3->SetText("7");
    EXPECT_EQ(d.ComboBox1->Text(), "05");
}

TEST(MonthBoxes, HuegridBoxesClearAndKeepTheChoiceShown) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, 3);
    // Switched on so that the check below can see the choice of another month stop the live
    // update.
    d.timer_update_vesk_live.SetEnabled(true);
    d.ComboBox1->SetEnabled(true);
    d.ComboBox2->SetEnabled(true);

    d.ComboBox2->UserType("2024");
    EXPECT_EQ(h.state.month.table[1][0], -1);
    EXPECT_FALSE(d.timer_update_vesk_live.Enabled());
    EXPECT_EQ(d.ComboBox2->Text(), "2024");
    // The clearing resets the other box, but here it shows "00", the two-digit form of a month not
    // chosen yet, and not the word "Month" left by the Clear button.
    EXPECT_EQ(d.ComboBox1->Text(), "00");

    // The first keystroke of "12" does not reset the box under the user.
    d.ComboBox1->UserType("1");
    EXPECT_EQ(d.ComboBox1->Text(), "1");
    // Each keystroke is handled as a complete choice, so the unfinished "1" already reaches the
    // other page as "01"; the next one replaces it with "12".
    EXPECT_EQ(d.ComboBox3->Text(), "01");
    d.ComboBox1->UserType("12");
    EXPECT_EQ(d.ComboBox1->Text(), "12");
    EXPECT_EQ(d.ComboBox2->Text(), "2024");
    EXPECT_EQ(d.ComboBox3->Text(), "12");
    EXPECT_EQ(d.ComboBox4->Text(), "2024");
    EXPECT_EQ(h.state.month.vesk_file_name, "NAME_122024vesk.TXT");
    EXPECT_EQ(h.state.month.png_file_name, "NAME_122024.png");
    EXPECT_EQ(d.veskname->Caption(), "NAME_122024vesk.TXT");

    // A pick from the list shows its two-digit form in the other pages' boxes.
    d.ComboBox1->UserPick(2);
    EXPECT_EQ(d.ComboBox1->Text(), "3");
    EXPECT_EQ(d.ComboBox3->Text(), "03");

    // And the next save is named and headed by that choice.
    d.vesk_factoryClick(nullptr);
    // The first four characters are the heading of the saved table: month 3 gives "mar" and the
    // column separator.
    EXPECT_EQ(h.Read("vesk/NAME_032024vesk.TXT").substr(0, 4), "mar|");
}

TEST(Pages, VisibleControlsFitTheirPageWithoutOverlapping) {
    Harness h;
    TPagesDlg& d = h.Start();
    for (TTabSheet* page : {d.TabSheet1, d.huegrid}) {
        std::vector<TControl*> shown;
        for (TControl* c : page->Controls())
            if (c->Visible()) shown.push_back(c);
        // Guards against an empty pass: with no visible controls the loops below would check
        // nothing.
        EXPECT_GE(shown.size(), 6u) << page->Name();
        for (size_t i = 0; i < shown.size(); ++i) {
            TControl* a = shown[i];
            EXPECT_TRUE(a->Left() >= 0 && a->Top() >= 0 && a->Left() + a->Width() <= 774 &&
                        a->Top() + a->Height() <= 478)
                << a->Name();
            // Starting at i + 1 compares each pair once and no control with itself. Controls whose
            // edges touch count as apart.
            for (size_t j = i + 1; j < shown.size(); ++j) {
                TControl* b = shown[j];
                bool apart = a->Left() + a->Width() <= b->Left() || b->Left() + b->Width() <= a->Left() ||
                             a->Top() + a->Height() <= b->Top() || b->Top() + b->Height() <= a->Top();
                EXPECT_TRUE(apart) << a->Name() << " / " << b->Name();
            }
        }
    }
    // The control has the size of the chart bitmap, 371 x 251. The grid has one heading column
    // plus 31 days, and one heading row plus 24 hours.
    EXPECT_EQ(d.colorimg->Width(), 371);
    EXPECT_EQ(d.colorimg->Height(), 251);
    EXPECT_EQ(d.StringGrid1->ColCount(), 32);
    EXPECT_EQ(d.StringGrid1->RowCount(), 25);
    EXPECT_TRUE(d.ScrollBar1->Vertical);
}
