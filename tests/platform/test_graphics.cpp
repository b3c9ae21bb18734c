// Canvas pixel rules, text boxes and the image file formats.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "platform/graphics.h"
#include "platform/sysutils.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Its three bytes differ, and it is none of the pen, brush or font colours set below, so an
// untouched pixel can be told from a drawn one.
constexpr TColor kBg = 0x123456;

// A fresh folder per test, removed afterwards.
class TempDir : public TempFolder {
public:
    TempDir() : TempFolder("test_graphics") {}
    std::string file(const std::string& name) const { return Path(name); }
    // Lists every entry, so a leftover temporary file shows up. The order is unspecified: compare
    // directly only where one name is expected.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        return out;
    }
};

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they index.
std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Opening truncates, so a shorter content fully replaces a longer one under the same name.
void writeAll(const std::string& path, const std::vector<unsigned char>& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

// Every pixel whose colour differs from the background, as (x, y).
std::set<std::pair<int, int>> drawnPixels(const TBitmap& b, TColor bg = kBg) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != bg) out.insert({x, y});
    return out;
}

// ---------------------------------------------------------------- rectangles and lines

TEST(Canvas, RectangleOutlineInteriorAndExcludedEdges) {
    TBitmap b(40, 30, kBg);
    TCanvas c(&b);
    int changes = 0;
    c.OnChange = [&] { ++changes; };
    c.Pen.Color = clRed;
    c.Brush.Color = clBlue;
    c.Rectangle(15, 10, 25, 20);
    // Outline and interior together count as one change.
    EXPECT_EQ(changes, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Right and bottom are exclusive: 15, 10, 25, 20 covers x 15 to 24 and y 10 to 19,
            // with the outline on the border of that area.
            TColor want = kBg;
            if (x >= 15 && x <= 24 && y >= 10 && y <= 19)
                want = (x == 15 || x == 24 || y == 10 || y == 19) ? clRed : clBlue;
            ASSERT_EQ(b.Pixel(x, y), want) << x << "," << y;
        }
}

TEST(Canvas, RectangleSizesAndClipping) {
    // The counts are of visible pixels. For -5, -5, 5, 5 the shape covers -5 to 4, of which 5 x 5
    // pixels are inside the bitmap: column 4 and row 4 give 9 of outline, and the other 16 are
    // interior. The cut edges are not redrawn at the bitmap's border.
    struct Case {
        int l, t, r, b;
        int outline, interior;  // expected pixel counts inside the 20 x 20 bitmap
    } cases[] = {
        {2, 2, 3, 9, 7, 0},       // 1 wide: all outline
        {2, 2, 4, 9, 14, 0},      // 2 wide: all outline
        {2, 2, 5, 5, 8, 1},       // 3 x 3: one interior pixel
        {5, 5, 5, 9, 0, 0},       // empty width
        {5, 5, 9, 4, 0, 0},       // bottom above top
        {-5, -5, 5, 5, 9, 16},    // left and top edges outside: outline at 4, interior 0..3
        {15, 15, 30, 30, 9, 16},  // right and bottom edges outside
    };
    for (const Case& k : cases) {
        TBitmap b(20, 20, kBg);
        TCanvas c(&b);
        c.Pen.Color = clRed;
        c.Brush.Color = clBlue;
        c.Rectangle(k.l, k.t, k.r, k.b);
        int outline = 0, interior = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                outline += b.Pixel(x, y) == clRed;
                interior += b.Pixel(x, y) == clBlue;
            }
        EXPECT_EQ(outline, k.outline) << k.l << "," << k.t << "," << k.r << "," << k.b;
        EXPECT_EQ(interior, k.interior) << k.l << "," << k.t << "," << k.r << "," << k.b;
    }
}

TEST(Canvas, FillRectUsesBrushOnly) {
    TBitmap b(10, 10, kBg);
    TCanvas c(&b);
    c.Pen.Color = clRed;
    c.Brush.Color = clLime;
    // Right and bottom are exclusive here as well: x 2 to 4 in row 3 alone. The red pen must leave
    // no trace.
    c.FillRect(2, 3, 5, 4);
    std::set<std::pair<int, int>> want = {{2, 3}, {3, 3}, {4, 3}};
    EXPECT_EQ(drawnPixels(b), want);
    EXPECT_EQ(b.Pixel(2, 3), clLime);
}

TEST(Canvas, LinesExcludeTheirEndPoint) {
    // A sloping line takes the nearest row or column. From 0,0 to 3,1 the height at x = 1 is 1/3,
    // which gives row 0, and at x = 2 it is 2/3, which gives row 1. In the last case rows 12 to 10
    // are outside, 9 and 8 are drawn, and 7 is the excluded end.
    struct Case {
        int x0, y0, x1, y1;
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
        {3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}}},
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
        {5, 5, 5, 5, {}},
        // Partly outside: the tick lines of the echo band start below the bitmap.
        {7, 12, 7, 7, {{7, 9}, {7, 8}}},
    };
    for (const Case& k : cases) {
        TBitmap b(10, 10, kBg);
        TCanvas c(&b);
        int changes = 0;
        c.OnChange = [&] { ++changes; };
        c.Pen.Color = clYellow;
        c.MoveTo(k.x0, k.y0);
        c.LineTo(k.x1, k.y1);
        EXPECT_EQ(drawnPixels(b), k.pixels) << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
        // The pen stands on the end point although that pixel is not drawn, and also after the
        // line of no length.
        EXPECT_EQ(c.PenX(), k.x1);
        EXPECT_EQ(c.PenY(), k.y1);
        // MoveTo and LineTo together report two changes, even where 5,5 to 5,5 draws nothing.
        EXPECT_EQ(changes, 2);
    }
}

TEST(Canvas, LineToContinuesFromTheLastEndPoint) {
    TBitmap b(10, 10, kBg);
    TCanvas c(&b);
    c.MoveTo(1, 1);
    c.LineTo(4, 1);
    c.LineTo(4, 4);
    // The corner 4,1 is left out by the first line and drawn as the start of the second, so joined
    // lines have no gap.
    std::set<std::pair<int, int>> want = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}};
    EXPECT_EQ(drawnPixels(b), want);
}

TEST(Canvas, PixelQueryOutsideAndSetPixel) {
    TBitmap b(5, 4, kBg);
    TCanvas c(&b);
    // In a 5 x 4 bitmap, x = 5 and y = 4 are the first positions past the edge.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {100, 100}})
        EXPECT_EQ(c.Pixel(x, y), clInvalidPixel) << x << "," << y;
    c.SetPixel(5, 0, clRed);
    c.SetPixel(-1, 2, clRed);
    EXPECT_TRUE(drawnPixels(b).empty());
    c.SetPixel(4, 3, clRed);
    EXPECT_EQ(c.Pixel(4, 3), clRed);
    // A canvas without a bitmap answers like a position outside one.
    EXPECT_EQ(TCanvas().Pixel(0, 0), clInvalidPixel);
}

TEST(Bitmap, SetSizeKeepsPixelsAndFillsNewOnes) {
    TBitmap b(3, 2, kBg);
    b.SetPixel(2, 1, clRed);
    b.SetSize(5, 3, clLime);
    EXPECT_EQ(b.Pixel(2, 1), clRed);
    EXPECT_EQ(b.Pixel(0, 0), kBg);
    EXPECT_EQ(b.Pixel(4, 0), clLime);
    EXPECT_EQ(b.Pixel(0, 2), clLime);
    // After the cut to 2 x 2 the red pixel at 2,1 lies outside, so its query must give the invalid
    // colour, not the old value.
    b.SetSize(2, 2);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Pixel(2, 1), clInvalidPixel);
}

// ---------------------------------------------------------------- text

TEST(Text, OpaqueBoxOfTwoColoursThirteenPixelsHigh) {
    TBitmap b(120, 40, kBg);
    TCanvas c(&b);
    int changes = 0;
    c.OnChange = [&] { ++changes; };
    c.Brush.Color = clWhite;
    c.Font.Color = clNavy;
    const std::string text = "Hg 12\xB0 Az.";  // 0xB0: the degree sign
    EXPECT_EQ(c.TextHeight(text), 13);
    const int w = c.TextWidth(text);
    // These loose bounds keep the box inside the bitmap: it ends before x = 105 of 120, so the
    // scan below sees all of it.
    ASSERT_GT(w, 30);
    ASSERT_LT(w, 100);
    c.TextOut(5, 7, text);
    EXPECT_EQ(changes, 1);
    // TextOut leaves the pen at the right edge of the box, where a following text would join on.
    EXPECT_EQ(c.PenX(), 5 + w);
    std::set<TColor> inside;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            // 13 rows from y = 7 are rows 7 to 19. Outside them nothing may change.
            const bool in = x >= 5 && x < 5 + w && y >= 7 && y < 20;
            if (in) inside.insert(b.Pixel(x, y));
            else ASSERT_EQ(b.Pixel(x, y), kBg) << x << "," << y;
        }
    // Exactly the brush and font colours: smoothed glyph edges would add shades between them and
    // fail here.
    EXPECT_EQ(inside, (std::set<TColor>{clWhite, clNavy}));
    // Baseline after 11 rows, as in the 8-point face: the top row stays
    // background, the descender of "g" reaches the box's last row.
    bool descender = false;
    for (int x = 5; x < 5 + w; ++x) {
        EXPECT_EQ(b.Pixel(x, 7), clWhite);
        descender |= b.Pixel(x, 19) == clNavy;
    }
    EXPECT_TRUE(descender);
}

TEST(Text, DegreeSignAndBoldAndSizes) {
    // No bitmap is attached: measuring text must work without one.
    TCanvas c;
    EXPECT_GT(c.TextWidth("\xB0"), 0);
    EXPECT_EQ(c.TextWidth(""), 0);
    const int regular = c.TextWidth("Observer");
    c.Font.Bold = true;
    EXPECT_GT(c.TextWidth("Observer"), regular);
    c.Font.Size = 16;
    // The heights follow 13 pixels at size 8 in proportion: 16 gives 26, and 36 gives 58.5,
    // rounded up to 59. Bold is still set and does not alter them.
    EXPECT_EQ(c.TextHeight("x"), 26);
    c.Font.Size = 36;
    EXPECT_EQ(c.TextHeight("x"), 59);
}

TEST(Text, SameTextDrawsTheSamePixelsAtAnyPlaceAndClipsAtEdges) {
    TBitmap a(60, 20, kBg), b(60, 20, kBg);
    TCanvas ca(&a), cb(&b);
    ca.TextOut(10, 4, "W0h");
    cb.TextOut(-3, -5, "W0h");
    const int w = ca.TextWidth("W0h");
    // The two texts start 13 columns and 9 rows apart, so pixel x, y of b matches x + 13, y + 9 of
    // a. Starting at -3, -5, the box leaves rows 0 to 7 and columns 0 to w - 4 visible in b.
    for (int y = 0; y < 13 - 5; ++y)
        for (int x = 0; x < w - 3; ++x) ASSERT_EQ(b.Pixel(x, y), a.Pixel(x + 13, y + 9)) << x << "," << y;
    // The first column to the right of the clipped box and the first row below it are still
    // background.
    EXPECT_EQ(b.Pixel(w - 3, 0), kBg);
    EXPECT_EQ(b.Pixel(0, 13 - 5), kBg);
}

// ---------------------------------------------------------------- PNG decoding

struct TestPng {
    // The rows may be left out and filled in through data later, but they must be there before
    // writeTestPng derives the row length from them.
    TestPng(int w, int h, int type, int depth, std::vector<unsigned char> rows = {})
        : width(w), height(h), colorType(type), bitDepth(depth), data(std::move(rows)) {}
    // Returns the object itself, so calls can be chained within one entry of the case table.
    TestPng& withPalette(std::vector<png_color> p, std::vector<png_byte> trns = {}) {
        palette = std::move(p);
        trnsAlpha = std::move(trns);
        return *this;
    }
    TestPng& withGamma(int fixed) {
        gammaFixed = fixed;
        return *this;
    }
    int width, height, colorType, bitDepth;
    bool interlaced = false;
    // Pixels below 8 bits share bytes, high bits first, and a row ends on a whole byte: three
    // 4-bit pixels take two bytes.
    std::vector<unsigned char> data;  // packed rows of equal length
    std::vector<png_color> palette;
    std::vector<png_byte> trnsAlpha;  // palette tRNS
    // Stored as the gamma times 100000, so 50000 means 0.5.
    int gammaFixed = 0;               // 0: no gAMA chunk
};

// Writes a PNG with the classic libpng API; false on any libpng error.
bool writeTestPng(const std::string& path, const TestPng& s) {
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The length follows from the data, not from the width and type, so height must not be zero
    // and the rows must be complete.
    const size_t rowBytes = s.data.size() / size_t(s.height);
    // libpng's default error handling jumps back here instead of returning, so this must be set
    // before the calls below that can fail. The write struct and the file are both released on
    // this path.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The optional chunks have to be set before png_write_info, which writes them ahead of the
    // image data.
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trnsAlpha.empty()) png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
    if (s.gammaFixed) png_set_gAMA_fixed(png, info, s.gammaFixed);
    png_write_info(png, info);
    std::vector<png_bytep> rows(s.height);
    for (int y = 0; y < s.height; ++y) rows[y] = const_cast<png_bytep>(s.data.data()) + rowBytes * y;
    // Takes full rows in either case and makes the Adam7 passes itself when the header asks for
    // interlacing.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
    return fclose(fp) == 0;
}

TEST(LoadPNG, ColourTypesAndBitDepthsToEightBitRGB) {
    // Packed samples are read from the high bits down: 0x12, 0x00 holds the palette indices 1, 2,
    // 0 and a padding nibble, and 0xA0 begins with the bits 1, 0, 1, giving white, black, white.
    // 16-bit samples come high byte first, so 0x12, 0x34 gives 0x12. A gamma chunk changes palette
    // colours in the same way as direct ones: 64, 128, 200 becomes 73, 136, 204 in both.
    struct Case {
        const char* name;
        TestPng png;
        std::vector<TColor> want;  // row by row
    } cases[] = {
        {"palette 8-bit with tRNS ignored",
         TestPng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}).withPalette({{10, 20, 30}, {200, 100, 50}}, {0, 0}),
         {RGBColor(200, 100, 50), RGBColor(10, 20, 30)}},
        {"palette 4-bit",
         TestPng(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x12, 0x00}).withPalette({{1, 1, 1}, {9, 8, 7}, {250, 0, 5}}),
         {RGBColor(9, 8, 7), RGBColor(250, 0, 5), RGBColor(1, 1, 1)}},
        {"grey 1-bit", TestPng(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}), {clWhite, clBlack, clWhite}},
        {"grey 16-bit by high byte", TestPng(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xFF, 0x00}),
         {RGBColor(0x12, 0x12, 0x12), clWhite}},
        {"grey and alpha", TestPng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {77, 0}), {RGBColor(77, 77, 77)}},
        {"RGBA: alpha dropped, not composited",
         TestPng(2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 0, 250, 240, 230, 128}),
         {RGBColor(1, 2, 3), RGBColor(250, 240, 230)}},
        {"RGB 16-bit", TestPng(1, 1, PNG_COLOR_TYPE_RGB, 16, {0xAB, 0xCD, 0x01, 0x02, 0xFF, 0xFF}),
         {RGBColor(0xAB, 0x01, 0xFF)}},
        {"RGB 8-bit, two rows", TestPng(3, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252, 0, 0, 0, 255, 254, 253}),
         {RGBColor(1, 2, 3), RGBColor(4, 5, 6), RGBColor(7, 8, 9), RGBColor(250, 251, 252), clBlack,
          RGBColor(255, 254, 253)}},
        {"RGB 8-bit, one pixel", TestPng(1, 1, PNG_COLOR_TYPE_RGB, 8, {9, 8, 7}), {RGBColor(9, 8, 7)}},
        {"palette index past the palette's end reads black",
         TestPng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}).withPalette({{10, 20, 30}}), {clBlack, RGBColor(10, 20, 30)}},
        {"palette with gamma 0.5",
         TestPng(1, 1, PNG_COLOR_TYPE_PALETTE, 8, {0}).withPalette({{64, 128, 200}}).withGamma(50000),
         {RGBColor(73, 136, 204)}},
        {"RGBA 16-bit", TestPng(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0xF1, 0, 0xF2, 0xFF, 0x05, 0x80, 0x12, 0x34}),
         {RGBColor(0xF1, 0xF2, 0x05)}},
        // 255 * (128 / 255) ^ (1 / 2.2) = 186.4
        {"gamma 1.0", TestPng(3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255}).withGamma(100000),
         {clBlack, RGBColor(186, 186, 186), clWhite}},
        // exponent 1 / 1.1: 72.57, 136.28, 204.47
        {"gamma 0.5", TestPng(1, 1, PNG_COLOR_TYPE_RGB, 8, {64, 128, 200}).withGamma(50000),
         {RGBColor(73, 136, 204)}},
    };
    TempDir dir;
    for (const Case& k : cases) {
        const std::string path = dir.file("case.png");
        ASSERT_TRUE(writeTestPng(path, k.png)) << k.name;
        const TBitmap b = LoadPNG(path);
        // Size mismatches stop the test here, before the pixels are read by these dimensions.
        ASSERT_EQ(b.Width(), k.png.width) << k.name;
        ASSERT_EQ(b.Height(), k.png.height) << k.name;
        // The stored words, not the pixel query: no alpha or filler byte may
        // stand in the top byte of a pixel.
        std::vector<TColor> got;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) got.push_back(b.ScanLine(y)[x]);
        EXPECT_EQ(got, k.want) << k.name;
    }
}

TEST(LoadPNG, CommonGammaLeavesEveryValueUnchanged) {
    TestPng s(256, 1, PNG_COLOR_TYPE_GRAY, 8);
    for (int v = 0; v < 256; ++v) s.data.push_back(v);
    // 0.45455 is about 1 / 2.2, so the exponent 1 / (0.45455 * 2.2) is practically 1 and each of
    // the 256 grey values must come back as it was.
    s.gammaFixed = 45455;
    TempDir dir;
    ASSERT_TRUE(writeTestPng(dir.file("g.png"), s));
    const TBitmap b = LoadPNG(dir.file("g.png"));
    for (int v = 0; v < 256; ++v) EXPECT_EQ(b.Pixel(v, 0), RGBColor(v, v, v)) << v;
}

TEST(LoadPNG, InterlacedImageMatchesItsPlainTwin) {
    TestPng s(13, 11, PNG_COLOR_TYPE_RGB, 8);
    // The i / 7 term breaks the regular step of 37, so rows or pixels put in the wrong place are
    // unlikely to look alike. At 13 x 11 the image is large enough for all seven Adam7 passes to
    // hold pixels.
    for (int i = 0; i < 13 * 11 * 3; ++i) s.data.push_back((i * 37 + i / 7) & 0xFF);
    TempDir dir;
    ASSERT_TRUE(writeTestPng(dir.file("plain.png"), s));
    s.interlaced = true;
    ASSERT_TRUE(writeTestPng(dir.file("adam7.png"), s));
    const TBitmap plain = LoadPNG(dir.file("plain.png"));
    // Ties the plain image to its source bytes: pixel 1 is bytes 3 to 5. Without this, two equally
    // wrong images would pass the comparison below.
    EXPECT_EQ(plain.Pixel(1, 0), RGBColor(s.data[3], s.data[4], s.data[5]));
    EXPECT_TRUE(LoadPNG(dir.file("adam7.png")) == plain);
}

// ---------------------------------------------------------------- PNG errors

std::vector<unsigned char> smallPngBytes(const TempDir& dir) {
    TBitmap b(7, 5, kBg);
    TCanvas c(&b);
    c.Rectangle(1, 1, 6, 4);
    // The bytes come from SavePNG itself, so the callers' offsets depend on its layout: an 8-byte
    // signature, then IHDR with its type at 12, width at 16, height at 20 and CRC at 29.
    SavePNG(b, dir.file("small.png"));
    return readAll(dir.file("small.png"));
}

// Passes only if LoadPNG throws EInvalidGraphic with the path in its message. It uses ADD_FAILURE,
// which does not return, so a loop over many damaged files reports each one that goes wrong.
void expectInvalidGraphic(const std::string& path, const std::string& what) {
    try {
        LoadPNG(path);
        ADD_FAILURE() << what << ": no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find(path), std::string::npos) << what << ": " << e.Message();
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": wrong exception " << e.what();
    }
}

TEST(LoadPNG, EveryTruncationRaisesInvalidGraphic) {
    TempDir dir;
    const auto bytes = smallPngBytes(dir);
    ASSERT_GT(bytes.size(), 50u);
    // Runs from the empty file to one that lacks just its last byte, so a cut inside the closing
    // IEND chunk must be refused too, although the image data is complete by then.
    for (size_t n = 0; n < bytes.size(); ++n) {
        writeAll(dir.file("cut.png"), {bytes.begin(), bytes.begin() + n});
        expectInvalidGraphic(dir.file("cut.png"), "cut at " + std::to_string(n));
    }
}

TEST(LoadPNG, CorruptDataRaisesInvalidGraphic) {
    TempDir dir;
    const auto good = smallPngBytes(dir);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}},
        {"damaged signature", good},
        {"damaged IDAT", good},
        {"damaged header", good},
        {"huge dimensions", good},
    };
    // Byte 1 is the "P" of the signature.
    cases[1].bytes[1] = 'Q';
    // IEND takes the last 12 bytes and the CRC of the chunk before it another 4, so 20 from the
    // end falls among the last bytes of the compressed data. The exclusive or is sure to change
    // the byte.
    cases[2].bytes[good.size() - 20] ^= 0x5A;  // inside the IDAT data or its CRC
    // The width is stored high byte first in bytes 16 to 19, so this turns 7 into 65543.
    cases[3].bytes[17] ^= 0x01;               // IHDR width, CRC now wrong
    {
        // 100000 x 100000 with a correct CRC: refused before any allocation.
        auto& h = cases[4].bytes;
        // 0x000186A0 is 100000, once for the width and once for the height.
        const unsigned char dim[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
        std::memcpy(&h[16], dim, 8);
        // A chunk's CRC covers its type and data but not its length: 4 + 13 bytes from offset 12.
        // It is stored high byte first at 29. Without the new CRC the file would be refused for
        // its checksum, and the size check would not be reached.
        const uLong crc = crc32(0, &h[12], 17);
        for (int i = 0; i < 4; ++i) h[29 + i] = (crc >> (24 - 8 * i)) & 0xFF;
    }
    for (const Case& k : cases) {
        writeAll(dir.file("bad.png"), k.bytes);
        expectInvalidGraphic(dir.file("bad.png"), k.name);
    }
}

// A file that is not there is told apart from a damaged one by its exception type and by a message
// that ends in the path.
TEST(LoadPNG, MissingFileRaisesOpenError) {
    TempDir dir;
    const std::string path = dir.file("absent.png");
    try {
        LoadPNG(path);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Impossible d'ouvrir le fichier " + path);
    }
}

// ---------------------------------------------------------------- PNG writing

TEST(SavePNG, RoundTripKeepsEveryPixel) {
    TBitmap b(50, 30, kBg);
    TCanvas c(&b);
    c.Pen.Color = clYellow;
    c.Brush.Color = RGBColor(1, 2, 3);
    c.Rectangle(3, 4, 40, 25);
    c.Font.Color = RGBColor(250, 9, 128);
    c.TextOut(5, 6, "Abc");
    // Row 29 lies below the rectangle, and its three channels run differently, so a swapped
    // channel or shifted pixel shows. The largest values, 49 * 5 = 245 and 255, still fit a byte.
    for (int x = 0; x < 50; ++x) b.SetPixel(x, 29, RGBColor(x * 5, 255 - x, x));
    TempDir dir;
    SavePNG(b, dir.file("r.png"));
    EXPECT_TRUE(LoadPNG(dir.file("r.png")) == b);
}

TEST(SavePNG, EightBitRGBFilterSubLevelSevenNotInterlaced) {
    TempDir dir;
    TBitmap b(9, 4, kBg);
    SavePNG(b, dir.file("f.png"));
    const auto bytes = readAll(dir.file("f.png"));
    // IHDR: width, height, depth 8, colour type 2, interlace 0.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    // Width and height are stored high byte first, so 19 and 23 are their low bytes.
    EXPECT_EQ(bytes[19], 9);
    EXPECT_EQ(bytes[23], 4);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);
    EXPECT_EQ(bytes[28], 0);
    // The first chunk after IHDR here is IDAT; inflate it and read the filter bytes.
    ASSERT_EQ(std::string(bytes.begin() + 37, bytes.begin() + 41), "IDAT");
    // The signature and IHDR fill 8 + 25 = 33 bytes. The next chunk then has its length at 33, its
    // type at 37 and its data from 41.
    const uLong len = (uLong(bytes[33]) << 24) | (bytes[34] << 16) | (bytes[35] << 8) | bytes[36];
    // The top two bits of the second zlib byte give the level class. zlib writes 2 for level 6 and
    // 3 for levels 7 to 9, so this rules out the default but cannot tell 7 from 9.
    EXPECT_EQ(bytes[42] >> 6, 3) << "zlib level flag of level 7";
    // A row is one filter byte and 9 * 3 colour bytes, 28 in all, so four rows make 112 and row y
    // begins at 28 * y.
    std::vector<unsigned char> raw(4 * (1 + 9 * 3));
    uLongf rawLen = raw.size();
    // Succeeds only if this one chunk holds the whole compressed stream; image data split over
    // several IDAT chunks would fail here.
    ASSERT_EQ(uncompress(raw.data(), &rawLen, &bytes[41], len), Z_OK);
    ASSERT_EQ(rawLen, raw.size());
    for (int y = 0; y < 4; ++y) EXPECT_EQ(raw[y * 28], PNG_FILTER_VALUE_SUB) << "row " << y;
}

TEST(SavePNG, FailuresRaiseAndLeaveTheOldFileWhole) {
    TempDir dir;
    const std::string missing = dir.file("nofolder/x.png");
    try {
        // The folder does not exist, so this fails on the path, with a different exception type
        // from the encoder failures below.
        SavePNG(TBitmap(2, 2), missing);
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Chemin d'acc\xE8s introuvable");
    }
    // An encoder failure (no pixels) after the old file was written.
    const std::string path = dir.file("old.png");
    SavePNG(TBitmap(3, 3, clRed), path);
    const auto before = readAll(path);
    EXPECT_THROW(SavePNG(TBitmap(), path), EInvalidGraphic);
    EXPECT_THROW(SaveJPEG(TBitmap(), path), EInvalidGraphic);
    // Both encoders were given the path of an existing file; after their failures it must hold the
    // same bytes and be alone in the folder.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old.png"}) << "temporary file left behind";
    EXPECT_THROW(SaveJPEG(TBitmap(2, 2), missing), EInOutError);
    EXPECT_THROW(SaveBMP(TBitmap(2, 2), missing), EInOutError);
}

// ---------------------------------------------------------------- JPEG and BMP

struct JpegErr {
    // Must remain the first member: the error handler gets a pointer to mgr and casts it to
    // JpegErr to reach jump.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

TEST(SaveJPEG, BaselineColourFileOfThePreviewSize) {
    TBitmap b(700, 220, clWhite);
    TCanvas c(&b);
    c.Pen.Color = clRed;
    c.Brush.Color = clRed;
    c.Rectangle(0, 0, 100, 100);
    TempDir dir;
    const std::string path = dir.file("p.jpg");
    SaveJPEG(b, path);
    const auto bytes = readAll(path);
    ASSERT_GT(bytes.size(), 4u);
    // SOF0 (baseline) and no progressive frame marker.
    bool sof0 = false, sof2 = false;
    // In the coded image data a 0xFF byte is followed by a stuffed 0x00, so pixel data cannot pass
    // for one of these markers.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        sof0 |= bytes[i] == 0xFF && bytes[i + 1] == 0xC0;
        sof2 |= bytes[i] == 0xFF && bytes[i + 1] == 0xC2;
    }
    EXPECT_TRUE(sof0);
    EXPECT_FALSE(sof2);

    FILE* fp = fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    jpeg_decompress_struct d;
    std::memset(&d, 0, sizeof d);
    JpegErr err;
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // an error through it.
    d.err = jpeg_std_error(&err.mgr);
    // libjpeg's own error_exit ends the process, and a replacement must not return either. The
    // jump goes to the setjmp below, which turns an unreadable file into a plain test failure.
    err.mgr.error_exit = [](j_common_ptr ci) { longjmp(reinterpret_cast<JpegErr*>(ci->err)->jump, 1); };
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        fclose(fp);
        FAIL() << "libjpeg cannot read the file";
    }
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, fp);
    jpeg_read_header(&d, TRUE);
    EXPECT_EQ(d.image_width, 700u);
    EXPECT_EQ(d.image_height, 220u);
    EXPECT_EQ(d.num_components, 3);
    EXPECT_FALSE(jpeg_has_multiple_scans(&d));
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    std::vector<unsigned char> row(700 * 3);
    JSAMPROW rows[1] = {row.data()};
    // Each call overwrites the same buffer, so after rows 0 to 50 it holds row 50.
    for (int y = 0; y <= 50; ++y) jpeg_read_scanlines(&d, rows, 1);
    // Rows 51 to 219 are unread, and jpeg_finish_decompress would treat that as an error; abort
    // allows stopping early.
    jpeg_abort_decompress(&d);
    jpeg_destroy_decompress(&d);
    fclose(fp);
    // Row 50: red square, then white; channels in R, G, B order.
    EXPECT_GT(row[50 * 3], 240);
    // JPEG is lossy, so the channels are compared with a margin. Column 50 is well inside the red
    // square and column 400 well inside the white, away from the blurred edge at 100.
    EXPECT_LT(row[50 * 3 + 1], 15);
    EXPECT_LT(row[50 * 3 + 2], 15);
    EXPECT_GT(row[400 * 3 + 1], 240);
}

TEST(SaveBMP, HeaderAndBottomUpPaddedRows) {
    TBitmap b(3, 2, clWhite);
    b.SetPixel(0, 0, RGBColor(1, 2, 3));     // top left: last row in the file
    b.SetPixel(2, 1, RGBColor(10, 20, 30));  // bottom right: first row
    TempDir dir;
    SaveBMP(b, dir.file("t.bmp"));
    const auto f = readAll(dir.file("t.bmp"));
    // The file stores numbers low byte first. The highest byte is made unsigned before the shift,
    // as a value of 128 or more would not fit a signed int.
    auto u32 = [&](int o) { return f[o] | f[o + 1] << 8 | f[o + 2] << 16 | uint32_t(f[o + 3]) << 24; };
    auto u16 = [&](int o) { return f[o] | f[o + 1] << 8; };
    // The two headers take 14 + 40 = 54 bytes. A row of 3 * 3 = 9 bytes is padded to a multiple of
    // 4, so 12, which gives 24 for both rows and 78 for the file.
    ASSERT_EQ(f.size(), 54u + 2 * 12);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(u32(2), 78u);
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    // A positive height in a BMP header means that the rows are stored from the bottom up, as the
    // pixel bytes compared below are.
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(u16(26), 1);
    EXPECT_EQ(u16(28), 24);
    EXPECT_EQ(u32(30), 0u);  // BI_RGB
    EXPECT_EQ(u32(34), 24u);
    const std::vector<unsigned char> pixels(f.begin() + 54, f.end());
    const std::vector<unsigned char> want = {
        255, 255, 255, 255, 255, 255, 30, 20, 10, 0, 0, 0,  // bottom row, B G R, 3 bytes padding
        3,   2,   1,   255, 255, 255, 255, 255, 255, 0, 0, 0};
    EXPECT_EQ(pixels, want);
}

}  // namespace
