// The four readers over their files: the cells they fill, what they skip,
// and that a failed read leaves the table as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "platform/textfile.h"
#include "tests/support/big_inputs.h"
#include "tests/sources/sources_support.h"

namespace {

// What mhdata.DAT (and VESK-202403.dat, the same lines) gives for March 2024.
MonthTable StampedExpected(int32_t wide) {
    MonthTable t = Empty();
    t[15][7] = 13;  // the later of two lines wins
    t[15][8] = 0;
    t[15][9] = 42;
    t[15][10] = 4;
    t[15][11] = wide;
    t[1][0] = -1;
    t[1][1] = 31;
    t[30][23] = 5;
    return t;
}

void ExpectTable(const MonthTable& got, const MonthTable& want) {
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(got[size_t(d)], want[size_t(d)]) << "day " << d;
}

}  // namespace

TEST(Readers, StampedFilesOfTheClockMonth) {
    Station st;
    st.Copy("mhdata.DAT");
    st.Copy("VESK-202403.dat");
    st.d().read_clock();
    for (auto& r : st.S().month.table) r.fill(77);

    st.S().files.current_file = st.src("mhdata.DAT");
    st.d().mhdata_factoryClick(nullptr);
    ExpectTable(st.S().month.table, StampedExpected(1234567));
    EXPECT_EQ(st.d().processbar->Position(), 0);

    st.S().files.current_file = st.src("VESK-202403.dat");
    st.d().spectrum_lab_factory->UserClick();  // the hidden button runs the same reader
    ExpectTable(st.S().month.table, StampedExpected(123456));
    EXPECT_TRUE(st.Errors().empty());

    // LF line ends, no last line end, a 10 MB line and binary bytes.
    std::string text = "2024031507,3,12\n" + std::string(10 << 20, 'x') + "\n2024031508,3,\x01\xff" "5\n2024031509,3,6";
    st.h.Write(st.src("lf.dat"), text);
    st.S().files.current_file = st.src("lf.dat");
    st.d().spectrum_lab_factoryClick(nullptr);
    MonthTable want = Empty();
    want[15][7] = 12;
    want[15][8] = 0;  // a binary byte before the digits
    want[15][9] = 6;
    ExpectTable(st.S().month.table, want);
}

TEST(Readers, MsdDayFilesOfTheMonth) {
    Station st;
    st.Copy("1-3-24.hor");
    st.Copy("15-3-24.hor", "15-3-24.HOR");  // names built from the clock are found in any case
    st.Copy("1-3-24.hor", "2-2-24.hor");    // another month: not read
    st.d().read_clock();
    st.S().files.distant_directory = st.src();
    st.d().msd_factory->UserClick();

    MonthTable want = Empty();
    want[1][0] = 5;
    want[1][1] = 0;  // an empty count after the bar
    want[1][2] = 7;
    for (int h = 0; h < 24; ++h) want[15][size_t(h)] = h + 10;  // the 25th line is skipped
    want[15][3] = -1;                                             // an empty line is an hour without data
    ExpectTable(st.S().month.table, want);
    EXPECT_EQ(st.S().files.current_file, st.src("31-3-24.hor"));
    EXPECT_TRUE(st.Errors().empty());

    // No day file at all: a month without data.
    std::filesystem::create_directory(st.src() + "/empty");
    st.S().files.distant_directory = st.src() + "/empty";
    st.d().msd_factoryClick(nullptr);
    ExpectTable(st.S().month.table, Empty());
}

TEST(Readers, StreakReadsEveryDayFileOfTheMonthOverItsBulletin) {
    Station st;
    st.Copy("14032024.sta");
    st.Copy("15032024.sta", "15032024.STA");
    st.d().read_clock();
    // The month's bulletin holds day 3 from an earlier import and a stale day 14.
    MonthTable before = Empty();
    before[3][5] = 9;
    before[14][1] = 99;
    before[16][2] = 5;
    st.S().month.table = before;
    st.d().ComboBox3->SetText("03");
    st.d().ComboBox4->SetText("2024");
    st.d().vesk_factoryClick(nullptr);

    for (auto& r : st.S().month.table) r.fill(77);
    st.S().sources.streakv8_stamp = "15032024";
    st.S().files.current_file = st.src("15032024.sta");
    st.d().streakv8_factoryClick(nullptr);

    MonthTable want = Empty();
    want[3][5] = 9;  // a day without a file keeps its bulletin row
    want[14][0] = 3;
    want[14][7] = 15;
    want[14][23] = 8;  // hour 23 is read
    want[15][0] = 4;
    want[15][9] = 123456;
    want[16][2] = 5;
    ExpectTable(st.S().month.table, want);

    // A picked file of another day gives the folder only: each day's row
    // comes from its own file, and today's, without one, keeps its row.
    st.S().sources.streakv8_stamp = "16032024";
    st.S().files.current_file = st.src("14032024.sta");
    st.d().streakv8_factoryClick(nullptr);
    ExpectTable(st.S().month.table, want);

    // A stamp of another month reads nothing.
    st.S().sources.streakv8_stamp = "15022024";
    st.d().streakv8_factoryClick(nullptr);
    ExpectTable(st.S().month.table, Empty());
}

TEST(Readers, AnInputThatCannotBeReadLeavesTheTable) {
    Station st;
    st.d().read_clock();
    MonthTable shown = Empty();
    shown[2][3] = 8;
    const struct {
        const char* reader;
        void (TPagesDlg::*run)(TObject*);
    } readers[] = {{"MAnalyzer", &TPagesDlg::mhdata_factoryClick},
                   {"Spectrum Lab", &TPagesDlg::spectrum_lab_factoryClick},
                   {"Meteor MSD", &TPagesDlg::msd_factoryClick},
                   {"Streak v 8", &TPagesDlg::streakv8_factoryClick}};
    for (const auto& r : readers) {
        st.S().month.table = shown;
        st.S().files.current_file = st.src() + "/gone/15032024.sta";
        st.S().files.distant_directory = st.src() + "/gone";  // a share not mounted
        st.S().sources.streakv8_stamp = "15032024";
        try {
            (st.d().*r.run)(nullptr);
            ADD_FAILURE() << r.reader << " read a missing input";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode, ioPathNotFound) << r.reader;
        }
        ExpectTable(st.S().month.table, shown);
    }

    // An MSD day file that exists but cannot be read is an error, not a skipped day.
    if (geteuid() != 0) {
        st.Copy("1-3-24.hor");
        chmod(st.src("1-3-24.hor").c_str(), 0);
        st.S().files.distant_directory = st.src();
        EXPECT_THROW(st.d().msd_factoryClick(nullptr), EInOutError);
        ExpectTable(st.S().month.table, shown);
    }
}

// Each reader over an input holding a line of 128 MB (a hole in the file, no
// disk used): the line is read through without being kept, and the lines
// around it still count.
TEST(Readers, AHugeLineIsReadWithoutKeepingIt) {
    Station st;
    st.d().read_clock();
    st.S().files.distant_directory = st.src();
    const off_t huge = off_t(128) << 20;
    MonthTable row5 = Empty();
    row5[5][3] = 8;
    const std::string bulletinRow = BulletinDayRow(5, row5[5]) + "\r\n";
    const struct {
        const char* reader;
        std::function<void()> run;
        std::vector<std::tuple<int, int, int32_t>> cells;  // day, hour, count
    } cases[] = {
        {"MAnalyzer",
         [&] {
             ASSERT_TRUE(WriteWithHole(st.src("mhdata.DAT"), "2024031507,3,12\r\n", huge, "\r\n2024031509,3,6\r\n"));
             st.S().files.current_file = st.src("mhdata.DAT");
             st.d().mhdata_factoryClick(nullptr);
         },
         {{15, 7, 12}, {15, 8, -1}, {15, 9, 6}}},
        {"Meteor MSD",
         [&] {
             ASSERT_TRUE(WriteWithHole(st.src("1-3-24.hor"), "x|5\r\n", huge, "\r\nx|7\r\n"));
             st.d().msd_factoryClick(nullptr);
         },
         {{1, 0, 5}, {1, 1, -1}, {1, 2, 7}}},
        {"Streak v 8 and the month's bulletin",
         [&] {
             ASSERT_TRUE(WriteWithHole(st.h.Path("vesk/NAME_032024vesk.TXT"), "", huge, "\r\n" + bulletinRow));
             ASSERT_TRUE(WriteWithHole(st.src("15032024.sta"), "UT;count\r\n00;x;3\r\n", huge, "\r\n07;x;15\r\n"));
             st.S().sources.streakv8_stamp = "15032024";
             st.S().files.current_file = st.src("15032024.sta");
             st.d().streakv8_factoryClick(nullptr);
         },
         {{5, 3, 8}, {15, 0, 3}, {15, 7, 15}}},
        {"the bulletin opened",
         [&] {
             ASSERT_TRUE(WriteWithHole(st.src("NAME_032024vesk.TXT"), "", huge, "\r\n" + bulletinRow));
             st.d().procopenveskfile(st.src("NAME_032024vesk.TXT"));
         },
         {{5, 3, 8}, {5, 4, -1}}},
    };
    const bool measured = ResetPeak();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        st.S().month.table = Empty();
        ResetPeak();
        const long long before = PeakBytes();
        c.run();
        if (measured) {
            EXPECT_LT(PeakBytes() - before, 32 << 20);
        }
        for (auto [day, hour, count] : c.cells) EXPECT_EQ(st.S().month.table[size_t(day)][size_t(hour)], count);
        for (const auto& e : std::filesystem::directory_iterator(st.src())) std::filesystem::remove(e.path());
    }
    EXPECT_TRUE(st.Errors().empty());
}

// A day file of 24 hours followed by millions of empty lines: the reader
// stops after the 24th line, so no line count can grow past it.
TEST(Readers, MsdReadsADayFileNoFurtherThanItsLastHour) {
    Station st;
    st.d().read_clock();
    st.S().files.distant_directory = st.src();
    std::string hours;
    for (int h = 0; h < 24; ++h) hours += "x|" + IntToStr(h + 1) + "\r\n";
    ASSERT_TRUE(WriteNewlines(st.src("1-3-24.hor"), hours, size_t(16) << 20));
    const long long before = BytesRead();
    st.d().msd_factoryClick(nullptr);
    const long long read = BytesRead() - before;
    for (int h = 0; h < 24; ++h) EXPECT_EQ(st.S().month.table[1][size_t(h)], h + 1) << h;
    if (before >= 0) {
        EXPECT_LT(read, 1 << 20);
    }
}
