/*
 * Checks how a month's day files become its bulletins. Slot lines of a day are summed into hours,
 * each hour becomes a cell of fixed layout, and a click on the bulletin button runs the whole path
 * from the data folder to the vesk folder. The station state has to be filled before the click,
 * because observer, month and year select the day files and name the results. The later tests hold
 * the button to its behaviour when one file cannot be replaced and when day files are huge.
 */
#include <gtest/gtest.h>

#include "app/names.h"
#include "chart/bulletin_format.h"
#include "echo/monthly_files.h"
#include "tests/hrofft/hrofft_support.h"
#include "tests/support/big_inputs.h"
#include "tests/support/texts.h"

namespace {

// A full day row has 1 + 2 characters for the day, 24 times 5 for the hours and a closing bar: 124
// with four-character cells.
std::string row(const std::string& day, const std::string& cell) {
    std::string s = " " + day;
    for (int h = 0; h < 24; ++h) s += "|" + cell;
    return s + "|";
}

}  // namespace

TEST(MonthlyFiles, DayLinesSumIntoHours) {
    std::vector<std::string> day;
    // Hour 5 has five uncounted slots and one counted, so a single counted slot must be enough to
    // give the hour data. Hour 23 below has only "?" and must stay without.
    for (int m = 0; m < 50; m += 10) day.push_back(SlotTime(5, m) + "\t?\t?\t?\t?\t?\t?");
    day.push_back("05:50\t3\t2\t1\t40\t20\t10");
    for (int m = 0; m <= 50; m += 10) day.push_back(SlotTime(23, m) + "\t?\t?\t?\t?\t?\t?");
    day.push_back("24:00\t9\t9\t9\t9\t9\t9");           // no such hour
    day.push_back("x1:00\t9\t9\t9\t9\t9\t9");           // no hour at all: not hour 0
    day.push_back(" 07:00 \t 42x\t-5\t$10\t0x10\t7\t8\textra");  // leading digits only; the rest of the line is the last value
    day.push_back("08:00\t?\t4\t4\t4\t4\t4");           // values, but no 10 dB count
    day.push_back("9:10\t6");                           // too few TABs
    // Two slots of 2000000000 add up to 4000000000, more than an int32_t holds; the sum must stop
    // at 2147483647 instead of wrapping.
    day.push_back("10:00\t2000000000\t0\t0\t0\t0\t0");
    day.push_back("10:10\t2000000000\t0\t0\t0\t0\t0");
    day.push_back("garbage");
    while (day.size() < kDayFileLineLimit) day.push_back("");
    day.push_back("11:00\t5\t5\t5\t5\t5\t5");  // line 152: not read

    const DayHours h = SumDayLines(day);
    EXPECT_TRUE(h[5].has_data);
    EXPECT_EQ(h[5].sums, (std::array<int32_t, 6>{3, 2, 1, 40, 20, 10}));
    EXPECT_FALSE(h[23].has_data);
    EXPECT_FALSE(h[0].has_data);
    EXPECT_EQ(h[0].sums, (std::array<int32_t, 6>{}));
    EXPECT_FALSE(h[1].has_data);
    EXPECT_TRUE(h[7].has_data);
    // "-5" and "$10" do not start with a digit and give 0, "0x10" stops after its leading 0, and
    // "8\textra" gives 8.
    EXPECT_EQ(h[7].sums, (std::array<int32_t, 6>{42, 0, 0, 0, 7, 8}));
    // The first count alone decides has_data: the "?" there leaves the hour without data, although
    // its other values are still summed.
    EXPECT_FALSE(h[8].has_data);
    EXPECT_EQ(h[8].sums[1], 4);
    EXPECT_TRUE(h[9].has_data);
    // The values missing after the 6 are taken as 0, and the one-digit hour is accepted.
    EXPECT_EQ(h[9].sums, (std::array<int32_t, 6>{6, 0, 0, 0, 0, 0}));
    EXPECT_EQ(h[10].sums[0], 2147483647);
    EXPECT_FALSE(h[11].has_data);
    EXPECT_EQ(DayFieldValue("99999999999999999999"), 2147483647);
}

// One digit keeps a blank after it, two to four digits are right-aligned in four characters, and
// five digits widen the cell rather than being cut.
TEST(MonthlyFiles, CellWidths) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "  0 "}, {7, "  7 "}, {9, "  9 "}, {10, "  10"}, {42, "  42"}, {999, " 999"}, {1000, "1000"}, {12345, "12345"}};
    for (const auto& [v, cell] : cases) EXPECT_EQ(LevelCell(v), cell) << v;
}

TEST(MonthlyFiles, SevenFilesFromTheDayFiles) {
    HrofftStation st;
    TPagesDlg& d = st.d;
    StationState& S = st.S;
    S.files.client_appli = "HROFFT";
    S.profile.observer_name = "Station_A";
    S.profile.observer_first_name = "Ann";
    S.profile.observer_country = "France";
    S.profile.observer_city = "Lyon";
    S.profile.longitude_deg = "004";
    S.profile.longitude_min = "50";
    S.profile.longitude_sec = "12";
    S.profile.latitude_deg = "045";
    S.profile.latitude_min = "45";
    S.profile.latitude_sec = "30";
    S.profile.observing_method = "HROFFT count";
    S.profile.observer_remarks = "PC";
    S.profile.observer_frequency = "143.050";
    S.profile.observer_antenna = "Yagi";
    S.profile.antenna_azimuth = "90";
    S.profile.antenna_elevation = "10";
    S.profile.observer_preamplifier = "none";
    S.profile.observer_receiver = "SDR";
    S.month.month_str = "02";
    // The two years differ on purpose: the click must work from hrofft.year and bring
    // month.year_str into line with it.
    S.hrofft.year = 2024;
    S.month.year_str = "2026";
    // Day 1: five "?" and one counted slot in hour 0, nothing in hour 23.
    st.h.Write("data/Station_A_feb012024.dat", DayFileText({{5, "3\t2\t1\t40\t20\t10"}}));
    // Day 2: one of each width in hours 0..5, hour 6 all zero.
    st.h.Write("data/Station_A_feb022024.dat",
               DayFileText({{0, Counted(0)}, {6, Counted(9)}, {12, Counted(10)}, {18, Counted(999)},
                            {24, Counted(1000)}, {30, Counted(12345)}, {36, Counted(0)}, {37, Counted(0)}}));
    // Day 3: header only; day 4: empty; the wrong year's file is not read.
    st.h.Write("data/Station_A_feb032024.dat", std::string(kDayFileHeader) + "\r\n");
    st.h.Write("data/Station_A_feb042024.dat", "");
    st.h.Write("data/Station_A_feb052026.dat", DayFileText({{0, Counted(5)}}));
    // Switched off first, so that finding it enabled afterwards shows the click itself did it.
    d.Timer_live_hrofft.SetEnabled(false);
    d.veskbt_hrofftClick(&d);

    EXPECT_EQ(S.month.year_str, "2024");
    EXPECT_TRUE(d.Timer_live_hrofft.Enabled());
    const std::string header = "feb| 00h| 01h| 02h| 03h| 04h| 05h| 06h| 07h| 08h| 09h| 10h| 11h| 12h| 13h| 14h| 15h| 16h| "
                               "17h| 18h| 19h| 20h| 21h| 22h| 23h|";
    // Hour 0 of day 1 as each file shows it: the first six take the six values of the slot line in
    // order, the seventh repeats the first count.
    const char* const expect1[] = {"  3 ", "  2 ", "  1 ", "  40", "  20", "  10", "  3 "};
    for (size_t f = 0; f < kMonthlyFiles.size(); ++f) {
        SCOPED_TRACE(kMonthlyFiles[f].suffix);
        const std::vector<std::string> l = Lines(st.vesk(kMonthlyFiles[f].suffix, "022024"));
        // 45 lines are the header, 31 day rows and a station block of 13; the last file has four
        // more. All 31 rows are written even for February.
        ASSERT_EQ(l.size(), f < 6 ? 45u : 49u);
        EXPECT_EQ(l[0], header);
        std::string day1 = " 01|" + std::string(expect1[f]);
        for (int i = 0; i < 23; ++i) day1 += "|??? ";
        EXPECT_EQ(l[1], day1 + "|");
        for (int day : {3, 4, 5, 29, 31}) EXPECT_EQ(l[size_t(day)], row(TwoDigits(day), "??? ")) << day;
        EXPECT_EQ(l[31].size(), 124u);
    }
    const std::string day2 = Lines(st.vesk("vesk.TXT", "022024"))[2];
    EXPECT_EQ(day2.substr(0, 40), " 02|  0 |  9 |  10| 999|1000|12345|  0 |");
    EXPECT_EQ(Lines(st.vesk("vesk_len_10db.TXT", "022024"))[2].substr(0, 39), " 02|  0 |  0 |  0 |  0 |  0 |  0 |  0 |");

    const std::vector<std::string> len30 = Lines(st.vesk("vesk_len_30db.TXT", "022024"));
    const std::vector<std::string> block(len30.begin() + 32, len30.end());
    // The literals are split after \xB0 because a hex escape would otherwise swallow the digits
    // that follow. Minutes and seconds are joined without a separator: "50" and "12" give 5012.
    EXPECT_EQ(block, (std::vector<std::string>{"[Observer]Station_A", "[Country]France", "[City]Lyon",
                                               "[Longitude]004\xB0" "5012", "[Latitude]045\xB0" "4530",
                                               "[Frequencies]143.050", "[Antenna]Yagi", "[Azimut Antenna]90",
                                               "[Elevation Antenna]10", "[Pre-Amplifier]none", "[Receiver]SDR",
                                               "[Observing Method]HROFFT count30dB Length Datas", "[Remarks]PC"}));
    EXPECT_EQ(Lines(st.vesk("vesk.TXT", "022024"))[32], "[Observer]Ann Station_A");
    EXPECT_FALSE(st.h.Exists("vesk/Station_A_022026vesk.TXT"));
}

TEST(MonthlyFiles, AFailedFileKeepsTheOldOnesAndTheLiveStep) {
    HrofftStation st;
    TPagesDlg& d = st.d;
    StationState& S = st.S;
    S.profile.observer_name = "Station_A";
    S.month.month_str = "12";
    S.hrofft.year = 2026;
    st.h.Write("vesk/Station_A_122026vesk.TXT", "old bulletin\r\n");
    // A folder where the 20 dB length file should go: its replace fails.
    std::filesystem::create_directories(st.h.Path("vesk/Station_A_122026vesk_len_20db.TXT/x"));

    // The timer is on before both clicks, so it must survive with HROFFT as the source and be off
    // after the click with MSD.
    for (const char* source : {"HROFFT", "MSD"}) {
        S.files.client_appli = source;
        d.Timer_live_hrofft.SetEnabled(true);
        st.h.dialogs.messages.clear();
        d.veskbt_hrofft->UserClick();
        ASSERT_EQ(st.h.dialogs.messages.size(), 1u) << source;
        EXPECT_EQ(st.h.dialogs.messages[0].type, mtError);
        EXPECT_EQ(d.Timer_live_hrofft.Enabled(), S.files.client_appli == "HROFFT") << source;
    }
    // The run ends before vesk.TXT is replaced, yet the 10 dB length file written earlier stays: a
    // failure does not undo finished files. No temporary file may be left either.
    EXPECT_EQ(st.vesk("vesk.TXT"), "old bulletin\r\n");
    EXPECT_EQ(Lines(st.vesk("vesk_len_10db.TXT")).size(), 45u);
    for (const auto& e : std::filesystem::directory_iterator(st.h.Path("vesk")))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Day 1 holds a line of 128 MB (a hole, no disk used) between two counted
// slots; day 2 its 151 lines that count, then 16 MB of empty lines. The long
// line is read through without being kept, and day 2 no further than its
// 151st line.
TEST(MonthlyFiles, DayFilesAreReadOnlyAsFarAsTheyCount) {
    HrofftStation st;
    TPagesDlg& d = st.d;
    StationState& S = st.S;
    S.profile.observer_name = "Station_A";
    S.month.month_str = "02";
    S.hrofft.year = 2024;
    const std::string header = std::string(kDayFileHeader) + "\r\n";
    const off_t huge = off_t(128) << 20;
    ASSERT_TRUE(WriteWithHole(st.h.Path("data/Station_A_feb012024.dat"), header + "00:00\t3\t2\t1\t40\t20\t10\r\n",
                              huge, "\r\n01:00\t5\t5\t5\t5\t5\t5\r\n"));
    // The header does not count towards the limit: after kDayFileLineLimit - 1 empty lines, 03:00
    // is the last line still read.
    std::string counted = header;
    for (size_t i = 1; i < kDayFileLineLimit; ++i) counted += "\r\n";
    counted += "03:00\t4\t4\t4\t4\t4\t4\r\n";
    ASSERT_TRUE(WriteNewlines(st.h.Path("data/Station_A_feb022024.dat"), counted, size_t(16) << 20));

    // Both baselines are taken just before the click, so writing the inputs is not charged to it.
    // Where a measurement is unavailable, its check is skipped.
    const bool measured = ResetPeak();
    const long long peak = PeakBytes(), read = BytesRead();
    d.veskbt_hrofftClick(&d);
    if (measured) {
        // Keeping the 128 MB line in memory would exceed this bound four times over.
        EXPECT_LT(PeakBytes() - peak, 32 << 20);
    }
    if (read >= 0) {
        // The long line may be read through once, with 1 MB to spare; reading the 16 MB tail of
        // day 2 as well would break the bound.
        EXPECT_LT(BytesRead() - read, huge + (1 << 20));
    }

    const std::vector<std::string> l = Lines(st.vesk("vesk.TXT", "022024"));
    ASSERT_GE(l.size(), 3u);
    // The 5 in hour 1 proves that reading resumes correctly after the long line.
    EXPECT_EQ(l[1].substr(0, 14), " 01|  3 |  5 |");
    EXPECT_EQ(l[2].substr(0, 24), " 02|??? |??? |??? |  4 |");
}
