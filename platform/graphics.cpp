// Bitmap storage and the canvas's own pixel code (rectangles, lines, pixels).
// Text is in textraster.cpp, image files in imageio.cpp.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>

TBitmap::TBitmap(int width, int height, TColor fill) { SetSize(width, height, fill); }

TBitmap TBitmap::Uninitialized(int width, int height) {
    TBitmap b;
    b.w_ = std::max(width, 0);
    b.h_ = std::max(height, 0);
    b.px_.resize(size_t(b.w_) * size_t(b.h_));
    return b;
}

void TBitmap::SetSize(int width, int height, TColor fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == w_ && height == h_) return;
    std::vector<TColor, DefaultInitAllocator<TColor>> px(size_t(width) * size_t(height), fill & 0xFFFFFF);
    const int keepW = std::min(width, w_), keepH = std::min(height, h_);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(px_.data() + size_t(y) * size_t(w_), keepW, px.data() + size_t(y) * size_t(width));
    px_ = std::move(px);
    w_ = width;
    h_ = height;
}

namespace {

// Fills columns l..r-1 and rows t..b-1, clipped to the bitmap.
void fillClipped(TBitmap* bmp, int l, int t, int r, int b, TColor c) {
    if (!bmp) return;
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, bmp->Width());
    b = std::min(b, bmp->Height());
    if (r <= l || b <= t) return;
    c &= 0xFFFFFF;
    for (int y = t; y < b; ++y) std::fill(bmp->ScanLine(y) + l, bmp->ScanLine(y) + r, c);
}

}  // namespace

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (right > left && bottom > top) {
        // Interior first, then the four outline strips; a rectangle 1 or 2
        // pixels wide or high has no interior and is all outline.
        fillClipped(bmp_, left + 1, top + 1, right - 1, bottom - 1, Brush.Color);
        fillClipped(bmp_, left, top, right, top + 1, Pen.Color);
        fillClipped(bmp_, left, bottom - 1, right, bottom, Pen.Color);
        fillClipped(bmp_, left, top, left + 1, bottom, Pen.Color);
        fillClipped(bmp_, right - 1, top, right, bottom, Pen.Color);
    }
    changed();
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    fillClipped(bmp_, left, top, right, bottom, Brush.Color);
    changed();
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
    changed();
}

void TCanvas::LineTo(int x, int y) {
    const int x0 = penX_, y0 = penY_;
    if (bmp_) {
        if (y == y0) {
            // Horizontal and vertical lines are the common case: straight fills.
            if (x > x0) fillClipped(bmp_, x0, y0, x, y0 + 1, Pen.Color);
            else if (x < x0) fillClipped(bmp_, x + 1, y0, x0 + 1, y0 + 1, Pen.Color);
        } else if (x == x0) {
            if (y > y0) fillClipped(bmp_, x0, y0, x0 + 1, y, Pen.Color);
            else fillClipped(bmp_, x0, y + 1, x0 + 1, y0 + 1, Pen.Color);
        } else {
            // Bresenham from the start point; the end point is not drawn.
            const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
            const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
            int err = dx + dy, cx = x0, cy = y0;
            while (cx != x || cy != y) {
                bmp_->SetPixel(cx, cy, Pen.Color);
                const int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    cx += sx;
                }
                if (e2 <= dx) {
                    err += dx;
                    cy += sy;
                }
            }
        }
    }
    penX_ = x;
    penY_ = y;
    changed();
}

TColor TCanvas::Pixel(int x, int y) const { return bmp_ ? bmp_->Pixel(x, y) : clInvalidPixel; }

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (bmp_) bmp_->SetPixel(x, y, c);
    changed();
}
