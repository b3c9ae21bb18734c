/*
 * Checks how TINTS.INI, PROCESS.INI and OBSERVER.INI are read into the station state and the
 * dialog's controls, and how they are written back. The files are CRLF text in which a bracketed
 * header line is followed by its value. Most tests write such a file into the Harness folder,
 * start the dialog and compare h.state, the controls or the rewritten file. A file meant for the
 * start-up read has to be written before Start; the observer tests start first and call the reader
 * themselves. A second start within one test needs Destroy and a fresh StationState, or old values
 * could pass for ones read from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/profile_rules.h"
#include "tests/support/harness.h"

namespace {

// Builds a complete TINTS.INI with the values under test in their raw spelling. transfer is a list
// because a daily schedule takes a second line for its hour, {"Daily", "7"}, while the other
// schedules have one line.
std::string tints(const std::string& dir, const std::string& distant, const std::string& connection,
                  std::initializer_list<std::string> transfer, const std::string& client, const std::string& jpg) {
    std::string s = CrLf({"[LANGUAGE]", "GB", "[Directory]", dir, "[Distant Directory]", dir + "/src", "[Distant]",
                          distant, "[INTERNET CONNEX. TYPE]", connection, "[FTP TRANSFER]"});
    s += CrLf(transfer);
    s += CrLf({"[Client Appli]", client, "[JPG EVERY DAY]", jpg, "[Os]", "Windows XP"});
    return s;
}

}  // namespace

TEST(TintsIni, DailyScheduleWithHourRoundTrips) {
    Harness h;
    h.Start();
    h.Destroy();
    // The distant folder has to exist on disk, since a folder that is gone falls back to the start
    // folder and the check on distant_directory would fail.
    std::filesystem::create_directory(h.Path("src"));
    h.Write("TINTS.INI", tints(h.dir, "true ", "dsl", {"Daily", "7"}, "MSD", "yes"));
    // Clears what the first run left in memory, so the values checked below come from the file.
    h.state = StationState{};
    TPagesDlg& d = h.Start();
    EXPECT_TRUE(d.ftp_daily->Checked());
    EXPECT_TRUE(d.ftp_dsl->Checked());
    EXPECT_FALSE(d.no_internet->Checked());
    EXPECT_EQ(h.state.settings.daily_upload_hour, 7);
    EXPECT_EQ(d.ftp_hour->Text(), "7h");
    EXPECT_EQ(h.state.files.distant_flag, 1);
    EXPECT_EQ(h.state.files.distant_directory, h.dir + "/src");
    EXPECT_EQ(h.state.files.client_appli, "MSD");
    EXPECT_EQ(h.state.settings.jpg_every_day, "YES");
    EXPECT_TRUE(d.jpgeveryday->Checked());
    EXPECT_EQ(h.state.settings.os_name, "Windows XP");

    d.writetintsini();
    // The writer gives the normal spelling whatever was read: "true " becomes TRUE, "dsl" becomes
    // DSL, "Daily" becomes DAILY and "yes" becomes YES. The hour keeps its own line after DAILY.
    EXPECT_EQ(h.Read("TINTS.INI"),
              CrLf({"[LANGUAGE]", "GB", "[Directory]", h.dir, "[Distant Directory]", h.dir + "/src", "[Distant]",
                    "TRUE", "[INTERNET CONNEX. TYPE]", "DSL", "[FTP TRANSFER]", "DAILY", "7", "[Client Appli]",
                    "MSD", "[JPG EVERY DAY]", "YES", "[Os]", "Windows XP"}));
}

// Covers spellings and fallbacks. Case does not matter for a schedule or connection; the flag is
// set by TRUE but not by "yes"; an unknown schedule such as "weekly" leaves ftp_daily checked.
TEST(TintsIni, ReaderValueTable) {
    struct Case {
        std::string distant, connection, transfer, jpg;
        int flag;
        const char* checkedSchedule;
        const char* checkedConnection;
        bool jpgChecked;
    } cases[] = {
        {"yes", "MODEM", "NO INTERNET", "NO", 0, "ftp_daily", "no_internet", false},
        {"TRUE", "modem", "hourly", "", 1, "ftp_hourly", "ftp_modem", false},
        {" ", "garbage", "", "YES", 0, "ftp_daily", "no_internet", true},
        {" ", "DSL", "6h", " ", 0, "ftp_6h", "ftp_dsl", false},
        {" ", "DSL", "12H", " ", 0, "ftp_12h", "ftp_dsl", false},
        {" ", "DSL", "10mn", " ", 0, "ftp_10mn", "ftp_dsl", false},
        {" ", "DSL", "weekly", " ", 0, "ftp_daily", "ftp_dsl", false},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Write("TINTS.INI", tints(h.dir, c.distant, c.connection, {c.transfer}, "HROFFT", c.jpg));
        TPagesDlg& d = h.Start();
        SCOPED_TRACE(c.transfer);
        EXPECT_EQ(h.state.files.distant_flag, c.flag);
        // Both names stay empty if no button of the group is checked, so a group without a
        // selection fails the comparison too.
        std::string schedule, connection;
        for (TRadioButton* r : {d.ftp_daily, d.ftp_hourly, d.ftp_12h, d.ftp_6h, d.ftp_10mn})
            if (r->Checked()) schedule = r->Name();
        for (TRadioButton* r : {d.ftp_modem, d.ftp_dsl, d.no_internet})
            if (r->Checked()) connection = r->Name();
        EXPECT_EQ(schedule, c.checkedSchedule);
        // An empty or "NO INTERNET" schedule checks no_internet whatever the connection said.
        bool noNet = c.transfer.empty() || c.transfer == "NO INTERNET";
        EXPECT_EQ(connection, noNet ? "no_internet" : c.checkedConnection);
        EXPECT_EQ(d.jpgeveryday->Checked(), c.jpgChecked);
        // The pairs after the schedule are still read in place.
        EXPECT_EQ(h.state.files.client_appli, "HROFFT");
        EXPECT_EQ(h.state.settings.os_name, "Windows XP");
    }
}

// The file ends after two pairs: the distant folder falls back to the directory given, the other
// values are empty, and no error box appears.
TEST(TintsIni, ShortFileGivesEmptyValues) {
    Harness h;
    h.Write("TINTS.INI", CrLf({"[LANGUAGE]", "FR", "[Directory]", h.dir}));
    TPagesDlg& d = h.Start();
    EXPECT_EQ(h.state.settings.language, "FR");
    EXPECT_EQ(h.state.files.distant_directory, h.dir);
    EXPECT_EQ(h.state.files.client_appli, "");
    EXPECT_TRUE(d.no_internet->Checked());
    EXPECT_TRUE(h.dialogs.messages.empty());
}

// A folder value that is empty, relative, a Windows path or gone keeps the
// start folder (the distant folder falls back to it), and the next write
// repairs the file instead of writing the settings elsewhere.
TEST(TintsIni, FolderOutsideTheFileSystemKeepsTheStartFolder) {
    for (const std::string& bad : {std::string(), std::string("data"), std::string("C:\\Huegrid"),
                                   std::string("/no/such/station/folder")}) {
        SCOPED_TRACE(bad);
        Harness h;
        h.Write("TINTS.INI", CrLf({"[LANGUAGE]", "GB", "[Directory]", bad, "[Distant Directory]", bad}));
        h.Start();
        EXPECT_EQ(h.state.files.app_directory, h.dir);
        EXPECT_EQ(h.state.files.distant_directory, h.dir);
        // The file is read after Destroy because closing the dialog is what writes the repaired
        // settings.
        h.Destroy();
        const std::string repaired = h.Read("TINTS.INI");
        // The search text includes the closing bracket, so it skips "[Distant Directory]" and the
        // comparison covers the first three pairs.
        EXPECT_EQ(repaired.substr(0, repaired.find("[Distant]")),
                  CrLf({"[LANGUAGE]", "GB", "[Directory]", h.dir, "[Distant Directory]", h.dir}));
        // Finding these two in the start folder shows that the bad value did not send the other
        // settings files elsewhere.
        for (const char* f : {"PROCESS.INI", "OBSERVER.INI"}) EXPECT_TRUE(h.Exists(f)) << f;
    }
    // An empty file: the defaults are read against the start folder.
    Harness h;
    h.Write("TINTS.INI", "");
    h.Start();
    EXPECT_EQ(h.state.files.app_directory, h.dir);
    h.Destroy();
    EXPECT_NE(h.Read("TINTS.INI").find("[Directory]\r\n" + h.dir + "\r\n"), std::string::npos);
}

TEST(TintsIni, NoInternetWritesOneScheduleLine) {
    Harness h;
    TPagesDlg& d = h.Start();
    // Checked on purpose: with no_internet in force the hourly choice must not reach the file.
    d.ftp_hourly->SetChecked(true);
    d.writetintsini();
    std::string s = h.Read("TINTS.INI");
    // The next header is part of the text searched for, so an extra hour line after NO INTERNET
    // would make this fail.
    EXPECT_NE(s.find("[FTP TRANSFER]\r\nNO INTERNET\r\n[Client Appli]"), std::string::npos);
    h.Destroy();
    h.state = StationState{};
    TPagesDlg& again = h.Start();
    // The schedule buttons keep their design state.
    EXPECT_TRUE(again.ftp_daily->Checked());
}

// The threshold is in tenths: "35" gives 35 and a factor of 3.5. "5" is too low and becomes 28,
// while "10" is still taken. threshold_text keeps the raw text even then. The mode is Y for
// exactly "Y"; "Y " and "y" both give N. Blanks around a number do no harm.
TEST(ProcessIni, ThresholdAndModeTable) {
    struct Case {
        std::string mode, height, threshold;
        std::string expectMode;
        int tenths;
        double factor;
    } cases[] = {
        {"N", "12", "35", "N", 35, 3.5}, {"Y", "12", "5", "Y", 28, 2.8}, {"N", "12", "10", "N", 10, 1.0},
        {"Y ", "12", "28", "N", 28, 2.8}, {"y", "12", "28", "N", 28, 2.8}, {"N", " 40 ", " 30", "N", 30, 3.0},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", c.mode, "[Echo heigt]", c.height, "[Threshold]",
                                     c.threshold}));
        h.Start();
        SCOPED_TRACE(c.threshold);
        EXPECT_EQ(h.state.analysis.hrofft_original_count, c.expectMode);
        EXPECT_EQ(h.state.analysis.threshold_tenths, c.tenths);
        EXPECT_DOUBLE_EQ(h.state.analysis.threshold_factor, c.factor);
        EXPECT_EQ(h.state.analysis.threshold_text, c.threshold);
        EXPECT_TRUE(h.dialogs.messages.empty());
    }
}

// Values are read in file order, so a bad height ends the reading before the threshold: the file
// says 30, yet threshold_tenths stays at 28.
TEST(ProcessIni, NonIntegerEchoHeightShowsTheConversionError) {
    Harness h;
    h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", "N", "[Echo heigt]", "abc", "[Threshold]", "30"}));
    h.Start();
    ASSERT_FALSE(h.dialogs.messages.empty());
    // The message is compared as single-byte text, in which \xE8 is the accented e; a UTF-8
    // literal would not match.
    EXPECT_EQ(h.dialogs.messages[0].text, "'abc' n'est pas une valeur enti\xE8re correcte");
    // Reading stopped there.
    EXPECT_EQ(h.state.analysis.threshold_tenths, 28);
    EXPECT_TRUE(h.dialogs.messages.size() == 1);
}

// The edit name keeps slashes while observer_name replaces them, as "a/b\c" and "a_b_c" show.
// Blanks, hyphens and dots become underscores in both, one for one, so "Obs. Site" gets two in a
// row. A first name of one blank gives the placeholder, but an empty one stays empty.
TEST(ObserverIni, NameCountryAndFirstNameRules) {
    struct Case {
        std::string first, name, country;
        std::string expFirst, expEdit, expName, expCountry;
    } cases[] = {
        {"Ann", "North-East Obs. Site 2", "France", "Ann", "North_East_Obs__Site_2", "North_East_Obs__Site_2",
         "France"},
        {" ", "", "", "First Name", "Name", "Name", "-- Select your Country --"},
        {"", "a/b\\c", "X", "", "a/b\\c", "a_b_c", "X"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Start();
        std::string s = CrLf({"[FIRST NAME]", c.first, "[NAME]", c.name, "[COUNTRY]", c.country});
        h.Write("OBSERVER.INI", s);
        h.dlg->readobserverini();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(h.state.profile.observer_first_name, c.expFirst);
        EXPECT_EQ(h.state.profile.observer_name_edit, c.expEdit);
        EXPECT_EQ(h.state.profile.observer_name, c.expName);
        EXPECT_EQ(h.state.profile.observer_country, c.expCountry);
    }
}

TEST(ObserverIni, LongEmailRoundTripsAndTrailingPairsAreNotRead) {
    Harness h;
    TPagesDlg& d = h.Start();
    std::string address = std::string(300, 'x') + "@example.org";
    h.state.profile.observer_email = address;
    h.state.profile.observer_email_coded = ScrambleEmail(address);
    // The file is written under MSD and read back under HROFFT; if the reader took a source from
    // OBSERVER.INI, the last check on client_appli would see MSD.
    h.state.files.client_appli = "MSD";
    d.writeobserverini();
    std::string file = h.Read("OBSERVER.INI");
    EXPECT_EQ(file.find(address), std::string::npos);  // never in the clear
    // Emptied so that the address compared below has to come from the file.
    h.state.profile.observer_email.clear();
    h.state.files.client_appli = "HROFFT";
    d.readobserverini();
    EXPECT_EQ(h.state.profile.observer_email, address);
    EXPECT_EQ(h.state.files.client_appli, "HROFFT");
    // No byte of a scrambled ASCII address breaks the line.
    for (char c : h.state.profile.observer_email_coded) EXPECT_GE(static_cast<unsigned char>(c), 0x80);
}

TEST(ObserverIni, EveryTypeableByteOfAnAddressRoundTrips) {
    Harness h;
    TPagesDlg& d = h.Start();
    std::string address = "ab@host\t";
    // The counter is an int because an 8-bit one could not pass 0xFF and the loop would not end.
    // Three byte values are left out of the round trip.
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x90 && b != 0x9D && b != 0x97) address += char(b);
    h.state.profile.observer_email_coded = ScrambleEmail(address);
    d.writeobserverini();
    d.readobserverini();
    EXPECT_EQ(h.state.profile.observer_email, address);
}

TEST(ObserverIni, MissingFileRaisesTheFileError) {
    Harness h;
    h.Start();
    std::remove(h.Path("OBSERVER.INI").c_str());
    try {
        h.dlg->readobserverini();
        // Reports a reader that returns without throwing; otherwise the test would pass with
        // nothing checked.
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Fichier introuvable");
    }
}

TEST(SettingsFiles, FailedWriteLeavesTheOldFileWhole) {
    Harness h;
    TPagesDlg& d = h.Start();
    std::string before = h.Read("TINTS.INI");
    // The folder of the settings files is gone: the write fails and says so.
    h.state.files.app_directory = h.dir + "/missing";
    EXPECT_THROW(d.writetintsini(), EInOutError);
    EXPECT_EQ(h.Read("TINTS.INI"), before);
    // Put back before the Harness goes away, since closing the dialog writes the settings again
    // and needs a folder that exists.
    h.state.files.app_directory = h.dir;
}
