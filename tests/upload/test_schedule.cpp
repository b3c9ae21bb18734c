// The transfer timer in virtual time: live ticks arm it, the schedule decides.
// curl is replaced by a stand-in that ends at once, so a day runs in moments.
#include <gtest/gtest.h>

#include "platform/shell.h"
#include "tests/support/ftpserver.h"
#include "tests/upload/station.h"

using namespace upload_test;

namespace {

class InstantCurl : public Shell {
public:
    int StartProgram(const std::string&, const std::vector<std::string>& args, const std::string&, int,
                     const std::string&) override {
        uint16_t h, m, s, ms;
        DecodeTime(Now(), h, m, s, ms);
        if (args.size() > 13 && args[13].rfind("vesk/", 0) == 0) runs.push_back(IntToStr(h) + ":" + IntToStr(m));
        starts++;
        last_pid_ = ++pid_;
        return SE_OK;
    }
    bool WaitProgram(long, int, int* code) override {
        if (hold) return false;
        *code = 0;
        return true;
    }
    std::vector<std::string> runs;  // clock time of each run's first start
    int starts = 0;
    bool hold = false;

private:
    long pid_ = 1000;
};

// A live source's tick: the clock, the hour it records, the minute step.
struct TickingStation : Station {
    TTimer tick{"tick", 20000};
    TickingStation() {
        tick.OnTimer = [this](TObject*) {
            d->read_clock();
            S().clock.last_hour = S().clock.hour;
            d->live_minute_change();
        };
        tick.SetEnabled(true);
    }
};

struct ScheduledStation : TickingStation {
    InstantCurl curl;
    ScheduledStation() {
        SetShell(&curl);
        Settings("ftp.example.org", 21, "observer", "secret");
    }
    ~ScheduledStation() { SetShell(nullptr); }
};

}  // namespace

TEST(Schedule, ADayOfEachSchedule) {
    struct Case {
        const char* what;
        TRadioButton* TPagesDlg::*button;
        size_t runs;
        const char* first;  // the clock at the first run of the day from 10:00
        const char* last;
    } cases[] = {
        {"every 10mn", &TPagesDlg::ftp_10mn, 144, "10:5", "9:55"}, {"hourly", &TPagesDlg::ftp_hourly, 24, "10:5", "9:5"},
        {"every 6h", &TPagesDlg::ftp_6h, 24, "12:5", "6:55"},      {"every 12h", &TPagesDlg::ftp_12h, 12, "12:5", "0:55"},
        {"daily at 7h", &TPagesDlg::ftp_daily, 6, "7:5", "7:55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduledStation st;
        (st.d->*c.button)->SetChecked(true);
        st.d->ftp_hour->UserType("7h");
        st.h.loop.Advance(24LL * 3600 * 1000);
        ASSERT_TRUE(st.Finish());
        ASSERT_EQ(st.curl.runs.size(), c.runs);
        EXPECT_EQ(st.curl.runs.front(), c.first);
        EXPECT_EQ(st.curl.runs.back(), c.last);
        EXPECT_EQ(st.curl.starts, int(2 * c.runs));
        EXPECT_EQ(st.S().upload.transfer_done_count, int(c.runs));
        EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{});
        EXPECT_EQ(st.d->ftp_hour->Text(), "7h");
        st.ExpectIdle();
    }
}

TEST(Schedule, NoInternetNeitherArmsNorUploads) {
    ScheduledStation st;
    st.d->ftp_10mn->SetChecked(true);
    st.d->no_internet->SetChecked(true);
    st.h.loop.Advance(3600 * 1000);
    EXPECT_FALSE(st.d->Timer_transfer.Enabled());
    st.d->Timer_transfer.SetEnabled(true);  // armed all the same
    st.h.loop.Advance(300);
    EXPECT_FALSE(st.d->Timer_transfer.Enabled());
    EXPECT_EQ(st.curl.starts, 0);
    EXPECT_TRUE(st.h.dialogs.messages.empty());
}

TEST(Schedule, TriggersDuringARunAndDuringAnotherLongStep) {
    ScheduledStation st;
    st.tick.SetEnabled(false);
    st.d->ftp_10mn->SetChecked(true);
    st.curl.hold = true;
    st.d->ftp_startClick(nullptr);
    ASSERT_TRUE(st.d->S.upload.running);
    ASSERT_EQ(st.S().busy, 0);  // the transfer runs without the guard
    st.h.dialogs.messages.clear();

    // A run in progress: the trigger starts nothing, shows nothing, and is spent.
    st.d->Timer_transfer.SetEnabled(true);
    st.h.loop.Advance(300);
    st.d->ftp_startClick(nullptr);
    EXPECT_FALSE(st.d->Timer_transfer.Enabled());
    EXPECT_EQ(st.curl.starts, 1);
    EXPECT_TRUE(st.h.dialogs.messages.empty());
    st.curl.hold = false;
    ASSERT_TRUE(st.Finish());
    EXPECT_EQ(st.S().upload.transfer_done_count, 1);

    // Another long step holds the busy guard: the trigger waits for it.
    {
        BusyGuard busy(st.S());
        st.d->Timer_transfer.SetEnabled(true);
        st.h.loop.Advance(1000);
        EXPECT_TRUE(st.d->Timer_transfer.Enabled());
        EXPECT_EQ(st.curl.starts, 2);
    }
    st.h.loop.Advance(300);
    EXPECT_FALSE(st.d->Timer_transfer.Enabled());
    ASSERT_TRUE(st.Finish());
    EXPECT_EQ(st.curl.starts, 4);
    EXPECT_EQ(st.S().upload.transfer_done_count, 2);
    st.ExpectIdle();
}

TEST(Schedule, HourlyRunsWithTheRealCurl) {
    TestFtpServer srv;
    START_FTP_SERVER_OR_SKIP(srv);
    TickingStation st;
    st.Settings(srv.Host(), srv.Port(), srv.User(), srv.Password());
    st.d->ftp_hourly->SetChecked(true);
    // Virtual time in one-second steps; while curl works, small steps with
    // short real waits, up to a fixed real deadline.
    const long long end = st.h.loop.NowMs() + 3LL * 3600 * 1000;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::vector<std::string> finished;
    while (st.h.loop.NowMs() < end && std::chrono::steady_clock::now() < deadline) {
        bool was = st.d->S.upload.running;
        if (was) {
            st.h.loop.Advance(100);
            usleep(2000);
        } else {
            st.h.loop.Advance(1000);
        }
        if (was && !st.d->S.upload.running) finished.push_back(st.d->Label21->Caption());
    }
    EXPECT_EQ(finished, (std::vector<std::string>{"Last Transfer : 2026-12-15@10:5", "Last Transfer : 2026-12-15@11:5",
                                                  "Last Transfer : 2026-12-15@12:5"}));
    EXPECT_EQ(st.S().upload.transfer_done_count, 3);
    EXPECT_EQ(st.S().upload.transfer_aborted_count, 0);
    EXPECT_EQ(srv.Read(st.base + "vesk.TXT"), Station::Bulletin());
    EXPECT_EQ(srv.Read(st.base + ".jpg"), st.h.Read("img/" + st.base + ".jpg"));
    st.ExpectIdle();
}
