#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics.h"
#include "tests/marks/png_files.h"
#include "tests/support/big_inputs.h"
#include "tests/support/temp_folder.h"

namespace {

// 20000 x 5000 black RGB pixels compress to about 300 KB.
bool writeHugePng(const std::string& path, int w, int h) {
    const std::vector<unsigned char> row(size_t(w) * 3, 0);
    return WritePngRows(path, w, h, 8, PNG_COLOR_TYPE_RGB, {}, 0, 9, [&](int) { return row.data(); });
}

}  // namespace

// A small file claiming a size within the reader's cap decodes into the one
// bitmap: the peak stays near one decoded image, not two.
TEST(LoadPNGMemory, HugeImageDecodesIntoOneBitmap) {
    const TempFolder folder("pngpeak");
    const std::string path = folder.Path("huge.png");
    const int w = 20000, h = 5000;
    ASSERT_TRUE(writeHugePng(path, w, h));
    EXPECT_LT(std::filesystem::file_size(path), 1'000'000u);
    if (!ResetPeak()) {
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    }
    const long long before = PeakBytes();
    long long after = 0;
    {
        const TBitmap b = LoadPNG(path);
        ASSERT_EQ(b.Width(), w);
        EXPECT_EQ(b.Pixel(w - 1, h - 1), clBlack);
        after = PeakBytes();
    }
    const long long image = 4LL * w * h;  // one TColor per pixel
    RecordProperty("peak_mb", int((after - before) >> 20));
    EXPECT_GT(after - before, image * 9 / 10);
    EXPECT_LT(after - before, image * 11 / 10) << "peak " << ((after - before) >> 20) << " MB";
}
