// The huegrid chart on the "Huegrid" page, the upload preview on the Internet
// page, and the colour rule both use.
#include "chart/huegrid.h"

#include <climits>
#include <cmath>

#include "app/builtin_settings.h"
#include "app/names.h"
#include "app/pagesdlg.h"

// Colour of count v on a scale of m, black for the unknown -1. The scale is cut into thirds, and
// counts from m upwards are red. With m = 30, 9 is still in the blue third, 10 opens the green
// one, 20 the last, and 30 is red.
TColor countcolor(int32_t v, int32_t m) {
    if (v == -1) return clBlack;
    // The thirds are compared as whole numbers, so no rounding moves a border, and in 64 bits, so
    // that 3 * v cannot overflow.
    const int64_t v3 = 3 * int64_t(v);
    const int64_t m2 = 2 * int64_t(m);
    // The quotient is kept in single precision, the ramp constants in extended:
    // the legend's figures depend on both.
    float x = 0;
    if (m != 0) x = float(4.0L * (long double)v / (long double)m);
    // A peak of 255 where x equals k, falling off on both sides. x runs from 0 to 4 over the
    // scale, so k1 and k2 sit on the borders of the thirds. For v = 15 and m = 30, x is 2, both
    // distances are 2/3, and the colour is (131, 255, 131).
    auto e = [x](long double k) { return int(Round(255.0L * std::exp(-std::fabs((long double)x - k)))); };
    const long double k1 = 4.0L / 3.0L, k2 = 8.0L / 3.0L;
    if (v >= 0 && v3 < m) return RGBColor(0, e(k1), 255);
    if (m <= v3 && v3 < m2) return RGBColor(e(k2), 255, e(k1));
    if (m2 <= v3 && v < m) return RGBColor(255, e(k2), 0);
    return clRed;
}

// Sets the scale that tracer colours and labels with, so it has to run first after the table
// changes. A month with no count above 0 gets scale 1.
void TPagesDlg::cherchmax() {
    int32_t top = 0;
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h)
            if (S.month.table[size_t(d)][size_t(h)] > top) top = S.month.table[size_t(d)][size_t(h)];
    if (top < 1) top = 1;
    S.month.scale_max = top;
    // Twice the top is worked out in 64 bits and capped: a top of 1,500,000,000 would give
    // 3,000,000,000, more than an int holds.
    ScrollBar1->SetParams(top, 0, int(std::min<int64_t>(2 * int64_t(top), INT_MAX)));
}

namespace {

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Divided as a real number, so for an odd scale such as 7 the rounding is done on 3.5 and not on
// an already cut 3.
std::string halfScale(int32_t m) { return IntToStr(Round((long double)m / 2)); }

// The three scale figures, drawn over the previous ones in the current colour.
void scaleTexts(TCanvas& c, int x, int top, int middle, int bottom, int32_t m) {
    c.TextOut(x, top, "0");
    c.TextOut(x, middle, halfScale(m));
    c.TextOut(x, bottom, IntToStr(m));
}

// Cells of step x step pixels, day d at x0 + step*d and hour h at y0 + step*h,
// and the legend column of the 24 ramp colours at legendX.
void drawCells(TCanvas& c, const MonthTable& t, int32_t m, int step, int x0, int y0, int legendX, int legendW) {
    c.Pen.Color = clBlack;
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h) {
            c.Brush.Color = countcolor(t[size_t(d)][size_t(h)], m);
            // Days start at 1, so the first column is one step right of x0. The preview passes 8
            // and 399: day 1 starts at 407, under its label, and day 31 ends at 655, just left of
            // the legend at 657.
            c.Rectangle(x0 + step * d, y0 + step * h, x0 + step * (d + 1), y0 + step * (h + 1));
        }
    for (int h = 0; h < 24; ++h) {
        // The row number serves as a count on a scale of 23, so the top row has the colour of 0
        // and the bottom row the red of the maximum.
        c.Brush.Color = countcolor(h, 23);
        c.Rectangle(legendX, y0 + step * h, legendX + legendW, y0 + step * (h + 1));
    }
}

void text(TCanvas& c, TColor color, int x, int y, const std::string& s) {
    c.Font.Color = color;
    c.TextOut(x, y, s);
}

}  // namespace

// Redraws the preview when its month allows it, then the main chart in any case, and exports the
// JPEG last. It takes scale_max as it stands, which is why procopenveskfile calls cherchmax before
// it.
void TPagesDlg::tracer() {
    const MonthTable& t = S.month.table;

    // The preview's histogram is the clock's day, so it is drawn only from a
    // table of the clock's month: at a month end the ended month is redrawn
    // once more from its last bulletin, and a late image of the month before
    // draws that month, both with the new month's clock.
    const bool clock_month =
        S.month.month_str == TwoDigits(S.clock.month) && S.month.year_str == IntToStr(S.clock.year);
    if (S.month.current_month_loaded == 1 && clock_month) {
        // ownPreview in the export compares this mark with the same month-then-year text, so both
        // must be built alike. It is set before jpg_autoClick runs below.
        S.month.preview_month = S.month.month_str + S.month.year_str;
        ftp_file->SetCaption("Files ready to Upload on VESK server : " + ExtractFileName(S.month.vesk_file_name) +
                             " and " + ExtractFileName(S.month.jpg_file_name));
        TCanvas& c = ftp_img->Canvas();
        const int H = 220;
        c.Pen.Color = clWhite;
        c.Brush.Color = clWhite;
        c.Rectangle(0, 0, ftp_img->Width(), ftp_img->Height());

        static const struct {
            int x, y;
            const char* s;
        } labels[] = {{3, 0, "Observer   :"},  {3, 15, "Country   :"},  {3, 30, "City      :"},
                      {203, 0, "Location  :"}, {203, 30, "Frequency :"}, {3, 45, "Antenna   :"},
                      {3, 60, "RF preamp. :"}, {203, 60, "Receiver :"},  {3, 75, "Obs.Method :"},
                      {3, 90, "Computer  :"}};
        for (const auto& l : labels) text(c, clBackground, l.x, l.y, l.s);

        const std::string longitude = Trim(S.profile.longitude_deg) + "\xB0" + Trim(S.profile.longitude_min) +
                                      Trim(S.profile.longitude_sec) +
                                      (Trim(S.profile.longitude_sign) == "-" ? " East" : " West");
        const std::string latitude = Trim(S.profile.latitude_deg) + "\xB0" + Trim(S.profile.latitude_min) +
                                     Trim(S.profile.latitude_sec) +
                                     (Trim(S.profile.latitude_sign) == "-" ? " South" : " North");
        text(c, clBlack, 60, 0, S.profile.observer_first_name + " " + S.profile.observer_name_edit);
        text(c, clBlack, 60, 15, S.profile.observer_country);
        text(c, clBlack, 60, 30, S.profile.observer_city);
        text(c, clBlack, 260, 0, longitude);
        text(c, clBlack, 260, 15, latitude);
        text(c, clBlack, 260, 30, S.profile.observer_frequency);
        text(c, clBlack, 60, 45,
             S.profile.observer_antenna + "       Az. : " + S.profile.antenna_azimuth + "\xB0" +
                 "  El. : " + S.profile.antenna_elevation + "\xB0");
        text(c, clBlack, 60, 60, S.profile.observer_preamplifier);
        text(c, clBlack, 260, 60, S.profile.observer_receiver);
        text(c, clBlack, 70, 75, S.profile.observing_method);
        text(c, clBlack, 60, 90, S.profile.observer_remarks);

        text(c, clBlack, 407, 0, "1   Days --->");
        text(c, clBlack, 517, 0, "15");
        text(c, clBlack, 645, 0, "31");
        static const struct {
            int y;
            const char* s;
        } hours[] = {{13, "00h"}, {35, " UT"}, {60, "06h"}, {108, "12h"}, {155, "18h"}, {195, "23h"}};
        for (const auto& hr : hours) text(c, clBlack, 386, hr.y, hr.s);
        // Drawn in the font colour left by the hour labels, black; after the red title line the
        // figures would come out red.
        scaleTexts(c, 667, 13, 108, 195, S.month.scale_max);

        text(c, clRed, 415, 207, " Huegrid Vesk Studio v 4.0 - " + Builtin().vesk_host_name);

        drawCells(c, t, S.month.scale_max, 8, 399, 15, 657, 8);

        // Today's hourly histogram.
        c.Brush.Color = clWhite;
        c.Pen.Color = clBlack;
        c.Rectangle(120, 110, 366, H - 14);
        for (int i = 0; i <= 25; ++i) {
            // Mark i = h + 1 stands under the middle of hour h's bar: hour 0 fills 121 to 129 and
            // its mark is at 125.
            c.MoveTo(115 + 10 * i, H - 14);
            c.LineTo(115 + 10 * i, H - 12);
        }
        const int month = S.clock.month;
        std::string monthName = month >= 1 && month <= 12 ? kMonthNames[month - 1] : "";
        text(c, clGreen, 200, 105, " " + monthName + " " + IntToStr(S.clock.day) + " " + S.month.year_str + " ");
        text(c, clBlue, 3, 170, "Hourly count histogram");
        text(c, clBlack, 112, 200, "0");
        static const struct {
            int x;
            const char* s;
        } ticks[] = {{121, "0h"}, {160, "4h"}, {200, "8h"}, {240, "12h"}, {280, "16h"}, {320, "20h"}, {360, "24h"}};
        for (const auto& tk : ticks) text(c, clBlack, tk.x, 207, tk.s);

        // A day past 31 falls back to row 0, which the grid and cherchmax skip, instead of
        // indexing further.
        const auto& today = t[size_t(S.clock.day <= 31 ? S.clock.day : 0)];
        int32_t top = 0;
        int topHour = 0;
        for (int h = 0; h < 24; ++h)
            if (today[size_t(h)] > top) {
                top = today[size_t(h)];
                topHour = h;
            }
        if (top < 1) top = 1;
        // A dashed line, 3 pixels in every 6, from the axis to the highest bar; a peak at 10h ends
        // it near x = 220.
        for (int x = 118; x <= 120 + 10 * topHour; x += 6) {
            c.MoveTo(x, 120);
            c.LineTo(x + 3, 120);
        }
        std::string topText = IntToStr(top);
        // Right-aligned against the axis by reckoning 8 pixels a character: "42" starts at 104.
        text(c, clBlack, 120 - 8 * int(topText.size()), 110, topText);

        c.Pen.Color = clBlue;
        c.Brush.Color = clBlue;
        // The highest bar is 85 pixels, from 205 up to the dashed line at 120. With a top of 40, a
        // count of 10 gives 21.25 pixels and starts at y = 184.
        const double s = 85.0 / top;
        for (int h = 0; h < 24; ++h) {
            double v = today[size_t(h)] * s;
            // Skips zero hours and also unknown ones, whose negative height would put the bar
            // below the baseline.
            if (v > 0) c.Rectangle(121 + 10 * h, int(Round(205 - v)), 129 + 10 * h, 205);
        }
    }

    TCanvas& c = colorimg->Canvas();
    c.Font.Size = 8;
    c.Pen.Color = clBlack;
    // Set anew because drawCells left the brush at the last legend colour, red, on the previous
    // redraw.
    c.Brush.Color = clWhite;
    scaleTexts(c, 340, 10, 128, 238, S.month.scale_max);
    drawCells(c, t, S.month.scale_max, 10, 5, 10, 330, 9);

    // Must stay last: it saves the preview image as drawn above, and it also reads the clock again
    // and changes jpg_file_name to a full path.
    jpg_autoClick(jpg_auto);
}
