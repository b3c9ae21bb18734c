/*
 * Starts and closes the station program in a scratch folder and checks what reaches the disk, the
 * message list and the shared state. A test builds a Harness, may put its own files in the folder,
 * and then starts the dialog; whatever start-up has to read must be written before that call. The
 * state outlives the dialog, so the tests that start twice destroy the first dialog and assign a
 * fresh StationState, which forces the second start to take its values from the files. The
 * shutdown tests go the other way: they change the state, close the window and read the files
 * back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/chart/chart_support.h"
#include "tests/support/harness.h"

namespace {

// Labels and values alternate, one to a line. The folder differs from run to run, so it is passed
// in, and a first start names it for both directory entries. An unset value is a single space, not
// an empty line, and is read back as such.
std::string defaultTints(const std::string& dir) {
    return CrLf({"[LANGUAGE]", "GB", "[Directory]", dir, "[Distant Directory]", dir, "[Distant]", " ",
                 "[INTERNET CONNEX. TYPE]", " ", "[FTP TRANSFER]", " ", "[Client Appli]", " ", "[JPG EVERY DAY]",
                 " ", "[Os]", "Unknown (Windows 0.0)"});
}

// The threshold is kept in tenths: 28 here becomes a factor of 2.8 in the state, while the edit
// box goes on showing 28.
const std::string kDefaultProcess = CrLf({"[HROFFT Original Count]", "N", "[Echo heigt]", "12", "[Threshold]", "28"});

// Coordinates start out empty, whereas the text fields hold a prompt. The prompt "NAME" is a real
// value to the program, which is why bulletins and pictures of an unconfigured station are called
// NAME_....
const std::string kDefaultObserver =
    CrLf({"[FIRST NAME]", "FIRST NAME", "[NAME]", "NAME", "[COUNTRY]", "-- Select your Country --", "[CITY]",
          "CITY", "[LONGITUDE Deg]", "", "[LONGITUDE MN]", "", "[LONGITUDE Sec]", "", "[LONGITUDE +/-]", "",
          "[LATITUDE Deg]", "", "[LATITUDE MN]", "", "[LATITUDE Sec]", "", "[LATITUDE +/-]", "", "[LONGITUDE GMAP]",
          "", "[LATITUDE GMAP]", "", "[FREQUENCY]", "", "[ANTENNA]", "ANTENNA TYPE", "[AZIMUT Deg]", "",
          "[ELEVATION Deg]", "", "[PRE-AMPLIFIER]", "PRE-AMPLIFIER TYPE", "[RECEIVER]", "RECEIVER",
          "[OBSERVING METHOD]", "OBSERVING METHOD", "[REMARKS]", "Computer type ?", "[E]", "", "[Os]",
          "Computer Os ?"});

}  // namespace

TEST(Startup, FirstStartInEmptyFolderCreatesFoldersAndDefaultFiles) {
    Harness h;
    TPagesDlg& d = h.Start();
    for (const char* f : {"data", "hrofft", "img", "vesk"}) EXPECT_TRUE(std::filesystem::is_directory(h.Path(f))) << f;
    EXPECT_EQ(h.Read("TINTS.INI"), defaultTints(h.dir));
    EXPECT_EQ(h.Read("PROCESS.INI"), kDefaultProcess);
    EXPECT_EQ(h.Read("OBSERVER.INI"), kDefaultObserver);
    // Three pauses come with a start that has to write all three settings files; the next test
    // shows that a start which finds them does not pause.
    EXPECT_EQ(h.loop.Sleeps, (std::vector<unsigned>{300, 300, 300}));
    EXPECT_TRUE(h.dialogs.messages.empty());

    // The values read back.
    EXPECT_EQ(h.state.files.app_directory, h.dir);
    EXPECT_EQ(h.state.settings.language, "GB");
    EXPECT_EQ(h.state.files.distant_flag, 0);
    EXPECT_EQ(h.state.files.client_appli, " ");
    EXPECT_EQ(h.state.settings.os_name, "Unknown (Windows 0.0)");
    EXPECT_TRUE(d.no_internet->Checked());
    EXPECT_TRUE(d.ftp_daily->Checked());
    // The comparison is exact. 28 / 10.0 gives the same double as the literal 2.8, but 28 * 0.1
    // gives 2.8000000000000003 and would fail here.
    EXPECT_EQ(h.state.analysis.threshold_factor, 2.8);
    EXPECT_EQ(d.Edit_threshold->Text(), "28");
    EXPECT_EQ(d.Edit_echoheigh->Text(), "12");
    EXPECT_FALSE(d.CheckBoxhrofftoriginal->Checked());
    EXPECT_EQ(h.state.profile.observer_country, "-- Select your Country --");
    EXPECT_EQ(h.state.profile.observer_name, "NAME");
    // With no counts loaded the maximum is the "no data" value -1, and the scale labels checked
    // below are derived from it.
    EXPECT_EQ(h.state.month.scale_max, -1);
    EXPECT_FALSE(d.AllVESKfiles1->Enabled());
    EXPECT_EQ(d.led1->BrushColor(), 0x808080u);
    // Grid columns are days and rows are hours, with the headings in row 0 and column 0. Hour h
    // therefore stands in row h + 1, so row 24 is headed 23.
    EXPECT_EQ(d.StringGrid1->Cell(31, 0), "31");
    EXPECT_EQ(d.StringGrid1->Cell(0, 24), "23");

    // The axis texts, and the scale labels of scale_max -1 (-0.5 rounds to even).
    const TBitmap& chart = d.colorimg->Bitmap();
    EXPECT_TRUE(TextShownAt(chart, 17, -2, "1   Days --->"));
    EXPECT_TRUE(TextShownAt(chart, 1, 238, "23"));
    // The labels run downwards from 0 through half the maximum to the maximum itself, which puts
    // -1 at the bottom.
    EXPECT_TRUE(TextShownAt(chart, 340, 10, "0"));
    EXPECT_TRUE(TextShownAt(chart, 340, 128, "0"));
    EXPECT_TRUE(TextShownAt(chart, 340, 238, "-1"));
    EXPECT_EQ(d.ftp_img->Bitmap(), TBitmap(d.ftp_img->Width(), d.ftp_img->Height(), clWhite));

    // The placeholder picture is what the HROFFT page shows.
    EXPECT_EQ(d.Image1->Bitmap(), LoadPNG(h.Path("no_file.png")));
}

TEST(Startup, WithEverythingPresentWritesNothingAndDoesNotPause) {
    Harness h;
    h.Start();
    // The contents are read only after the dialog is gone, so anything its destruction writes
    // belongs to the state compared against.
    h.Destroy();
    h.loop.Sleeps.clear();
    struct stat before[3];
    const char* files[] = {"TINTS.INI", "PROCESS.INI", "OBSERVER.INI"};
    std::string contents[3];
    for (int i = 0; i < 3; ++i) {
        contents[i] = h.Read(files[i]);
        // Age the files so a rewrite would show in the time stamp.
        std::filesystem::last_write_time(h.Path(files[i]),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        // Taken after the ageing, so it holds the time one hour back. Both the time and the
        // contents are compared later, because a rewrite with identical bytes shows only in the
        // time.
        stat(h.Path(files[i]).c_str(), &before[i]);
    }
    h.state = StationState{};
    h.Start();
    EXPECT_TRUE(h.loop.Sleeps.empty());
    for (int i = 0; i < 3; ++i) {
        struct stat after;
        stat(h.Path(files[i]).c_str(), &after);
        EXPECT_EQ(after.st_mtime, before[i].st_mtime) << files[i];
        EXPECT_EQ(h.Read(files[i]), contents[i]);
    }
}

TEST(Startup, FolderThatCannotBeCreatedStopsStartUpButOpensTheWindow) {
    Harness h;
    // A plain file of that name makes creating the folder fail without depending on access rights.
    h.Write("img", "a file where the folder should be");
    TPagesDlg& d = h.StartShown();
    ASSERT_FALSE(h.dialogs.messages.empty());
    EXPECT_EQ(h.dialogs.messages[0].text, "Unavailable to create /img/");
    EXPECT_EQ(h.dialogs.messages[0].type, mtError);
    // Folders are made in the order data, hrofft, img, vesk, and the first failure ends the
    // sequence. The two before img exist, vesk does not, and the settings files, which come later,
    // are not written either.
    EXPECT_TRUE(h.Exists("data"));
    EXPECT_TRUE(h.Exists("hrofft"));
    EXPECT_FALSE(h.Exists("vesk"));
    for (const char* f : {"TINTS.INI", "PROCESS.INI", "OBSERVER.INI"}) EXPECT_FALSE(h.Exists(f)) << f;
    EXPECT_TRUE(d.Showing());
    EXPECT_EQ(d.Page_control->ActivePage(), d.observerp);
}

TEST(Startup, MissingPlaceholderShowsTheFileErrorLast) {
    // The false argument starts the program without its placeholder picture.
    Harness h(false);
    h.Start();
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_NE(h.dialogs.messages[0].text.find("no_file.png"), std::string::npos);
    // The settings file exists although the picture failed, so the error did not cut off the file
    // steps.
    EXPECT_TRUE(h.Exists("OBSERVER.INI"));
}

TEST(Startup, OriginalCountModeFromProcessIniChecksTheBox) {
    Harness h;
    // 7 and 35 differ from the defaults 12 and 28, so the checks below cannot pass on default
    // values.
    h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", "Y", "[Echo heigt]", "7", "[Threshold]", "35"}));
    TPagesDlg& d = h.Start();
    EXPECT_TRUE(d.CheckBoxhrofftoriginal->Checked());
    EXPECT_EQ(h.state.analysis.hrofft_original_count, "Y");
    EXPECT_EQ(d.Edit_echoheigh->Text(), "7");
    EXPECT_EQ(d.Edit_threshold->Text(), "35");
}

TEST(Shutdown, ExitAndCloseButtonLeaveTheSameFiles) {
    auto run = [](bool viaExit) {
        Harness h;
        TPagesDlg& d = h.StartShown();
        // The values go straight into the state and not through the controls, one for each
        // settings file, in the order TINTS.INI, PROCESS.INI, OBSERVER.INI.
        h.state.files.client_appli = "MSD";
        h.state.analysis.echo_height = 20;
        h.state.profile.observer_city = "Rio";
        if (viaExit) d.Exit1->UserClick();
        else d.Close();
        EXPECT_TRUE(Application().Terminated);
        h.Destroy();
        std::string dir = h.dir;
        // Each run has its own folder and TINTS.INI names it, so the path is replaced before the
        // two runs are compared.
        auto strip = [&](std::string s) { return StringReplaceAll(s, dir, "DIR"); };
        return std::vector<std::string>{strip(h.Read("TINTS.INI")), h.Read("PROCESS.INI"), h.Read("OBSERVER.INI")};
    };
    auto a = run(true);
    auto b = run(false);
    EXPECT_EQ(a, b);
    // Equal files alone would also result if both ways of closing lost the changes. None of the
    // three texts occurs in the default files, so finding them proves that the state was saved.
    EXPECT_NE(a[1].find("20"), std::string::npos);
    EXPECT_NE(a[2].find("Rio"), std::string::npos);
    EXPECT_NE(a[0].find("MSD"), std::string::npos);
}

// Settings that cannot be written are shown, and the window closes all the
// same: by "Exit" and by the close button.
TEST(Shutdown, UnwritableSettingsAreShownAndTheWindowStillCloses) {
    // The first fault makes the whole target folder unavailable, the second blocks a single file
    // and leaves the others writable.
    enum class Fault { FolderGone, TintsIsAFolder };
    for (Fault fault : {Fault::FolderGone, Fault::TintsIsAFolder})
        for (bool viaExit : {true, false}) {
            SCOPED_TRACE(std::to_string(int(fault)) + (viaExit ? " exit" : " close"));
            Harness h;
            TPagesDlg& d = h.StartShown();
            // Work still queued from opening the window runs now, so that its messages are not
            // mistaken for those of closing.
            h.loop.ProcessMessages();
            h.dialogs.messages.clear();
            h.state.profile.observer_city = "Rio";
            if (fault == Fault::FolderGone) {
                h.state.files.app_directory = h.Path("gone");
            } else {
                // A folder in the file's place blocks the write for every user, while read-only
                // permissions would not stop root.
                std::filesystem::remove(h.Path("TINTS.INI"));
                std::filesystem::create_directory(h.Path("TINTS.INI"));
            }
            if (viaExit) d.Exit1->UserClick();
            else d.Close();
            EXPECT_TRUE(Application().Terminated);
            EXPECT_FALSE(d.Showing());
            ASSERT_FALSE(h.dialogs.messages.empty());
            for (const auto& m : h.dialogs.messages) EXPECT_EQ(m.type, mtError) << m.text;
            h.Destroy();
            // The files that can still be written are.
            if (fault == Fault::TintsIsAFolder) EXPECT_NE(h.Read("OBSERVER.INI").find("Rio"), std::string::npos);
        }
}

TEST(Startup, HuegridPageBeforeAnySourceRefusesTheExports) {
    Harness h;
    TPagesDlg& d = h.StartShown();
    h.dialogs.messages.clear();
    d.huegrid->Show();
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, "Please select Live processing or VESK file !");
    EXPECT_EQ(h.dialogs.messages[0].caption, "Information");
    EXPECT_FALSE(d.save_jpg_ftp->Enabled());
    EXPECT_FALSE(d.ftp_start->Enabled());
    EXPECT_FALSE(d.ComboBox1->Enabled());
    EXPECT_FALSE(d.Label11->Visible());

    // Another page has to come to the front first; otherwise showing huegrid again would not be a
    // page change.
    d.observerp->Show();
    // Hiding this label stands in for choosing a source: loading a VESK file hides it too, and the
    // page then accepts exports.
    d.ftp_no_live->Hide();
    h.dialogs.messages.clear();
    d.huegrid->Show();
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_TRUE(d.save_jpg_ftp->Enabled());
    EXPECT_TRUE(d.jpgeveryday->Enabled());
}

// Leftovers of a killed write are cleaned in the program folder TINTS.INI
// names, not only in the folder the program was started in; other files
// there stay.
TEST(Startup, LeftoversAreRemovedInTheProgramFolderInUse) {
    Harness h;
    h.Start();
    h.Destroy();
    const std::string other = h.dir + "/station";
    for (const char* f : {"", "/data", "/vesk"}) std::filesystem::create_directories(other + f);
    // TINTS.INI stays in the start folder but names another one as the program folder, so start-up
    // must follow the entry before it cleans.
    h.Write("TINTS.INI", CrLf({"[LANGUAGE]", "GB", "[Directory]", other, "[Distant Directory]", other}));
    // A leftover is a dot, the name of the real file, ".tmp" and six characters. The third name
    // lacks that form and must survive.
    for (const char* f : {"/.TINTS.INI.tmpAbC123", "/data/.NAME_dec152026.dat.tmpXyZ789", "/vesk/keep.TXT"})
        h.Write(other + f, "x");
    h.state = StationState{};
    h.Start();
    EXPECT_EQ(h.state.files.app_directory, other);
    EXPECT_FALSE(std::filesystem::exists(other + "/.TINTS.INI.tmpAbC123"));
    EXPECT_FALSE(std::filesystem::exists(other + "/data/.NAME_dec152026.dat.tmpXyZ789"));
    EXPECT_TRUE(std::filesystem::exists(other + "/vesk/keep.TXT"));
}
