#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics.h"

namespace {

// The peak resident size of this process since the last reset, in bytes.
long long peakBytes() {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

bool resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    return bool(f.flush());
}

// 20000 x 5000 black RGB pixels compress to about 300 KB.
bool writeHugePng(const std::string& path, int w, int h) {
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
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(w) * 3, 0);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(fp) == 0;
}

}  // namespace

// A small file claiming a size within the reader's cap decodes into the one
// bitmap: the peak stays near one decoded image, not two.
TEST(LoadPNGMemory, HugeImageDecodesIntoOneBitmap) {
    char tmpl[] = "/tmp/pngpeak-XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    const std::string path = (dir / "huge.png").string();
    const int w = 20000, h = 5000;
    ASSERT_TRUE(writeHugePng(path, w, h));
    EXPECT_LT(std::filesystem::file_size(path), 1'000'000u);
    if (!resetPeak()) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    }
    const long long before = peakBytes();
    long long after = 0;
    {
        const TBitmap b = LoadPNG(path);
        ASSERT_EQ(b.Width(), w);
        EXPECT_EQ(b.Pixel(w - 1, h - 1), clBlack);
        after = peakBytes();
    }
    std::filesystem::remove_all(dir);
    const long long image = 4LL * w * h;  // one TColor per pixel
    RecordProperty("peak_mb", int((after - before) >> 20));
    EXPECT_GT(after - before, image * 9 / 10);
    EXPECT_LT(after - before, image * 11 / 10) << "peak " << ((after - before) >> 20) << " MB";
}
