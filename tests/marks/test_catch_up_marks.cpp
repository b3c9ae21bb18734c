#include <gtest/gtest.h>

#include <algorithm>

#include "tests/hrofft/hrofft_support.h"
#include "tests/marks/png_files.h"

namespace {

constexpr TColor Y = RGBColor(255, 255, 0);

// Marks on the 10, 20 and 30 dB rows (runs of the given lengths from x 100)
// and two bright streaks that the column scan would count.
TBitmap markedPicture(int run10, int run20, int run30) {
    TBitmap b = EchoPicture(2);
    const int runs[] = {run10, run20, run30};
    for (int level = 0; level < 3; ++level)
        for (int x = 100; x < 100 + runs[level]; ++x) b.SetPixel(x, 400 - 10 * (level + 1), Y);
    return b;
}

}  // namespace

// In the original-count mode the catch-up hands the whole month to the mark
// count at its first image, and its own walk ends when the count returns.
TEST(MarkCountCatchUp, FirstImageStartsTheCountOfTheWholeMonth) {
    HrofftStation st;  // 15 December 2026, 10:00 UT
    st.h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", "Y", "[Echo heigt]", "12", "[Threshold]", "28"}));
    st.d.CheckBoxhrofftoriginal->SetChecked(true);
    // The bulletin exists: the catch-up itself starts from today.
    st.h.Write("vesk/NAME_122026vesk.TXT", "old\r\n");
    st.h.Write("data/NAME_dec032026.dat", DayFileText({{6, Counted(8)}}));
    auto write = [&](const std::string& stamp, const TBitmap& b) {
        const std::string p = st.h.Path("hrofft/img/ab" + stamp + ".png");
        EXPECT_TRUE(WritePng(p, b));
        return p;
    };
    write("2612030000", markedPicture(5, 3, 0));
    const std::string today = write("2612150920", markedPicture(4, 0, 0));
    write("2612150930", markedPicture(7, 7, 7));
    write("2612200000", markedPicture(2, 0, 0));
    // Cut short: skipped by the count, named in the catch-up's box.
    const std::string cut = write("2612050000", markedPicture(9, 0, 0));
    std::filesystem::resize_file(cut, 500);
    st.catchUp(today, /*bulletinNote=*/true);

    EXPECT_EQ(st.dayFile("dec032026"), DayFileText({{0, "1\t1\t0\t5\t3\t0"}, {6, Counted(8)}}));
    // 09:30 keeps the marks: the column scan never ran after the count.
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{56, "1\t0\t0\t4\t0\t0"}, {57, "1\t1\t1\t7\t7\t7"}}));
    EXPECT_EQ(st.dayFile("dec202026"), DayFileText({{0, "1\t0\t0\t2\t0\t0"}}));
    EXPECT_EQ(st.S.month.table[15][9], 2);  // the monthly files take the 10 dB counts
    EXPECT_EQ(st.S.month.table[3][1], 8);
    EXPECT_FALSE(st.h.Exists("data/NAME_dec052026.dat"));
    const std::vector<std::string> shown = st.h.dialogs.Texts();
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "1 HROFFT image(s) could not be read and were skipped:\r\nab2612050000.png"),
              shown.end());
    EXPECT_EQ(st.S.busy, 0);
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
}

// A first image that does not decode still hands the month to the mark count.
TEST(MarkCountCatchUp, ACutFirstImageStillStartsTheCount) {
    HrofftStation st;  // 15 December 2026, 10:00 UT
    st.h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", "Y", "[Echo heigt]", "12", "[Threshold]", "28"}));
    st.d.CheckBoxhrofftoriginal->SetChecked(true);
    st.h.Write("vesk/NAME_122026vesk.TXT", "old\r\n");
    const std::string cut = st.h.Path("hrofft/img/ab2612150920.png");
    ASSERT_TRUE(WritePng(cut, markedPicture(4, 0, 0)));
    std::filesystem::resize_file(cut, 500);
    ASSERT_TRUE(WritePng(st.h.Path("hrofft/img/ab2612150930.png"), markedPicture(7, 7, 7)));
    st.catchUp(cut, /*bulletinNote=*/true);

    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{57, "1\t1\t1\t7\t7\t7"}}));
    const std::vector<std::string> shown = st.h.dialogs.Texts();
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "1 HROFFT image(s) could not be read and were skipped:\r\nab2612150920.png"),
              shown.end());
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
}
