// Image files: PNG read and write (libpng), JPEG write (libjpeg), BMP write.
//
// libpng and libjpeg report errors by longjmp. Each library call sequence
// lives in a plain C-style function below ("zone") that holds no C++ object
// with a destructor, so the jump skips nothing that needs cleaning up; the
// C++ callers turn the zone's result into exceptions.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/graphics.h"
#include "platform/sysutils.h"
#include "platform/replace.h"

namespace {

// A corrupt header must not make us allocate gigabytes.
constexpr png_uint_32 kMaxSide = 20000;
constexpr unsigned long long kMaxPixels = 100000000ULL;

constexpr char kNoMemory[] = "m\xE9moire insuffisante";

std::string openErrorText(const std::string& path) { return "Impossible d'ouvrir le fichier " + path; }
std::string invalidPngText(const std::string& path, const std::string& detail) {
    return "Le fichier " + path + " n'est pas une image PNG valide (" + detail + ")";
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// ---------------------------------------------------------------- PNG read zone

// Rows are decoded straight into the caller's bitmap: libpng's transforms give
// 8-bit R, G, B and a zero filler byte per pixel, which is a TColor $00BBGGRR
// in memory on a little-endian machine, so no second buffer and no per-pixel
// conversion are needed.
static_assert(std::endian::native == std::endian::little, "TColor rows are decoded as R, G, B, 0 bytes");

struct PngDecode {
    FILE* fp;
    png_uint_32 width, height;
    int hasGamma;
    png_fixed_point gamma;
    int mapped;  // the pixels still need the gamma mapping
    // Called once the size is known: makes the bitmap and returns one pointer
    // per row into its memory, or null when it cannot.
    png_bytep* (*allocate)(void* target, png_uint_32 width, png_uint_32 height);
    void* target;
    char error[256];
};

// libpng's error callback for a zone Z: keeps the reason in the zone's error
// text and jumps back to the zone.
template <class Z>
void pngError(png_structp png, png_const_charp msg) {
    Z* z = static_cast<Z*>(png_get_error_ptr(png));
    snprintf(z->error, sizeof z->error, "%s", msg ? msg : "erreur inconnue");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, size_t n) {
    PngDecode* d = static_cast<PngDecode*>(png_get_io_ptr(png));
    if (fread(out, 1, n, d->fp) != n) png_error(png, "fichier tronqu\xE9");
}

// Decodes after the 8 signature bytes, already read and checked. Returns 1 on
// success; on failure d->error holds libpng's reason and the zone itself holds
// nothing allocated (the target keeps whatever allocate made).
// The gamma entry's mapping of the 8-bit values; returns 0 when it maps every
// value to itself (no entry, or the common 0.45455).
int gammaMap(const PngDecode* d, unsigned char map[256]) {
    int identity = 1;
    for (int v = 0; v < 256; ++v) {
        map[v] = (unsigned char)v;
        if (!d->hasGamma) continue;
        const double g = d->gamma / 100000.0;
        const double m = nearbyint(255.0 * pow(v / 255.0, 1.0 / (2.2 * g)));
        map[v] = (unsigned char)(m < 0 ? 0 : m > 255 ? 255 : m);
        if (map[v] != v) identity = 0;
    }
    return !identity;
}

// Rows of the two kinds HROFFT writes are read by libpng into the tail of the
// bitmap row and widened in place, front to back, to R, G, B, 0 (each pixel
// is read before its wider form overwrites it, and never overtakes what is
// still to be read); the gamma mapping goes into the same pass.
void widenPaletteRow(unsigned char* row, png_uint_32 w, const uint32_t table[256]) {
    const unsigned char* idx = row + size_t(w) * 3;
    uint32_t* out = reinterpret_cast<uint32_t*>(row);
    for (png_uint_32 x = 0; x < w; ++x) {
        const unsigned char v = idx[x];
        out[x] = table[v];
    }
}

void widenRgbRow(unsigned char* row, png_uint_32 w, const unsigned char* map, int mapped) {
    const unsigned char* src = row + w;
    uint32_t* out = reinterpret_cast<uint32_t*>(row);
    if (mapped) {
        for (png_uint_32 x = 0; x < w; ++x, src += 3) {
            const uint32_t r = map[src[0]], g = map[src[1]], b = map[src[2]];
            out[x] = r | (g << 8) | (b << 16);
        }
    } else if (w > 0) {
        // Four bytes at a time, the fourth (the next pixel's red) masked off;
        // the last pixel would read past the row and is taken byte by byte.
        png_uint_32 x = 0;
        for (; x + 1 < w; ++x, src += 3) {
            uint32_t v;
            memcpy(&v, src, 4);
            out[x] = v & 0xFFFFFFu;
        }
        out[x] = uint32_t(src[0]) | (uint32_t(src[1]) << 8) | (uint32_t(src[2]) << 16);
    }
}

// Decodes after the 8 signature bytes, already read and checked. Returns 1 on
// success; on failure d->error holds libpng's reason and the zone itself holds
// nothing allocated (the target keeps whatever allocate made).
int decodePng(PngDecode* d) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d, pngError<PngDecode>, pngWarning);
    if (!png) {
        snprintf(d->error, sizeof d->error, "%s", kNoMemory);
        return 0;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        snprintf(d->error, sizeof d->error, "%s", kNoMemory);
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, d, pngRead);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, ctype = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &ctype, &interlace, nullptr, nullptr);
    if ((unsigned long long)w * h > kMaxPixels) png_error(png, "image trop grande");
    png_fixed_point g = 0;
    if (png_get_gAMA_fixed(png, info, &g) && g > 0) {
        d->hasGamma = 1;
        d->gamma = g;
    }
    unsigned char map[256];
    d->mapped = gammaMap(d, map);

    // Palette and 8-bit RGB rows, not interlaced: widened by us (above).
    // Everything else through libpng's transforms to 8-bit R, G, B plus
    // filler: a 16-bit sample by its high byte, grey copied to all three,
    // alpha (also a palette's tRNS) dropped; a grey image's tRNS is not
    // turned into alpha at all.
    enum { General, Palette, Rgb } kind = General;
    if (interlace == PNG_INTERLACE_NONE && ctype == PNG_COLOR_TYPE_PALETTE) kind = Palette;
    if (interlace == PNG_INTERLACE_NONE && ctype == PNG_COLOR_TYPE_RGB && depth == 8) kind = Rgb;
    size_t want = size_t(w) * 4;
    if (kind == Palette) {
        if (depth < 8) png_set_packing(png);
        want = w;
    } else if (kind == Rgb) {
        want = size_t(w) * 3;
    } else {
        if (ctype == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if ((ctype & PNG_COLOR_MASK_COLOR) == 0) {
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        if ((ctype & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_strip_alpha(png);
        png_set_strip_16(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
    }
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_rowbytes(png, info) != want)
        png_error(png, "format de pixels inattendu");

    // Indices past the palette's end read as black.
    uint32_t table[256];
    if (kind == Palette) {
        png_colorp pal = nullptr;
        int n = 0;
        if (!png_get_PLTE(png, info, &pal, &n)) n = 0;
        for (int i = 0; i < 256; ++i)
            table[i] = i < n ? uint32_t(map[pal[i].red]) | (uint32_t(map[pal[i].green]) << 8) |
                                   (uint32_t(map[pal[i].blue]) << 16)
                             : 0;
    }

    d->width = w;
    d->height = h;
    png_bytep* rows = d->allocate(d->target, w, h);
    if (!rows) png_error(png, kNoMemory);
    if (kind == General) {
        png_read_image(png, rows);
    } else {
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, rows[y] + (kind == Palette ? size_t(w) * 3 : size_t(w)), nullptr);
            if (kind == Palette) widenPaletteRow(rows[y], w, table);
            else widenRgbRow(rows[y], w, map, d->mapped);
        }
        d->mapped = 0;  // done in the widening
    }
    png_read_end(png, nullptr);

    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

// The decoder's target: the bitmap and its row pointers.
struct PngTarget {
    TBitmap bmp;
    std::vector<png_bytep> rows;
};

png_bytep* allocateTarget(void* target, png_uint_32 w, png_uint_32 h) noexcept {
    PngTarget* t = static_cast<PngTarget*>(target);
    try {
        t->bmp = TBitmap::Uninitialized(int(w), int(h));
        t->rows.resize(h);
    } catch (...) {
        return nullptr;
    }
    for (png_uint_32 y = 0; y < h; ++y) t->rows[y] = reinterpret_cast<png_bytep>(t->bmp.ScanLine(int(y)));
    return t->rows.data();
}

// ---------------------------------------------------------------- PNG write zone

struct PngEncode {
    FILE* fp;
    const TBitmap* bmp;
    unsigned char* row;  // 3 * width bytes, owned by the caller
    char error[256];
};

// One bitmap row as the encoders take it: R, G, B bytes.
void rgbRow(const TColor* src, int w, unsigned char* row) {
    for (int x = 0; x < w; ++x) {
        row[3 * x] = GetRValue(src[x]);
        row[3 * x + 1] = GetGValue(src[x]);
        row[3 * x + 2] = GetBValue(src[x]);
    }
}

int encodePng(PngEncode* e) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, e, pngError<PngEncode>, pngWarning);
    if (!png) {
        snprintf(e->error, sizeof e->error, "%s", kNoMemory);
        return 0;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        snprintf(e->error, sizeof e->error, "%s", kNoMemory);
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    const int w = e->bmp->Width(), h = e->bmp->Height();
    png_init_io(png, e->fp);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 7);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        rgbRow(e->bmp->ScanLine(y), w, e->row);
        png_write_row(png, e->row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}

// ---------------------------------------------------------------- JPEG write zone

struct JpegError {
    jpeg_error_mgr mgr;  // first, so that the library's pointer is ours
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    longjmp(err->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {}

struct JpegEncode {
    FILE* fp;
    const TBitmap* bmp;
    int quality;
    unsigned char* row;  // 3 * width bytes, owned by the caller
    char error[JMSG_LENGTH_MAX];
};

int encodeJpeg(JpegEncode* e) {
    jpeg_compress_struct cinfo;
    JpegError err;
    memset(&cinfo, 0, sizeof cinfo);
    memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = jpegOutputMessage;
    if (setjmp(err.jump)) {
        snprintf(e->error, sizeof e->error, "%s", err.text);
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, e->fp);
    const int w = e->bmp->Width(), h = e->bmp->Height();
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, e->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        rgbRow(e->bmp->ScanLine(int(cinfo.next_scanline)), w, e->row);
        JSAMPROW rows[1] = {e->row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 1;
}

// ---------------------------------------------------------------- writing whole files

// Replaces the file whole through FileReplace, as every rewritten file is.
// encode returns false with a reason when the data cannot be encoded; a
// failed write during the encoding is raised as the file error it was.
template <class Encode>
void writeReplacing(const std::string& path, Encode&& encode) {
    FileReplace out(path);
    std::string reason;
    if (!encode(out.File(), reason)) {
        out.CheckWrites();
        throw EInvalidGraphic("Impossible d'enregistrer l'image " + path + " (" + reason + ")");
    }
    out.Commit();
}

void put16(unsigned char* p, unsigned v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}
void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

// ---------------------------------------------------------------- public

bool IsUnreadableImage(const std::exception& e) {
    return dynamic_cast<const EInvalidGraphic*>(&e) || dynamic_cast<const EFOpenError*>(&e);
}

TBitmap LoadPNG(const std::string& path) {
    FilePtr fp(fopen(SysPath(path).c_str(), "rb"));
    if (!fp) throw EFOpenError(openErrorText(path));
    unsigned char sig[8];
    const size_t got = fread(sig, 1, sizeof sig, fp.get());
    if (got == 0 && ferror(fp.get())) throw EFOpenError(openErrorText(path));  // a folder, say
    if (got < sizeof sig || png_sig_cmp(sig, 0, sizeof sig) != 0)
        throw EInvalidGraphic(invalidPngText(path, "signature PNG absente"));

    PngDecode d;
    memset(&d, 0, sizeof d);
    d.fp = fp.get();
    PngTarget target;
    d.allocate = allocateTarget;
    d.target = &target;
    if (!decodePng(&d)) throw EInvalidGraphic(invalidPngText(path, d.error));
    TBitmap& bmp = target.bmp;

    // The general path leaves the gamma mapping to one pass here.
    if (d.mapped) {
        unsigned char map[256];
        gammaMap(&d, map);
        unsigned char* p = reinterpret_cast<unsigned char*>(bmp.ScanLine(0));
        unsigned char* const e = p + size_t(bmp.Width()) * size_t(bmp.Height()) * 4;
        for (; p != e; p += 4) {
            p[0] = map[p[0]];
            p[1] = map[p[1]];
            p[2] = map[p[2]];
        }
    }
    return std::move(target.bmp);
}

void SavePNG(const TBitmap& bmp, const std::string& path) {
    writeReplacing(path, [&](FILE* fp, std::string& reason) {
        std::vector<unsigned char> row(size_t(bmp.Width()) * 3 + 1);
        PngEncode e;
        memset(&e, 0, sizeof e);
        e.fp = fp;
        e.bmp = &bmp;
        e.row = row.data();
        if (encodePng(&e)) return true;
        reason = e.error;
        return false;
    });
}

void SaveJPEG(const TBitmap& bmp, const std::string& path, int quality) {
    writeReplacing(path, [&](FILE* fp, std::string& reason) {
        std::vector<unsigned char> row(size_t(bmp.Width()) * 3 + 1);
        JpegEncode e;
        memset(&e, 0, sizeof e);
        e.fp = fp;
        e.bmp = &bmp;
        e.quality = quality;
        e.row = row.data();
        if (encodeJpeg(&e)) return true;
        reason = e.error;
        return false;
    });
}

void SaveBMP(const TBitmap& bmp, const std::string& path) {
    writeReplacing(path, [&](FILE* fp, std::string&) {
        const int w = bmp.Width(), h = bmp.Height();
        const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
        const uint32_t imageSize = stride * uint32_t(h);
        unsigned char hdr[54] = {};
        // BITMAPFILEHEADER
        hdr[0] = 'B';
        hdr[1] = 'M';
        put32(hdr + 2, 54 + imageSize);
        put32(hdr + 10, 54);
        // BITMAPINFOHEADER: positive height = rows bottom-up, BI_RGB
        put32(hdr + 14, 40);
        put32(hdr + 18, uint32_t(w));
        put32(hdr + 22, uint32_t(h));
        put16(hdr + 26, 1);
        put16(hdr + 28, 24);
        put32(hdr + 34, imageSize);
        fwrite(hdr, 1, sizeof hdr, fp);
        std::vector<unsigned char> row(stride, 0);
        for (int y = h - 1; y >= 0; --y) {
            const TColor* src = bmp.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = GetBValue(src[x]);
                row[3 * x + 1] = GetGValue(src[x]);
                row[3 * x + 2] = GetRValue(src[x]);
            }
            if (fwrite(row.data(), 1, stride, fp) != stride) break;
        }
        return true;  // write errors are seen through ferror
    });
}
