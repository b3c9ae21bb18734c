// The month change of a live source: the ended month closed, the new month
// begun, only the source's timer running afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "chart/bulletin_format.h"
#include "tests/echo/pictures.h"
#include "tests/support/harness.h"

namespace {

const char* const kObserver = "Station_A";

// A running station at a month end: profile name, a known HROFFT folder and
// the clock set by at().
struct Station : StartedHarness {
    Station() {
        S.profile.observer_name_edit = "Station A";
        S.profile.observer_name = kObserver;
        d.writeobserverini();  // the pages read it back when shown
        S.analysis.echo_height = 3;
        S.analysis.threshold_factor = 2.8;
        d.ftp_dsl->SetChecked(true);
        d.ftp_10mn->SetChecked(true);
        std::filesystem::create_directories(h.Path("hrofft/images"));
        S.hrofft.image_prefix = h.Path("hrofft/images/ab");
        h.loop.Sleeps.clear();
    }

    // The clock at that moment, decoded as every caller does before the step.
    void at(int y, int m, int day, int hh, int mm, int ss = 0) {
        h.loop.SetNow(EncodeDate(y, m, day) + EncodeTime(hh, mm, ss, 0));
        d.read_clock();
    }
    // An HROFFT image as HROFFT writes it (lower-case extension).
    std::string image(const std::string& stamp, const TBitmap& pic = WorkedExamplePicture()) {
        std::string p = S.hrofft.image_prefix + stamp + ".png";
        SavePNG(pic, p);
        return p;
    }
    std::string bulletin(const std::string& mmyyyy) const { return "vesk/" + std::string(kObserver) + "_" + mmyyyy + "vesk.TXT"; }
    std::vector<std::string> running() {
        std::vector<std::string> on;
        for (TTimer* t : d.live_timers())
            if (t->Enabled()) on.push_back(t->Name());
        return on;
    }
    // Runs the step as the loop dispatches an event: an error goes to the box.
    void step() {
        Application().Dispatch([this] { d.changment_moisClick(&d); });
    }
};

// A bulletin whose every cell holds v ("??? " for -1).
std::string BulletinWith(int month, int32_t v) {
    HourRow row;
    row.fill(v);
    std::string s = BulletinHeader(month) + "\r\n";
    for (int day = 1; day <= 31; ++day) s += BulletinDayRow(day, row) + "\r\n";
    return s + "[Observer]Station A\r\n";
}

bool AllCells(const StationState& S, int32_t v) {
    for (int day = 1; day <= 31; ++day)
        for (int hr = 0; hr < 24; ++hr)
            if (S.month.table[size_t(day)][size_t(hr)] != v) return false;
    return true;
}

}  // namespace

// Meteor MSD runs after HROFFT was picked earlier in the run: the 23:50 image
// is there and unseen, but the ended month's bulletin is MSD's and stays as it
// was; the new month's bulletin (written by the hourly import) is loaded.
TEST(MonthChange, OtherSourceLeavesTheEndedMonthAlone) {
    Station st;
    StationState& S = st.S;
    TPagesDlg& d = st.d;
    S.files.client_appli = "MSD";
    S.clock.last_month = 3;
    S.clock.last_minute = 0;
    st.image("2703312350");
    const std::string march = BulletinWith(3, 7);
    st.h.Write(st.bulletin("032027"), march);
    st.h.Write(st.bulletin("042027"), BulletinWith(4, 3));
    d.Timer_update_msd.SetEnabled(true);
    d.Timer_live_hrofft.SetEnabled(true);  // left over from the HROFFT run
    S.settings.daily_upload_hour = 17;
    st.at(2027, 4, 1, 0, 1);

    st.step();
    EXPECT_TRUE(st.h.dialogs.messages.empty());
    EXPECT_EQ(st.h.Read(st.bulletin("032027")), march);
    EXPECT_FALSE(st.h.Exists("data/Station_A_mar312027.dat"));
    EXPECT_FALSE(d.Timer_transfer.Enabled());
    EXPECT_EQ(st.running(), std::vector<std::string>{"Timer_update_msd"});
    // The image is recorded all the same, so no later step takes it up.
    EXPECT_EQ(S.hrofft.expected_image, S.hrofft.image_prefix + "2703312350.PNG");
    EXPECT_EQ(S.hrofft.last_image, S.hrofft.image_prefix + "2703312350.png");
    EXPECT_EQ(d.Edit_f->Text(), S.hrofft.expected_image);

    EXPECT_TRUE(AllCells(S, 3));
    EXPECT_EQ(S.clock.last_month, 4);
    EXPECT_EQ(S.clock.last_hour, 0);
    EXPECT_EQ(S.clock.last_minute, 1);
    EXPECT_EQ(d.ftp_live_bar->Position(), 1);
    EXPECT_EQ(S.settings.daily_upload_hour, 17);
    EXPECT_EQ(S.month.month_str, "04");
    EXPECT_EQ(S.month.year_str, "2027");
    EXPECT_EQ(S.hrofft.yy_str, "27");
    EXPECT_EQ(S.month.day_str, "01");
    EXPECT_EQ(S.hrofft.hour_str, "00");
    EXPECT_EQ(S.hrofft.minute_str, "01");
    for (TComboBox* b : {d.ComboBox1, d.ComboBox3}) EXPECT_EQ(b->Text(), "04");
    for (TComboBox* b : {d.ComboBox2, d.ComboBox4}) EXPECT_EQ(b->Text(), "2027");
    EXPECT_EQ(S.month.vesk_file_name, "Station_A_042027vesk.TXT");
    EXPECT_EQ(ExtractFileName(S.month.jpg_file_name), "Station_A_042027.jpg");
    EXPECT_EQ(S.month.png_file_name, "Station_A_042027.png");
    EXPECT_EQ(S.files.current_file, st.h.Path(st.bulletin("042027")));
    EXPECT_EQ(d.veskname->Caption(), "Station_A_042027vesk.TXT");
    EXPECT_EQ(S.month.current_month_loaded, 1);
    EXPECT_EQ(S.files.distant_flag, 1);
    EXPECT_FALSE(d.ftp_no_live->Visible());
    EXPECT_NE(st.h.Read("TINTS.INI").find("[Client Appli]\r\nMSD\r\n"), std::string::npos);
}

// The same through Meteor MSD's own timer, whose first tick of the new hour
// comes a minute late: the ended month's bulletin is what MSD's import made of
// March, byte for byte, and the new month's bulletin holds April's import.
TEST(MonthChange, MeteorMsdTickAMinuteLate) {
    Station st;
    StationState& S = st.S;
    TPagesDlg& d = st.d;
    std::filesystem::create_directory(st.h.Path("msd"));
    st.h.Write("msd/31-3-27.hor", CrLf({"00h | 4", "01h | 6"}));
    st.h.Write("msd/1-4-27.hor", CrLf({"00h | 9"}));
    st.at(2027, 3, 31, 23, 30);
    st.h.dialogs.files.push_back(st.h.Path("msd/31-3-27.hor"));
    Application().Dispatch([&] { d.MSD1Click(&d); });
    ASSERT_EQ(st.running(), std::vector<std::string>{"Timer_update_msd"});
    const std::string march = st.h.Read(st.bulletin("032027"));
    ASSERT_NE(march.find(" 31| 4  | 6  |"), std::string::npos);
    st.image("2703312350");  // HROFFT was the source earlier in this run

    st.h.loop.SetNow(EncodeDate(2027, 4, 1) + EncodeTime(0, 1, 0, 0));
    st.h.loop.Advance(1000);
    EXPECT_TRUE(st.h.dialogs.messages.empty());
    EXPECT_EQ(st.h.Read(st.bulletin("032027")), march);
    EXPECT_FALSE(st.h.Exists("data/Station_A_mar312027.dat"));
    EXPECT_EQ(S.hrofft.last_image, S.hrofft.image_prefix + "2703312350.png");
    EXPECT_EQ(S.month.table[1][0], 9);
    EXPECT_NE(st.h.Read(st.bulletin("042027")).find(" 01| 9  |??? |"), std::string::npos);
    EXPECT_EQ(S.clock.last_month, 4);
    EXPECT_EQ(st.running(), std::vector<std::string>{"Timer_update_msd"});
}

// The restart by exact source name; the Streak v 8 timer is never touched,
// the transfer timer keeps its state, and the hour-change callers (minute 00)
// never reach the image step.
TEST(MonthChange, RestartsOnlyTheSourcesTimer) {
    struct Case {
        std::string client;
        bool streak_before;
        std::vector<std::string> after;
    } cases[] = {
        {"VESK FILE", false, {"timer_update_vesk_live"}},
        {"MAnalyzer", false, {"timer_update_manalyzer"}},
        {"Spectrum Lab", false, {"Timer_update_spectrum_lab"}},
        {"HROFFT", false, {"Timer_live_hrofft"}},
        {"Streak v 8", true, {"Timer_update_streakv8"}},
        {"Streak v 8", false, {}},
        {"MSD ", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        Station st;
        TPagesDlg& d = st.d;
        st.S.files.client_appli = c.client;
        st.S.clock.last_month = 3;
        st.image("2703312350");
        for (TTimer* t : d.live_timers()) t->SetEnabled(t != &d.Timer_update_streakv8 || c.streak_before);
        d.Timer_transfer.SetEnabled(true);
        st.at(2027, 4, 1, 0, 0);
        st.step();
        EXPECT_TRUE(st.h.dialogs.messages.empty());
        EXPECT_EQ(st.running(), c.after);
        EXPECT_TRUE(d.Timer_transfer.Enabled());
        EXPECT_FALSE(st.h.Exists("data/Station_A_mar312027.dat"));
        EXPECT_EQ(st.S.hrofft.expected_image, st.S.hrofft.image_prefix + "2703312349.PNG");
        EXPECT_TRUE(st.S.hrofft.last_image.empty());
    }
}

// The watch writes no bulletin of its own: at its first mark of the month
// there is none, so the table stays empty and the watch goes on.
TEST(MonthChange, WatchWithoutNewBulletinKeepsAnEmptyTable) {
    Station st;
    StationState& S = st.S;
    st.h.Write(st.bulletin("032027"), BulletinWith(3, 5));
    st.at(2027, 3, 31, 23, 55);
    st.h.dialogs.files.push_back(st.h.Path(st.bulletin("032027")));
    Application().Dispatch([&] { st.d.AllVESKfiles1Click(&st.d); });
    ASSERT_EQ(st.running(), std::vector<std::string>{"timer_update_vesk_live"});
    ASSERT_TRUE(AllCells(S, 5));

    st.h.loop.SetNow(EncodeDate(2027, 4, 1) + EncodeTime(0, 0, 0, 0));
    st.h.loop.Advance(3000);
    EXPECT_TRUE(st.h.dialogs.messages.empty());
    EXPECT_TRUE(AllCells(S, -1));
    EXPECT_EQ(st.d.StringGrid1->Cell(1, 1), "");
    EXPECT_EQ(st.running(), std::vector<std::string>{"timer_update_vesk_live"});
    EXPECT_EQ(S.clock.last_month, 4);
    EXPECT_EQ(st.d.veskname->Caption(), "Station_A_042027vesk.TXT");
    EXPECT_FALSE(st.h.Exists(st.bulletin("042027")));
}

// HROFFT with the 23:50 image not yet handled (the hidden button): the image
// is counted into the ended month's last day and that month's seven files,
// chart and bulletin hold it; an upload is armed, the one-second pause goes
// through the clock, every pump inside the step finds the busy guard held, and
// April's files begin.
TEST(MonthChange, HrofftImageDueIsCountedFirst) {
    Station st;
    StationState& S = st.S;
    TPagesDlg& d = st.d;
    S.files.client_appli = "HROFFT";
    S.clock.last_month = 3;
    S.month.current_month_loaded = 1;
    S.hrofft.last_image = S.hrofft.image_prefix + "2703312340.png";
    st.image("2703312350");
    d.Timer_live_hrofft.SetEnabled(true);
    int busyInPump = -1;
    st.h.loop.Post([&] { busyInPump = S.busy; });
    st.at(2027, 4, 1, 0, 1, 20);

    d.changment_mois->UserClick();
    EXPECT_TRUE(st.h.dialogs.messages.empty());
    EXPECT_GT(busyInPump, 0);
    EXPECT_EQ(S.busy, 0);
    EXPECT_EQ(st.h.loop.Sleeps, std::vector<unsigned>{1000});
    EXPECT_TRUE(d.Live1->Checked());
    EXPECT_TRUE(d.Timer_transfer.Enabled());
    EXPECT_EQ(S.hrofft.last_image, S.hrofft.image_prefix + "2703312350.png");
    EXPECT_FALSE(d.S.analysis.png_object);
    EXPECT_EQ(st.running(), std::vector<std::string>{"Timer_live_hrofft"});

    const std::string day = st.h.Read("data/Station_A_mar312027.dat");
    EXPECT_NE(day.find("\r\n23:50\t2\t2\t2\t0\t0\t0\r\n"), std::string::npos);
    for (const char* suffix : {"vesk_10db.TXT", "vesk_20db.TXT", "vesk_30db.TXT"}) {
        const std::string f = st.h.Read("vesk/Station_A_032027" + std::string(suffix));
        EXPECT_NE(f.find("|  2 |\r\n"), std::string::npos) << suffix;
    }
    const std::string march = st.h.Read(st.bulletin("032027"));
    EXPECT_EQ(march.substr(0, 3), "mar");
    EXPECT_NE(march.find("| 2  |\r\n"), std::string::npos);
    // The ended month's chart, as written with its bulletin: day 31 at 23h.
    const TBitmap chart = LoadPNG(st.h.Path("img/Station_A_032027.png"));
    EXPECT_EQ(chart.Pixel(10 + 10 * 31, 15 + 10 * 23), clRed);
    EXPECT_EQ(chart.Pixel(10 + 10 * 31, 15 + 10 * 22), clBlack);
    EXPECT_TRUE(st.h.Exists("img/Station_A_032027.jpg"));

    for (const char* suffix : {"vesk_10db.TXT", "vesk_len_30db.TXT", "vesk.TXT"}) {
        const std::string f = st.h.Read("vesk/Station_A_042027" + std::string(suffix));
        EXPECT_EQ(f.substr(0, 3), "apr") << suffix;
        EXPECT_EQ(f.find("  2 "), std::string::npos) << suffix;
    }
    EXPECT_TRUE(AllCells(S, -1));
    EXPECT_EQ(S.month.month_str, "04");
    EXPECT_EQ(S.hrofft.year, 2027);

    // A second call in the same minute finds the image handled.
    st.h.loop.Sleeps.clear();
    d.Timer_transfer.SetEnabled(false);
    st.step();
    EXPECT_TRUE(st.h.loop.Sleeps.empty());
    EXPECT_FALSE(d.Timer_transfer.Enabled());
}

// The HROFFT live step finds the 23:50 image at 00:01 on New Year's Day: the
// ended month is December 2026 and the new one January 2027, the year in every
// name; the step does not count the image a second time, and "No Internet
// Connection" arms nothing.
TEST(MonthChange, LiveStepAcrossTheYearEnd) {
    Station st;
    StationState& S = st.S;
    TPagesDlg& d = st.d;
    d.no_internet->SetChecked(true);
    S.files.client_appli = "HROFFT";
    S.month.current_month_loaded = 1;
    S.clock.last_month = 12;
    st.image("2612312350");
    st.at(2027, 1, 1, 0, 0, 59);
    S.clock.last_minute = 0;
    d.Timer_live_hrofft.SetEnabled(true);
    st.h.loop.Advance(1500);

    EXPECT_TRUE(st.h.dialogs.messages.empty());
    EXPECT_EQ(S.hrofft.last_image, S.hrofft.image_prefix + "2612312350.png");
    EXPECT_TRUE(st.h.loop.Sleeps.empty());
    EXPECT_FALSE(d.Timer_transfer.Enabled());
    EXPECT_NE(st.h.Read("data/Station_A_dec312026.dat").find("\r\n23:50\t2\t2\t2\t0\t0\t0\r\n"), std::string::npos);
    EXPECT_NE(st.h.Read(st.bulletin("122026")).find("|  2 |\r\n"), std::string::npos);
    EXPECT_TRUE(st.h.Exists("vesk/Station_A_122026vesk_len_30db.TXT"));
    for (const char* suffix : {"vesk_10db.TXT", "vesk_len_30db.TXT", "vesk.TXT"})
        EXPECT_EQ(st.h.Read("vesk/Station_A_012027" + std::string(suffix)).substr(0, 3), "jan") << suffix;
    EXPECT_FALSE(st.h.Exists("vesk/Station_A_012026vesk.TXT"));
    // (Between ticks the names are the target time's again; the boxes and the
    // table keep the new month.)
    EXPECT_EQ(d.ComboBox1->Text(), "01");
    EXPECT_EQ(d.ComboBox2->Text(), "2027");
    EXPECT_EQ(d.veskname->Caption(), "Station_A_012027vesk.TXT");
    EXPECT_EQ(S.clock.last_month, 1);
    EXPECT_EQ(st.running(), std::vector<std::string>{"Timer_live_hrofft"});
}

// A file error shows its box and still leaves the source's timer running:
// in the ended month's files (the month change is asked for again with the
// next image), in the new month's (B5) or in TINTS.INI (the month counts as
// changed, so the next tick does not ask again). The ended month's bulletin
// keeps what it held.
TEST(MonthChange, FileErrorStillRestartsTheSource) {
    const struct {
        std::string client;
        int minute;
        std::string blocked;
        const char* timer;
        int last_month;
    } cases[] = {
        {"HROFFT", 1, "vesk/Station_A_032027vesk_10db.TXT", "Timer_live_hrofft", 3},
        {"HROFFT", 0, "vesk/Station_A_042027vesk_10db.TXT", "Timer_live_hrofft", 4},
        {"MAnalyzer", 0, "TINTS.INI", "timer_update_manalyzer", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        Station st;
        StationState& S = st.S;
        S.files.client_appli = c.client;
        S.clock.last_month = 3;
        st.image("2703312350");
        const std::string march = BulletinWith(3, 6);
        st.h.Write(st.bulletin("032027"), march);
        st.d.client_timer()->SetEnabled(true);
        std::filesystem::remove(st.h.Path(c.blocked));
        std::filesystem::create_directory(st.h.Path(c.blocked));  // cannot be replaced
        st.at(2027, 4, 1, 0, c.minute);
        st.step();
        ASSERT_EQ(st.h.dialogs.messages.size(), 1u);
        EXPECT_EQ(st.h.dialogs.messages[0].type, mtError);
        EXPECT_EQ(st.running(), std::vector<std::string>{c.timer});
        EXPECT_EQ(st.h.Read(st.bulletin("032027")), march);
        EXPECT_EQ(S.clock.last_month, c.last_month);
        EXPECT_EQ(S.busy, 0);
    }
}

// Bad input around the image: no folder picked in this run (a file of the
// bare name in the current folder is not taken for it), and an image not yet
// whole, which shows its error once, keeps the ended month's bulletin and is
// taken up by the live step once HROFFT has finished writing it.
TEST(MonthChange, ImageWithoutFolderOrNotYetWhole) {
    {
        Station st;
        st.S.files.client_appli = "HROFFT";
        st.S.hrofft.image_prefix.clear();
        SavePNG(WorkedExamplePicture(), st.h.Path("2703312350.PNG"));
        st.at(2027, 4, 1, 0, 1);
        st.step();
        EXPECT_TRUE(st.h.dialogs.messages.empty());
        EXPECT_FALSE(st.h.Exists("data/Station_A_mar312027.dat"));
        EXPECT_EQ(st.S.hrofft.last_image, "2703312350.PNG");
        EXPECT_TRUE(st.h.loop.Sleeps.empty());
    }
    {
        Station st;
        StationState& S = st.S;
        S.files.client_appli = "HROFFT";
        S.clock.last_month = 3;
        const std::string png = st.image("2703312350");
        const std::string whole = st.h.Read(png);
        st.h.Write(png, whole.substr(0, whole.size() / 2));
        const std::string march = BulletinWith(3, 9);
        st.h.Write(st.bulletin("032027"), march);
        st.at(2027, 4, 1, 0, 1);
        st.step();
        ASSERT_EQ(st.h.dialogs.messages.size(), 1u);
        EXPECT_EQ(st.h.Read(st.bulletin("032027")), march);
        EXPECT_EQ(st.running(), std::vector<std::string>{"Timer_live_hrofft"});
        EXPECT_FALSE(st.d.S.analysis.png_object);
        EXPECT_EQ(S.busy, 0);
        EXPECT_EQ(S.clock.last_month, 3);

        st.h.loop.Advance(1000);  // still half written: no second box
        EXPECT_EQ(st.h.dialogs.messages.size(), 1u);
        st.h.Write(png, whole);
        st.h.loop.Advance(500);
        EXPECT_EQ(st.h.dialogs.messages.size(), 1u);
        EXPECT_NE(st.h.Read("data/Station_A_mar312027.dat").find("\r\n23:50\t2\t2\t2\t0\t0\t0\r\n"),
                  std::string::npos);
        EXPECT_EQ(S.clock.last_month, 4);
        EXPECT_EQ(S.month.month_str, "04");
        EXPECT_EQ(st.running(), std::vector<std::string>{"Timer_live_hrofft"});
    }
}

// The new month's bulletin cannot be written (read-only): one box for that,
// naming the file, however many images meet it in the hour after; the month
// boxes and the bulletin name show the new month all the same, and the
// images are still counted into their day files.
TEST(MonthChange, AnUnwritableNewBulletinIsNamedOnceAndTheMonthStillMoves) {
    Station st;
    StationState& S = st.S;
    S.files.client_appli = "HROFFT";
    S.clock.last_month = 3;
    st.d.no_internet->SetChecked(true);
    st.h.Write(st.bulletin("042027"), BulletinWith(4, 1));
    chmod(st.h.Path(st.bulletin("042027")).c_str(), 0444);
    st.h.loop.SetNow(EncodeDate(2027, 3, 31) + EncodeTime(23, 59, 0, 0));
    st.d.Timer_live_hrofft.SetEnabled(true);
    st.image("2703312350");
    for (const char* stamp : {"2704010000", "2704010010", "2704010020", "2704010030", "2704010040"}) st.image(stamp);
    st.h.loop.AdvanceTo(EncodeDate(2027, 4, 1) + EncodeTime(1, 0, 0, 0));

    ASSERT_EQ(st.h.dialogs.messages.size(), 1u);
    EXPECT_EQ(st.h.dialogs.messages[0].text,
              "Acc\xE8s au fichier refus\xE9\r" + st.h.Path(st.bulletin("042027")));
    EXPECT_EQ(st.d.ComboBox1->Text(), "04");
    EXPECT_EQ(st.d.ComboBox2->Text(), "2027");
    EXPECT_EQ(st.d.ComboBox3->Text(), "04");
    EXPECT_EQ(st.d.ComboBox4->Text(), "2027");
    EXPECT_EQ(st.d.veskname->Caption(), "Station_A_042027vesk.TXT");
    EXPECT_EQ(S.clock.last_month, 4);
    const std::string april = st.h.Read("data/Station_A_apr012027.dat");
    for (const char* slot : {"00:00", "00:40"})
        EXPECT_NE(april.find(std::string("\r\n") + slot + "\t2\t2\t2\t0\t0\t0\r\n"), std::string::npos) << slot;
    EXPECT_EQ(st.running(), std::vector<std::string>{"Timer_live_hrofft"});
}
