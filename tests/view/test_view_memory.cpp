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
#include "tests/marks/png_files.h"
#include "tests/support/big_inputs.h"
#include "tests/support/harness.h"
#include "tests/support/qtapp.h"

// A small file claiming 20000 x 5000 pixels as the placeholder: start-up
// loads it into the HROFFT picture, which the window then shows.
TEST(ViewMemory, AHugePlaceholderIsShownWithoutASecondFullCopy) {
    EnsureQtApp();
    Harness h;
    const int w = 20000, hgt = 5000;
    std::vector<unsigned char> row(size_t(w) * 3);
    for (size_t i = 0; i < row.size(); i += 3) row[i] = 0x20, row[i + 1] = 0x40, row[i + 2] = 0x60;
    ASSERT_TRUE(WritePngRows(h.Path("no_file.png"), w, hgt, 8, PNG_COLOR_TYPE_RGB, {}, 0, 1, [&](int) { return row.data(); }));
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
