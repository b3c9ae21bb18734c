/*
 * Clicks the HROFFT catch-up of a started window over a station folder and checks what it leaves
 * behind: day files, monthly files, the month table, the boxes shown and the live timer. A test
 * first writes images and older data files, then queues the box answers in the order the boxes
 * open, then the picked file, and only then clicks. A wrong order of answers would steer the wrong
 * box. The later tests make one step fail or refuse, and the last one watches the disk calls of
 * the whole run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "platform/replace.h"
#include "tests/hrofft/hrofft_support.h"

TEST(CatchUp, CountsTheMonthsImagesAndStartsLiveMode) {
    HrofftStation st;  // 15 December 2026, 10:00 UT
    TPagesDlg& d = st.d;
    StationState& S = st.S;
    const std::string first = st.image("2612010000", 2);
    st.image("2612020010", 4, ".PNG");  // upper-case extension: found under its own name
    st.image("2612150920", 3);
    st.image("2612160000", 5);  // after today: not walked
    st.image("2612010010QP", 9);  // an old QP copy is not a slot
    st.h.Write("hrofft/img/notes.txt", "x");
    st.h.dialogs.answers = {mrYes, mrCancel};  // QP copies: Yes; HROFFT start: Cancel
    st.h.dialogs.files = {first};
    d.HROFFT1->UserClick();

    ASSERT_EQ(st.h.dialogs.Texts(), (std::vector<std::string>{"Do you want create file Huegrid Processing ?",
                                                               "Do you want run embedded HROFFT  ?"}));
    // The second box offers OK and Cancel, which is why the queued answers end in mrCancel and not
    // mrNo.
    EXPECT_EQ(st.h.dialogs.messages[1].buttons, (TMsgDlgButtons{mbOK, mbCancel}));
    ASSERT_EQ(st.h.dialogs.openRequests.size(), 1u);
    EXPECT_EQ(st.h.dialogs.openRequests[0].InitialDir, st.h.Path("hrofft"));
    // The pattern comes from the clock's year and month: December 2026 gives 2612.
    EXPECT_EQ(st.h.dialogs.openRequests[0].FileName, "*2612*.PNG");
    EXPECT_TRUE(st.shell.started.empty());

    EXPECT_EQ(S.files.client_appli, "HROFFT");
    EXPECT_EQ(S.profile.observing_method, "HROFFT Huegrid processing");
    EXPECT_EQ(S.hrofft.image_prefix, st.h.Path("hrofft/img/ab"));
    // A slot index is six per hour plus the tens of minutes: 00:00 is 0, 00:10 is 1, and 09:20 is
    // 9 * 6 + 2 = 56.
    EXPECT_EQ(st.dayFile("dec012026"), DayFileText({{0, Counted(2)}}));
    EXPECT_EQ(st.dayFile("dec022026"), DayFileText({{1, Counted(4)}}));
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{56, Counted(3)}}));
    // The image of the 16th is on disk, so the absent day file shows that the walk stopped at the
    // clock's day.
    EXPECT_FALSE(st.h.Exists("data/NAME_dec162026.dat"));
    EXPECT_TRUE(st.h.Exists("hrofft/img/ab2612150920QP.png"));
    // The source ends in .PNG, but its QP copy is written with a lower-case .png.
    EXPECT_TRUE(st.h.Exists("hrofft/img/ab2612020010QP.png"));

    EXPECT_EQ(RowOf(st.vesk("vesk.TXT"), 1).substr(0, 9), " 01|  2 |");
    // The 3rd has no image and no day file, so its first hour reads as unknown, not as zero
    // echoes.
    EXPECT_EQ(RowOf(st.vesk("vesk.TXT"), 3).substr(0, 9), " 03|??? |");
    EXPECT_TRUE(st.h.Exists("vesk/NAME_122026vesk_len_30db.TXT"));
    // The table is indexed by day, then hour. The 09:20 image puts its 3 echoes in hour 9 of the
    // 15th; hour 10 has no image and holds -1, the table's mark for unknown.
    EXPECT_EQ(S.month.table[1][0], 2);
    EXPECT_EQ(S.month.table[15][9], 3);
    EXPECT_EQ(S.month.table[15][10], -1);
    EXPECT_EQ(d.veskname->Caption(), "NAME_122026vesk.TXT");
    EXPECT_EQ(d.Page_control->ActivePage(), d.huegrid);
    EXPECT_EQ(d.pb1->Position(), 15);
    EXPECT_EQ(d.processbar->Position(), 0);
    EXPECT_EQ(d.ComboBox1->Text(), "12");
    EXPECT_EQ(d.ComboBox4->Text(), "2026");
    EXPECT_TRUE(d.Live1->Checked());
    EXPECT_TRUE(d.Timer_live_hrofft.Enabled());
    EXPECT_EQ(S.busy, 0);
    EXPECT_EQ(S.clock.last_month, 12);
}

TEST(CatchUp, WithTheBulletinOnlyTodayIsWalked) {
    HrofftStation st;
    StationState& S = st.S;
    // The monthly file already being there brings up the extra box, so the catchUp call below must
    // queue one more answer ahead of the others.
    st.h.Write("vesk/NAME_122026vesk.TXT", "old\r\n");
    // Slot 6 is 01:00, so these 8 echoes must turn up in hour 1 of the 3rd.
    st.h.Write("data/NAME_dec032026.dat", DayFileText({{6, Counted(8)}}));
    const std::string first = st.image("2612010000", 2);
    st.image("2612150000", 1);
    st.catchUp(first, /*bulletinNote=*/true);

    ASSERT_FALSE(st.h.dialogs.messages.empty());
    EXPECT_EQ(st.h.dialogs.messages[0].text, "NAME_122026vesk.TXT  VESK exist !\r\rOnly last day processing");
    EXPECT_EQ(st.h.dialogs.messages[0].buttons, (TMsgDlgButtons{mbOK}));
    EXPECT_FALSE(st.h.Exists("data/NAME_dec012026.dat"));
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{0, Counted(1)}}));
    EXPECT_EQ(S.month.table[3][1], 8);  // every day file of the month is still taken
    EXPECT_EQ(S.month.table[15][0], 1);
    // The picked image is of the 1st, but that day is not walked and has no day file, so its hour
    // stays -1.
    EXPECT_EQ(S.month.table[1][0], -1);
}

TEST(CatchUp, CancelWithoutAFolderStillStartsLiveMode) {
    HrofftStation st;
    StationState& S = st.S;
    // The station's constructor creates this folder, so it has to be removed again to test a start
    // without one.
    std::filesystem::remove_all(st.h.Path("hrofft"));
    st.h.Write("data/NAME_dec142026.dat", DayFileText({{0, Counted(6)}}));
    st.catchUp("");
    EXPECT_EQ(S.hrofft.image_prefix, "");
    // With no images at all, the table is filled from the day file alone.
    EXPECT_EQ(S.month.table[14][0], 6);
    EXPECT_TRUE(st.h.Exists("vesk/NAME_122026vesk_10db.TXT"));
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
    EXPECT_EQ(st.h.dialogs.messages.size(), 2u);  // the QP and HROFFT questions, no error
}

TEST(CatchUp, UnreadableImagesAreSkippedAndNamedOnce) {
    HrofftStation st;
    StationState& S = st.S;
    std::filesystem::remove(st.h.Path("process.png"));  // cosmetic: the picture goes black
    // Slot 3 is 00:30, the same slot as the cut image below, so this line shows whether a failed
    // read leaves an earlier count alone.
    st.h.Write("data/NAME_dec152026.dat", DayFileText({{3, Counted(7)}}));
    const std::string first = st.image("2612150000", 1);
    const std::string cut = st.image("2612150030", 2);
    // Half a PNG still begins like a real one and fails only later in decoding, while the text
    // file below fails at once. Both kinds must be skipped.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    st.h.Write("hrofft/img/ab2612150040.png", "not a png");
    st.image("2612150050", 3);
    st.catchUp(first);

    ASSERT_EQ(st.h.dialogs.messages.size(), 3u);
    const std::string& box = st.h.dialogs.messages[2].text;
    EXPECT_EQ(box, "2 HROFFT image(s) could not be read and were skipped:\r\nab2612150030.png\r\nab2612150040.png");
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{0, Counted(1)}, {3, Counted(7)}, {5, Counted(3)}}));
    // Hour 0 sums the two readable images and the kept line: 1 + 7 + 3 = 11.
    EXPECT_EQ(S.month.table[15][0], 11);
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
}

// A refused pick changes nothing: not a file of the program folder, not the
// running source, not the table.
TEST(CatchUp, RefusesANameThatIsNoImageSlot) {
    // Maps each file's path to its bytes, so comparing two maps shows a file added, removed or
    // rewritten with other content.
    auto files = [](const Harness& h) {
        std::map<std::string, std::string> all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(h.dir))
            if (e.is_regular_file()) all[e.path().string()] = h.Read(e.path().string());
        return all;
    };
    // Each name breaks the slot form in its own way: minute 34 is no multiple of ten, QP follows
    // the stamp, month 13, day 32 with hour 24, and no stamp at all.
    for (const char* name : {"ab2612151234.png", "ab2612150000QP.png", "ab2613150000.png", "ab2612322400.png", "x.png"}) {
        HrofftStation st;
        st.S.files.client_appli = "MAnalyzer";
        st.d.writetintsini();
        st.d.writeobserverini();
        // An arbitrary mark in the table: a reload or a clearing of the month would wipe the 17.
        st.S.month.table[3][4] = 17;
        st.d.vesk_factoryClick(&st.d);
        st.d.timer_update_manalyzer.SetEnabled(true);
        st.h.Write(std::string("hrofft/img/") + name, "");
        // Taken after the last set-up write, so a difference found later can come only from the
        // catch-up.
        const auto before = files(st.h);

        st.catchUp(st.h.Path(std::string("hrofft/img/") + name));
        // The refusal is the third box, after the QP and HROFFT questions.
        ASSERT_EQ(st.h.dialogs.messages.size(), 3u) << name;
        EXPECT_NE(st.h.dialogs.messages[2].text.find(name), std::string::npos) << name;
        EXPECT_EQ(files(st.h), before) << name;
        EXPECT_EQ(st.S.files.client_appli, "MAnalyzer") << name;
        EXPECT_EQ(st.S.month.table[3][4], 17) << name;
        EXPECT_EQ(st.S.hrofft.image_prefix, "") << name;
        EXPECT_TRUE(st.d.timer_update_manalyzer.Enabled()) << name;
        EXPECT_FALSE(st.d.Timer_live_hrofft.Enabled()) << name;
        EXPECT_EQ(st.S.busy, 0) << name;
    }
}

TEST(CatchUp, AnotherMonthIsWalkedWholeAndNamed) {
    HrofftStation st;  // clock: 15 December 2026
    StationState& S = st.S;
    const std::string first = st.image("2611010000", 1);
    st.image("2611302350", 2);
    st.catchUp(first);
    // 23:50 is 23 * 6 + 5 = 143, the last slot of a day. The 30th lies past the clock's day
    // number, so the walk must not stop at 15 in an earlier month.
    EXPECT_EQ(st.dayFile("nov302026"), DayFileText({{143, Counted(2)}}));
    EXPECT_EQ(S.month.table[30][23], 2);
    EXPECT_EQ(st.d.ComboBox1->Text(), "11");
    EXPECT_EQ(st.d.ComboBox3->Text(), "11");
    EXPECT_EQ(st.d.veskname->Caption(), "NAME_112026vesk.TXT");
    EXPECT_TRUE(st.h.Exists("vesk/NAME_112026vesk_10db.TXT"));
}

TEST(CatchUp, OriginalCountHandsTheMonthToTheMarkCount) {
    HrofftStation st;
    st.d.CheckBoxhrofftoriginal->SetChecked(true);
    st.h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", "Y", "[Echo heigt]", "12", "[Threshold]", "28"}));
    const std::string first = st.image("2612010000", 1);
    st.image("2612150000", 1);
    st.h.dialogs.answers = {mrCancel};  // only the HROFFT question
    st.h.dialogs.files = {first};
    st.d.HROFFT1Click(&st.d);
    EXPECT_EQ(st.h.dialogs.messages.size(), 1u);
    EXPECT_EQ(st.S.profile.observing_method, "HROFFT");
    // The walk ends after the mark count: the column scan counted no later image.
    EXPECT_EQ(st.h.Read("data/NAME_dec152026.dat").find("00:00\t1\t1\t1"), std::string::npos);
    // The current image stays the picked one; the walk did not move on to the 15th.
    EXPECT_EQ(st.S.hrofft.image_name, first);

    // The live step that follows does not take the mark count's images
    // again as late ones: their lines keep the marks' values.
    const std::string dec01 = st.dayFile("dec012026"), dec15 = st.dayFile("dec152026");
    // The test pictures carry no marks, so the mark count gives zeros where a column scan would
    // give 1. Without this difference the comparisons below could not reveal a second count.
    ASSERT_NE(dec01.find("00:00\t0\t0\t0\t0\t0\t0"), std::string::npos);
    ASSERT_TRUE(st.d.Timer_live_hrofft.Enabled());
    st.h.loop.AdvanceTo(EncodeDate(2026, 12, 15) + EncodeTime(11, 0, 0, 0));
    EXPECT_EQ(st.dayFile("dec012026"), dec01);
    EXPECT_EQ(st.dayFile("dec152026"), dec15);
}

TEST(CatchUp, AFailedStartOfHrofftIsReported) {
    HrofftStation st;
    st.shell.result = SE_ERR_FNF;
    st.h.dialogs.answers = {mrNo, mrOk};
    st.d.HROFFT1Click(&st.d);
    // FakeShell records the program before it returns its error, so the failed attempt is listed
    // too.
    ASSERT_EQ(st.shell.started, (std::vector<std::string>{st.h.Path("hrofft/HROFFT100f.exe")}));
    ASSERT_EQ(st.h.dialogs.messages.size(), 3u);
    EXPECT_EQ(st.h.dialogs.messages[2].text, "HROFFT could not be started:\r" + st.h.Path("hrofft/HROFFT100f.exe"));
    EXPECT_EQ(st.h.dialogs.messages[2].type, mtInformation);
}

TEST(CatchUp, AFailedMonthlyFileStillStartsLiveMode) {
    HrofftStation st;
    // A folder with something in it stands at the monthly file's path, so no file can be renamed
    // onto it.
    std::filesystem::create_directories(st.h.Path("vesk/NAME_122026vesk.TXT/x"));
    st.h.dialogs.answers = {mrNo, mrCancel};
    st.d.HROFFT1->UserClick();
    ASSERT_EQ(st.h.dialogs.messages.size(), 3u);
    EXPECT_EQ(st.h.dialogs.messages[2].type, mtError);
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
    EXPECT_EQ(st.S.busy, 0);

    // The HROFFT page then unlocks the upload controls: a source is loaded.
    st.d.ftp_start->SetEnabled(false);
    // The upload button was disabled just before, so finding it enabled afterwards is the work of
    // the page change.
    st.d.Page_control->SetActivePage(st.d.HROFFT_tab);
    EXPECT_FALSE(st.d.ftp_no_live->Visible());
    EXPECT_TRUE(st.d.ftp_start->Enabled());
    EXPECT_TRUE(st.d.save_jpg_ftp->Enabled());
    EXPECT_TRUE(st.d.jpgeveryday->Enabled());
}

// The replace calls of each file, one letter each: write, sync of the data,
// rename, sync of the folder.
struct DiskOrder : ReplaceCalls {
    // Keyed by the final path, with the letters in call order; a file replaced twice shows two
    // groups. Each override notes its letter before passing the call on to the real one, so a
    // failing call is noted too.
    std::map<std::string, std::string> byFile;
    ssize_t Write(int fd, const void* data, size_t n, const std::string& target) override {
        byFile[target] += 'w';
        return ReplaceCalls::Write(fd, data, n, target);
    }
    int SyncFile(int fd, const std::string& target) override {
        byFile[target] += 's';
        return ReplaceCalls::SyncFile(fd, target);
    }
    int Rename(const std::string& temp, const std::string& target) override {
        byFile[target] += 'r';
        return ReplaceCalls::Rename(temp, target);
    }
    int SyncFolder(int fd, const std::string& folder, const std::string& target) override {
        byFile[target] += 'f';
        return ReplaceCalls::SyncFolder(fd, folder, target);
    }
};

// A power cut at any moment of a catch-up leaves every file old or new:
// each file's data is on disk before its rename, its folder after it. A day
// file is written once, when the walk leaves its day, with the same bytes.
TEST(CatchUp, EachFileIsOnDiskBeforeItsRenameAndADayIsWrittenOnce) {
    for (const bool marks : {false, true}) {
        SCOPED_TRACE(marks ? "mark count" : "column scan");
        HrofftStation st;  // 15 December 2026, 10:00 UT
        // Slot 7 has no image, so its line must survive the rewrite of the day in both modes.
        st.h.Write("data/NAME_dec022026.dat", DayFileText({{7, Counted(8)}}));
        const std::string first = st.image("2612010000", 2);
        st.image("2612010010", 3);
        st.image("2612011230", 1);
        st.image("2612020000", 4);
        st.image("2612150920", 5);
        if (marks) {
            st.h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", "Y", "[Echo heigt]", "12", "[Threshold]", "28"}));
            st.d.CheckBoxhrofftoriginal->SetChecked(true);
            st.h.dialogs.answers = {mrCancel};  // HROFFT start
        } else {
            st.h.dialogs.answers = {mrYes, mrCancel};  // QP copies too; HROFFT start
        }
        st.h.dialogs.files = {first};
        DiskOrder order;
        {
            // The watch covers the click alone; the test's own set-up stays out of the record.
            ScopedReplaceCalls watch(order);
            st.d.HROFFT1Click(st.d.HROFFT1);
        }

        // One or more whole replacements, each with any number of writes: "wwsrf" and "wsrfwsrf"
        // match, "wrsf" does not, as its rename comes before the data is synced.
        const std::regex onDiskFirst("(w*srf)+");
        for (const auto& [file, calls] : order.byFile)
            EXPECT_TRUE(std::regex_match(calls, onDiskFirst)) << file << ": " << calls;
        // The loop above would pass on an empty record, so these files must be seen in it.
        for (const char* f : {"OBSERVER.INI", "TINTS.INI", "vesk/NAME_122026vesk.TXT", "img/NAME_122026.jpg"})
            EXPECT_TRUE(order.byFile.count(st.h.Path(f))) << f << " not replaced";
        for (const char* day : {"dec012026", "dec022026", "dec152026"}) {
            const std::string& calls = order.byFile[st.h.Path(std::string("data/NAME_") + day + ".dat")];
            // The 1st has three images; writing the file after each one would give three renames.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), 'r'), 1) << day << ": " << calls;
        }
        // HROFFT's marks (none here) in the mark count, the echoes in the scan.
        auto v = [&](int n) { return marks ? std::string("0\t0\t0\t0\t0\t0") : Counted(n); };
        EXPECT_EQ(st.dayFile("dec012026"), DayFileText({{0, v(2)}, {1, v(3)}, {75, v(1)}}));
        EXPECT_EQ(st.dayFile("dec022026"), DayFileText({{0, v(4)}, {7, Counted(8)}}));
        EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{56, v(5)}}));
        EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
    }
}
