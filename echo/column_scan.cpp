#include "echo/column_scan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/sysutils.h"

namespace {

// Everything outside the bitmap reads as the invalid colour: bright and white.
constexpr TColor kOutside = 0xFFFFFF;

// One column's pass 1 reads down the rows; keeping the row starts in a table
// makes each read a load, with no call and no multiplication. Checked is the
// variant for a picture that does not cover the whole scanned area.
template <bool Checked>
EchoScanResult scan(const TBitmap& bmp, int32_t H, double K, double* profile) {
    EchoScanResult res;
    res.detections.reserve(kScanColumns);

    std::array<const TColor*, kScanRows> rows{};
    const int w = bmp.Width(), h = bmp.Height();
    for (int i = 0; i < kScanRows; ++i) {
        int y = kScanFirstRow + i;
        rows[size_t(i)] = (y >= 0 && y < h && w > 0) ? bmp.ScanLine(y) : nullptr;
    }

    int32_t D = 0;
    int32_t column_sum = 0, column_mean = res.column_mean;
    int32_t y = kScanFirstRow;
    int32_t x = kScanFirstColumn;
    for (; x <= kScanLastColumn; ++x) {
        // Pass 1: a run counter of bright red pixels, fed by the raw rows.
        int32_t r = 0, n = 0;
        column_sum = 0;
        bool pass1 = false;
        for (y = kScanFirstRow; y <= kScanLastRow; ++y) {
            TColor c;
            if constexpr (Checked) {
                const TColor* row = rows[size_t(y - kScanFirstRow)];
                c = (row && x < w) ? row[x] : kOutside;
            } else {
                c = rows[size_t(y - kScanFirstRow)][x];
            }
            const int R = int(c & 0xFF);
            if (R >= kBrightRed) ++r;
            if (r >= H && D == 0) {
                pass1 = true;
                break;
            }
            if (R < kBrightRed && --r < 0) r = 0;
            const int32_t v = R + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF);
            profile[y] = v;
            column_sum += v;
            ++n;
        }
        if (pass1) {
            res.detections.push_back({x, y});
            D += H;
        }
        // The mean over n - 1 rows; it serves pass 2 only, where n is always
        // 269. A pass-1 detection on the second row (H of 1 or 2 from a
        // hand-edited file) leaves nothing to divide by: the mean is then not
        // needed and stays as it was.
        if (n != 1) {
            column_mean = int32_t(Round((long double)column_sum / (long double)(n - 1)));
            if (column_mean < 1) column_mean = 1;
        }

        // Pass 2: rows well above the column's mean, from the stored profile.
        bool pass2 = false;
        if (!pass1 && D == 0) {
            // The product keeps the extended precision the comparison is made
            // in: 2.9 x 100 is just below 290 there, but rounds to 290 as a
            // double. The profile holds whole numbers, so comparing them with
            // the product's integer part gives the same answer, faster.
            const double limit = double(std::floor((long double)K * column_mean));
            int32_t q = 0;
            for (y = kScanFirstRow; y <= kScanLastRow; ++y) {
                if (profile[y] > limit) {
                    if (++q > H) {
                        pass2 = true;
                        break;
                    }
                } else if (--q < 0) {
                    q = 0;
                }
            }
            if (pass2) {
                res.detections.push_back({x, y});
                D += H;
            }
        }
        if (!pass2 && D >= 1) --D;
    }
    res.count = int32_t(res.detections.size());
    res.column_sum = column_sum;
    res.column_mean = column_mean;
    return res;
}

int clampCoord(long long v) { return int(std::clamp<long long>(v, -1000000, 1000000)); }

}  // namespace

EchoScanResult ScanEchoColumns(const TBitmap& bmp, int32_t echo_height, double threshold_factor,
                               std::vector<double>& column_profile) {
    if (column_profile.size() < 10000) column_profile.resize(10000, 0.0);
    const bool covers = bmp.Width() > kScanLastColumn && bmp.Height() > kScanLastRow;
    return covers ? scan<false>(bmp, echo_height, threshold_factor, column_profile.data())
                  : scan<true>(bmp, echo_height, threshold_factor, column_profile.data());
}

void DrawEchoBand(TCanvas& c, int Hc) {
    c.Brush.Color = clBlack;
    c.Pen.Color = clBlack;
    c.Font.Color = clWhite;
    c.Rectangle(20, Hc - 29, 629, Hc);
    c.Pen.Color = clYellow;
    c.Pen.Width = 1;
}

void DrawEchoMarks(TCanvas& c, const EchoScanResult& scan, int32_t H, int Hc) {
    c.Pen.Color = clYellow;
    c.Pen.Width = 1;
    for (const EchoDetection& d : scan.detections) {
        c.MoveTo(d.x - 2, clampCoord((long long)d.y - H));
        c.LineTo(d.x - 2, d.y);
    }
    for (const EchoDetection& d : scan.detections) {
        c.MoveTo(d.x, Hc);
        c.LineTo(d.x, Hc - 29);
    }
    c.Brush.Color = clBlack;
    c.Font.Color = clWhite;
    if (scan.count > 0) {
        c.TextOut(25, 60, "Huegrid count : ");
        c.TextOut(139, 60, IntToStr(scan.count));
    } else {
        c.TextOut(140, 60, "0");
    }
}
