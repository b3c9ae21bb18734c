// The JPEG export of the preview, the chart PNG, and screenshots of both.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/chart/chart_support.h"

namespace fs = std::filesystem;

namespace {

// A decoded picture as rows of red, green and blue bytes without padding. Width and height stay 0
// when decoding failed.
struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    TColor at(int x, int y) const {
        // Coordinates are not checked. In a picture 700 wide, pixel (1, 2) starts at byte (2 * 700
        // + 1) * 3 = 4203.
        const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return RGBColor(p[0], p[1], p[2]);
    }
};

struct JpegError {
    // Must stay the first member: the error handler gets a pointer to this part and casts it to
    // the whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

Decoded decodeJpeg(const std::string& path) {
    Decoded out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    // The library's own handler would end the process. This one jumps back to the setjmp below,
    // since an error_exit handler must not return.
    err.mgr.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    // Zero on the first pass; after a decoding error control arrives here again with 1. A new
    // Decoded is returned because the other may be half filled.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        return Decoded{};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets the default colour space, so this has to come after it and before
    // decompression starts.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    // The library advances output_scanline with each row read, which ends the loop and also picks
    // the place for the next row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out.rgb[size_t(cinfo.output_scanline) * size_t(out.width) * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return out;
}

// Average difference per colour channel, from 0 for equal pictures to 255. If only red is off by 6
// in every pixel, the result is 2. The decoded picture must be at least as large as the bitmap.
double meanDifference(const Decoded& j, const TBitmap& b) {
    double sum = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            TColor c = j.at(x, y), e = b.Pixel(x, y);
            sum += std::abs(GetRValue(c) - GetRValue(e)) + std::abs(GetGValue(c) - GetGValue(e)) +
                   std::abs(GetBValue(c) - GetBValue(e));
        }
    return sum / (3.0 * b.Width() * b.Height());
}

// A month of made-up counts with today's row, as the HROFFT live step leaves it.
void loadSampleMonth(Harness& h, TPagesDlg& d) {
    SetProfile(h.state);
    FillTable(h.state, -1);
    for (int day = 1; day <= 15; ++day)
        for (int hr = 0; hr < 24; ++hr)
            h.state.month.table[size_t(day)][size_t(hr)] = (day == 15 && hr > 10) ? -1 : 5 + (hr * 7 + day * 3) % 40;
    // A single peak, about twice any other count, sets the maximum.
    h.state.month.table[4][6] = 90;
    h.state.month.month_str = "12";
    h.state.month.year_str = "2026";
    h.state.month.day_str = "15";
    h.state.clock.day = 15;
    h.state.clock.month = 12;
    h.state.month.current_month_loaded = 1;
    h.state.month.vesk_file_name = "Dupont_J_122026vesk.TXT";
    h.state.month.jpg_file_name = "Dupont_J_122026.jpg";
    d.ComboBox3->SetText("12");
    d.ComboBox4->SetText("2026");
    d.cherchmax();
    d.tracer();
}

}  // namespace

TEST(Export, JpegAndPngDecodeToTheImageSizes) {
    Harness h;
    TPagesDlg& d = h.Start();
    loadSampleMonth(h, d);
    d.vesk_factoryClick(nullptr);

    Decoded jpg = decodeJpeg(h.Path("img/Dupont_J_122026.jpg"));
    // The sizes are asserted before the pixels are compared, because the comparison reads the
    // decoded data by the bitmap's width and height.
    ASSERT_EQ(jpg.width, 700);
    ASSERT_EQ(jpg.height, 220);
    // JPEG loses detail, so a small average difference is allowed; the PNG below must match
    // exactly.
    EXPECT_LT(meanDifference(jpg, d.ftp_img->Bitmap()), 6.0);
    // The sample month set a bare file name; the export replaces it with the full path.
    EXPECT_EQ(h.state.month.jpg_file_name, h.Path("img/Dupont_J_122026.jpg"));

    TBitmap png = LoadPNG(h.Path("img/Dupont_J_122026.png"));
    EXPECT_EQ(png.Width(), 371);
    EXPECT_EQ(png.Height(), 251);
    EXPECT_EQ(png, d.colorimg->Bitmap());
    EXPECT_FALSE(h.Exists("tempo.bmp"));
}

TEST(Export, DailyJpegOnlyAtMinutes11To58) {
    const struct {
        int minute;
        bool checked, daily;
    } cases[] = {{10, true, false}, {11, true, true}, {58, true, true}, {59, true, false}, {30, false, false}};
    for (const auto& c : cases) {
        Harness h;
        TPagesDlg& d = h.Start();
        h.state.month.month_str = "03";
        h.state.month.year_str = "2026";
        h.state.month.day_str = "07";  // the day being processed, not the clock's
        d.jpgeveryday->SetChecked(c.checked);
        h.loop.SetNow(EncodeDate(2026, 3, 8) + EncodeTime(14, c.minute, 0, 0));
        h.loop.Sleeps.clear();

        d.jpg_autoClick(nullptr);

        EXPECT_TRUE(h.Exists("img/NAME_032026.jpg")) << c.minute;
        EXPECT_EQ(h.Exists("img/NAME_20260307.jpg"), c.daily) << c.minute;
        // The state names the picture written last, which is the daily one when there is one.
        EXPECT_EQ(h.state.month.jpg_file_name, h.Path(c.daily ? "img/NAME_20260307.jpg" : "img/NAME_032026.jpg"))
            << c.minute;
        EXPECT_EQ(h.loop.Sleeps, c.daily ? std::vector<unsigned>{100} : std::vector<unsigned>{}) << c.minute;
        EXPECT_EQ(h.state.clock.minute, c.minute);
        EXPECT_EQ(h.state.clock.day, 8);
        EXPECT_FALSE(h.Exists("tempo.bmp")) << c.minute;
        if (c.daily) EXPECT_EQ(decodeJpeg(h.Path("img/NAME_20260307.jpg")).width, 700);
    }
}

TEST(Export, TempBitmapIsReplacedAndLeftOnlyByAFailedSave) {
    Harness h;
    TPagesDlg& d = h.Start();
    h.Write("tempo.bmp", "old junk");
    d.jpg_autoClick(nullptr);
    EXPECT_FALSE(h.Exists("tempo.bmp"));

    // Without the img folder the JPEG cannot be written: the error reaches the
    // caller and the bitmap written before it stays.
    fs::remove_all(h.Path("img"));
    // A new month with no year set, so the name ends in 04 alone and cannot be confused with a
    // picture written earlier.
    h.state.month.month_str = "04";
    EXPECT_ANY_THROW(d.jpg_autoClick(nullptr));
    const std::string bmp = h.Read("tempo.bmp");
    // 54 bytes of headers and three bytes per pixel. A row of 2100 bytes is already a multiple of
    // four and needs no padding, so the file has 462054 bytes.
    EXPECT_EQ(bmp.size(), 54u + 700u * 220u * 3u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The name is set before the save is tried, so it points to the new picture even though none
    // was written.
    EXPECT_EQ(h.state.month.jpg_file_name, h.Path("img/NAME_04.jpg"));
}

TEST(Export, SaveJpegForTransferRefusesWithoutData) {
    Harness h;
    TPagesDlg& d = h.Start();
    h.state.month.jpg_file_name = h.Path("img/NAME_122026.jpg");
    h.loop.Sleeps.clear();
    d.save_jpg_ftpClick(nullptr);
    EXPECT_EQ(h.dialogs.Texts(), std::vector<std::string>{"Please select Live processing or VESK file to transfer !"});
    EXPECT_EQ(h.dialogs.messages[0].type, mtInformation);
    EXPECT_FALSE(h.Exists("img/NAME_122026.jpg"));
    EXPECT_FALSE(h.Exists("tempo.bmp"));

    d.ftp_no_live->Hide();
    d.save_jpg_ftpClick(nullptr);
    // For the transfer the state keeps only the file name, although the picture itself is written
    // to the img folder.
    EXPECT_EQ(h.state.month.jpg_file_name, "NAME_122026.jpg");
    EXPECT_EQ(decodeJpeg(h.Path("img/NAME_122026.jpg")).height, 220);
    EXPECT_EQ(h.loop.Sleeps, std::vector<unsigned>{100});
    EXPECT_FALSE(h.Exists("tempo.bmp"));

    // A ":" of the observer name is part of the file's name.
    h.state.month.jpg_file_name = h.Path("img/Jo:e_122026.jpg");
    d.save_jpg_ftpClick(nullptr);
    EXPECT_EQ(h.state.month.jpg_file_name, "Jo:e_122026.jpg");
    EXPECT_TRUE(h.Exists("img/Jo:e_122026.jpg"));
}

// Saves both pictures for a look by eye.
TEST(Export, Screenshots) {
    Harness h;
    TPagesDlg& d = h.Start();
    loadSampleMonth(h, d);
    const std::string dir = ScreenshotDir();
    fs::create_directories(dir);
    SavePNG(d.colorimg->Bitmap(), dir + "/colorimg.png");
    SavePNG(d.ftp_img->Bitmap(), dir + "/ftp_img.png");
    EXPECT_TRUE(fs::exists(dir + "/ftp_img.png"));
}
