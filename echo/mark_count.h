// HROFFT's own echo marks: yellow runs on the rows 10, 20 and 30 pixels above
// the bottom of an image, one row per signal level (10, 20, 30 dB).
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// The pixel classes of a mark row; the classes do not overlap.
enum class MarkPixel {
    Yellow,     // R > 240, G > 240, B < 10
    NearBlack,  // R, G, B < 10
    Cyan,       // R < 10, G > 240, B > 240
    Other,      // R < 240, G < 240, B > 10
    Neutral,    // none of the above: leaves a mark as it is
};
MarkPixel ClassifyMarkPixel(TColor c);

// Marks and their lengths in pixels at 10, 20 and 30 dB.
struct MarkCounts {
    int32_t c10 = 0, c20 = 0, c30 = 0;
    int32_t l10 = 0, l20 = 0, l30 = 0;
    bool operator==(const MarkCounts&) const = default;
};

// The count over the three mark rows of an image width pixels wide, columns
// 20 .. width - 10. A null row lies outside the image and is never yellow.
// A column counts only where the 10 dB pixel is yellow.
MarkCounts CountMarkRows(const TColor* row10, const TColor* row20, const TColor* row30, int width);

// The count over an image's rows Height - 10, - 20 and - 30.
MarkCounts CountMarks(const TBitmap& image);
