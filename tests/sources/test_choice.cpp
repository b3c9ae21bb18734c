// Choosing a count-file source from the "Live" menu.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "tests/sources/sources_support.h"

namespace {

// Drives the choice of a count file from the menu handler to the finished import: the file
// dialog's answer, the month table, the bulletin and chart on disk, the saved settings, the menu
// bar and the timer that keeps the source running. A test first queues a path in dialogs.files,
// then calls the handler through Station::Click, which turns an escaping error into a message box.
// Successful, cancelled and failed choices are compared by the state they leave. This list is the
// menu bar when no live mode holds it.
const std::vector<std::string> kUnlocked = {"Exit", "Live", "Open VESK File", "Web Links", "About"};

// Returning the enabled timers as a list lets one comparison prove two things: the expected timer
// is on, and no other one in live_timers() is.
std::vector<TTimer*> Running(TPagesDlg& d) {
    std::vector<TTimer*> on;
    for (TTimer* t : d.live_timers())
        if (t->Enabled()) on.push_back(t);
    return on;
}

}  // namespace

TEST(SourceChoice, EachSourceImportsWritesAndStartsItsTimer) {
    struct Case {
        const char* name;
        void (TPagesDlg::*choose)(TObject*);
        std::vector<std::string> files;
        const char* chosen;
        const char* filter;
        const char* status;  // "" for no live-mode lock
        TTimer TPagesDlg::*timer;
        // The first entry is also the one looked up in the grid, so it has to be a cell with a
        // real count.
        std::vector<std::array<int, 3>> cells;  // day, hour, count; the rest -1
    };
    // Hour 11 of the 15th differs by source: MAnalyzer keeps 1234567, while Spectrum Lab's
    // six-character count field cuts it to 123456. Streak v 8 is given the file of the 15th and
    // still has to fill row 14, so choosing a day also imports the day before.
    const Case cases[] = {
        {"MAnalyzer", &TPagesDlg::MAnalyzerfile1Click, {"mhdata.DAT"}, "mhdata.DAT", "mhdata files (*.DAT)|*.DAT",
         "Live mode MAnalyzer is Running !", &TPagesDlg::timer_update_manalyzer,
         {{15, 7, 13}, {15, 8, 0}, {15, 9, 42}, {15, 10, 4}, {15, 11, 1234567}, {1, 1, 31}, {30, 23, 5}}},
        {"MSD", &TPagesDlg::MSD1Click, {"1-3-24.hor"}, "1-3-24.hor", ".hor files (*-3-24.hor)|*-3-24.hor",
         "Live mode Meteor MSD Soft is Running !", &TPagesDlg::Timer_update_msd, {{1, 0, 5}, {1, 1, 0}, {1, 2, 7}}},
        {"Spectrum Lab", &TPagesDlg::SpectrumLab1Click, {"VESK-202403.dat"}, "VESK-202403.dat",
         ".dat files (VESK-202403.dat)|VESK-202403.dat", "Live mode Spectrum Lab is Running !",
         &TPagesDlg::Timer_update_spectrum_lab,
         {{15, 7, 13}, {15, 8, 0}, {15, 9, 42}, {15, 10, 4}, {15, 11, 123456}, {1, 1, 31}, {30, 23, 5}}},
        {"Streak v 8", &TPagesDlg::Streakv801Click, {"14032024.sta", "15032024.sta"}, "15032024.sta",
         ".sta files (15032024.sta)|15032024.sta", "", &TPagesDlg::Timer_update_streakv8,
         {{14, 0, 3}, {14, 7, 15}, {14, 23, 8}, {15, 0, 4}, {15, 9, 123456}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station st;
        TPagesDlg& d = st.d();
        for (const auto& f : c.files) st.Copy(f);
        // These timers are on before the choice, and the count below starts at 4, so that the
        // later checks see a real change and not a starting value.
        d.Timer_live_hrofft.SetEnabled(true);
        d.timer_update_vesk_live.SetEnabled(true);
        st.S().upload.transfer_done_count = 4;
        st.h.dialogs.files.push_back(st.src(c.chosen));

        st.Click([&](TPagesDlg& w) { (w.*c.choose)(nullptr); });

        EXPECT_TRUE(st.Errors().empty());
        ASSERT_EQ(st.h.dialogs.openRequests.size(), 1u);
        EXPECT_EQ(st.h.dialogs.openRequests[0].Filter, c.filter);
        EXPECT_EQ(st.h.dialogs.openRequests[0].InitialDir, st.h.dir);
        EXPECT_EQ(Running(d), std::vector<TTimer*>{&(d.*c.timer)});
        EXPECT_EQ(st.S().files.client_appli, c.name);
        EXPECT_EQ(st.S().profile.observing_method, c.name);
        EXPECT_EQ(st.S().files.distant_directory, st.src());
        EXPECT_NE(st.h.Read("TINTS.INI").find(std::string("[Client Appli]\r\n") + c.name + "\r\n"), std::string::npos);
        EXPECT_EQ(st.S().upload.transfer_done_count, 0);
        // The import leaves the clock at the current month and hour, here 3 and 10 from 10:20, so
        // the next hourly import waits for the change to 11.
        EXPECT_EQ(st.S().clock.last_month, 3);
        EXPECT_EQ(st.S().clock.last_hour, 10);

        MonthTable want = Empty();
        for (const auto& [day, hour, count] : c.cells) want[size_t(day)][size_t(hour)] = count;
        auto lines = Lines(st.Bulletin("032024"));
        ASSERT_EQ(lines.size(), 49u);
        EXPECT_EQ(lines[0], BulletinHeader(3));
        for (int day = 1; day <= 31; ++day) EXPECT_EQ(lines[size_t(day)], BulletinDayRow(day, want[size_t(day)]));
        for (int day = 1; day <= 31; ++day) EXPECT_EQ(st.S().month.table[size_t(day)], want[size_t(day)]) << day;
        EXPECT_EQ(st.S().files.current_file, st.h.Path("vesk/NAME_032024vesk.TXT"));
        // The grid's second index is one past the hour: for MAnalyzer, day 15 and hour 7 are read
        // at Cell(15, 8), which must show 13.
        EXPECT_EQ(d.StringGrid1->Cell(c.cells[0][0], c.cells[0][1] + 1), IntToStr(c.cells[0][2]));
        // The chart image saved with the bulletin shows the imported counts.
        EXPECT_EQ(LoadPNG(st.h.Path("img/NAME_032024.png")), d.colorimg->Bitmap());

        for (TComboBox* b : {d.ComboBox1, d.ComboBox3}) EXPECT_EQ(b->Text(), "03");
        for (TComboBox* b : {d.ComboBox2, d.ComboBox4}) EXPECT_EQ(b->Text(), "2024");
        EXPECT_EQ(d.Page_control->ActivePage(), d.huegrid);
        EXPECT_EQ(d.processbar->Position(), 0);
        const bool locked = *c.status;
        if (locked) {
            // A locked bar loses "Live" and "Open VESK File" and gains a blank item of 13 spaces
            // followed by the status text.
            EXPECT_EQ(MenuBar(d), (std::vector<std::string>{"Exit", "Web Links", "About", std::string(13, ' '),
                                                             c.status}));
        } else {
            EXPECT_EQ(MenuBar(d), kUnlocked);
        }
    }
}

TEST(SourceChoice, CancelKeepsTheRunningSourceAndAnotherChoiceReplacesIt) {
    Station st;
    TPagesDlg& d = st.d();
    st.Copy("15032024.sta");
    st.Copy("1-3-24.hor");
    st.h.dialogs.files.push_back(st.src("15032024.sta"));
    st.Click([](TPagesDlg& w) { w.Streakv801Click(nullptr); });
    const MonthTable shown = st.S().month.table;
    d.Page_control->SetActivePage(d.TabSheet1);

    // From 10:20 this runs past 11:00, so the Streak import repeats on an unchanged file, and the
    // table must still equal the copy taken before.
    st.h.loop.Advance(60 * 60 * 1000);  // into hour 11
    st.Click([](TPagesDlg& w) { w.MSD1Click(nullptr); });  // no file left to pick: Cancel
    EXPECT_EQ(Running(d), std::vector<TTimer*>{&d.Timer_update_streakv8});
    EXPECT_EQ(st.S().files.client_appli, "Streak v 8");
    EXPECT_EQ(st.S().month.table, shown);
    EXPECT_EQ(st.S().clock.last_hour, 11);
    EXPECT_EQ(d.Page_control->ActivePage(), d.huegrid);
    EXPECT_EQ(MenuBar(d), kUnlocked);

    st.h.dialogs.files.push_back(st.src("1-3-24.hor"));
    st.Click([](TPagesDlg& w) { w.MSD1Click(nullptr); });
    // The new choice has to stop the Streak timer as well as start its own; otherwise two sources
    // would write the same month table.
    EXPECT_EQ(Running(d), std::vector<TTimer*>{&d.Timer_update_msd});
    EXPECT_EQ(st.S().files.client_appli, "MSD");
    EXPECT_TRUE(st.Errors().empty());
}

TEST(SourceChoice, AFailedImportLeavesTheMenusAndTheSourceBefore) {
    Station st;
    TPagesDlg& d = st.d();
    st.Copy("15032024.sta");
    st.h.dialogs.files.push_back(st.src("15032024.sta"));
    st.Click([](TPagesDlg& w) { w.Streakv801Click(nullptr); });
    const std::string bulletin = st.Bulletin("032024");
    d.Page_control->SetActivePage(d.TabSheet1);

    // The file picked is gone before it is read.
    st.h.dialogs.files.push_back(st.src("gone/mhdata.DAT"));
    st.Click([](TPagesDlg& w) { w.MAnalyzerfile1Click(nullptr); });

    ASSERT_EQ(st.Errors().size(), 1u);
    // The folder "gone" does not exist, hence the path error and not the file error that a missing
    // name in an existing folder gives.
    EXPECT_EQ(st.Errors()[0], InOutErrorText(ioPathNotFound));
    EXPECT_EQ(MenuBar(d), kUnlocked);
    EXPECT_EQ(st.Bulletin("032024"), bulletin);
    EXPECT_EQ(Running(d), std::vector<TTimer*>{&d.Timer_update_streakv8});
    EXPECT_EQ(st.S().files.client_appli, "Streak v 8");
    EXPECT_NE(st.h.Read("TINTS.INI").find("Streak v 8"), std::string::npos);
    // A successful choice ends on the huegrid page; a failed one must leave the page the user was
    // on.
    EXPECT_EQ(d.Page_control->ActivePage(), d.TabSheet1);
    // The busy count has to fall back to zero even when an error leaves the import, since a tick
    // that finds it raised skips its import.
    EXPECT_EQ(st.S().busy, 0);
}
