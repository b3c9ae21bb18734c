// The echo column scan: counts the columns of a spectrogram picture in which a
// vertical streak stands out, and the marks it leaves on the picture. The scan
// itself is a free function over the bitmap's memory so it can run (and be
// measured) without the window; the window routines glue it to Image1.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

// The scanned area of the 630 x 400 picture.
constexpr int kScanFirstColumn = 20, kScanLastColumn = 625;
constexpr int kScanFirstRow = 96, kScanLastRow = 364;
constexpr int kScanColumns = kScanLastColumn - kScanFirstColumn + 1;  // 606
constexpr int kScanRows = kScanLastRow - kScanFirstRow + 1;           // 269
// A pass-1 pixel is bright from this red value on (not 255).
constexpr int kBrightRed = 250;

struct EchoDetection {
    int32_t x, y;
};

struct EchoScanResult {
    int32_t count = 0;                     // N
    std::vector<EchoDetection> detections;  // in the order found
    // The scan's working values as they stand after the last column.
    int32_t column_sum = 0, column_mean = 0;
};

// Scans columns 20..625 over rows 96..364 with echo height H and threshold
// factor K. column_profile receives R + G + B of the rows of each column (it
// is grown to 10000 entries when smaller). Pixels outside the bitmap read as
// the invalid colour, all three low bytes 255. The bitmap is only read.
EchoScanResult ScanEchoColumns(const TBitmap& bmp, int32_t echo_height, double threshold_factor,
                               std::vector<double>& column_profile);

// The black band at the bottom: brush and pen black, font white, the band of
// x 20..628 over the last 29 rows of a control of height control_height; the
// pen is left yellow for the marks.
void DrawEchoBand(TCanvas& canvas, int control_height);

// The marks of a scan, drawn after the band: a yellow line beside each
// detection, a tick per detection in the band, and the count text.
void DrawEchoMarks(TCanvas& canvas, const EchoScanResult& scan, int32_t echo_height, int control_height);
