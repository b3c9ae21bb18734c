// The bulletin watch: "Live" > "VESK file" and its timer.
#include <gtest/gtest.h>

#include "tests/sources/sources_support.h"

namespace {

// The day is fixed at 15 March 2024, so names with 032024 belong to the current month and names
// with 022024 do not.
TDateTime At(int h, int mi, int s) { return EncodeDate(2024, 3, 15) + EncodeTime(h, mi, s, 0); }

// A bulletin whose only count is v at day, hour.
std::string BulletinWith(int day, int hour, int v) {
    MonthTable t = Empty();
    t[size_t(day)][size_t(hour)] = v;
    // The header is built for month 3 whatever name the text is later written under; the February
    // file of the second test carries it too.
    std::string text = BulletinHeader(3) + "\r\n";
    // Rows are indexed by the day itself, so the loop starts at 1 and slot 0 is left out.
    for (int d = 1; d <= 31; ++d) text += BulletinDayRow(d, t[size_t(d)]) + "\r\n";
    return text;
}

}  // namespace

TEST(BulletinWatch, FollowsTheChosenFileThenTheOwnBulletin) {
    // Half a minute before a minute change: 10:21:59 is still the same minute, 10:22:05 is the
    // next.
    Station st(At(10, 21, 30));
    TPagesDlg& d = st.d();
    const std::string other = st.src("Station_032024vesk.TXT");
    // The two files fill different cells, so the table shows which one was loaded: day 1 hour 1
    // for the other station, day 2 hour 2 for the own bulletin.
    st.h.Write(other, BulletinWith(1, 1, 11));
    st.h.Write("vesk/NAME_032024vesk.TXT", BulletinWith(2, 2, 22));
    // Another source's timer runs beforehand, so that finding it off below proves the choice
    // stopped it.
    d.Timer_update_msd.SetEnabled(true);
    st.h.dialogs.files.push_back(other);

    st.Click([](TPagesDlg& w) { w.AllVESKfiles1Click(nullptr); });
    ASSERT_TRUE(st.Errors().empty());
    EXPECT_EQ(st.h.dialogs.openRequests.at(0).Filter, "VESK files (*.TXT)|*.TXT");
    EXPECT_FALSE(d.Timer_update_msd.Enabled());
    EXPECT_TRUE(d.timer_update_vesk_live.Enabled());
    EXPECT_EQ(st.S().files.client_appli, "VESK FILE");
    EXPECT_EQ(st.S().clock.last_month, 3);
    EXPECT_EQ(d.veskname->Caption(), "Station_032024vesk.TXT");
    EXPECT_EQ(MenuBar(d), (std::vector<std::string>{"Exit", "Web Links", "About", std::string(13, ' '),
                                                     "Live mode VESK is Running !"}));
    EXPECT_EQ(st.S().month.table[1][1], 11);
    EXPECT_EQ(d.Page_control->ActivePage(), d.huegrid);

    // The other station's file changes: reloaded at the next minute change.
    st.h.loop.AdvanceTo(At(10, 21, 35));
    // The new count 12 is on disk from 10:21:35, yet 11 must still show at 10:21:59.
    st.h.Write(other, BulletinWith(1, 1, 12));
    st.h.loop.AdvanceTo(At(10, 21, 59));
    EXPECT_EQ(st.S().month.table[1][1], 11);
    st.h.loop.AdvanceTo(At(10, 22, 5));
    EXPECT_EQ(st.S().month.table[1][1], 12);

    // From the mark on, the program's own bulletin of the month.
    st.h.loop.AdvanceTo(At(10, 30, 5));
    EXPECT_EQ(st.S().month.table[2][2], 22);
    EXPECT_EQ(st.S().files.current_file, st.h.Path("vesk/NAME_032024vesk.TXT"));
    EXPECT_EQ(d.veskname->Caption(), "NAME_032024vesk.TXT");
    EXPECT_EQ(st.S().clock.last_hour, 10);
    // Both files change, but only the own one may be loaded now: 23 appears, and the other
    // station's cell reads -1, no count.
    st.h.Write(other, BulletinWith(1, 1, 13));
    st.h.Write("vesk/NAME_032024vesk.TXT", BulletinWith(2, 2, 23));
    st.h.loop.AdvanceTo(At(10, 31, 5));
    EXPECT_EQ(st.S().month.table[2][2], 23);
    EXPECT_EQ(st.S().month.table[1][1], -1);
    EXPECT_TRUE(st.Errors().empty());
}

TEST(BulletinWatch, AFileOfAnotherMonthIsOnlyShown) {
    Station st(At(10, 21, 30));
    TPagesDlg& d = st.d();
    const std::string other = st.src("Station_022024vesk.TXT");
    st.h.Write(other, BulletinWith(4, 4, 44));
    st.h.dialogs.files.push_back(other);
    st.Click([](TPagesDlg& w) { w.AllVESKfiles1Click(nullptr); });

    EXPECT_EQ(st.S().month.table[4][4], 44);
    EXPECT_FALSE(d.timer_update_vesk_live.Enabled());
    EXPECT_EQ(st.S().month.current_month_loaded, 0);
    for (TComboBox* b : {d.ComboBox1, d.ComboBox3}) EXPECT_EQ(b->Text(), "02");
    // With no watch running, five seconds of virtual time must leave the lamp's colour as it was.
    const TColor lamp = d.led2->BrushColor();
    st.h.loop.Advance(5000);
    EXPECT_EQ(d.led2->BrushColor(), lamp);
    EXPECT_TRUE(st.Errors().empty());
}

TEST(BulletinWatch, AnUnreadableFileLeavesTheMenusAndTheSourceBefore) {
    Station st(At(10, 21, 30));
    TPagesDlg& d = st.d();
    // Streak is set up by hand as the running source, so its timer and name can be checked after
    // the failure.
    d.Timer_update_streakv8.SetEnabled(true);
    st.S().files.client_appli = "Streak v 8";
    // The folder "gone" is never made, hence a path error.
    st.h.dialogs.files.push_back(st.src("gone/Station_032024vesk.TXT"));
    st.Click([](TPagesDlg& w) { w.AllVESKfiles1Click(nullptr); });

    EXPECT_EQ(st.Errors(), std::vector<std::string>{InOutErrorText(ioPathNotFound)});
    EXPECT_TRUE(d.Timer_update_streakv8.Enabled());
    EXPECT_FALSE(d.timer_update_vesk_live.Enabled());
    EXPECT_EQ(st.S().files.client_appli, "Streak v 8");
    EXPECT_EQ(MenuBar(d), (std::vector<std::string>{"Exit", "Live", "Open VESK File", "Web Links", "About"}));
    EXPECT_EQ(st.S().busy, 0);
}
