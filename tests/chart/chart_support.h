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
    s.profile.observer_first_name = "Jean";
    s.profile.observer_name_edit = "Dupont J";
    s.profile.observer_name = "Dupont_J";
    s.profile.observer_country = "France";
    s.profile.observer_city = "Paris";
    s.profile.longitude_deg = "2";
    s.profile.longitude_min = "07";
    s.profile.longitude_sec = "30";
    s.profile.longitude_sign = "-";
    s.profile.latitude_deg = " 48 ";
    s.profile.latitude_min = "51";
    s.profile.latitude_sec = "24";
    s.profile.latitude_sign = "+";
    s.profile.longitude_decimal = "-2.125";
    s.profile.latitude_decimal = "48.856";
    s.profile.observer_frequency = "143.050 MHz";
    s.profile.observer_antenna = "Yagi 3 el";
    s.profile.antenna_azimuth = "45";
    s.profile.antenna_elevation = "10";
    s.profile.observer_preamplifier = "none";
    s.profile.observer_receiver = "FT-817";
    s.profile.observing_method = "HROFFT";
    s.profile.observer_remarks = "PC Linux";
    s.profile.observer_email_coded = "qbs@kpdfe";
}

inline void FillTable(StationState& s, int32_t v) {
    for (auto& row : s.month.table) row.fill(v);
}

inline std::string Fixture(const std::string& name) {
    return std::string(FIXTURES_DIR) + "/chart/" + name;
}
