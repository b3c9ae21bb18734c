// Draws the two placeholder pictures of the HROFFT page with our own canvas:
// make_assets OUTDIR writes OUTDIR/no_file.png and OUTDIR/process.png.
#include <cstdio>
#include <string>

#include "platform/graphics.h"
#include "platform/sysutils.h"

namespace {

constexpr int kWidth = 630, kHeight = 400;  // the size of the picture control
constexpr TColor kBackground = 0x202020;
constexpr TColor kFrame = 0xA0A0A0;
constexpr TColor kText = 0xF0F0F0;

TBitmap placeholder(const std::string& caption) {
    TBitmap bmp(kWidth, kHeight, kBackground);
    TCanvas c(&bmp);
    c.Brush.Color = kBackground;
    c.Pen.Color = kFrame;
    c.Rectangle(10, 10, kWidth - 10, kHeight - 10);
    c.Rectangle(14, 14, kWidth - 14, kHeight - 14);
    c.Font.Size = 36;
    c.Font.Bold = true;
    c.Font.Color = kText;
    c.TextOut((kWidth - c.TextWidth(caption)) / 2, (kHeight - c.TextHeight(caption)) / 2, caption);
    return bmp;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        SavePNG(placeholder("No file"), dir + "/no_file.png");
        SavePNG(placeholder("Processing"), dir + "/process.png");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
