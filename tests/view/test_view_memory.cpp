// The real window over a huge picture: the view shows it through the
// bitmap's own pixels, so the program holds one decoded image, not two.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "qt/view.h"
#include "tests/support/big_inputs.h"
#include "tests/support/harness.h"
#include "tests/support/qtapp.h"

namespace {

// A w x h PNG whose rows are all row (unfiltered, quick to compress: a
// 20000 x 5000 picture of one colour takes about 1.3 MB).
bool writeRepeatedRows(const std::string& path, int w, int h, const std::vector<unsigned char>& row) {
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
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(fp) == 0;
}

}  // namespace

// A small file claiming 20000 x 5000 pixels as the placeholder: start-up
// loads it into the HROFFT picture, which the window then shows.
TEST(ViewMemory, AHugePlaceholderIsShownWithoutASecondFullCopy) {
    EnsureQtApp();
    Harness h;
    const int w = 20000, hgt = 5000;
    std::vector<unsigned char> row(size_t(w) * 3);
    for (size_t i = 0; i < row.size(); i += 3) row[i] = 0x20, row[i + 1] = 0x40, row[i + 2] = 0x60;
    ASSERT_TRUE(writeRepeatedRows(h.Path("no_file.png"), w, hgt, row));
    EXPECT_LT(std::filesystem::file_size(h.Path("no_file.png")), 2'000'000u);

    QtView view;
    SetControlObserver(&view);
    if (!ResetPeak()) GTEST_SKIP() << "the peak resident size cannot be reset here";
    const long long before = PeakBytes();

    TPagesDlg& d = h.StartShown();
    PumpView(view);
    auto* tabs = WidgetOf<QTabWidget>(view, d.Page_control);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(view.WidgetFor(d.HROFFT_tab));
    PumpView(view);
    const QImage window = view.MainWindow()->grab().toImage();  // paints the page with its picture
    auto* img = WidgetOf<QLabel>(view, d.Image1);
    ASSERT_NE(img, nullptr);
    const long long after = PeakBytes();

    // What is shown: the picture's top-left, at the control's size.
    const QImage shown = img->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(630, 400));
    EXPECT_EQ(shown.pixelColor(629, 399), QColor(0x20, 0x40, 0x60));
    const QPoint corner = img->mapTo(view.MainWindow(), QPoint(629, 399));
    EXPECT_EQ(window.pixelColor(corner), QColor(0x20, 0x40, 0x60));

    const long long image = 4LL * w * hgt;  // one TColor per pixel
    RecordProperty("peak_mb", int((after - before) >> 20));
    EXPECT_LT(after - before, image * 5 / 4) << "peak " << ((after - before) >> 20) << " MB";
}
