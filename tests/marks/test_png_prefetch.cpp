#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <typeinfo>

#include "echo/png_prefetch.h"
#include "platform/sysutils.h"
#include "tests/marks/png_files.h"
#include "tests/support/temp_folder.h"

namespace {

struct Folder : TempFolder {
    Folder() : TempFolder("prefetch") {}
    std::string file(const std::string& name) const { return Path(name); }
};

// Images that differ from each other in size and pixels.
std::vector<std::string> writeImages(const Folder& f, int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
        TBitmap b(40 + i, 30, RGBColor(i, 2 * i, 3 * i));
        b.SetPixel(i % 40, 7, clYellow);
        paths.push_back(f.file("img" + std::to_string(i) + ".png"));
        EXPECT_TRUE(WritePng(paths.back(), b, {i % 2 ? PngKind::Palette : PngKind::Rgb8}));
    }
    return paths;
}

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return typeid(e).name() + std::string(": ") + e.what();
    }
    return "no error";
}

}  // namespace

TEST(PngPrefetcher, GivesWhatTheReaderGivesInWalkOrder) {
    Folder f;
    std::vector<std::string> paths = writeImages(f, 24);
    // A truncated image and a missing one in the middle of the walk.
    std::filesystem::resize_file(paths[7], 60);
    paths[11] = f.file("gone.png");
    // Larger than what may be held ahead: decoded in its turn all the same.
    TBitmap big(4200, 4000, clBlack);
    big.SetPixel(4199, 3999, clYellow);
    ASSERT_TRUE(WritePng(paths[15], big));

    PngPrefetcher pre(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i == 7 || i == 11) {
            const std::string want = errorOf([&] { LoadPNG(paths[i]); });
            EXPECT_NE(want, "no error");
            EXPECT_EQ(errorOf([&] { pre.Take(paths[i]); }), want) << i;
        } else {
            EXPECT_EQ(pre.Take(paths[i]), LoadPNG(paths[i])) << i;
        }
    }
}

TEST(PngPrefetcher, SkipsGoingBackAndPathsOffTheList) {
    Folder f;
    const std::vector<std::string> paths = writeImages(f, 16);
    const std::string extra = writeImages(f, 17).back();
    PngPrefetcher pre(std::vector<std::string>(paths.begin(), paths.begin() + 15));
    EXPECT_EQ(pre.Take(paths[9]), LoadPNG(paths[9]));    // 0..8 given up
    EXPECT_EQ(pre.Take(paths[3]), LoadPNG(paths[3]));    // behind the walk: decoded here
    EXPECT_EQ(pre.Take(paths[10]), LoadPNG(paths[10]));  // the walk goes on from 9
    EXPECT_EQ(pre.Take(extra), LoadPNG(extra));          // not on the list
    EXPECT_EQ(pre.Take(paths[10]), LoadPNG(paths[10]));  // taken twice: decoded again
    EXPECT_EQ(pre.Take(paths[14]), LoadPNG(paths[14]));
    EXPECT_GE(pre.Window(), 2u);
}

// Destroyed with the workers busy and nothing taken; and many short walks,
// for the thread checker.
TEST(PngPrefetcher, EndsCleanlyWhateverWasTaken) {
    Folder f;
    const std::vector<std::string> paths = writeImages(f, 12);
    { PngPrefetcher untouched(paths); }
    { PngPrefetcher empty({}); }
    for (int round = 0; round < 20; ++round) {
        PngPrefetcher pre(paths);
        for (size_t i = size_t(round % 3); i < paths.size(); i += 1 + size_t(round % 4))
            ASSERT_EQ(pre.Take(paths[i]).Width(), 40 + int(i));
    }
}
