/*
 * Checks the observer profile from its pure rules up to the form that edits it: when a profile
 * counts as complete, how typed values are normalised, and how completeness locks or unlocks the
 * rest of the program. The page tests run through a harness that supplies a data folder, scripted
 * dialogs and an event loop moved forward by hand. A test that needs a given profile writes
 * OBSERVER.INI before the form is shown, because showing fills the page from it. The outcome then
 * arrives on a timer, 200 ms for the lock and 1 ms for the last step of the unlock, so what is
 * expected depends on how far the loop has been advanced.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/builtin_settings.h"
#include "app/names.h"
#include "app/profile_rules.h"
#include "chart/bulletin_format.h"
#include "echo/day_file.h"
#include "platform/shell.h"
#include "tests/support/recording_shell.h"
#include "tests/support/harness.h"

namespace {

// A complete profile; tests change single values.
struct Profile {
    // Several defaults are deliberately not in normal form: a degree without leading zeros, "05a"
    // for minutes, empty seconds, a blank inside the name and one after the country. The show test
    // relies on them, and yet the profile as a whole passes the completeness rule.
    std::string first = "Ann", name = "Obs Site", country = "France ", city = "Rio";
    std::string lon_d = "7", lon_m = "5", lon_s = "", lon_sign = "-";
    std::string lat_d = "45", lat_m = "05a", lat_s = "30", lat_sign = "+";
    std::string lon_dec = "2.35", lat_dec = "48.85", freq = "143.05", antenna = "Yagi", az = "90", el = "10";
    std::string preamp = "none", receiver = "FT-817", method = "Radio", remarks = "PC";
    std::string email = "obs@host.example";

    // Each label line is followed by its value line, 25 pairs in all, so the order of the list is
    // the file format. The address goes in scrambled, as the program keeps it.
    std::string Ini() const {
        return CrLf({"[FIRST NAME]", first, "[NAME]", name, "[COUNTRY]", country, "[CITY]", city,
                     "[LONGITUDE Deg]", lon_d, "[LONGITUDE MN]", lon_m, "[LONGITUDE Sec]", lon_s, "[LONGITUDE +/-]",
                     lon_sign, "[LATITUDE Deg]", lat_d, "[LATITUDE MN]", lat_m, "[LATITUDE Sec]", lat_s,
                     "[LATITUDE +/-]", lat_sign, "[LONGITUDE GMAP]", lon_dec, "[LATITUDE GMAP]", lat_dec,
                     "[FREQUENCY]", freq, "[ANTENNA]", antenna, "[AZIMUT Deg]", az, "[ELEVATION Deg]", el,
                     "[PRE-AMPLIFIER]", preamp, "[RECEIVER]", receiver, "[OBSERVING METHOD]", method, "[REMARKS]",
                     remarks, "[E]", ScrambleEmail(email), "[Client Appli]", " ", "[Os]", "Windows XP"});
    }
};

// These four are hidden by the lock. Together with the observer page, which stays visible so that
// the form can be filled in, they make up the five tabs.
std::vector<TTabSheet*> dataTabs(TPagesDlg& d) { return {d.TabSheet1, d.huegrid, d.HROFFT_tab, d.internet_sheet}; }

// Adds the visibility flags as 0 or 1, giving 5 when unlocked and 1 when locked.
int visibleTabs(TPagesDlg& d) {
    int n = 0;
    for (TTabSheet* p : d.Page_control->Pages()) n += p->TabVisible();
    return n;
}

// The controls that the lock disables and the unlock enables (11 of them).
int dataControlsEnabled(TPagesDlg& d) {
    // ftp_start and jpgeveryday are left out because the lock does not touch them, although the
    // unlock enables them. The gate test checks those two on their own.
    int n = 0;
    for (TControl* c : std::initializer_list<TControl*>{d.save_jpg_ftp, d.Button3, d.Button4, d.Button5, d.saveveskbt,
                                                        d.ComboBox1, d.ComboBox2, d.ComboBox3, d.ComboBox4,
                                                        d.StringGrid1, d.ScrollBar1})
        n += c->Enabled();
    return n;
}

const char* const kReminder = "Fill OBSERVER form in first please !";

// Compares the whole text, so other dialogs in the same run do not disturb the count.
int count(const ScriptedDialogs& dl, const std::string& text) {
    int n = 0;
    for (const auto& m : dl.messages) n += m.text == text;
    return n;
}

// The shell is installed for the length of one test and taken out again in TearDown, before the
// member it points to is destroyed.
struct ShellFixture : ::testing::Test {
    RecordingShell shell;
    void SetUp() override { SetShell(&shell); }
    void TearDown() override { SetShell(nullptr); }
};

}  // namespace

// ---------------------------------------------------------------- pure rules

TEST(ProfileRule, Completeness) {
    // City, first name and frequency have just the three characters the rule asks for, and the "@"
    // is in third place, the earliest that passes.
    const ProfileView ok{"Rio", "+", "-", "Ann", "France ", "143", "FT-817", "ab@host"};
    struct Case {
        const char* what;
        // A pointer to member lets each row say which single field it changes.
        std::string ProfileView::*field;
        std::string value;
        // Four-letter "city" is long enough, so its row fails on the prompt comparison, which
        // ignores case, as does the one for the first name. The country prompt must match exactly
        // to be refused. For "a@b@c" the first "@" decides: it stands second, so the later one
        // does not help.
        bool complete;
    } cases[] = {
        {"city of 3", &ProfileView::city, "Rio", true},
        {"city of 2", &ProfileView::city, "Ri", false},
        {"city prompt in lower case", &ProfileView::city, "city", false},
        {"first name Al", &ProfileView::first_name, "Al", false},
        {"first name prompt in other case", &ProfileView::first_name, "first name", false},
        {"first name prompt", &ProfileView::first_name, "FIRST NAME", false},
        {"country prompt exact", &ProfileView::country, kCountryPrompt, false},
        {"country prompt in other case", &ProfileView::country, "-- Select your country --", true},
        {"typed country", &ProfileView::country, "Atlantis", true},
        {"@ third", &ProfileView::email, "ab@x", true},
        {"@ second", &ProfileView::email, "a@host", false},
        {"@ first", &ProfileView::email, "@host", false},
        {"no @", &ProfileView::email, "abhost", false},
        {"second @ late but first early", &ProfileView::email, "a@b@c", false},
        {"latitude sign unset", &ProfileView::latitude_sign, "", false},
        {"longitude sign other", &ProfileView::longitude_sign, "E", false},
        {"frequency of 2", &ProfileView::frequency, "14", false},
        {"receiver of 2", &ProfileView::receiver, "Rx", false},
    };
    // The base must pass, or the rows that expect false would prove nothing about their own field.
    EXPECT_TRUE(ProfileComplete(ok));
    for (const Case& c : cases) {
        // Each row starts from a fresh copy, so one changed field cannot carry over into the next
        // row.
        ProfileView p = ok;
        p.*c.field = c.value;
        EXPECT_EQ(ProfileComplete(p), c.complete) << c.what;
    }
}

TEST(ProfileRule, CoordinateNormalisation) {
    // The width is a minimum. "7" is padded to "007" and "0007" shrinks to "007", but "1234" keeps
    // its four digits at width 3. Input without digits gives all zeros. The 20-digit row exceeds a
    // 64-bit integer and must still come back unchanged.
    struct Case {
        const char* in;
        int width;
        const char* out;
    } cases[] = {
        {"7", 3, "007"}, {"45", 3, "045"}, {"120", 3, "120"}, {"", 3, "000"}, {"abc", 3, "000"},
        {"7", 2, "07"},  {"5", 2, "05"},   {"05a", 2, "05"},  {"", 2, "00"},  {"0007", 3, "007"},
        {"1234", 3, "1234"}, {"99999999999999999999", 2, "99999999999999999999"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseCoordinate(c.in, c.width), c.out) << c.in << " / " << c.width;
}

TEST(ProfileRule, CountryList) {
    // The blank at the end of a name is part of the stored value, and 159 of the 175 names have
    // one. Trimming the list would change what the country box shows and what the profile holds.
    const auto& names = CountryNames();
    ASSERT_EQ(names.size(), 175u);
    EXPECT_EQ(names[0], "Aden ");
    EXPECT_EQ(names[1], "Albania ");
    EXPECT_EQ(names[173], "Zambia ");
    EXPECT_EQ(names[174], "Zimbabwe");
    int blankEnded = 0;
    for (const auto& n : names) {
        blankEnded += n.back() == ' ';
        // Takes the last two characters, or fewer for a shorter name, so that no name may end in
        // more than one blank.
        EXPECT_NE(n.substr(n.size() - std::min<size_t>(2, n.size())), "  ") << n;
    }
    EXPECT_EQ(blankEnded, 159);
}

// ---------------------------------------------------------------- the page

TEST(ObserverPage, ShowFillsNormalisesAndChoosingACountryKeepsItsBlank) {
    Harness h;
    // Must come before StartShown, since the fields are filled from the file while the form is
    // being shown.
    h.Write("OBSERVER.INI", Profile{}.Ini());
    TPagesDlg& d = h.StartShown();
    // Longitude degrees are brought to three digits, while minutes, seconds and latitude degrees
    // get two. "7" becomes "007", "05a" becomes "05" and empty seconds become "00".
    EXPECT_EQ(d.long_dedit->Text(), "007");
    EXPECT_EQ(d.long_mnedit->Text(), "05");
    EXPECT_EQ(d.long_sedit->Text(), "00");
    EXPECT_EQ(d.lat_dedit->Text(), "45");
    EXPECT_EQ(d.lat_mnedit->Text(), "05");
    // The normalised values must reach the shared state as well as the edits.
    EXPECT_EQ(h.state.profile.longitude_deg, "007");
    EXPECT_EQ(h.state.profile.latitude_min, "05");
    // The longitude sign runs against the usual convention: "-" selects east and "+" west. For
    // latitude "+" is north.
    EXPECT_TRUE(d.east_rbt->Checked());
    EXPECT_TRUE(d.north_rbt->Checked());
    EXPECT_EQ(d.name_edit->Text(), "Obs_Site");
    EXPECT_EQ(d.email_edit->Text(), "obs@host.example");
    EXPECT_EQ(d.countryselect->Text(), "France ");

    // Searches for the entry with its blank. The loop has no bound of its own and relies on the
    // list holding "Germany ".
    int fr = 0;
    while (d.countryselect->Items[size_t(fr)] != "Germany ") ++fr;
    d.countryselect->UserPick(fr);
    EXPECT_EQ(h.state.profile.observer_country, "Germany ");

    // The length limits apply to what the user types.
    d.long_dedit->UserType("12345");
    // Latitude degrees and elevation keep two characters, longitude degrees and azimuth three, so
    // "123" is cut to "12" here while "12345" above is cut to "123".
    d.lat_dedit->UserType("123");
    d.azdeg->UserType("3600");
    d.eld->UserType("900");
    EXPECT_EQ(h.state.profile.longitude_deg, "123");
    EXPECT_EQ(h.state.profile.latitude_deg, "12");
    EXPECT_EQ(h.state.profile.antenna_azimuth, "360");
    EXPECT_EQ(h.state.profile.antenna_elevation, "90");
}

TEST(ObserverPage, SignRemindersAndTwoDotWarnings) {
    Harness h;
    TPagesDlg& d = h.StartShown();
    // Lets the lock of the default profile run first and then drops its reminder, so that just the
    // messages of the steps below are counted.
    h.loop.Advance(200);
    h.dialogs.messages.clear();

    // Leaving the field twice gives two reminders: the question is repeated on each exit until a
    // sign is chosen.
    d.long_dedit->OnExit(d.long_dedit);
    d.long_dedit->OnExit(d.long_dedit);
    d.lat_dedit->OnExit(d.lat_dedit);
    EXPECT_EQ(count(h.dialogs, "Please Check Longitude East or West ?"), 2);
    EXPECT_EQ(count(h.dialogs, "Please Check Latitude North or South ?"), 1);
    d.west_rbt->UserClick();
    d.sud_rbt->UserClick();
    h.dialogs.messages.clear();
    d.long_dedit->OnExit(d.long_dedit);
    d.lat_dedit->OnExit(d.lat_dedit);
    EXPECT_TRUE(h.dialogs.messages.empty());

    // Each entry replaces the whole text, as typing does step by step. "2.3." and "2.3.4" both
    // contain two dots, hence two warnings. The warning does not reject anything: the text and the
    // state keep "2.3.4".
    for (const char* t : {"2", "2.", "2.3", "2.3.", "2.3.4"}) d.longmapedit->UserType(t);
    EXPECT_EQ(count(h.dialogs, "Error in area : Longitude decimal -> 2 dot ?"), 2);
    EXPECT_EQ(d.longmapedit->Text(), "2.3.4");
    EXPECT_EQ(h.state.profile.longitude_decimal, "2.3.4");
    d.latgmapedit->UserType("1..");
    EXPECT_EQ(count(h.dialogs, "Error in area : Latitude decimal -> 2 dot ?"), 1);
    EXPECT_EQ(h.dialogs.messages.back().type, mtInformation);
}

// ---------------------------------------------------------------- the gate

TEST(ProfileGate, DefaultProfileLocksAfter200msThenSavingACompleteOneUnlocks) {
    // No profile is written, so the program's default one applies, and that is incomplete.
    Harness h;
    TPagesDlg& d = h.StartShown();
    EXPECT_EQ(visibleTabs(d), 5);  // neither state until the timer runs
    // Stopping at 199 ms and then adding 1 ms pins the delay exactly: nothing may happen earlier.
    h.loop.Advance(199);
    EXPECT_EQ(visibleTabs(d), 5);
    EXPECT_TRUE(h.dialogs.messages.empty());
    h.loop.Advance(1);
    EXPECT_EQ(visibleTabs(d), 1);
    EXPECT_TRUE(d.observerp->TabVisible());
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, kReminder);
    EXPECT_EQ(h.dialogs.messages[0].type, mtConfirmation);
    EXPECT_EQ(h.dialogs.messages[0].buttons, (TMsgDlgButtons{mbOK}));
    EXPECT_FALSE(d.Live1->Enabled());
    EXPECT_FALSE(d.OpenVESKFile1->Enabled());
    EXPECT_EQ(dataControlsEnabled(d), 0);
    EXPECT_TRUE(d.ftp_start->Enabled());  // left as they were
    EXPECT_TRUE(d.jpgeveryday->Enabled());
    EXPECT_FALSE(d.Panel2->Visible());
    EXPECT_FALSE(d.Label19->Visible());
    EXPECT_FALSE(d.processbar->Visible());
    // The timer has to switch itself off, otherwise the reminder would come back every 200 ms.
    EXPECT_FALSE(d.no_name_timer.Enabled());
    // Leaving the program, the links and the About box remain available while locked.
    EXPECT_TRUE(d.Exit1->Enabled());
    EXPECT_TRUE(d.WebLinks1->Enabled());
    EXPECT_TRUE(d.About1->Enabled());

    // The user fills in the form and saves.
    d.fname_edit->UserType("Ann");
    d.cityedit->UserType("Rio");
    d.countryselect->UserType("Atlantis");
    d.frequencyedit->UserType("143.05");
    d.receiveredit->UserType("FT-817");
    d.east_rbt->UserClick();
    d.north_rbt->UserClick();
    d.email_edit->UserType("obs@host.example");
    // The lock left these two enabled, so they are switched off by hand. Otherwise the later check
    // could not show that the unlock enables them.
    d.ftp_start->SetEnabled(false);
    d.jpgeveryday->SetEnabled(false);
    d.save_obs->UserClick();
    // The loop records the pauses asked for, and saving asks for one of 100 ms.
    EXPECT_EQ(h.loop.Sleeps.back(), 100u);

    // The tabs, menus and panel at once; the controls 1 ms later.
    EXPECT_EQ(visibleTabs(d), 5);
    EXPECT_TRUE(d.Live1->Enabled());
    EXPECT_TRUE(d.OpenVESKFile1->Enabled());
    EXPECT_TRUE(d.Panel2->Visible());
    EXPECT_TRUE(d.Label19->Visible());
    EXPECT_TRUE(d.processbar->Visible());
    // Between the two steps the tabs and menus are already back while the data controls are still
    // disabled.
    EXPECT_FALSE(d.AllVESKfiles1->Enabled());
    EXPECT_EQ(dataControlsEnabled(d), 0);
    EXPECT_FALSE(d.ftp_start->Enabled());
    // One more millisecond completes the unlock, after which timer_go must be off again.
    h.loop.Advance(1);
    EXPECT_TRUE(d.AllVESKfiles1->Enabled());
    EXPECT_EQ(dataControlsEnabled(d), 11);
    EXPECT_TRUE(d.ftp_start->Enabled());
    EXPECT_TRUE(d.jpgeveryday->Enabled());
    EXPECT_FALSE(d.timer_go.Enabled());
    EXPECT_EQ(h.state.month.day_str, "15");
    EXPECT_EQ(h.state.month.month_str, "12");
    EXPECT_EQ(h.state.month.year_str, "2026");
    EXPECT_EQ(h.state.clock.hour, 10);
    // The choices made with the buttons are stored as signs, "-" for east and "+" for north.
    EXPECT_EQ(h.state.profile.longitude_sign, "-");
    EXPECT_EQ(h.state.profile.latitude_sign, "+");
    // Still the one reminder from the start: saving a complete profile adds none.
    EXPECT_EQ(count(h.dialogs, kReminder), 1);

    // Saving an incomplete one hides the tabs again after 200 ms.
    d.cityedit->UserType("Ri");
    d.save_obs->UserClick();
    h.loop.Advance(199);
    EXPECT_EQ(visibleTabs(d), 5);
    h.loop.Advance(1);
    EXPECT_EQ(visibleTabs(d), 1);
    for (TTabSheet* p : dataTabs(d)) EXPECT_FALSE(p->TabVisible()) << p->Caption();
    EXPECT_EQ(count(h.dialogs, kReminder), 2);
}

TEST(ProfileGate, LeavingThePageSavesWithoutDecidingAgain) {
    Harness h;
    h.Write("OBSERVER.INI", Profile{}.Ini());
    TPagesDlg& d = h.StartShown();
    // The profile is complete, so one millisecond is enough to finish the unlock.
    h.loop.Advance(1);
    d.west_rbt->UserClick();
    d.cityedit->UserType("Ri");
    // A tab picked by the user saves the form, just as the save button does, including the 100 ms
    // pause.
    d.Page_control->UserSelectPage(d.TabSheet1);
    EXPECT_EQ(h.loop.Sleeps.back(), 100u);
    // The file gets the new city next to the normalised degrees "007", not the "7" that was
    // written at the start. The sign below is "+" because west was chosen.
    EXPECT_NE(h.Read("OBSERVER.INI").find("[CITY]\r\nRi\r\n[LONGITUDE Deg]\r\n007\r\n"), std::string::npos);
    EXPECT_NE(h.Read("OBSERVER.INI").find("[LONGITUDE +/-]\r\n+\r\n"), std::string::npos);
    EXPECT_FALSE(d.no_name_timer.Enabled());
    // Far beyond the 200 ms of the lock, which shows that the incomplete city led to no decision
    // at all.
    h.loop.Advance(1000);
    EXPECT_EQ(visibleTabs(d), 5);
    EXPECT_EQ(count(h.dialogs, kReminder), 0);

    // A page change by code leaves the focus where it is: no save.
    d.observerp->Show();
    d.cityedit->UserType("Rome");
    d.huegrid->Show();
    EXPECT_NE(h.Read("OBSERVER.INI").find("[CITY]\r\nRi\r\n"), std::string::npos);
}

// "Open VESK File" brings the "Huegrid" page to the front: nothing of the
// profile is saved or read back in the middle of it, and what was typed is
// saved when the user next picks a tab, so the page shown again holds it.
TEST(ProfileGate, WhatWasTypedOutlivesAPageChangeByTheProgram) {
    // Covers both ways back: straight to the observer page, or by way of another tab first.
    for (bool backToObserver : {true, false}) {
        SCOPED_TRACE(backToObserver);
        Harness h;
        h.Write("OBSERVER.INI", Profile{}.Ini());
        TPagesDlg& d = h.StartShown();
        h.loop.Advance(1);
        d.cityedit->UserType("Rome");
        // Builds a whole December bulletin: the header for month 12 and 31 day rows, each filled
        // with ones.
        std::string bulletin = BulletinHeader(12) + "\r\n";
        HourRow row;
        row.fill(1);
        for (int day = 1; day <= 31; ++day) bulletin += BulletinDayRow(day, row) + "\r\n";
        h.Write("other_122026vesk.TXT", bulletin);
        // Queues the answer for the file dialog, so it must be in place before the menu handler
        // runs.
        h.dialogs.files.push_back(h.Path("other_122026vesk.TXT"));
        Application().Dispatch([&] { d.OpenVESKFile1Click(nullptr); });
        ASSERT_EQ(d.Page_control->ActivePage(), d.huegrid);
        // The file still says "Rio": the page change made by the handler must not have saved the
        // typed "Rome".
        EXPECT_NE(h.Read("OBSERVER.INI").find("[CITY]\r\nRio\r\n"), std::string::npos);

        d.Page_control->UserSelectPage(backToObserver ? d.observerp : d.HROFFT_tab);
        EXPECT_NE(h.Read("OBSERVER.INI").find("[CITY]\r\nRome\r\n"), std::string::npos);
        // On this route the save already happened with the first tab picked. Returning must then
        // show the saved city and not the one from the start.
        if (!backToObserver) d.Page_control->UserSelectPage(d.observerp);
        EXPECT_EQ(d.cityedit->Text(), "Rome");
        EXPECT_EQ(h.state.profile.observer_city, "Rome");
    }
}

TEST(ProfileGate, TwoCharacterNameLocksTheLiveVeskEntryAtTheNextEmailChange) {
    Harness h;
    Profile p;
    // The completeness rule does not look at this name, so two characters leave the profile
    // complete. The handler of the e-mail edit does check it, which is why the menu entry stays
    // enabled until the address changes.
    p.name = "Al";
    h.Write("OBSERVER.INI", p.Ini());
    TPagesDlg& d = h.StartShown();
    h.loop.Advance(1);
    EXPECT_TRUE(d.AllVESKfiles1->Enabled());  // the profile itself is complete
    // Switched on by hand so that the e-mail change has something to switch off.
    d.timer_update_vesk_live.SetEnabled(true);

    d.email_edit->UserType("obs2@host.example");
    EXPECT_FALSE(d.AllVESKfiles1->Enabled());
    EXPECT_FALSE(d.timer_update_vesk_live.Enabled());
    EXPECT_EQ(h.state.profile.observer_email_coded, ScrambleEmail("obs2@host.example"));

    // A good name with a bad address locks it too; a good pair never unlocks.
    d.name_edit->UserType("Alba");
    // "x@host" has its "@" in second place and fails; "xy@host" has it in third place and passes,
    // yet the entry stays disabled.
    d.email_edit->UserType("x@host");
    EXPECT_FALSE(d.AllVESKfiles1->Enabled());
    d.email_edit->UserType("xy@host");
    EXPECT_FALSE(d.AllVESKfiles1->Enabled());
}

TEST(ProfileGate, MissingProfileAtShowIsShownAndStartsNoTimer) {
    Harness h;
    // Starting and showing are kept apart here so that the file can be removed in between.
    TPagesDlg& d = h.Start();
    std::filesystem::remove(h.Path("OBSERVER.INI"));
    d.Show();
    EXPECT_TRUE(d.Showing());
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, "Fichier introuvable");
    EXPECT_FALSE(d.no_name_timer.Enabled());
    EXPECT_FALSE(d.timer_go.Enabled());
    // The edit keeps its initial text, because the failed read ends the filling of the page.
    EXPECT_EQ(d.fname_edit->Text(), "First Name");  // not refilled
}

TEST(ProfileGate, FailedProfileWriteLeavesTheGateAsItIs) {
    Harness h;
    h.Write("OBSERVER.INI", Profile{}.Ini());
    TPagesDlg& d = h.StartShown();
    h.loop.Advance(1);
    // A directory with the file's name makes the write fail, as it cannot be opened as a file.
    std::filesystem::remove(h.Path("OBSERVER.INI"));
    std::filesystem::create_directory(h.Path("OBSERVER.INI"));
    d.cityedit->UserType("Ri");
    d.save_obs->UserClick();
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    // The one message is about the failed write. "Ri" would have led to the lock, but the decision
    // is not made when the save fails.
    EXPECT_NE(h.dialogs.messages[0].text, kReminder);
    EXPECT_FALSE(d.no_name_timer.Enabled());
    h.loop.Advance(1000);
    EXPECT_EQ(visibleTabs(d), 5);
    std::filesystem::remove(h.Path("OBSERVER.INI"));
}

// ---------------------------------------------------------------- OBSERVER.INI

TEST(ProfileFile, LongEmailRoundTrips) {
    Harness h;
    TPagesDlg& d = h.StartShown();
    std::string address = "observer.";
    while (address.size() < 300) address += "station-";
    // The loop stops at 305 characters (9 plus 37 times 8), and the host part brings the address
    // to 318.
    address += "@host.example";
    d.email_edit->UserType(address);
    d.save_obs->UserClick();

    std::string file = h.Read("OBSERVER.INI");
    EXPECT_EQ(file.find(address), std::string::npos);  // kept scrambled
    h.Destroy();
    // Emptying the state between the two starts means that the address found afterwards must have
    // come from the file.
    h.state = StationState{};
    TPagesDlg& again = h.StartShown();
    EXPECT_EQ(h.state.profile.observer_email, address);
    EXPECT_EQ(again.email_edit->Text(), address);
}

// The bytes that would scramble into NUL, CR or LF (the em dash) are dropped
// from the edit, so the address stays one line of the file and reads back.
TEST(ProfileFile, EmDashInTheEmailIsDropped) {
    Harness h;
    TPagesDlg& d = h.StartShown();
    // The literal is split after \x97 because a hex escape takes in every hex digit that follows,
    // and "cd" would be read as part of it.
    d.email_edit->UserType("ab\x97" "cd\x90@host\x9D");
    EXPECT_EQ(d.email_edit->Text(), "abcd@host");
    EXPECT_EQ(h.state.profile.observer_email, "abcd@host");
    d.save_obs->UserClick();
    const std::string file = h.Read("OBSERVER.INI");
    int lines = 0;
    for (char c : file) lines += c == '\n';
    // The 25 labels and their values give 50 lines. A line break produced by the scrambled address
    // would raise the count.
    EXPECT_EQ(lines, 50);
    h.Destroy();
    h.state = StationState{};
    h.StartShown();
    EXPECT_EQ(h.state.profile.observer_email, "abcd@host");
}

TEST(ProfileFile, TypedNameNeverNamesAPathOutsideItsFolder) {
    Harness h;
    TPagesDlg& d = h.StartShown();
    const std::filesystem::path dir(h.dir);
    // Slashes, backslashes, tabs and inner blanks become underscores and outer blanks are removed,
    // while dots stay. ".._.._x" is harmless in a path because it is a single name, not a chain of
    // parent folders.
    struct Case {
        const char* typed;
        const char* observer_name;
    } cases[] = {
        {"../../x", ".._.._x"},
        {"..\\..\\x", ".._.._x"},
        {"a\tb/c", "a_b_c"},
        {" North East ", "North_East"},
    };
    for (const Case& c : cases) {
        d.name_edit->UserType(c.typed);
        EXPECT_EQ(h.state.profile.observer_name, c.observer_name) << c.typed;
        for (const char* folder : {"vesk", "img", "data"}) {
            // Normalising the path resolves any ".." component. With the raw "../../x" the result
            // would leave the folder, and its parent would no longer match.
            std::filesystem::path f =
                (dir / folder / (h.state.profile.observer_name + "_12_2026vesk.TXT")).lexically_normal();
            EXPECT_EQ(f.parent_path(), dir / folder) << c.typed;
        }
    }

    // The bulletin, its chart and a day file written under the typed name
    // land in their folders.
    d.name_edit->UserType("../../x");
    // Month and year come from these two boxes and appear joined in the file names, as "122026".
    d.ComboBox3->SetText("12");
    d.ComboBox4->SetText("2026");
    d.vesk_factoryClick(nullptr);
    EXPECT_TRUE(h.Exists("vesk/.._.._x_122026vesk.TXT"));
    EXPECT_TRUE(h.Exists("img/.._.._x_122026.png"));
    // This is where the raw name would have led: out of "vesk" and then out of the data folder.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "x_122026vesk.TXT"));
    std::filesystem::path day(DayFilePath(h.dir, h.state.profile.observer_name, "12", "15", "2026"));
    EXPECT_EQ(day.lexically_normal().parent_path(), dir / "data");

    // Saved and read back, the dots go too.
    d.name_edit->UserType("../../x");
    d.save_obs->UserClick();
    // The file keeps the text as typed. Reading it back applies the stricter replacement, in which
    // the six characters "../../" become six underscores.
    EXPECT_NE(h.Read("OBSERVER.INI").find("[NAME]\r\n../../x\r\n"), std::string::npos);
    EXPECT_EQ(h.state.profile.observer_name, "______x");
}

// ---------------------------------------------------------------- About box and links

TEST_F(ShellFixture, EveryLinkOpensItsAddressAlsoWhileLocked) {
    Harness h;
    TPagesDlg& d = h.StartShown();
    h.loop.Advance(200);  // locked by the default profile
    // Makes sure the lock is in force, otherwise the clicks would not show that links work while
    // locked.
    ASSERT_EQ(visibleTabs(d), 1);
    const BuiltinSettings& b = Builtin();
    struct Case {
        std::function<void()> click;
        std::string address;
        std::string path;
    } cases[] = {
        {[&] { d.Veskboard1->UserClick(); }, b.vesk_live_page_address, "/index.php#live"},
        {[&] { d.wwwvesk1->UserClick(); }, b.vesk_home_address, b.vesk_host_name},
        {[&] { d.InternationalProjectforRadioMeteorObservations1->UserClick(); }, b.project_home_address, "/"},
        {[&] { d.Huegrid1->UserClick(); }, b.author_page_address, "/"},
        {[&] { d.HROFFT2->UserClick(); }, b.hrofft_page_address, "/about-hro/hro2-d.html"},
        {[&] { d.SpectrumLabVantor1->UserClick(); }, b.spectrum_lab_page_address, "/vantor/"},
        {[&] { d.MAnalyzer1->UserClick(); }, b.manalyzer_page_address, "/tarvik/"},
        {[&] { d.MeteorMSDSoft1->UserClick(); }, b.msd_page_address, "/"},
        {[&] { d.gmaplabellink->UserClick(); }, b.vesk_coordinate_page_address, "/getlatlongOSM.html"},
        {[&] { d.Image3->UserClick(); }, b.vesk_coordinate_page_address, "/getlatlongOSM.html"},
        {[&] { h.about->Label1->UserClick(); }, b.author_page_address, "/"},
        {[&] { h.about->Label4->UserClick(); }, b.vesk_live_page_address, "/index.php#live"},
    };
    for (const Case& c : cases) {
        // Cleared before each click, so that exactly one address per link is required.
        shell.opened.clear();
        c.click();
        ASSERT_EQ(shell.opened.size(), 1u) << c.address;
        EXPECT_EQ(shell.opened[0], c.address);
        // The ending is compared with a literal as well, which catches two settings that have been
        // swapped; comparing with the setting alone would not.
        EXPECT_TRUE(c.address.ends_with(c.path)) << c.address;
    }
    // The network's pages are on its host; the host is what the menu and box show.
    for (const std::string* a : {&b.vesk_live_page_address, &b.vesk_home_address, &b.vesk_coordinate_page_address})
        EXPECT_EQ(a->find("://" + b.vesk_host_name), a->find("://")) << *a;
    // A result of 0 from rfind with start position 0 means that the address begins with the
    // project's home address.
    EXPECT_EQ(b.hrofft_page_address.rfind(b.project_home_address, 0), 0u);
    EXPECT_EQ(d.wwwvesk1->Caption(), b.vesk_host_name);
    EXPECT_EQ(h.about->Label4->Caption(), b.vesk_host_name);
    // The single reminder comes from the lock at the start, so no link may add a dialog of its
    // own.
    EXPECT_EQ(count(h.dialogs, kReminder), 1);  // nothing else shown
    EXPECT_EQ(h.dialogs.messages.size(), 1u);
}

TEST(AboutBox, SecondAboutShowsTheSameBox) {
    Harness h;
    TPagesDlg& d = h.StartShown();
    EXPECT_FALSE(h.about->Showing());
    d.About1->UserClick();
    EXPECT_TRUE(h.about->Showing());
    // Counts the requests to come to the front: a click on About while the box is open raises it
    // again instead of making a second one.
    EXPECT_EQ(h.about->front_requests, 1);
    d.About1->UserClick();
    EXPECT_TRUE(h.about->Showing());
    EXPECT_EQ(h.about->front_requests, 2);
    EXPECT_EQ(d.about, h.about.get());
    // Closing just hides the box. The same object is used again by the next click, and the main
    // form stays open.
    h.about->Close();
    EXPECT_FALSE(h.about->Showing());
    EXPECT_TRUE(d.Showing());
    d.About1->UserClick();
    EXPECT_TRUE(h.about->Showing());
    EXPECT_EQ(h.about->Caption(), "About");
    EXPECT_EQ(h.about->Label1->Caption(), "Huegrid Vesk Studio v 4.0");
    EXPECT_EQ(h.about->Label3->Caption(), "32 bit Windows Software");
}
