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
