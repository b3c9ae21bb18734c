// Bitmaps and canvas drawing with the platform's pixel rules, exact to the pixel.
// Colours are TColor values $00BBGGRR (red in the low byte).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clBtnFace = 0xF0F0F0;
// The desktop colour of the system palette (Windows' classic teal desktop).
constexpr TColor clBackground = 0x808000;
// What the pixel query returns outside the bitmap.
constexpr TColor clInvalidPixel = 0xFFFFFFFF;

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// Leaves trivial elements uninitialised when constructed without a value, so
// storage about to be overwritten whole is neither filled nor touched first.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() noexcept = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// Pixels in memory, one TColor per pixel, rows top first, rows contiguous
// (ScanLine(y + 1) == ScanLine(y) + Width()).
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clWhite);
    // A bitmap of this size whose pixels the caller writes whole before any
    // read (a decoder); the pixels start undefined.
    static TBitmap Uninitialized(int width, int height);
    int Width() const { return w_; }
    int Height() const { return h_; }
    // Resizes; new pixels are fill, kept pixels keep their colour.
    void SetSize(int width, int height, TColor fill = clWhite);
    TColor* ScanLine(int y) { return px_.data() + size_t(y) * size_t(w_); }
    const TColor* ScanLine(int y) const { return px_.data() + size_t(y) * size_t(w_); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    TColor Pixel(int x, int y) const { return Contains(x, y) ? ScanLine(y)[x] & 0xFFFFFF : clInvalidPixel; }
    void SetPixel(int x, int y, TColor c) {
        if (Contains(x, y)) ScanLine(y)[x] = c & 0xFFFFFF;
    }
    bool operator==(const TBitmap& o) const { return w_ == o.w_ && h_ == o.h_ && px_ == o.px_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<TColor, DefaultInitAllocator<TColor>> px_;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};
struct TBrush {
    TColor Color = clWhite;
};
struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 8;  // points; 8 points gives 13-pixel text lines
    TColor Color = clBlack;
    bool Bold = false;
};

// Drawing on one bitmap. Rectangle: outline in the pen colour, interior in the
// brush colour, right and bottom excluded. Lines exclude their end point.
// TextOut draws on an opaque background of the brush colour.
class TCanvas {
public:
    explicit TCanvas(TBitmap* target = nullptr) : bmp_(target) {}
    void SetTarget(TBitmap* target) { bmp_ = target; }
    TBitmap* Target() const { return bmp_; }

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(int left, int top, int right, int bottom);  // brush only
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const std::string& text);  // text in Windows-1252
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);
    TColor Pixel(int x, int y) const;  // the pixel query; clInvalidPixel outside
    void SetPixel(int x, int y, TColor c);

    // Called after each drawing operation (a view repaints from it).
    std::function<void()> OnChange;

    // Where the next LineTo starts (MoveTo, LineTo and TextOut move it).
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

private:
    void changed() {
        if (OnChange) OnChange();
    }
    TBitmap* bmp_;
    int penX_ = 0, penY_ = 0;
};

// Text needs a Qt GUI application for its fonts. Creates one for the process
// when none exists (on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise); the program's own QApplication, made first, is used as it is.
void EnsureGuiApp();

// ---------------------------------------------------------------- image files

// PNG of any colour type and bit depth, decoded to 8-bit R, G, B: a 16-bit
// sample by its high byte, alpha ignored, a gamma entry g mapping each value v
// to 255 * (v / 255) ^ (1 / (2.2 g)), rounded. Raises EFOpenError when the file
// cannot be opened and EInvalidGraphic when its data is corrupt or truncated.
TBitmap LoadPNG(const std::string& path);
// One of the two errors above: the image is not there to read or not whole.
bool IsUnreadableImage(const std::exception& e);
// PNG with filter Sub, compression level 7, not interlaced, 8-bit RGB.
void SavePNG(const TBitmap& bmp, const std::string& path);
// Baseline colour JPEG at the given quality.
void SaveJPEG(const TBitmap& bmp, const std::string& path, int quality = 90);
// 24-bit uncompressed Windows BMP.
void SaveBMP(const TBitmap& bmp, const std::string& path);
