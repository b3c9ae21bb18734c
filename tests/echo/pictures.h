// Synthetic spectrogram pictures for the echo tests.
#pragma once

#include "platform/graphics.h"

// A dark 630 x 400 picture: every pixel (10, 10, 10).
inline TBitmap DarkPicture(int w = 630, int h = 400) { return TBitmap(w, h, RGBColor(10, 10, 10)); }

inline void PaintColumn(TBitmap& b, int x, int y0, int y1, TColor c) {
    for (int y = y0; y <= y1; ++y) b.SetPixel(x, y, c);
}

// The two echoes of the worked example: column 100 bright red on rows
// 200..202 (pass 1), column 300 (100, 60, 40) on rows 250..253 (pass 2).
inline TBitmap WorkedExamplePicture() {
    TBitmap b = DarkPicture();
    PaintColumn(b, 100, 200, 202, RGBColor(255, 255, 255));
    PaintColumn(b, 300, 250, 253, RGBColor(100, 60, 40));
    return b;
}

#include <cstdint>

// Something like an HROFFT spectrogram: blue noise, a carrier line, five
// bright meteor heads (pass 1) and two fainter echoes that only stand out against their column (pass 2).
inline TBitmap SpectrogramPicture() {
    TBitmap b(630, 400, clBlack);
    uint32_t seed = 12345;
    auto rnd = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 16) % uint32_t(n));
    };
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 630; ++x) b.SetPixel(x, y, RGBColor(rnd(40), rnd(50), 70 + rnd(60)));
    for (int x = 0; x < 630; ++x) b.SetPixel(x, 230, RGBColor(60, 120, 200));
    for (int x : {90, 180, 333, 470, 560}) {
        int top = 150 + rnd(120), len = 14 + rnd(20);
        for (int y = top; y < top + len; ++y) {
            b.SetPixel(x, y, RGBColor(255, 255, 210));
            b.SetPixel(x + 1, y, RGBColor(200, 180, 160));
        }
    }
    for (int x : {250, 400})
        for (int y = 140; y < 160; ++y) b.SetPixel(x, y, RGBColor(210, 200, 200));
    return b;
}
