// Writes test bitmaps as PNG files of several kinds with libpng itself, so the
// reader is checked against files it did not write.
#pragma once

#include <png.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics.h"

enum class PngKind {
    Rgb8,
    Rgba16,   // each sample v as 257 * v, alpha 0 (transparent)
    Palette,  // 8-bit palette of the bitmap's colours (at most 256)
    Grey8,    // the red value of each pixel
};

struct PngOptions {
    PngKind kind = PngKind::Rgb8;
    int gamma = 0;  // stored gAMA value (g * 100000); 0: no gAMA chunk
    // For Rgba16: the 16-bit samples of a pixel, when set, in place of 257 * v.
    std::map<TColor, std::array<uint16_t, 3>> wide;
};

// A w x h PNG of the given bit depth and colour type, row y from row(y).
// Rows are asked for one at a time, so a huge image need not be held whole.
// gamma: the gAMA value (0: none); level: the zlib level (-1: libpng's).
inline bool WritePngRows(const std::string& path, int w, int h, int depth, int type,
                         const std::vector<png_color>& palette, int gamma, int level,
                         const std::function<const unsigned char*(int)>& row) {
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    if (level >= 0) png_set_compression_level(png, level);
    png_set_IHDR(png, info, w, h, depth, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (gamma) png_set_gAMA_fixed(png, info, gamma);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(fp) == 0;
}

inline bool WritePng(const std::string& path, const TBitmap& b, const PngOptions& o = {}) {
    const int w = b.Width(), h = b.Height();
    int type = PNG_COLOR_TYPE_RGB, depth = 8, bytes = 3;
    if (o.kind == PngKind::Rgba16) type = PNG_COLOR_TYPE_RGBA, depth = 16, bytes = 8;
    if (o.kind == PngKind::Palette) type = PNG_COLOR_TYPE_PALETTE, bytes = 1;
    if (o.kind == PngKind::Grey8) type = PNG_COLOR_TYPE_GRAY, bytes = 1;

    std::vector<png_color> palette;
    std::map<TColor, int> index;
    std::vector<unsigned char> data(size_t(w) * size_t(h) * size_t(bytes));
    unsigned char* p = data.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = b.Pixel(x, y);
            const int r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
            switch (o.kind) {
            case PngKind::Rgb8:
                *p++ = r, *p++ = g, *p++ = bl;
                break;
            case PngKind::Rgba16: {
                std::array<uint16_t, 3> s{uint16_t(257 * r), uint16_t(257 * g), uint16_t(257 * bl)};
                if (auto it = o.wide.find(c); it != o.wide.end()) s = it->second;
                for (uint16_t v : s) *p++ = v >> 8, *p++ = v & 0xFF;
                *p++ = 0, *p++ = 0;
                break;
            }
            case PngKind::Palette: {
                auto [it, fresh] = index.emplace(c, int(palette.size()));
                if (fresh) palette.push_back(png_color{png_byte(r), png_byte(g), png_byte(bl)});
                *p++ = (unsigned char)it->second;
                break;
            }
            case PngKind::Grey8:
                *p++ = r;
                break;
            }
        }
    if (palette.size() > 256) return false;

    return WritePngRows(path, w, h, depth, type, palette, o.gamma, -1,
                        [&](int y) { return data.data() + size_t(y) * size_t(w) * size_t(bytes); });
}
