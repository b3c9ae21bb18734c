/*
 * Pins down the mark counting one layer at a time, without files or dialogs. ClassifyMarkPixel is
 * tested on single colours, CountMarkRows on three hand-made pixel rows, and CountMarks on whole
 * bitmaps, where the rows must first be located. An expected MarkCounts lists the number of marks
 * at 10, 20 and 30 dB, then their total lengths in pixels in the same order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "echo/mark_count.h"

namespace {

constexpr TColor Y = RGBColor(255, 255, 0);  // HROFFT's yellow mark
constexpr TColor K = RGBColor(0, 0, 0);
constexpr TColor W = RGBColor(255, 255, 255);
constexpr TColor Bg = RGBColor(0, 0, 60);  // dark blue spectrogram: "other colour"

struct Run {
    // Inclusive at both ends and not checked against the row width, so a run has to fit inside it.
    int x0, x1;
    TColor c;
};

// Pixels outside the runs stay Bg, which closes an open mark; where runs overlap, the later one
// wins.
std::vector<TColor> row(int width, std::initializer_list<Run> runs) {
    std::vector<TColor> r(size_t(width), Bg);
    for (const Run& run : runs)
        for (int x = run.x0; x <= run.x1; ++x) r[size_t(x)] = run.c;
    return r;
}

}  // namespace

// The bounds are strict: yellow needs red and green above 240 and blue below 10, so 241, 241, 9
// passes while a 240 or a 10 makes it neutral. Near-black needs all three below 10, and cyan red
// below 10 with green and blue above 240.
TEST(MarkPixel, ClassesAndTheirBounds) {
    struct Case {
        TColor c;
        MarkPixel want;
    } cases[] = {
        {RGBColor(241, 241, 9), MarkPixel::Yellow},     {RGBColor(240, 255, 0), MarkPixel::Neutral},
        {RGBColor(255, 240, 0), MarkPixel::Neutral},    {RGBColor(255, 255, 10), MarkPixel::Neutral},
        {RGBColor(9, 9, 9), MarkPixel::NearBlack},      {RGBColor(10, 10, 10), MarkPixel::Neutral},
        {RGBColor(0, 0, 10), MarkPixel::Neutral},       {RGBColor(9, 241, 241), MarkPixel::Cyan},
        {RGBColor(10, 255, 255), MarkPixel::Neutral},   {RGBColor(0, 240, 255), MarkPixel::Neutral},
        {RGBColor(239, 239, 11), MarkPixel::Other},     {RGBColor(239, 239, 10), MarkPixel::Neutral},
        {RGBColor(0, 0, 60), MarkPixel::Other},         {W, MarkPixel::Neutral},
        {RGBColor(255, 0, 0), MarkPixel::Neutral},      {RGBColor(0, 255, 0), MarkPixel::Neutral},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ClassifyMarkPixel(k.c), k.want) << GetRValue(k.c) << "," << GetGValue(k.c) << "," << GetBValue(k.c);
}

// In the third case the 10 dB row is yellow for 6 + 10 = 16 pixels. The 20 dB run is ignored under
// the black gap but not closed by it, so it stays 1 mark, also of length 16.
TEST(CountMarkRows, WorkedCases) {
    struct Case {
        const char* name;
        std::vector<TColor> r10, r20, r30;
        MarkCounts want;
    };
    // With this width columns 20 to 620 count. A 10 dB run from 615 to 629 gives 6 pixels, and a
    // 20 dB run from 610 also gives 6, as it only counts under yellow.
    const int w = 630;
    const std::vector<TColor> none = row(w, {});
    // In the case of closing colours, cyan at 102 and grey at 105 end a mark, while the neutral
    // pixels 108 to 110 do not: 3 marks of 2 + 2 + 3 = 7 pixels.
    const Case cases[] = {
        {"near-black breaks a run", row(w, {{100, 109, Y}, {110, 110, K}, {111, 115, Y}}), none, none,
         {2, 0, 0, 15, 0, 0}},
        {"white leaves the mark open and adds no length", row(w, {{100, 109, Y}, {110, 112, W}, {113, 115, Y}}),
         none, none, {1, 0, 0, 13, 0, 0}},
        {"the 20 dB row counts only under a yellow 10 dB pixel",
         row(w, {{100, 105, Y}, {106, 110, K}, {111, 120, Y}}), row(w, {{100, 120, Y}}), none,
         {2, 1, 0, 16, 16, 0}},
        {"20 and 30 dB runs under a 10 dB row without yellow", none, row(w, {{100, 120, Y}}),
         row(w, {{100, 120, Y}}), {}},
        {"(240, 255, 0) is neutral", row(w, {{100, 104, Y}, {105, 107, RGBColor(240, 255, 0)}, {108, 110, Y}}),
         none, none, {1, 0, 0, 8, 0, 0}},
        {"cyan and other colours close, near-bound pixels do not",
         row(w, {{100, 101, Y}, {102, 102, RGBColor(0, 255, 255)}, {103, 104, Y}, {105, 105, RGBColor(100, 100, 100)},
                 {106, 107, Y}, {108, 108, RGBColor(10, 10, 10)}, {109, 109, RGBColor(0, 0, 10)},
                 {110, 110, RGBColor(255, 0, 0)}, {111, 111, Y}}),
         none, none, {3, 0, 0, 7, 0, 0}},
        {"a run from x 15 to 25 counts from x 20", row(w, {{15, 25, Y}}), none, none, {1, 0, 0, 6, 0, 0}},
        {"the right margin: x = Width - 10 is the last column", row(w, {{615, 629, Y}}), row(w, {{610, 629, Y}}),
         none, {1, 1, 0, 6, 6, 0}},
        {"the 30 dB row without the 20 dB row", row(w, {{100, 110, Y}}), none, row(w, {{100, 110, Y}}),
         {1, 0, 1, 11, 0, 11}},
        {"a 20 dB mark closed on its own row while the 10 dB mark stays open",
         row(w, {{100, 110, Y}}), row(w, {{100, 104, Y}, {105, 105, K}, {106, 110, Y}}), none,
         {1, 2, 0, 11, 10, 0}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CountMarkRows(k.r10.data(), k.r20.data(), k.r30.data(), w), k.want) << k.name;
}

// Images too small for the rows or columns: a row above the top is never
// yellow, and nothing outside the bitmap is read.
TEST(CountMarks, SmallImages) {
    // A row exists once the height reaches its distance from the bottom: at height 19 the 20 dB
    // row would be y = -1, at 20 it is y = 0. Width 40 leaves columns 20 to 30, so 11 pixels;
    // width 30 leaves column 20 alone, and width 29 none.
    struct Case {
        int w, h;
        MarkCounts want;
    } cases[] = {
        {40, 5, {}},
        {40, 9, {}},
        {40, 10, {1, 0, 0, 11, 0, 0}},
        {40, 19, {1, 0, 0, 11, 0, 0}},
        {40, 20, {1, 1, 0, 11, 11, 0}},
        {40, 29, {1, 1, 0, 11, 11, 0}},
        {40, 30, {1, 1, 1, 11, 11, 11}},
        {29, 400, {}},
        {30, 400, {1, 1, 1, 1, 1, 1}},
        {0, 0, {}},
    };
    for (const Case& k : cases) {
        const TBitmap all_yellow(k.w, k.h, Y);
        EXPECT_EQ(CountMarks(all_yellow), k.want) << k.w << " x " << k.h;
    }
    // The rows are counted from the bottom: row Height - 10 is the 10 dB row.
    TBitmap b(630, 400, Bg);
    // The third run is at 369, one row above the 30 dB row at 400 - 30 = 370, so it must not
    // count.
    for (int x = 100; x < 110; ++x) b.SetPixel(x, 390, Y), b.SetPixel(x, 380, Y), b.SetPixel(x, 369, Y);
    EXPECT_EQ(CountMarks(b), (MarkCounts{1, 1, 0, 10, 10, 0}));
}
