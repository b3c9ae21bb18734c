/*
 * Runs the page's analyse() on pictures put straight into Image1, with the file name typed into
 * Edit_f. The name supplies month, day, hour and minute, the scan supplies the counts, and both go
 * to the analysis state, the slot tables and the day file. The tests check these places together
 * with the marks on the picture and the cursor, first for good names, then for refused names, a
 * tiny picture and a failing write. Picture and name must both be set before the call.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "echo/day_file.h"
#include "tests/echo/pictures.h"
#include "tests/support/harness.h"
#include "tests/support/texts.h"

namespace {

struct Station : StartedHarness {
    Station() {
        S.profile.observer_name = "Station_A";
        S.month.year_str = "2026";
        S.analysis.echo_height = 3;
        S.analysis.threshold_factor = 2.8;
    }
    // The stamp is month, day, hour and minute with two digits each: "12150420" is 15 December,
    // 04:20.
    std::string image(const std::string& stamp) const { return h.Path("hrofft/ab26" + stamp + ".png"); }
    std::string dayFile() const { return h.Read("data/Station_A_dec152026.dat"); }
    // is_empty throws if the folder does not exist, so data must be there before this is asked.
    bool noDayFiles() const { return std::filesystem::is_empty(h.Path("data")); }
};

}  // namespace

TEST(Analyse, WorkedExampleFillsSlotAndDayFile) {
    Station st;
    TPagesDlg& d = st.d;
    StationState& S = st.S;
    d.Image1->Assign(WorkedExamplePicture());
    d.Edit_f->SetText(st.image("12150420"));
    TCursor duringFirstPump = crDefault;
    // The lambda runs when analyse() first pumps messages. Without a pump the variable would keep
    // crDefault and the check below would fail.
    st.h.loop.Post([&] { duringFirstPump = Screen().Cursor(); });

    d.analyse();
    EXPECT_EQ(duringFirstPump, crHourGlass);
    EXPECT_EQ(Screen().Cursor(), crDefault);
    EXPECT_EQ(S.analysis.image_counts, (std::array<int32_t, 8>{2, 2, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(S.analysis.echo_columns[1], 100);
    EXPECT_EQ(S.analysis.echo_columns[2], 300);
    EXPECT_EQ(S.analysis.slot_hour, 4);
    EXPECT_EQ(S.analysis.slot_minute, 20);
    EXPECT_EQ(S.month.day_str, "15");
    EXPECT_EQ(S.month.month_str, "12");
    for (const SlotTable* t : {&S.analysis.slot_c10, &S.analysis.slot_c20, &S.analysis.slot_c30})
        EXPECT_EQ((*t)[4][2], 2);
    EXPECT_EQ(S.analysis.slot_l10[4][2], 0);
    EXPECT_EQ(d.Image1->Bitmap().Pixel(100, 380), clYellow);
    EXPECT_EQ(d.Image1->Bitmap().Pixel(98, 200), clYellow);
    // The key is the slot's number in the day: 4 * 6 + 20 / 10 = 26.
    EXPECT_EQ(st.dayFile(), DayWith({{26, "04:20\t2\t2\t2\t0\t0\t0"}}));

    // The next image (11:50 goes to slot 5) clears the tables first and keeps
    // the day file's other lines.
    d.Image1->Assign(DarkPicture());
    // Three bright rows are exactly echo_height, so this column gives one echo.
    PaintColumn(d.Image1->Bitmap(), 500, 100, 102, clWhite);
    d.Edit_f->SetText(st.image("12151150"));
    d.analyse();
    EXPECT_EQ(S.analysis.slot_c10[4][2], 0);
    EXPECT_EQ(S.analysis.slot_c10[11][5], 1);
    EXPECT_EQ(S.analysis.image_counts[0], 1);
    EXPECT_EQ(st.dayFile(), DayWith({{26, "04:20\t2\t2\t2\t0\t0\t0"}, {71, "11:50\t1\t1\t1\t0\t0\t0"}}));
    EXPECT_TRUE(st.h.dialogs.messages.empty());
}

TEST(Analyse, RefusesNamesOutsideTheSlotTables) {
    Station st;
    TPagesDlg& d = st.d;
    StationState& S = st.S;
    // A field is out of range or off the ten-minute marks. Letters or a blank in the day get this
    // same message, while letters in the month, hour or minute raise EConvertError in the loop
    // below.
    for (const char* stamp : {"13150420", "00150420", "12152420", "12150425", "12150460", "121504 5", "12320420",
                              "12000420", "12ab0420", "12 50420"}) {
        SCOPED_TRACE(stamp);
        d.Image1->Assign(WorkedExamplePicture());
        d.Edit_f->SetText(st.image(stamp));
        // A marker text: it survives if the name is refused before the month is stored.
        S.month.month_str = "xx";
        st.h.dialogs.messages.clear();
        Application().Dispatch([&] { d.analyse(); });
        ASSERT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{"Invalid HROFFT image name: " + st.image(stamp)});
        // Drawn, then stopped before anything is stored.
        EXPECT_EQ(d.Image1->Bitmap().Pixel(100, 380), clYellow);
        EXPECT_EQ(S.month.month_str, "xx");
        EXPECT_EQ(S.analysis.slot_c10, SlotTable{});
        EXPECT_TRUE(st.noDayFiles());
        EXPECT_EQ(Screen().Cursor(), crDefault);
    }
    // Fields that are not numbers stop with the conversion error.
    for (const std::string& name : {st.image("121504ab"), st.image("1215xy20"), st.image("ab150420"),
                                    std::string("")}) {
        d.Edit_f->SetText(name);
        EXPECT_THROW(d.analyse(), EConvertError) << name;
        EXPECT_TRUE(st.noDayFiles());
    }
}

TEST(Analyse, TinyPictureReadsOutsideAsBright) {
    Station st;
    st.d.Image1->Assign(TBitmap(1, 1, clBlack));
    st.S.analysis.echo_height = 12;
    st.d.Edit_f->SetText(st.image("12150000"));
    st.d.analyse();
    EXPECT_EQ(st.S.analysis.image_counts[0], 51);  // columns 20, 32, ..., 620
    EXPECT_EQ(st.dayFile(), DayWith({{0, "00:00\t51\t51\t51\t0\t0\t0"}}));
}

TEST(Analyse, DayFileFailureMidWriteLeavesOldFileWhole) {
    Station st;
    const std::string old = DayWith({{1, "00:10\t5\t5\t5\t0\t0\t0"}});
    // Written before the limit is set, since this file is itself longer than 1000 bytes.
    st.h.Write("data/Station_A_dec152026.dat", old);
    st.d.Image1->Assign(WorkedExamplePicture());
    st.d.Edit_f->SetText(st.image("12150420"));
    // Files may grow to 1000 bytes only: the new day file (about 2.8 kB) fails
    // part way through its writing.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that can be reported.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone lets the process raise it again afterwards.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    Application().Dispatch([&] { st.d.analyse(); });
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{InOutErrorText(ioDiskFull)});
    EXPECT_EQ(st.h.Read("data/Station_A_dec152026.dat"), old);
    // Nothing but the day file is in the folder: no temporary file is left.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(st.h.Path("data"))) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    EXPECT_EQ(Screen().Cursor(), crDefault);
}
