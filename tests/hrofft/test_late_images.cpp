// Images that missed their mark minute: a box left open, a machine asleep,
// a copy made by hand hours later. Each is counted once, oldest first, and
// the live source stays live.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <filesystem>

#include "tests/hrofft/hrofft_support.h"

namespace {

TDateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0); }

struct LiveStation : HrofftStation {
    explicit LiveStation(TDateTime now) : HrofftStation(now) {
        S.hrofft.image_prefix = h.Path("hrofft/img/ab");
        S.files.client_appli = "HROFFT";
        S.clock.last_month = 12;
        S.month.current_month_loaded = 1;
        d.Timer_live_hrofft.SetEnabled(true);
    }
    void until(TDateTime t) { h.loop.AdvanceTo(t); }
    // The cell of hour `hour` in day row `day` of a monthly file.
    std::string cell(const std::string& file, int day, int hour) { return RowOf(file, day).substr(size_t(4 + 5 * hour), 4); }
};

}  // namespace

// The issue's own case: a cut 10:20 image at 10:30:50, whole at 10:31:20,
// its box open until 10:42. Both 10:20 and 10:30 are counted, one box.
TEST(LateImages, ABoxLeftOpenStopsNothing) {
    LiveStation st(at(2026, 12, 15, 10, 30, 40));
    const std::string img = st.image("2612151020", 4);
    const std::string whole = st.h.Read(img);
    st.until(at(2026, 12, 15, 10, 30, 50));
    st.h.Write(img, whole.substr(0, whole.size() / 3));
    bool opened = false;
    st.h.dialogs.whileOpen = [&] {
        if (opened) return;
        opened = true;
        st.until(at(2026, 12, 15, 10, 31, 20));
        st.h.Write(img, whole);
        st.until(at(2026, 12, 15, 10, 40, 20));
        st.image("2612151030", 2);
        st.until(at(2026, 12, 15, 10, 42, 0));
        // Both were counted while the box stood open.
        EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{62, Counted(4)}, {63, Counted(2)}}));
    };
    st.until(at(2026, 12, 15, 10, 45, 0));

    ASSERT_TRUE(opened);
    ASSERT_EQ(st.h.dialogs.messages.size(), 1u);
    EXPECT_EQ(st.h.dialogs.messages[0].type, mtError);
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{62, Counted(4)}, {63, Counted(2)}}));
    EXPECT_EQ(st.cell(st.vesk("vesk_10db.TXT"), 15, 10), LevelCell(6));
    EXPECT_EQ(st.S.month.table[15][10], 6);
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
}

// A read-only day file: one box for the cause however many images meet it;
// the images that come while it is open are counted once it can be written.
TEST(LateImages, OneBoxPerCauseAndCountingGoesOnUnderIt) {
    LiveStation st(at(2026, 12, 15, 10, 20, 0));
    const std::string day = st.h.Path("data/NAME_dec152026.dat");
    st.h.Write("data/NAME_dec152026.dat", DayFileText({}));
    chmod(day.c_str(), 0444);
    for (const char* stamp : {"2612151010", "2612151020", "2612151030"}) st.image(stamp, 1);
    bool opened = false;
    st.h.dialogs.whileOpen = [&] {
        if (opened) return;
        opened = true;
        st.until(at(2026, 12, 15, 11, 0, 0));  // three mark minutes under the box
        chmod(day.c_str(), 0644);
        st.image("2612151050", 5);
        st.until(at(2026, 12, 15, 11, 2, 0));
    };
    st.until(at(2026, 12, 15, 11, 10, 0));

    ASSERT_EQ(st.h.dialogs.messages.size(), 1u);
    EXPECT_NE(st.h.dialogs.messages[0].text.find("Acc\xE8s au fichier refus\xE9"), std::string::npos);
    // The slots that met the read-only file keep "?"; 10:50 came after.
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{65, Counted(5)}}));
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
}

// A machine asleep across a month end, images copied by hand hours late, and
// one that never decodes: every image on disk is counted once, oldest first,
// the month change runs on the way, and the corrupt one is named once.
TEST(LateImages, ASleepAcrossTheMonthEndAndImagesCopiedHoursLate) {
    LiveStation st(at(2026, 12, 31, 22, 0, 0));
    // Not taken before its mark minute.
    st.image("2612312150", 1);
    st.until(at(2026, 12, 31, 22, 0, 30));
    EXPECT_FALSE(st.h.Exists("data/NAME_dec312026.dat"));
    st.until(at(2026, 12, 31, 22, 1, 0));
    EXPECT_EQ(st.dayFile("dec312026"), DayFileText({{131, Counted(1)}}));

    // Asleep from 22:05 to 00:45: HROFFT went on writing.
    st.until(at(2026, 12, 31, 22, 5, 0));
    for (const char* stamp : {"2612312200", "2612312300", "2612312350", "2701010000", "2701010020"})
        st.image(stamp, 2);
    st.h.Write("hrofft/img/ab2612312310.png", "not a png");
    st.h.loop.SetNow(at(2027, 1, 1, 0, 45, 0));
    st.until(at(2027, 1, 1, 0, 46, 0));

    EXPECT_EQ(st.dayFile("dec312026"),
              DayFileText({{131, Counted(1)}, {132, Counted(2)}, {138, Counted(2)}, {143, Counted(2)}}));
    EXPECT_EQ(st.dayFile("jan012027"), DayFileText({{0, Counted(2)}, {2, Counted(2)}}));
    const std::string december = st.vesk("vesk_10db.TXT", "122026");
    EXPECT_EQ(st.cell(december, 31, 23), LevelCell(4));
    EXPECT_EQ(st.cell(st.vesk("vesk_10db.TXT", "012027"), 1, 0), LevelCell(4));
    EXPECT_EQ(st.S.clock.last_month, 1);
    EXPECT_EQ(st.d.ComboBox1->Text(), "01");
    EXPECT_EQ(st.d.ComboBox2->Text(), "2027");
    EXPECT_EQ(st.S.month.table[1][0], 4);
    ASSERT_EQ(st.h.dialogs.messages.size(), 1u);  // the corrupt image, once

    // Copied in by hand hours later, the 00:10 image still counts; nothing
    // is counted twice, and the corrupt image is not named again.
    st.until(at(2027, 1, 1, 4, 0, 0));
    st.image("2701010010", 3);
    st.until(at(2027, 1, 1, 4, 0, 5));
    EXPECT_EQ(st.dayFile("jan012027"), DayFileText({{0, Counted(2)}, {1, Counted(3)}, {2, Counted(2)}}));
    EXPECT_EQ(st.S.month.table[1][0], 7);
    EXPECT_EQ(st.h.dialogs.messages.size(), 1u);
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
    EXPECT_EQ(st.S.busy, 0);
}

// The live step lists the image folder only when a name in it changed: an
// hour of ticks over a folder of other files and missing slots lists it once,
// and a new image is found by the next listing.
TEST(LateImages, TheFolderIsListedOnlyWhenItChanged) {
    LiveStation st(at(2026, 12, 15, 10, 0, 0));
    for (int i = 0; i < 200; ++i) st.h.Write("hrofft/img/other" + std::to_string(i) + ".txt", "x");
    st.image("2612150950", 1);
    const std::string folder = st.h.Path("hrofft/img");
    auto age = [&] {
        const timespec old[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
        utimensat(AT_FDCWD, folder.c_str(), old, 0);
    };
    age();
    st.until(at(2026, 12, 15, 11, 0, 0));
    EXPECT_EQ(st.d.S.hrofft.live_images.Listings(), 1);
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{59, Counted(1)}}));

    st.image("2612151040", 2);  // copied in late
    age();
    st.until(at(2026, 12, 15, 11, 30, 0));
    EXPECT_EQ(st.d.S.hrofft.live_images.Listings(), 2);
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{59, Counted(1)}, {64, Counted(2)}}));
}
