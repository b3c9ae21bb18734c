// An upload run beside live mode: curl transfers for minutes while the live
// source goes on. The curl in the program folder holds each transfer until
// the test lets it go (or a real deadline passes), then hands it to the real
// curl against a real server.
#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/shell.h"
#include "tests/hrofft/hrofft_support.h"
#include "tests/support/ftpserver.h"
#include "tests/upload/station.h"

using namespace upload_test;

namespace {

TDateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0); }

// Each start leaves startN in the program folder, then waits for the file
// "go" there, for at most 60 s of real time.
void WriteSlowCurl(Station& st) {
    std::string curl = FindProgram("curl", "");
    ASSERT_FALSE(curl.empty());
    st.h.Write("curl", "#!/bin/sh\n"
                       "i=1; while [ -e start$i ]; do i=$((i+1)); done\n"
                       ": > start$i\n"
                       "n=0; while [ ! -e go ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n"
                       "exec " + curl + " \"$@\"\n");
    chmod(st.h.Path("curl").c_str(), 0755);
}

// The transfers may go on.
void Release(Station& st) { st.h.Write("go", ""); }

// Each status text of the run, with the busy guard's count at that moment.
class StatusLog : public ControlObserver {
public:
    StatusLog(TPagesDlg* d, StationState& s) : d_(d), s_(s) { SetControlObserver(this); }
    ~StatusLog() override { SetControlObserver(nullptr); }
    void ControlChanged(TControl* c) override {
        if (c == d_->ftp_file) lines.push_back(c->Caption() + " | busy " + IntToStr(s_.busy));
    }
    void MenuChanged(TMenuItem*) override {}
    void CursorChanged() override {}
    std::vector<std::string> lines;

private:
    TPagesDlg* d_;
    StationState& s_;
};

}  // namespace

// "Every 10mn" with HROFFT live: the run armed at minute 5 is still sending
// when the next mark's image is looked for; that image is counted all the
// same, and the run sends the files of the month it began in, whatever the
// live step renamed meanwhile (at a month end, a new month).
TEST(UploadBesideLive, ALongTransferMissesNoImageAndKeepsItsMonth) {
    TestFtpServer srv;
    START_FTP_SERVER_OR_SKIP(srv);
    struct Case {
        const char* what;
        TDateTime start, release;
        const char* stamp;  // the mark's image, looked for during the transfer
        const char* day_file;
        int slot;  // of that image in its day file
        const char* month_after;  // month_str + year_str when the run has ended
    } cases[] = {
        {"a mark minute", at(2026, 12, 15, 10, 4, 50), at(2026, 12, 15, 10, 12, 10), "2612151000", "dec152026", 60,
         "122026"},
        {"a month end", at(2026, 12, 31, 23, 54, 50), at(2027, 1, 1, 0, 12, 10), "2701010000", "jan012027", 0,
         "012027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : Listing(srv.Home())) std::filesystem::remove(srv.Path(f));
        Station st;
        TPagesDlg* d = st.d;
        st.h.loop.SetNow(c.start);
        st.Settings(srv.Host(), srv.Port(), srv.User(), srv.Password());
        WriteSlowCurl(st);
        d->ftp_10mn->SetChecked(true);
        // HROFFT live, as its catch-up leaves it.
        std::filesystem::create_directories(st.h.Path("hrofft/img"));
        SavePNG(EchoPicture(3), st.h.Path(std::string("hrofft/img/ab") + c.stamp + ".png"));
        st.S().hrofft.image_prefix = st.h.Path("hrofft/img/ab");
        st.S().files.client_appli = "HROFFT";
        st.S().clock.last_month = 12;
        st.S().month.current_month_loaded = 1;
        d->timer_update_manalyzer.SetEnabled(false);
        d->Timer_live_hrofft.OnTimer = [d](TObject* s) { d->Timer_live_hrofftTimer(s); };
        d->Timer_live_hrofft.SetEnabled(true);

        st.h.loop.AdvanceTo(c.release);
        ASSERT_TRUE(d->S.upload.running);
        EXPECT_FALSE(st.h.Exists("start2"));  // the bulletin still on its way
        EXPECT_EQ(st.S().busy, 0);
        EXPECT_EQ(st.h.Read("data/" + st.S().profile.observer_name + "_" + c.day_file + ".dat"),
                  DayFileText({{c.slot, Counted(3)}}));
        EXPECT_EQ(st.S().month.month_str + st.S().month.year_str, c.month_after);
        const std::string liveJpg = st.S().month.jpg_file_name;

        Release(st);
        ASSERT_TRUE(st.Finish());
        const std::string vesk = st.base + "vesk.TXT", jpg = st.base + ".jpg";
        EXPECT_EQ(Listing(srv.Home()), (std::vector<std::string>{jpg, vesk}));
        EXPECT_EQ(srv.Read(vesk), st.h.Read("vesk/" + vesk));
        EXPECT_EQ(srv.Read(jpg), st.h.Read("img/" + jpg));
        EXPECT_EQ(d->ftp_file->Caption(), "Files uploaded on vesk server : " + vesk + " and " + jpg);
        EXPECT_EQ(d->Label16->Caption(), "Transfer done : 1");
        EXPECT_EQ(d->transfertaborded->Caption(), "Transfer aborted :  : 0");
        // The live step's names stand.
        EXPECT_EQ(st.S().month.month_str + st.S().month.year_str, c.month_after);
        EXPECT_EQ(st.S().month.jpg_file_name, liveJpg);
        EXPECT_TRUE(d->Timer_live_hrofft.Enabled());
        EXPECT_FALSE(d->timer_update_manalyzer.Enabled());
        EXPECT_TRUE(d->Timer_update_streakv8.Enabled());
        EXPECT_FALSE(d->Timer_curl.Enabled());
        EXPECT_EQ(st.S().busy, 0);
        EXPECT_TRUE(d->ftp_start->Enabled());
        EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{});
    }
}

// The guard and the timers come back when the first curl has started, once:
// a source chosen during the transfer stays chosen, also when the JPEG's
// curl cannot be started; a second start during the transfer does nothing.
TEST(UploadBesideLive, TheLiveTimersComeBackOnceWhenTheFirstCurlStarts) {
    TestFtpServer srv;
    START_FTP_SERVER_OR_SKIP(srv);
    for (bool jpgStarts : {true, false}) {
        SCOPED_TRACE(jpgStarts ? "both files sent" : "the JPEG's curl cannot start");
        for (const auto& f : Listing(srv.Home())) std::filesystem::remove(srv.Path(f));
        Station st;
        TPagesDlg* d = st.d;
        st.Settings(srv.Host(), srv.Port(), srv.User(), srv.Password());
        WriteSlowCurl(st);
        StatusLog log(d, st.S());
        const std::string vesk = st.base + "vesk.TXT", jpg = st.base + ".jpg";

        d->ftp_start->UserClick();
        ASSERT_TRUE(d->S.upload.running);
        EXPECT_EQ(st.S().busy, 0);
        EXPECT_TRUE(d->timer_update_manalyzer.Enabled());
        EXPECT_TRUE(d->Timer_update_streakv8.Enabled());
        EXPECT_FALSE(d->ftp_start->Enabled());
        st.h.loop.Advance(2000);
        EXPECT_GE(st.ticks[&d->timer_update_manalyzer], 1);

        // A start by the transfer timer or by code finds the run.
        d->Timer_transfer.SetEnabled(true);
        st.h.loop.Advance(300);
        EXPECT_FALSE(d->Timer_transfer.Enabled());
        d->ftp_startClick(nullptr);
        EXPECT_EQ(st.S().busy, 0);
        EXPECT_TRUE(d->S.upload.running);

        // The user picks another source meanwhile.
        d->timer_update_manalyzer.SetEnabled(false);
        d->Timer_update_msd.SetEnabled(true);

        std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        if (!jpgStarts) {
            std::filesystem::remove(st.h.Path("curl"));
            setenv("PATH", st.h.dir.c_str(), 1);
        }
        Release(st);
        if (jpgStarts) {
            // Inside another long step the run waits: its next step names
            // files and writes settings that step is working with.
            BusyGuard other(st.S());
            EXPECT_FALSE(st.Finish(3));
            EXPECT_FALSE(st.h.Exists("start2"));
        }
        bool finished = st.Finish();
        setenv("PATH", oldPath.c_str(), 1);
        ASSERT_TRUE(finished);

        EXPECT_FALSE(st.h.Exists("start3"));
        if (jpgStarts) {
            EXPECT_EQ(log.lines, (std::vector<std::string>{vesk + " | busy 1", jpg + " | busy 0",
                                                           "Files uploaded on vesk server : " + vesk + " and " + jpg +
                                                               " | busy 0"}));
            EXPECT_EQ(Listing(srv.Home()), (std::vector<std::string>{jpg, vesk}));
            EXPECT_EQ(d->Label16->Caption(), "Transfer done : 1");
            EXPECT_TRUE(st.h.dialogs.messages.empty());
        } else {
            EXPECT_EQ(log.lines, (std::vector<std::string>{vesk + " | busy 1", jpg + " | busy 0"}));
            EXPECT_EQ(Listing(srv.Home()), std::vector<std::string>{vesk});
            EXPECT_EQ(st.S().upload.transfer_done_count, 0);
            EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{"Error #2: File \"curl\" not found"});
        }
        EXPECT_EQ(st.S().upload.transfer_aborted_count, 0);
        EXPECT_FALSE(d->timer_update_manalyzer.Enabled());
        EXPECT_TRUE(d->Timer_update_msd.Enabled());
        EXPECT_TRUE(d->Timer_update_streakv8.Enabled());
        EXPECT_FALSE(d->Timer_curl.Enabled());
        EXPECT_FALSE(d->S.upload.running);
        EXPECT_EQ(st.S().busy, 0);
        EXPECT_TRUE(d->ftp_start->Enabled());
        EXPECT_FALSE(d->ftp_stop->Enabled());
        EXPECT_EQ(d->ftp_progress->Position(), 0);
    }
}
