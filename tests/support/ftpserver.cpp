/*
 * Runs a Python FTP server as a child process tied to this object by two pipes. The child's stdout
 * brings back the port it listens on, and its stdin, held open here, is closed to tell it to quit.
 * Start spawns the child, waits for the port and sorts a failure into Missing or Failed; Stop ends
 * and reaps the child, and both rely on the stored pid and stdin descriptor. The file helpers work
 * on the home folder on disk, not over FTP.
 */
#include "tests/support/ftpserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Waits up to ms for the child to end; true with its status when it has.
bool WaitChild(pid_t pid, int ms, int* status) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pid_t r = waitpid(pid, status, WNOHANG);
        // ECHILD means there is no such child left to wait for, which counts as ended; status then
        // keeps the caller's value.
        if (r == pid || (r < 0 && errno == ECHILD)) return true;
        // Tested after waitpid, so a wait of 0 ms still looks once.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

// home_ copies the folder's path, which works because home_folder_ is declared, and so built,
// before it.
TestFtpServer::TestFtpServer(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)), home_(home_folder_.dir) {}

TestFtpServer::~TestFtpServer() { Stop(); }

std::string TestFtpServer::ScriptPath() {
    return (std::filesystem::path(__FILE__).parent_path() / "ftpserver.py").string();
}

std::string TestFtpServer::Python() {
    const char* p = std::getenv("STATION_PYTHON");
    return p && *p ? p : "/usr/bin/python3";
}

TestFtpServer::Status TestFtpServer::Start() {
    if (pid_) return Status::Running;
    std::string python = Python(), script = ScriptPath();
    // Checked before spawning so that an absent python is Missing, which skips the test, not
    // Failed.
    if (access(python.c_str(), X_OK) != 0) {
        why_ = "no FTP test server: " + python + " is not installed";
        return Status::Missing;
    }
    if (access(script.c_str(), R_OK) != 0) {
        why_ = "FTP test server script not found: " + script;
        return Status::Failed;
    }

    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child: holding the write end of its
    // own stdin, it would never see end of file. The copies made on 0 and 1 do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0) {
        why_ = "pipe failed";
        return Status::Failed;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        why_ = "pipe failed";
        return Status::Failed;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);

    std::vector<std::string> args = {python, script, "--user", user_, "--home", home_};
    // The server's command log on stderr, for finding out what a test sent.
    if (const char* v = std::getenv("STATION_FTP_VERBOSE"); v && *v) args.push_back("--verbose");
    if (read_only_) args.push_back("--read-only");
    std::vector<char*> argv;
    // These pointers lead into args, which must not change from here until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The password goes by the environment, not the command line.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "FTP_TEST_PASSWORD=", 18) != 0) env.emplace_back(*e);
    env.push_back("FTP_TEST_PASSWORD=" + password_);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, python.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    // With this copy left open, a child that died would not show as end of file, and the loop
    // below would wait out its 30 seconds.
    close(out[1]);
    // posix_spawn returns its error number, so the text comes from rc and not errno.
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        why_ = "cannot start " + python + ": " + std::strerror(rc);
        return Status::Failed;
    }
    pid_ = pid;
    stdin_fd_ = in[1];

    // The first line is the port; give a slow machine some time.
    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool eof = false;
    while (line.find('\n') == std::string::npos && !eof) {
        // Recomputed each round, so interrupted or partial reads do not stretch the limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char buf[64];
        ssize_t got = read(out[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) eof = true;
        else line.append(buf, static_cast<size_t>(got));
    }
    close(out[0]);
    port_ = std::atoi(line.c_str());
    // The newline is required because a cut-off number, such as 401 of 40123, would also parse as
    // a port.
    if (line.find('\n') != std::string::npos && port_ > 0) return Status::Running;

    int status = 0;
    // After end of file the child is about to exit and gets 5 seconds; after a timeout one look is
    // enough.
    bool ended = WaitChild(pid_, eof ? 5000 : 0, &status);
    // Already reaped, so Stop must not wait for or kill this pid again.
    if (ended) pid_ = 0;
    Stop();
    port_ = 0;
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        why_ = "no FTP test server: pyftpdlib is not installed for " + python;
        return Status::Missing;
    }
    why_ = eof ? "FTP test server ended without naming its port"
               : "FTP test server did not name its port in time";
    return Status::Failed;
}

void TestFtpServer::Stop() {
    if (stdin_fd_ >= 0) {
        close(stdin_fd_);  // end of stdin: the server quits
        stdin_fd_ = -1;
    }
    if (pid_) {
        int status = 0;
        if (!WaitChild(pid_, 5000, &status)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        // Cleared so that a second Stop, as from the destructor, does nothing.
        pid_ = 0;
    }
}

std::string TestFtpServer::Read(const std::string& rel) const {
    std::ifstream f(Path(rel), std::ios::binary);
    if (!f) throw std::runtime_error("not on the FTP server: " + rel);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool TestFtpServer::Exists(const std::string& rel) const {
    return std::filesystem::exists(Path(rel));
}

void TestFtpServer::MakeDir(const std::string& rel) const {
    std::filesystem::create_directories(Path(rel));
}
