// The bulletin file: its text, the writer, the reader and "Open VESK File".
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "app/names.h"
#include "chart/bulletin_format.h"
#include "platform/textfile.h"
#include "tests/chart/chart_support.h"
#include "tests/support/texts.h"

namespace fs = std::filesystem;

namespace {

// Builds an hour row from its first counts and sets the remaining hours to -1, which means no
// data. Give it at most 24 values, since the index is not checked.
HourRow row(std::initializer_list<int32_t> first) {
    HourRow r;
    r.fill(-1);
    size_t i = 0;
    for (int32_t v : first) r[i++] = v;
    return r;
}

}  // namespace

TEST(BulletinText, CellsHeaderAndRows) {
    // A cell is four characters wide up to 9999. One and two digits get a leading space, so 7
    // becomes " 7  " and 42 becomes " 42 ", while three digits start at the left edge. Any
    // negative count is written as question marks. Five digits are not cut off but widen the cell.
    const struct {
        int32_t v;
        const char* cell;
    } cells[] = {{-1, "??? "}, {-7, "??? "},  {0, " 0  "},   {7, " 7  "},    {9, " 9  "},     {10, " 10 "},
                 {42, " 42 "}, {99, " 99 "},  {100, "100 "}, {999, "999 "}, {1000, "1000"}, {12345, "12345"}};
    for (const auto& c : cells) EXPECT_EQ(BulletinCell(c.v), c.cell) << c.v;

    const std::string mar = BulletinHeader(3);
    // Four characters for the month and its bar, then 24 cells of five: 4 + 24 * 5 = 124. Day rows
    // follow the same measure, so they line up with the header.
    EXPECT_EQ(mar.size(), 124u);
    EXPECT_EQ(mar.substr(0, 14), "mar| 00h| 01h|");
    EXPECT_EQ(mar.substr(114), " 22h| 23h|");
    EXPECT_EQ(BulletinHeader(1).substr(0, 4), "jan|");
    EXPECT_EQ(BulletinHeader(12).substr(0, 4), "dec|");
    EXPECT_EQ(BulletinHeader(0).substr(0, 4), "???|");  // keeps its width
    EXPECT_EQ(BulletinHeader(13).size(), 124u);

    EXPECT_EQ(BulletinDayRow(5, row({-1, 7, 42, 123, 1234})).substr(0, 29), " 05|??? | 7  | 42 |123 |1234|");
    EXPECT_EQ(BulletinDayRow(31, row({})).size(), 124u);
    // The count is kept whole at the price of alignment: 12345 needs one character more than a
    // cell has, hence 125 instead of 124.
    EXPECT_EQ(BulletinDayRow(1, row({12345})).size(), 125u);
}

TEST(BulletinText, BoxAndDegreeNumbers) {
    // Leading digits are read as a number, which is then padded with zeros to at least two or
    // three places. The width is a minimum, so 2023 stays whole, and "Month", the text of an unset
    // box, gives 0 and thus "00".
    const struct {
        const char* in;
        const char* two;
        const char* three;
    } cases[] = {{"5", "05", "005"},        {"05", "05", "005"},   {"2023", "2023", "2023"}, {"Month", "00", "000"},
                 {"", "00", "000"},         {"12", "12", "012"},   {"45", "45", "045"},      {"123", "123", "123"},
                 {" 7 ", "07", "007"},      {"3x", "03", "003"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TwoDigitsFromBox(c.in), c.two) << c.in;
        EXPECT_EQ(ThreeDigitDegrees(c.in), c.three) << c.in;
    }
    // A box is read by its leading digits alone: no sign, no hexadecimal.
    for (const char* in : {"-5", "$0C", "+3", "x1F"}) EXPECT_EQ(TwoDigitsFromBox(in), "00") << in;
    // A number too large for 32 bits stops at the largest int; wrapping round would give
    // 1215752191.
    EXPECT_EQ(TwoDigitsFromBox("99999999999"), "2147483647");
}

TEST(BulletinText, ReaderRows) {
    std::string full = " 01|";
    for (int h = 1; h <= 24; ++h) full += IntToStr(h) + "|";
    // A 25th closed cell and some loose text follow the 24 hours; neither may change the row or be
    // written past its end.
    full += "99|junk";
    HourRow oneTo24;
    for (int h = 0; h < 24; ++h) oneTo24[size_t(h)] = h + 1;

    const struct {
        std::string line;
        int day;
        HourRow counts;
    } cases[] = {
        // right-aligned cells of the day-file builder
        {" 05|  7 |  42| 123|1234|??? |", 5, row({7, 42, 123, 1234, -1})},
        {" 07|???|    |12x| -3 |+4|-3x|x1F|$10|0x1F|abc||", 7, row({-1, 0, 12, -3, 4, 3, 31, 16, 31, 0, -1})},
        // a last cell without its "|" is not read
        {" 02|1|2|3", 2, row({1, 2})},
        {full, 1, oneTo24},
        {"0|5|", 0, row({5})},
        {"32|5|", 32, row({5})},
        {"abc|5|", 0, row({5})},
        {" 5x|6|", 5, row({6})},
        {"no bars here", 0, row({})},
        {"", 0, row({})},
    };
    for (const auto& c : cases) {
        ParsedRow r = ParseBulletinRow(c.line);
        EXPECT_EQ(r.day, c.day) << c.line;
        EXPECT_EQ(r.counts, c.counts) << c.line;
    }
}

TEST(Bulletin, WriterMatchesFixtureByteForByte) {
    Harness h;
    TPagesDlg& d = h.Start();
    SetProfile(h.state);
    FillTable(h.state, -1);
    auto& t = h.state.month.table;
    // Day 1 has a real zero in its first hour and -1 after it, so the file must tell "nothing
    // counted" from "no data".
    t[1][0] = 0;
    t[5] = row({-1, 7, 42, 123, 1234});
    // These values lie on both sides of each change in the number of digits, where the padding of
    // a cell changes. They go to hours 12 to 17 of day 10.
    const int32_t tenth[] = {9, 10, 99, 100, 999, 1000};
    for (int i = 0; i < 6; ++i) t[10][size_t(12 + i)] = tenth[i];
    // The very last cell of the table also holds the five-digit count, which makes the final row
    // one character longer.
    t[31][23] = 12345;
    // The boxes name May; the month being processed is June: the file and
    // its header both say May.
    d.ComboBox3->SetText("5");
    d.ComboBox4->SetText("2023");
    h.state.month.month_str = "06";
    h.state.month.year_str = "2026";

    d.vesk_factoryClick(nullptr);

    EXPECT_EQ(h.Read("vesk/Dupont_J_052023vesk.TXT"), h.Read(Fixture("Dupont_J_052023vesk.TXT")));
    // The names are made of the observer name, the box month padded to two digits and the box
    // year: "05" and "2023" give 052023.
    EXPECT_EQ(h.state.month.vesk_file_name, "Dupont_J_052023vesk.TXT");
    EXPECT_EQ(h.state.month.png_file_name, "Dupont_J_052023.png");
    EXPECT_EQ(d.veskname->Caption(), "Dupont_J_052023vesk.TXT");
    EXPECT_EQ(LoadPNG(h.Path("img/Dupont_J_052023.png")), d.colorimg->Bitmap());
    // The profile keeps the three-digit degrees.
    EXPECT_EQ(h.state.profile.longitude_deg, "002");
    EXPECT_EQ(h.state.profile.latitude_deg, "048");
}

TEST(Bulletin, HeaderMonthFallsBackToMonthStrOnlyWithoutABoxMonth) {
    Harness h;
    TPagesDlg& d = h.Start();
    SetProfile(h.state);
    h.state.profile.latitude_deg = "5";
    h.state.profile.latitude_min = "09";
    h.state.profile.latitude_sec = "12";
    h.state.profile.latitude_sign = " - ";
    h.state.profile.longitude_sign = "+";
    h.state.month.month_str = "06";

    // "Month" and "Year" in the boxes: the file is named 00/00 and the header
    // takes the month being processed.
    d.vesk_factoryClick(nullptr);
    auto l = Lines(h.Read("vesk/Dupont_J_0000vesk.TXT"));
    ASSERT_EQ(l.size(), 49u);
    EXPECT_EQ(l[0].substr(0, 4), "jun|");
    // Degrees are padded to three places and followed by the minutes and seconds, so 2, 07 and 30
    // become 002, the degree sign and 0730. A plus sign on the longitude means west. The literal
    // is split because a hexadecimal escape would otherwise take in the digits after it.
    EXPECT_EQ(l[35], "[Longitude]002\xB0" "0730 W");
    // The latitude sign was set with spaces round it and still gives S.
    EXPECT_EQ(l[36], "[Latitude ]005\xB0" "0912 S");

    // 13 is a number but not a month: the file name takes it as it stands, while the header falls
    // back to June.
    d.ComboBox3->SetText("13");
    d.ComboBox4->SetText("2026");
    d.vesk_factoryClick(nullptr);
    EXPECT_EQ(Lines(h.Read("vesk/Dupont_J_132026vesk.TXT"))[0].substr(0, 4), "jun|");

    // A box month from 1 to 12 wins over month_str, which still says 06.
    d.ComboBox3->SetText("12");
    d.vesk_factoryClick(nullptr);
    EXPECT_EQ(Lines(h.Read("vesk/Dupont_J_122026vesk.TXT"))[0].substr(0, 4), "dec|");
}

TEST(Bulletin, WriteThenReadBackKeepsEveryCount) {
    Harness h;
    TPagesDlg& d = h.Start();
    // Nine values spread by (day + hour) % 9, so every cell width and the "no data" mark turn up
    // in changing columns.
    const int32_t counts[] = {0, 9, 10, 99, 100, 999, 1000, 12345, -1};
    for (int day = 1; day <= 31; ++day)
        for (int hr = 0; hr < 24; ++hr) h.state.month.table[size_t(day)][size_t(hr)] = counts[(day + hr) % 9];
    const MonthTable written = h.state.month.table;
    d.ComboBox3->SetText("3");
    d.ComboBox4->SetText("2026");
    d.vesk_factoryClick(nullptr);

    // Overwriting the table with 77 makes sure that the counts compared below come from the file
    // and are not the ones left in memory.
    FillTable(h.state, 77);
    d.procopenveskfile(h.Path("vesk/NAME_032026vesk.TXT"));
    for (int day = 1; day <= 31; ++day) EXPECT_EQ(h.state.month.table[size_t(day)], written[size_t(day)]) << day;
    EXPECT_EQ(h.state.month.scale_max, 12345);
    // The scroll bar reaches to twice the maximum and starts at the maximum itself: 2 * 12345 =
    // 24690.
    EXPECT_EQ(d.ScrollBar1->Max(), 24690);
    EXPECT_EQ(d.ScrollBar1->Position(), 12345);
    EXPECT_EQ(d.StringGrid1->Cell(1, 1), IntToStr(written[1][0]));
    EXPECT_EQ(d.StringGrid1->Cell(31, 24), IntToStr(written[31][23]));
    EXPECT_EQ(d.StringGrid1->Cell(8, 1), "-1");  // day 8 hour 0 holds no data
    EXPECT_EQ(d.StringGrid1->Cell(0, 24), "23");
}

TEST(Bulletin, ReaderChangesOnlyTheRowsTheFileHolds) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, 55);
    std::string text = BulletinHeader(3) + "\r\n";
    for (int day = 1; day <= 10; ++day) text += BulletinDayRow(day, row({day, day + 1})) + "\r\n";
    // Rows for day 0, day 32 and an unreadable day are dropped. Day 12 keeps its 4 but loses the
    // 5, which has no closing bar.
    text += "  0|1|\r\n 32|2|\r\nabc|3|\r\n 12|4|5";  // ends early, last cell unclosed
    h.Write("short.TXT", text);

    d.procopenveskfile(h.Path("short.TXT"));
    const auto& t = h.state.month.table;
    // A row found in the file replaces the whole day, so the hours it does not fill hold -1 and
    // not the earlier 55.
    EXPECT_EQ(t[3], row({3, 4}));
    EXPECT_EQ(t[10], row({10, 11}));
    EXPECT_EQ(t[12], row({4}));
    for (int day : {11, 13, 31}) EXPECT_EQ(t[size_t(day)][0], 55) << day;
    EXPECT_EQ(d.StringGrid1->Cell(11, 1), "55");
    EXPECT_EQ(d.StringGrid1->Cell(3, 2), "4");
    // The maximum is taken over the table after reading, including days the file did not mention;
    // their 55 is more than any count read.
    EXPECT_EQ(h.state.month.scale_max, 55);
}

TEST(Bulletin, MissingFileRaisesTheFileErrorAndKeepsTheTable) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, 8);
    // The mark would disappear if the grid were refilled, so it shows that the failed read stopped
    // before that step.
    d.StringGrid1->SetCell(1, 1, "x");
    EXPECT_THROW(d.procopenveskfile(h.Path("vesk/none.TXT")), EInOutError);
    EXPECT_THROW(d.procopenveskfile(h.Path("vesk")), EInOutError);  // a folder reads nothing
    HourRow eights;
    eights.fill(8);
    for (const auto& r : h.state.month.table) EXPECT_EQ(r, eights);
    EXPECT_EQ(d.StringGrid1->Cell(1, 1), "x");
    // The table holds 8 everywhere, yet the maximum is still the one from start-up: it is not
    // worked out again when reading fails.
    EXPECT_EQ(h.state.month.scale_max, -1);
}

TEST(Bulletin, FailedWriteLeavesTheOldBulletinWhole) {
    Harness h;
    TPagesDlg& d = h.Start();
    d.ComboBox3->SetText("3");
    d.ComboBox4->SetText("2026");
    FillTable(h.state, 5);
    d.vesk_factoryClick(nullptr);
    const std::string old = h.Read("vesk/NAME_032026vesk.TXT");
    // The test needs a limit that lies between the size of the picture and that of the bulletin,
    // so it is skipped unless the bulletin is more than 64 bytes larger.
    const auto png = fs::file_size(h.Path("img/NAME_032026.png"));
    if (png + 64 >= old.size()) GTEST_SKIP() << "chart PNG larger than the bulletin";

    // The file size limit lets the PNG through and stops the bulletin part way.
    FillTable(h.state, 1234);
    // By default this signal ends the process. Ignored, it lets the write past the limit fail with
    // an error that the program can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit lim = saved;
    // Halfway between the two sizes: a picture of 3000 bytes and a bulletin of 5000 would give
    // 4000. Only the soft limit is lowered, so it can be raised again.
    lim.rlim_cur = rlim_t(png + (old.size() - png) / 2);
    setrlimit(RLIMIT_FSIZE, &lim);
    d.saveveskbt->UserClick();
    // Restored before any check, so that later writes of the test process are not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.Read("vesk/NAME_032026vesk.TXT"), old);
    // One entry in the folder means that the failed write left no partial file beside the old
    // bulletin.
    EXPECT_EQ(std::distance(fs::directory_iterator(h.Path("vesk")), fs::directory_iterator()), 1);

    // The PNG comes first: without the vesk folder it is written all the same.
    fs::remove_all(h.Path("vesk"));
    d.ComboBox3->SetText("4");
    d.saveveskbt->UserClick();
    // The list was not cleared, so this is the earlier message plus one for the missing folder.
    EXPECT_EQ(h.dialogs.messages.size(), 2u);
    EXPECT_TRUE(h.Exists("img/NAME_042026.png"));
    EXPECT_FALSE(h.Exists("vesk"));
}

TEST(OpenVeskFile, LoadsTheChosenFileOfTheCurrentMonth) {
    Harness h;  // the clock reads 2026-12-15 10:00
    TPagesDlg& d = h.Start();
    fs::create_directory(h.Path("other"));
    const std::string path = h.Path("other/Station_122026vesk.TXT");
    // The text is that of a May 2023 bulletin under a December 2026 name, so the month and year
    // expected below can only come from the name.
    h.Write(path, h.Read(Fixture("Dupont_J_052023vesk.TXT")));
    d.timer_update_vesk_live.SetEnabled(true);
    d.Timer_live_hrofft.SetEnabled(true);
    d.Timer_update_streakv8.SetEnabled(true);
    // Queued as the answer to the next open dialog; with an empty queue the dialog counts as
    // cancelled.
    h.dialogs.files.push_back(path);

    Application().Dispatch([&] { d.OpenVESKFile1Click(nullptr); });

    ASSERT_EQ(h.dialogs.openRequests.size(), 1u);
    EXPECT_EQ(h.dialogs.openRequests[0].Filter, "VESK files (*.TXT)|*.TXT");
    EXPECT_EQ(h.dialogs.openRequests[0].InitialDir, h.dir);
    EXPECT_FALSE(d.timer_update_vesk_live.Enabled());
    EXPECT_FALSE(d.Timer_live_hrofft.Enabled());
    EXPECT_FALSE(d.Timer_update_streakv8.Enabled());
    EXPECT_EQ(h.state.files.client_appli, "VESK FILE");
    EXPECT_EQ(h.state.files.distant_directory, h.Path("other"));
    EXPECT_EQ(h.state.files.distant_flag, 1);
    EXPECT_EQ(h.state.files.current_file, path);
    EXPECT_NE(h.Read("TINTS.INI").find("VESK FILE"), std::string::npos);
    EXPECT_FALSE(d.ftp_no_live->Visible());
    EXPECT_EQ(d.veskname->Caption(), "Station_122026vesk.TXT");
    for (TComboBox* b : {d.ComboBox1, d.ComboBox3}) EXPECT_EQ(b->Text(), "12");
    for (TComboBox* b : {d.ComboBox2, d.ComboBox4}) EXPECT_EQ(b->Text(), "2026");
    // The file belongs to the month the clock shows, so the day is set from the clock and the
    // month counts as the current one.
    EXPECT_EQ(h.state.month.day_str, "15");
    EXPECT_EQ(h.state.month.month_str, "12");
    EXPECT_EQ(h.state.month.year_str, "2026");
    EXPECT_EQ(h.state.month.current_month_loaded, 1);
    // The names for upload are built from the observer's own name and the month found, not from
    // the "Station" of the opened file.
    EXPECT_EQ(h.state.month.vesk_file_name, "NAME_122026vesk.TXT");
    EXPECT_EQ(d.ftp_file->Caption(), "Files ready to Upload on VESK server : NAME_122026vesk.TXT and NAME_122026.jpg");

    EXPECT_EQ(h.state.month.table[5], row({-1, 7, 42, 123, 1234}));
    EXPECT_EQ(h.state.month.table[31][23], 12345);
    EXPECT_EQ(d.StringGrid1->Cell(5, 2), "7");
    EXPECT_EQ(d.StringGrid1->Cell(5, 1), "-1");
    EXPECT_EQ(d.StringGrid1->Cell(1, 1), "0");
    EXPECT_EQ(h.state.month.scale_max, 12345);
    EXPECT_EQ(d.Page_control->ActivePage(), d.huegrid);
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_TRUE(h.Exists("img/NAME_122026.jpg"));
}

TEST(OpenVeskFile, MonthAndYearFromThePath) {
    // Six digits count as a month and a year only if the month is 01 to 12. The highest month wins
    // and the year merely decides between equal months: 112000 beats 012050 although 2050 is
    // later, and 112100 beats 111993. Months 13 and 00 are passed over, which leaves the boxes
    // with their "Month" and "Year" texts.
    const struct {
        const char* rel;
        const char* month;
        const char* year;
    } cases[] = {
        {"031999/b_112000_012050vesk.TXT", "11", "2000"},  // highest month, then highest year
        {"x/a_111993_112100_111992vesk.TXT", "11", "2100"},
        {"x/plain.TXT", "Month", "Year"},
        {"x/a_132026_001999vesk.TXT", "Month", "Year"},
    };
    for (const auto& c : cases) {
        Harness h;
        TPagesDlg& d = h.Start();
        const std::string path = h.Path(c.rel);
        fs::create_directories(fs::path(path).parent_path());
        // The header says January in every case, so a month box showing 11 cannot have been filled
        // from the text.
        h.Write(path, BulletinHeader(1) + "\r\n" + BulletinDayRow(2, row({3})) + "\r\n");
        h.dialogs.files.push_back(path);
        d.OpenVESKFile1Click(nullptr);
        EXPECT_EQ(d.ComboBox1->Text(), c.month) << c.rel;
        EXPECT_EQ(d.ComboBox3->Text(), c.month) << c.rel;
        EXPECT_EQ(d.ComboBox2->Text(), c.year) << c.rel;
        EXPECT_EQ(d.ComboBox4->Text(), c.year) << c.rel;
        EXPECT_EQ(h.state.month.current_month_loaded, 0) << c.rel;
        EXPECT_EQ(h.state.month.table[2][0], 3) << c.rel;
        EXPECT_EQ(h.state.month.table[1][0], -1) << c.rel;  // cleared first
    }
}

TEST(OpenVeskFile, CancelOnlyBringsUpTheChart) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, 4);
    d.Timer_live_hrofft.SetEnabled(true);
    d.processbar->SetPosition(50);
    // No file was queued, so the dialog returns without a choice.
    d.OpenVESKFile1Click(nullptr);
    EXPECT_EQ(h.state.month.table[1][0], 4);
    EXPECT_TRUE(d.Timer_live_hrofft.Enabled());
    EXPECT_EQ(h.state.files.client_appli, " ");
    EXPECT_EQ(d.processbar->Position(), 0);
    EXPECT_EQ(d.Page_control->ActivePage(), d.huegrid);
    // The message comes from showing the huegrid page while no source has been chosen.
    EXPECT_EQ(h.dialogs.Texts(), std::vector<std::string>{"Please select Live processing or VESK file !"});
}

TEST(OpenVeskFile, UnreadableFileShowsTheErrorAfterTheClear) {
    Harness h;
    TPagesDlg& d = h.Start();
    FillTable(h.state, 4);
    const std::string path = h.Path("vesk/gone.TXT");
    std::string expected;
    // The expected text is taken from the reader itself, so the test does not depend on how the
    // system words the error.
    try {
        TextReader r(path);
    } catch (const Exception& e) {
        expected = e.Message();
    }
    h.dialogs.files.push_back(path);
    d.Timer_update_msd.SetEnabled(true);
    d.processbar->SetPosition(50);
    // Dispatch turns the exception into a message, as for a real click; a direct call would throw
    // into the test.
    Application().Dispatch([&] { d.OpenVESKFile1Click(nullptr); });
    EXPECT_EQ(h.dialogs.Texts(), std::vector<std::string>{expected});
    // Everything before the reader has happened, nothing after it.
    EXPECT_FALSE(d.Timer_update_msd.Enabled());
    EXPECT_EQ(h.state.files.client_appli, "VESK FILE");
    EXPECT_NE(h.Read("TINTS.INI").find("VESK FILE"), std::string::npos);
    EXPECT_EQ(h.state.month.table[1][0], -1);
    // The progress bar is reset only after a successful read, so it still stands at 50.
    EXPECT_EQ(d.processbar->Position(), 50);
    EXPECT_NE(d.Page_control->ActivePage(), d.huegrid);
}
