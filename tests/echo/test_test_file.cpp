/*
 * Drives the two buttons that scan a single picture for trial: onefilehrofft asks for a file,
 * reload takes the name in Edit_f. Both load the picture, scan it with the current tuning and show
 * it with its marks; a ticked box also saves a marked copy. The expected picture comes from
 * calling the scan and drawing functions directly. After each run the tests check that no day file
 * was written and that cursor and progress bar are back at rest.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "echo/column_scan.h"
#include "tests/echo/pictures.h"
#include "tests/support/harness.h"

namespace {

// h has to stay declared before d, because members are initialised in that order and d comes from
// h.Start().
struct Page {
    Harness h;
    TPagesDlg& d;
    Page() : d(h.Start()) {
        h.state.analysis.echo_height = 12;
        h.state.analysis.threshold_factor = 2.8;
    }
    // Returns the full path, ready for pick() or Edit_f.
    std::string picture(const std::string& name, const TBitmap& b) {
        std::string p = h.Path("hrofft/" + name);
        SavePNG(b, p);
        return p;
    }
    // The answer is queued before the click, since the open dialog takes it during the click. An
    // empty queue stands for Cancel.
    void pick(const std::string& path) {
        h.dialogs.files.push_back(path);
        d.onefilehrofft->UserClick();
    }
    // Nothing of the scan is stored, and the page is not left busy.
    void expectIdle() {
        EXPECT_EQ(d.processbar->Position(), 0);
        EXPECT_EQ(Screen().Cursor(), crDefault);
        EXPECT_EQ(d.S.analysis.png_object, nullptr);
        EXPECT_TRUE(std::filesystem::is_empty(h.Path("data")));
    }
};

// The picture after the scan as the scan core draws it.
TBitmap scanned(TBitmap b, int H, double K) {
    std::vector<double> profile;
    EchoScanResult r = ScanEchoColumns(b, H, K, profile);
    TCanvas c(&b);
    // Band before marks, or the band would cover the ticks. The fixed 400 ties this helper to
    // pictures of that height.
    DrawEchoBand(c, 400);
    DrawEchoMarks(c, r, H, 400);
    return b;
}

// One byte per pixel and 630 bytes per row, dark except for 20 white rows in column 400. The
// function returns void because ASSERT_TRUE needs that.
void saveGreyPng(const std::string& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 630;
    img.height = 400;
    img.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> px(630 * 400, 40);
    for (int y = 200; y < 220; ++y) px[size_t(y) * 630 + 400] = 255;
    ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 630, nullptr));
}

}  // namespace

TEST(TestFile, ScansThePickedPictureAndSavesTheQpCopy) {
    Page p;
    const TBitmap spectrogram = SpectrogramPicture();
    const std::string path = p.picture("ab2612150420.png", spectrogram);
    p.d.CheckBox_fileQP->SetChecked(true);
    TCursor whilePumping = crDefault;
    p.h.loop.Post([&] { whilePumping = Screen().Cursor(); });

    p.pick(path);
    // Stops here if no dialog was opened, so that entry 0 below exists.
    ASSERT_EQ(p.h.dialogs.openRequests.size(), 1u);
    EXPECT_EQ(p.h.dialogs.openRequests[0].InitialDir, p.h.Path("hrofft"));
    EXPECT_EQ(p.h.dialogs.openRequests[0].FileName, "*.PNG");
    EXPECT_EQ(whilePumping, crHourGlass);
    EXPECT_TRUE(p.h.dialogs.messages.empty());
    EXPECT_EQ(p.d.Edit_f->Text(), path);
    EXPECT_EQ(p.h.state.analysis.image_file, path);

    const TBitmap& shown = p.d.Image1->Bitmap();
    EXPECT_TRUE(shown == scanned(spectrogram, 12, 2.8));
    // The trial scan finds echoes but leaves the counts of the real analysis at zero.
    EXPECT_EQ(p.h.state.analysis.image_counts, (std::array<int32_t, 8>{}));
    // The copy gets QP before the extension and holds the picture with its marks, pixel for pixel.
    EXPECT_TRUE(LoadPNG(p.h.Path("hrofft/ab2612150420QP.png")) == shown);
    p.expectIdle();

    SavePNG(shown, ScreenshotDir() + "/hrofft_test_file.png");
}

TEST(TestFile, ReloadScansAFreshCopyWithTheCurrentTuning) {
    Page p;
    const TBitmap spectrogram = SpectrogramPicture();
    p.pick(p.picture("ab2612150420.png", spectrogram));
    p.h.state.analysis.echo_height = 5;
    p.h.state.analysis.threshold_factor = 1.5;
    p.d.reload->UserClick();
    // Computed from the unmarked picture: reload must read the file again, or the marks of the
    // first scan would still show.
    EXPECT_TRUE(p.d.Image1->Bitmap() == scanned(spectrogram, 5, 1.5));
    EXPECT_FALSE(p.h.Exists("hrofft/ab2612150420QP.png"));
    p.expectIdle();

    // A name that is not there: nothing but the bar's reset.
    const TBitmap before = p.d.Image1->Bitmap();
    p.d.Edit_f->SetText(p.h.Path("hrofft/none.png"));
    // A value other than 0 makes the bar's reset visible in expectIdle().
    p.d.processbar->SetPosition(40);
    p.d.reload->UserClick();
    EXPECT_TRUE(p.d.Image1->Bitmap() == before);
    p.expectIdle();
}

TEST(TestFile, CancelAndMissingFileDoNothing) {
    Page p;
    const TBitmap before = p.d.Image1->Bitmap();
    p.d.onefilehrofft->UserClick();  // no pick queued: Cancel
    p.pick(p.h.Path("hrofft/gone.png"));
    EXPECT_TRUE(p.d.Image1->Bitmap() == before);
    EXPECT_TRUE(p.h.dialogs.messages.empty());
    p.expectIdle();
}

TEST(TestFile, BadPictures) {
    Page p;
    SavePNG(SpectrogramPicture(), p.h.Path("hrofft/good.png"));
    const std::string good = p.h.Read("hrofft/good.png");
    // Signature and header are intact but the data ends early, so this fails later in loading than
    // the other two.
    p.h.Write("hrofft/truncated.png", good.substr(0, good.size() / 2));
    p.h.Write("hrofft/corrupt.png", "\x89PNG\r\n\x1a\n" + std::string(200, 'x'));
    p.h.Write("hrofft/text.png", "hello");
    for (const char* name : {"truncated.png", "corrupt.png", "text.png"}) {
        SCOPED_TRACE(name);
        // A failed load must leave the picture shown before in place, whichever step fails.
        const TBitmap before = p.d.Image1->Bitmap();
        p.h.dialogs.messages.clear();
        p.pick(p.h.Path(std::string("hrofft/") + name));
        ASSERT_EQ(p.h.dialogs.messages.size(), 1u);
        EXPECT_FALSE(p.h.dialogs.messages[0].text.empty());
        EXPECT_TRUE(p.d.Image1->Bitmap() == before);
        p.expectIdle();
    }

    // Grey and tiny pictures are scanned like any other.
    saveGreyPng(p.h.Path("hrofft/grey.png"));
    p.h.dialogs.messages.clear();
    p.pick(p.h.Path("hrofft/grey.png"));
    EXPECT_TRUE(p.h.dialogs.messages.empty());
    // With H = 12 the run from row 200 is complete at row 211, so the line covers rows 199..210.
    EXPECT_EQ(p.d.Image1->Bitmap().Pixel(398, 205), clYellow);  // the line beside column 400
    EXPECT_EQ(p.d.Image1->Bitmap().Pixel(400, 380), clYellow);  // its tick
    p.pick(p.picture("one.png", TBitmap(1, 1, clBlack)));
    EXPECT_TRUE(p.h.dialogs.messages.empty());
    // The marks fall outside a 1 x 1 picture and do not enlarge it.
    EXPECT_EQ(p.d.Image1->Bitmap().Width(), 1);
    p.expectIdle();
}
