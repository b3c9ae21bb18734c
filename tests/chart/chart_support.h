// Helpers shared by the chart tests.
#pragma once

#include <string>

#include "tests/support/harness.h"

// True when the box of text s drawn at (x, y) on img holds exactly what a
// fresh canvas draws there (font of size 8, given colour, white background).
inline bool TextShownAt(const TBitmap& img, int x, int y, const std::string& s, TColor color = clBlack) {
    TBitmap ref(img.Width(), img.Height(), clWhite);
    TCanvas c(&ref);
    c.Font.Size = 8;
    c.Font.Color = color;
    c.Brush.Color = clWhite;
    c.TextOut(x, y, s);
    const int w = c.TextWidth(s), hgt = c.TextHeight(s);
    bool inked = false;
    for (int yy = y; yy < y + hgt; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            if (!img.Contains(xx, yy)) continue;
            if (img.Pixel(xx, yy) != ref.Pixel(xx, yy)) return false;
            inked |= ref.Pixel(xx, yy) != clWhite;
        }
    return inked;
}

// Non-white pixels inside a box.
inline int InkIn(const TBitmap& img, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (img.Pixel(x, y) != clWhite) ++n;
    return n;
}

// A profile that the drawings and the station block show.
inline void SetProfile(StationState& s) {
    s.observer_first_name = "Jean";
    s.observer_name_edit = "Dupont J";
    s.observer_name = "Dupont_J";
    s.observer_country = "France";
    s.observer_city = "Paris";
    s.longitude_deg = "2";
    s.longitude_min = "07";
    s.longitude_sec = "30";
    s.longitude_sign = "-";
    s.latitude_deg = " 48 ";
    s.latitude_min = "51";
    s.latitude_sec = "24";
    s.latitude_sign = "+";
    s.longitude_decimal = "-2.125";
    s.latitude_decimal = "48.856";
    s.observer_frequency = "143.050 MHz";
    s.observer_antenna = "Yagi 3 el";
    s.antenna_azimuth = "45";
    s.antenna_elevation = "10";
    s.observer_preamplifier = "none";
    s.observer_receiver = "FT-817";
    s.observing_method = "HROFFT";
    s.observer_remarks = "PC Linux";
    s.observer_email_coded = "qbs@kpdfe";
}

inline void FillTable(StationState& s, int32_t v) {
    for (auto& row : s.month_table) row.fill(v);
}

inline std::string Fixture(const std::string& name) {
    return std::string(FIXTURES_DIR) + "/chart/" + name;
}
