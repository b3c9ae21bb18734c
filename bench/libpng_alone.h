// libpng alone, the floor the program's reader is measured against.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

// A file to 8-bit RGB rows in buffers reused from call to call.
inline bool DecodeWithLibpng(const std::string& path, std::vector<unsigned char>& buf, std::vector<png_bytep>& rows) {
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    png_read_update_info(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const size_t rb = png_get_rowbytes(png, info);
    if (buf.size() < rb * h) buf.resize(rb * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = buf.data() + rb * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(fp);
    return true;
}
