// The count-file timers and the bulletin watch in virtual time.
#include <gtest/gtest.h>

#include <fstream>

#include "app/names.h"
#include "tests/sources/sources_support.h"

namespace {

// Runs the count-file timers through hours, midnights and month ends in virtual time, with the
// input files growing, vanishing and returning as they would beside a recording program. A test
// builds a Station at a chosen moment, picks a file through the menu handler, then alternates file
// changes with AdvanceTo, so the ticks do the work. Results are read twice, from the month table
// in memory and from the bulletin on disk. Times stop some seconds past the hour to leave room for
// the tick that notices the change.
TDateTime At(int y, int mo, int d, int h, int mi, int s = 0) { return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0); }

// Binary mode keeps the "\r\n" of the text unchanged on any platform, and a missing file is
// created. The stream closes on return, so the text is on disk before the loop moves on.
void Append(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::app);
    f << text;
}

int Count(const std::vector<unsigned>& v, unsigned x) { return int(std::count(v.begin(), v.end(), x)); }

}  // namespace

TEST(LiveTimers, ADayOfHourlyImportsFollowsAGrowingFile) {
    Station st(At(2024, 3, 15, 0, 20));
    TPagesDlg& d = st.d();
    const std::string file = st.src("mhdata.DAT");
    st.h.Write(file, CrLf({"2024031500,3,100"}));
    st.h.dialogs.files.push_back(file);
    st.Click([](TPagesDlg& w) { w.MAnalyzerfile1Click(nullptr); });
    ASSERT_TRUE(d.timer_update_manalyzer.Enabled());
    EXPECT_EQ(st.S().month.table[15][0], 100);

    for (int h = 1; h < 24; ++h) {
        // The line for hour h is in the file almost an hour early. For h = 7 it is
        // "2024031507,3,107", and it must stay out of the table until the clock reaches 07:00.
        Append(file, "20240315" + TwoDigits(h) + ",3," + IntToStr(100 + h) + "\r\n");
        st.h.loop.AdvanceTo(At(2024, 3, 15, h - 1, 59, 50));
        EXPECT_EQ(st.S().month.table[15][size_t(h)], -1) << h;  // not before the hour change
        st.h.loop.AdvanceTo(At(2024, 3, 15, h, 0, 30));
        EXPECT_EQ(st.S().month.table[15][size_t(h)], 100 + h) << h;
        EXPECT_EQ(st.BulletinTable("032024")[15][size_t(h)], 100 + h) << h;
        EXPECT_EQ(st.S().clock.last_hour, h);
    }
    EXPECT_TRUE(st.Errors().empty());
    // The choice at 00:20 adds no such pause, so the 23 hour changes from 01:00 to 23:00 account
    // for all 46.
    EXPECT_EQ(Count(st.h.loop.Sleeps, 150), 2 * 23);  // the two pauses of each hourly update
    EXPECT_EQ(d.veskname->Caption(), "NAME_032024vesk.TXT");
    EXPECT_TRUE(d.timer_update_manalyzer.Enabled());
}

TEST(LiveTimers, TheMarkReloadsTheBulletinOnceAndTheLampBlinks) {
    Station st(At(2024, 3, 15, 10, 5));
    TPagesDlg& d = st.d();
    st.Copy("1-3-24.hor");
    st.h.dialogs.files.push_back(st.src("1-3-24.hor"));
    st.Click([](TPagesDlg& w) { w.MSD1Click(nullptr); });

    // Another program rewrites the bulletin during the mark minute: the mark
    // has been handled on its first tick, so the change waits for the next.
    MonthTable other = Empty();
    other[9][9] = 9;
    st.h.loop.AdvanceTo(At(2024, 3, 15, 10, 10, 5));
    // vesk_factoryClick writes the table in memory to the bulletin of the month and year in
    // ComboBox3 and ComboBox4, which stands in for the other program's write.
    st.S().month.table = other;
    d.ComboBox3->SetText("03");
    d.ComboBox4->SetText("2024");
    d.vesk_factoryClick(nullptr);
    // With the memory emptied, a 9 in row 9 can come from nowhere but the file, so its return at
    // 10:20 proves the reload.
    st.S().month.table = Empty();
    st.h.loop.AdvanceTo(At(2024, 3, 15, 10, 19, 59));
    EXPECT_EQ(st.S().month.table, Empty());
    st.h.loop.AdvanceTo(At(2024, 3, 15, 10, 20, 1));
    EXPECT_EQ(st.S().month.table[9][9], 9);

    d.led2->SetBrushColor(clGray);
    st.h.loop.Advance(1000);
    EXPECT_EQ(d.led2->BrushColor(), clRed);
    st.h.loop.Advance(1000);
    EXPECT_EQ(d.led2->BrushColor(), clGray);
    // A tick swaps gray and red; a lamp of another colour is left alone.
    d.led2->SetBrushColor(clWhite);
    st.h.loop.Advance(1000);
    EXPECT_EQ(d.led2->BrushColor(), clWhite);
}

TEST(LiveTimers, TheUploadIsArmedOnTheFirstTickAfterMinute4) {
    Station st(At(2024, 3, 15, 10, 0));
    TPagesDlg& d = st.d();
    // The upload is armed when the last seen minute was 4 or 54 and the clock has moved on. Going
    // from 3 to 7 jumps over minute 4 and arms nothing, a second tick in minute 5 does not arm
    // again, and no_internet blocks it.
    const struct {
        int last, now;
        bool no_internet, armed;
    } cases[] = {{4, 5, false, true}, {5, 6, false, false}, {3, 7, false, false},
                 {54, 55, false, true}, {4, 5, true, false}, {5, 5, false, false}};
    for (const auto& c : cases) {
        d.no_internet->SetChecked(c.no_internet);
        // Switched off before the next case, or an armed timer from the case before would pass for
        // a new one.
        d.Timer_transfer.SetEnabled(false);
        st.S().clock.last_minute = c.last;
        // Equal to the clock's hour, so the handler sees no hour change and does not start an
        // import; no source file has been chosen here.
        st.S().clock.last_hour = 10;
        st.S().sources.mark_done = 0;
        st.h.loop.SetNow(At(2024, 3, 15, 10, c.now));
        // The handler is called directly because ticks from the loop would overwrite last_minute
        // before the wanted jump could be tested.
        d.Timer_update_msdTimer(nullptr);
        EXPECT_EQ(d.Timer_transfer.Enabled(), c.armed) << c.last << " -> " << c.now;
        EXPECT_EQ(d.ftp_live_bar->Position(), c.now);
        EXPECT_EQ(st.S().clock.last_minute, c.now);
    }
}

TEST(LiveTimers, AMonthEndClosesTheEndedMonthWithItsLastHour) {
    struct Case {
        const char* name;
        void (TPagesDlg::*choose)(TObject*);
        TDateTime start;
        std::string chosen;               // in src, written before the choice
        std::string first;                // its content
        std::string last_line, last_file; // the last hour of the month, added during that hour
        std::string next_line, next_file; // the first hour of the new month
        const char* old_month;            // MMYYYY
        const char* new_month;
        int last_day;
        TTimer TPagesDlg::*timer;
    };
    // Counts equal their hour, so a shifted row shows at once. The MSD lines carry no time: their
    // position gives the hour, so the appended "23" becomes the 24th line, hour 23. The Spectrum
    // Lab lines carry a full stamp. The 77 marks hour 0 of the new month.
    const Case cases[] = {
        {"Meteor MSD, 1 April 2024", &TPagesDlg::MSD1Click, At(2024, 3, 31, 22, 30), "31-3-24.hor",
         CrLf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
               "19", "20", "21", "22"}),
         "23\r\n", "31-3-24.hor", "77\r\n", "1-4-24.hor", "032024", "042024", 31, &TPagesDlg::Timer_update_msd},
        {"Spectrum Lab, 1 January 2024", &TPagesDlg::SpectrumLab1Click, At(2023, 12, 31, 22, 30), "VESK-202312.dat",
         CrLf({"2023123122,3,22"}), "2023123123,3,23\r\n", "VESK-202312.dat", "2024010100,3,77\r\n",
         "VESK-202401.dat", "122023", "012024", 31, &TPagesDlg::Timer_update_spectrum_lab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station st(c.start);
        TPagesDlg& d = st.d();
        st.h.Write(st.src(c.chosen), c.first);
        st.h.dialogs.files.push_back(st.src(c.chosen));
        st.Click([&](TPagesDlg& w) { (w.*c.choose)(nullptr); });
        EXPECT_EQ(st.BulletinTable(c.old_month)[size_t(c.last_day)][22], 22);

        st.h.loop.AdvanceTo(c.start + EncodeTime(1, 0, 0, 0));  // 23:30
        // Hour 23 is written at 23:30, after the 23:00 import has passed. The next import falls in
        // the new month, so it has to finish the old month's file before it turns to the new one.
        Append(st.src(c.last_file), c.last_line);
        Append(st.src(c.next_file), c.next_line);
        st.h.loop.AdvanceTo(c.start + EncodeTime(2, 0, 30, 0));  // 00:00:30 on the 1st

        const MonthTable ended = st.BulletinTable(c.old_month);
        EXPECT_EQ(ended[size_t(c.last_day)][22], 22);
        EXPECT_EQ(ended[size_t(c.last_day)][23], 23);  // the last hour is not lost
        // The first two characters of MMYYYY give the month: "032024" becomes "03", then 3.
        EXPECT_EQ(Lines(st.Bulletin(c.old_month))[0], BulletinHeader(LenientInt(std::string(c.old_month, 2))));
        const MonthTable begun = st.BulletinTable(c.new_month);
        EXPECT_EQ(begun[1][0], 77);
        // This cell held 22 in the old month, so -1 shows that the table was cleared before the
        // new month's import.
        EXPECT_EQ(begun[size_t(c.last_day)][22], -1);  // nothing of the old month carries over
        EXPECT_EQ(Lines(st.Bulletin(c.new_month))[0], BulletinHeader(LenientInt(std::string(c.new_month, 2))));
        EXPECT_EQ(st.S().month.month_str + st.S().month.year_str, c.new_month);
        EXPECT_EQ(st.S().clock.last_month, LenientInt(std::string(c.new_month, 2)));
        EXPECT_TRUE((d.*c.timer).Enabled());
        EXPECT_TRUE(st.Errors().empty());
    }
}

TEST(LiveTimers, StreakAcrossMidnightKeepsBothDays) {
    Station st(At(2024, 3, 14, 22, 30));
    TPagesDlg& d = st.d();
    st.h.Write(st.src("14032024.sta"), CrLf({"UT;count", "00;x;3", "22;x;22"}));
    st.h.dialogs.files.push_back(st.src("14032024.sta"));
    st.Click([](TPagesDlg& w) { w.Streakv801Click(nullptr); });

    st.h.loop.AdvanceTo(At(2024, 3, 14, 23, 30));
    Append(st.src("14032024.sta"), "23;x;23\r\n");
    // Midnight: the new day's file is not written yet; that is no error.
    st.h.loop.AdvanceTo(At(2024, 3, 15, 0, 30));
    // The clock already says the 15th, yet the last hour of the 14th has been fetched from the
    // previous day's file.
    EXPECT_EQ(st.BulletinTable("032024")[14][23], 23);
    // The extension is in capitals while the expected day name ends in ".sta", so the file must be
    // found without regard to case.
    st.h.Write(st.src("15032024.STA"), CrLf({"UT;count", "00;x;4"}));
    st.h.loop.AdvanceTo(At(2024, 3, 15, 1, 0, 30));

    const MonthTable t = st.BulletinTable("032024");
    EXPECT_EQ(t[14][0], 3);
    EXPECT_EQ(t[14][22], 22);
    EXPECT_EQ(t[14][23], 23);
    EXPECT_EQ(t[15][0], 4);
    // Memory and disk must agree after midnight; day 14 stays in the table when the source moves
    // on to day 15.
    EXPECT_EQ(st.S().month.table, t);
    EXPECT_EQ(st.S().sources.streakv8_stamp, "15032024");
    EXPECT_TRUE(st.Errors().empty());
    EXPECT_TRUE(d.Timer_update_streakv8.Enabled());
}

TEST(LiveTimers, AMissingInputShowsOneBoxAndKeepsTheCounts) {
    Station st(At(2024, 3, 15, 10, 30));
    TPagesDlg& d = st.d();
    st.Copy("VESK-202403.dat");
    st.h.dialogs.files.push_back(st.src("VESK-202403.dat"));
    st.Click([](TPagesDlg& w) { w.SpectrumLab1Click(nullptr); });
    const MonthTable imported = st.S().month.table;
    const std::string bulletin = st.Bulletin("032024");
    std::filesystem::remove(st.src("VESK-202403.dat"));

    // The box stays open for two hours: no second box meanwhile, and the
    // timer goes on (the busy guard is not held while the box is open).
    int opened = 0, hour_while_open = -1;
    // Runs inside the open box and turns the loop from there, as a modal dialog would. The first
    // box appears at the 11:00 import, so two hours and 30 seconds more lead to hour 13. The
    // counter stops a later box from advancing the clock a second time.
    st.h.dialogs.whileOpen = [&] {
        if (opened++ > 0) return;
        st.h.loop.Advance(2 * 3600 * 1000 + 30 * 1000);
        hour_while_open = st.S().clock.last_hour;
    };
    st.h.loop.AdvanceTo(At(2024, 3, 15, 14, 0, 30));
    EXPECT_EQ(hour_while_open, 13);
    // The imports at 11, 12, 13 and 14 o'clock all miss the file, but one box stands for the whole
    // loss.
    EXPECT_EQ(st.Errors(), std::vector<std::string>{InOutErrorText(ioFileNotFound)});
    EXPECT_EQ(st.S().month.table, imported);
    EXPECT_EQ(st.Bulletin("032024"), bulletin);
    // The hour moves on although the import failed, so a missing file is tried again at the next
    // hour change and not on the next tick.
    EXPECT_EQ(st.S().clock.last_hour, 14);

    // The file is back: the import goes on; a later loss is a new box.
    st.Copy("VESK-202403.dat", "vesk-202403.DAT");
    Append(st.src("vesk-202403.DAT"), "2024031514,3,88\r\n");
    st.h.loop.AdvanceTo(At(2024, 3, 15, 15, 0, 30));
    EXPECT_EQ(st.BulletinTable("032024")[15][14], 88);
    std::filesystem::remove(st.src("vesk-202403.DAT"));
    st.h.loop.AdvanceTo(At(2024, 3, 15, 17, 0, 30));
    // The successful import at 15:00 ends the first loss. The misses at 16:00 and 17:00 then share
    // one new box, which makes two in all.
    EXPECT_EQ(st.Errors().size(), 2u);
    EXPECT_TRUE(d.Timer_update_spectrum_lab.Enabled());
}

TEST(LiveTimers, ATickInsideALongStepDoesOnlyItsLampAndClock) {
    Station st(At(2024, 3, 15, 10, 58));
    TPagesDlg& d = st.d();
    st.Copy("mhdata.DAT");
    st.h.dialogs.files.push_back(st.src("mhdata.DAT"));
    st.Click([](TPagesDlg& w) { w.MAnalyzerfile1Click(nullptr); });
    // A second line for an hour the file already holds: the later one wins, so the count turns
    // from 1234567 to 5 when the file is read again.
    Append(st.src("mhdata.DAT"), "2024031511,3,5\r\n");
    d.led2->SetBrushColor(clGray);

    {
        // Held in its own block so that the guard is released at the brace, before the last
        // Advance. While it lives, ticks still update the minute and the progress bar.
        BusyGuard busy(st.S());
        st.h.loop.AdvanceTo(At(2024, 3, 15, 11, 0, 1) + EncodeTime(0, 0, 0, 500));
    }
    // The hour is left at 10 on purpose while the guard is held: the first tick after its release
    // still sees a change to 11 and runs the import that was put off.
    EXPECT_EQ(st.S().clock.last_hour, 10);
    EXPECT_EQ(st.S().clock.last_minute, 0);
    EXPECT_EQ(d.ftp_live_bar->Position(), 0);
    EXPECT_EQ(st.BulletinTable("032024")[15][11], 1234567);  // not imported yet
    st.h.loop.Advance(1000);
    EXPECT_EQ(st.S().clock.last_hour, 11);
    EXPECT_EQ(st.BulletinTable("032024")[15][11], 5);
}
