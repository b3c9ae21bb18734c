// A program folder ready for an upload: a complete profile, the month's
// bulletin, a source loaded, the connection type chosen, and live timers that
// only count their ticks.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/profile_rules.h"
#include "platform/textfile.h"
#include "tests/support/harness.h"
#include "upload/upload_rules.h"

namespace upload_test {


// Every value a control of interest took, in order (repeats dropped).
class Recorder : public ControlObserver {
public:
    explicit Recorder(std::vector<TControl*> watched) : watched_(std::move(watched)) { SetControlObserver(this); }
    ~Recorder() override { SetControlObserver(nullptr); }
    void ControlChanged(TControl* c) override {
        for (TControl* w : watched_)
            if (w == c) {
                std::string v = c->Kind() == ControlKind::ProgressBar
                                     ? IntToStr(static_cast<TProgressBar*>(c)->Position())
                                     : c->Caption();
                auto& list = values[c];
                if (list.empty() || list.back() != v) list.push_back(v);
            }
    }
    void MenuChanged(TMenuItem*) override {}
    void CursorChanged() override {}
    std::map<TControl*, std::vector<std::string>> values;

private:
    std::vector<TControl*> watched_;
};

// The profile's name: blanks (they become "_"), quotes, braces, brackets,
// "#", "%", ":" and byte 0xE9.
inline const char* const kName = "O'Brien \"{x}\" [1] #5%:\xE9";

struct Station {
    Harness h;
    TPagesDlg* d = nullptr;
    std::map<TTimer*, int> ticks;
    std::string base;  // NAME_122026

    // With loop, the window runs on that loop instead of the harness's.
    explicit Station(bool withBulletin = true, EventLoop* loop = nullptr) {
        if (loop) Application().SetLoop(loop);
        h.Write("OBSERVER.INI", CompleteProfileIni(kName));
        d = &h.Start();
        S().month.month_str = "12";
        S().month.year_str = "2026";
        S().month.day_str = "15";
        base = S().profile.observer_name + "_122026";
        d->ftp_no_live->Hide();
        d->ftp_dsl->SetChecked(true);
        if (withBulletin) h.Write("vesk/" + base + "vesk.TXT", Bulletin());
        d->jpg_autoClick(nullptr);  // as every drawing of a loaded month does
        for (TTimer* t : d->live_timers()) t->OnTimer = [this, t](TObject*) { ticks[t]++; };
        d->timer_update_manalyzer.SetEnabled(true);
        d->Timer_update_streakv8.SetEnabled(true);
        d->S.upload.curl_connect_timeout = 10;
        d->S.upload.curl_time_limit = 60;
    }
    StationState& S() { return h.state; }
    static std::string Bulletin() { return CrLf({"VESK bulletin of a test station", "\xB0 ??? 12 7"}); }

    void Settings(const std::string& host, int port, const std::string& user, const std::string& password) {
        WriteUploadSettings(h.Path("UPLOAD.INI"), UploadSettings{host, IntToStr(port), user, password});
    }

    // Runs the loop in small virtual steps, with short real waits for curl,
    // until the run has ended or a fixed real deadline passed.
    bool Finish(int seconds = 90) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (d->S.upload.running && std::chrono::steady_clock::now() < end) {
            h.loop.Advance(100);
            usleep(5000);
        }
        return !d->S.upload.running;
    }

    // The run is over and left everything as it found it.
    void ExpectIdle() {
        EXPECT_FALSE(d->S.upload.running);
        EXPECT_EQ(S().busy, 0);
        EXPECT_TRUE(d->ftp1->Enabled());
        EXPECT_TRUE(d->ftp_start->Enabled());
        EXPECT_TRUE(d->ftp_dsl->Enabled());
        EXPECT_TRUE(d->ftp_hour->Enabled());
        EXPECT_FALSE(d->ftp_stop->Enabled());
        EXPECT_EQ(d->ftp_progress->Position(), 0);
        EXPECT_TRUE(d->timer_update_manalyzer.Enabled());
        EXPECT_TRUE(d->Timer_update_streakv8.Enabled());
        EXPECT_FALSE(d->Timer_live_hrofft.Enabled());
        EXPECT_FALSE(d->Timer_transfer.Enabled());
        EXPECT_FALSE(d->Timer_curl.Enabled());
    }
};

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A port on 127.0.0.1 where nothing listens.
inline int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// A server on 127.0.0.1 that takes connections and never says a word.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Sockets this process holds open.
inline int OpenSockets() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        auto target = std::filesystem::read_symlink(e.path(), ec);
        if (!ec && target.string().rfind("socket:", 0) == 0) n++;
    }
    return n;
}

}  // namespace upload_test
