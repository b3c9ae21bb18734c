/*
 * Checks ScanEchoColumns, which looks for echoes in columns 20..625 and rows 96..364 of a picture,
 * and the functions that draw its result. Pass 1 looks for runs of bright red, pass 2 for runs
 * above K times the column's mean; H sets the run length and the distance to the next detection in
 * a wide streak. A detection is reported with the row that completed its run. The scan leaves the
 * picture as it was, and the marks are painted later from the returned result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "echo/column_scan.h"
#include "tests/echo/pictures.h"

namespace {

// Plain pairs let one comparison cover columns, rows and order, and gtest can print them.
std::vector<std::pair<int, int>> found(const EchoScanResult& r) {
    std::vector<std::pair<int, int>> v;
    for (const EchoDetection& d : r.detections) v.emplace_back(d.x, d.y);
    return v;
}

// The end column is included when a step lands on it: every(100, 139, 3, 202) gives 100, 103, ...,
// 139, which is 14 pairs.
std::vector<std::pair<int, int>> every(int from, int to, int step, int y) {
    std::vector<std::pair<int, int>> v;
    for (int x = from; x <= to; x += step) v.emplace_back(x, y);
    return v;
}

}  // namespace

TEST(EchoScan, WorkedExampleCountsAndMarks) {
    TBitmap b = WorkedExamplePicture();
    std::vector<double> profile;
    EchoScanResult r = ScanEchoColumns(b, 3, 2.8, profile);
    EXPECT_EQ(r.count, 2);
    // The row is the last one of the run. The mark reaches H rows back from it, so 202 gives the
    // line over rows 199..201 checked below.
    EXPECT_EQ(found(r), (std::vector<std::pair<int, int>>{{100, 202}, {300, 253}}));

    TCanvas c(&b);
    // The band has to come first: it paints rows 371..399 black and would cover the ticks.
    DrawEchoBand(c, 400);
    DrawEchoMarks(c, r, 3, 400);
    // Lines two columns left of each detection, end point excluded.
    for (int y = 199; y <= 201; ++y) EXPECT_EQ(b.Pixel(98, y), clYellow) << y;
    EXPECT_NE(b.Pixel(98, 202), clYellow);
    EXPECT_NE(b.Pixel(98, 198), clYellow);
    for (int y = 250; y <= 252; ++y) EXPECT_EQ(b.Pixel(298, y), clYellow) << y;
    EXPECT_NE(b.Pixel(298, 253), clYellow);
    // Band over x 20..628, y 371..399, with ticks at the two columns.
    EXPECT_EQ(b.Pixel(20, 371), clBlack);
    EXPECT_EQ(b.Pixel(628, 399), clBlack);
    EXPECT_NE(b.Pixel(629, 399), clBlack);
    EXPECT_NE(b.Pixel(20, 370), clBlack);
    for (int x : {100, 300}) {
        EXPECT_EQ(b.Pixel(x, 372), clYellow);
        EXPECT_EQ(b.Pixel(x, 399), clYellow);
        EXPECT_EQ(b.Pixel(x, 371), clBlack);  // the tick's end point
    }
    EXPECT_EQ(b.Pixel(101, 385), clBlack);
}

TEST(EchoScan, CountText) {
    // "Huegrid count : " then the count, or "0" alone; white on black.
    auto whiteIn = [](const TBitmap& b, int x0, int x1) {
        int n = 0;
        for (int y = 60; y < 73; ++y)
            for (int x = x0; x < x1; ++x) n += b.Pixel(x, y) == clWhite;
        return n;
    };
    TBitmap two = WorkedExamplePicture();
    std::vector<double> profile;
    TCanvas c2(&two);
    DrawEchoMarks(c2, ScanEchoColumns(two, 3, 2.8, profile), 3, 400);
    // Lower bounds are enough here, as the exact number of white pixels depends on how the font is
    // drawn.
    EXPECT_GT(whiteIn(two, 25, 130), 20);
    EXPECT_GT(whiteIn(two, 139, 150), 3);
    TBitmap none = DarkPicture();
    TCanvas c0(&none);
    DrawEchoMarks(c0, ScanEchoColumns(none, 3, 2.8, profile), 3, 400);
    // Without a detection the label is left out and just the digit at x = 140 remains.
    EXPECT_EQ(whiteIn(none, 0, 139), 0);
    EXPECT_GT(whiteIn(none, 140, 150), 3);
    EXPECT_EQ(none.Pixel(140, 60), clBlack);  // opaque black text background
}

TEST(EchoScan, EdgeCases) {
    // H is the echo height and K the threshold factor handed to the scan; expected lists the
    // detections by ascending column.
    struct Case {
        const char* name;
        std::function<TBitmap()> picture;
        int H;
        double K;
        std::vector<std::pair<int, int>> expected;
    };
    // The warm colour has red 100, too low for pass 1, but its channel sum of 200 can pass the
    // threshold of pass 2.
    const TColor bright = RGBColor(255, 0, 0), warm = RGBColor(100, 60, 40);
    const Case cases[] = {
        {"no echo", [] { return DarkPicture(); }, 12, 2.8, {}},
        {"bright from the top",
         [&] {
             TBitmap b = DarkPicture();
             // Rows 0..95 are not counted. The run starts at row 96 and its twelfth row is 96 + 12
             // - 1 = 107.
             PaintColumn(b, 50, 0, 399, bright);
             return b;
         },
         12, 2.8, {{50, 107}}},
        {"uniform columns of any level, K at its floor",
         [] {
             TBitmap b = DarkPicture();
             // Red stays at 248 or less, so pass 1 finds nothing. A level column cannot exceed its
             // own mean either: level 255 has the mean Round(269 * 255 / 268) = 256.
             for (int x = 0; x < 630; ++x) PaintColumn(b, x, 0, 399, RGBColor(x % 249, x % 200, 255));
             return b;
         },
         3, 1.0, {}},
        {"seven bright rows detect once",
         [&] {
             TBitmap b = DarkPicture();
             // Rows 150..152 and 153..155 are two full runs, yet the column reports the first one
             // alone.
             PaintColumn(b, 200, 150, 156, bright);
             return b;
         },
         3, 2.8, {{200, 152}}},
        {"red 249 is not bright; a run needs more bright than dark rows",
         [&] {
             TBitmap b = DarkPicture();
             // K = 50 keeps pass 2 from taking this column: 21 rows of 249 alone give a mean of
             // 20, and 50 * 20 = 1000 is more than the largest pixel sum, 765.
             PaintColumn(b, 60, 150, 170, RGBColor(249, 0, 0));
             // Bright and dark rows alternate, so the surplus of bright rows goes 1, 0, 1, 0 and
             // stays below 3.
             for (int y = 200; y < 220; y += 2) b.SetPixel(70, y, RGBColor(250, 0, 0));
             // The surplus goes 2 after row 201, 1 after the dark row 202, then 2 and 3, so the
             // detection falls on row 204.
             PaintColumn(b, 80, 200, 201, RGBColor(250, 0, 0));
             b.SetPixel(80, 202, RGBColor(0, 0, 0));
             PaintColumn(b, 80, 203, 204, RGBColor(250, 0, 0));
             return b;
         },
         3, 50.0, {{80, 204}}},
        {"long streak: once per H columns in pass 1",
         [&] {
             TBitmap b = DarkPicture();
             for (int x = 100; x <= 139; ++x) PaintColumn(b, x, 200, 230, bright);
             return b;
         },
         3, 2.8, every(100, 139, 3, 202)},
        {"long streak: once per H + 1 columns in pass 2",
         [&] {
             TBitmap b = DarkPicture();
             // Four rows are H + 1, just enough for pass 2. The 40 columns give 10 detections, 300
             // to 336, where pass 1 gave 14.
             for (int x = 300; x <= 339; ++x) PaintColumn(b, x, 250, 253, warm);
             return b;
         },
         3, 2.8, every(300, 339, 4, 253)},
        {"pass 2 needs H + 1 rows above the threshold",
         [&] {
             TBitmap b = DarkPicture();
             PaintColumn(b, 300, 250, 252, warm);
             return b;
         },
         3, 2.8, {}},
        {"threshold product in extended precision: 290 is above 2.9 x 100",
         [] {
             TBitmap b = DarkPicture();
             PaintColumn(b, 400, 96, 364, RGBColor(97, 0, 0));  // mean Round(26865 / 268) = 100
             // These rows sum to 290. The double 29 / 10.0 lies slightly below 2.9, so the exact
             // product with 100 is just under 290; rounded to double it would be 290 and the rows
             // would no longer be above it.
             PaintColumn(b, 400, 250, 253, RGBColor(100, 100, 90));
             return b;
         },
         3, 29 / 10.0, {{400, 253}}},
        {"H = 2 detects on the second row (no mean to take)",
         [&] {
             TBitmap b = DarkPicture();
             PaintColumn(b, 40, 96, 97, bright);
             return b;
         },
         2, 2.8, {{40, 97}}},
        {"H = 0 detects every column on row 96", [] { return DarkPicture(); }, 0, 2.8, every(20, 625, 1, 96)},
        {"scan area edges: columns 19 and 626 and rows 95 and 365 are not read",
         [&] {
             TBitmap b = DarkPicture();
             // Everything painted in this loop and the next lies just outside the area and would
             // add or move detections if it were read.
             for (int x : {19, 626}) PaintColumn(b, x, 0, 399, bright);
             for (int x = 0; x < 630; ++x) {
                 PaintColumn(b, x, 80, 95, bright);
                 PaintColumn(b, x, 365, 399, bright);
             }
             // Exactly H rows up to the last row, and below exactly H rows from the first, so
             // losing an edge row would lose a detection.
             PaintColumn(b, 20, 362, 364, bright);
             PaintColumn(b, 625, 96, 98, bright);
             return b;
         },
         3, 1e9, {{20, 364}, {625, 98}}},
        // Outside pixels read as the invalid colour (bright white).
        {"1 x 1 picture", [] { return DarkPicture(1, 1); }, 12, 2.8, every(20, 625, 12, 107)},
        {"picture smaller than the area",
         [] { return DarkPicture(300, 200); }, 12, 2.8,
         [] {
             // Inside columns turn bright below the picture, at row 200, and complete the run at
             // 200 + 12 - 1 = 211. The last of them is 296, so the next detection is at 308,
             // outside the right edge.
             auto v = every(20, 299, 12, 211);
             // Past the right edge every row reads bright: from row 96 on.
             auto rest = every(v.back().first + 12, 625, 12, 107);
             v.insert(v.end(), rest.begin(), rest.end());
             return v;
         }()},
        {"empty picture", [] { return TBitmap(); }, 12, 2.8, every(20, 625, 12, 107)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap b = c.picture();
        // The copy shows that the scan itself draws nothing.
        const TBitmap before = b;
        std::vector<double> profile;
        EchoScanResult r = ScanEchoColumns(b, c.H, c.K, profile);
        EXPECT_EQ(found(r), c.expected);
        EXPECT_EQ(r.count, int(c.expected.size()));
        EXPECT_TRUE(b == before);
    }
}

TEST(EchoScan, MeanIsBankersRoundedOverOneRowLess) {
    // The last column sums to 268 * 32 + 134 over its 269 rows: the mean
    // 8710 / 268 = 32.5 goes to the even 32 (half-up would give 33).
    TBitmap b(630, 400, RGBColor(0, 0, 0));
    int sum = 268 * 32 + 134;  // 8710
    for (int y = 96; y <= 364 && sum > 0; ++y) {
        // At most 120 per row keeps the red far below the bright limit. The sum fills 72 rows and
        // leaves 70 for the next one, split into 23, 23 and 24.
        int v = std::min(sum, 3 * 40);
        b.SetPixel(625, y, RGBColor(v / 3, v / 3, v - 2 * (v / 3)));
        sum -= v;
    }
    std::vector<double> profile;
    // Sum and mean in the result belong to the last column scanned, 625. The large H and K prevent
    // detections.
    EchoScanResult r = ScanEchoColumns(b, 100, 1e9, profile);
    EXPECT_EQ(r.column_sum, 8710);
    EXPECT_EQ(r.column_mean, 32);
    EXPECT_EQ(profile[96], 120.0);
    // The divisor is one less than the 269 rows summed: 269 * 600 / 268.
    TBitmap grey(630, 400, RGBColor(200, 200, 200));
    EXPECT_EQ(ScanEchoColumns(grey, 100, 1e9, profile).column_mean, 602);
    // A black column has the mean 0, raised to 1.
    TBitmap black(630, 400, clBlack);
    EXPECT_EQ(ScanEchoColumns(black, 100, 1e9, profile).column_mean, 1);
}
