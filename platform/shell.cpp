// Children are started with posix_spawn from an argument vector: no text of
// ours or the user's ever passes through a command interpreter.
#include "platform/shell.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/sysutils.h"

extern char** environ;

#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 29)
#define STATION_SPAWN_CHDIR 1
#endif

namespace {

// ---------------------------------------------------------------- reaping

// Every started child gets a detached thread that waits for it, so no child
// stays a zombie and nothing depends on a SIGCHLD handler. Never freed: the
// threads may outlive static destruction.
struct Reaper {
    std::mutex m;
    std::condition_variable cv;
    std::map<long, bool> started;  // pid -> still running
    std::map<long, int> exit_codes;
};

Reaper& TheReaper() {
    static Reaper* r = new Reaper;
    return *r;
}

void Reap(pid_t pid) {
    Reaper& r = TheReaper();
    {
        std::lock_guard<std::mutex> lk(r.m);
        r.started[pid] = true;
    }
    std::thread([pid] {
        int st = 0;
        pid_t got;
        do got = waitpid(pid, &st, 0);
        while (got < 0 && errno == EINTR);
        int code = -1;  // reaped elsewhere (SIGCHLD ignored or a foreign handler)
        if (got == pid) code = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
        Reaper& rr = TheReaper();
        std::lock_guard<std::mutex> lk(rr.m);
        rr.started[pid] = false;
        rr.exit_codes[pid] = code;
        rr.cv.notify_all();
    }).detach();
}

// ---------------------------------------------------------------- spawning

int ShellCodeFromErrno(int err) {
    switch (err) {
    case 0: return SE_OK;
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return SE_ERR_PNF;
    case ENOEXEC:
    case ELIBBAD: return ERROR_BAD_FORMAT;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return SE_ERR_OOM;
    default: return SE_ERR_ACCESSDENIED;
    }
}

// Paths below are file-system names (UTF-8) unless they go through the
// program's file routines; the program's own texts are turned into them with
// SysPath where they reach the system.

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Which entries of PATH a search takes: every entry, an empty one standing
// for the current folder, as the shell's own search goes (the shell
// operations' starts); or only absolute ones, so that the current folder
// never supplies the program (FindProgram).
enum class PathEntries { All, AbsoluteOnly };

// The first executable dir/name over the entries of PATH (the usual folders
// when PATH is unset); "" when there is none. name and the result are
// file-system names.
std::string SearchPath(const std::string& name, PathEntries entries) {
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    for (size_t i = 0; i <= path.size();) {
        size_t j = path.find(':', i);
        if (j == std::string::npos) j = path.size();
        std::string dir = path.substr(i, j - i);
        i = j + 1;
        if (entries == PathEntries::AbsoluteOnly && !dir.starts_with('/')) continue;
        if (dir.empty()) dir = ".";
        std::string cand = dir + "/" + name;
        if (IsExecutableFile(cand)) return cand;
    }
    return "";
}

std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return GetCurrentDir() + "/" + path;
}

// Writes all of text to fd; false when a write fails or writes nothing.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A descriptor holding text for the child's standard input: a pipe filled up
// front while we still hold its read end (no blocking, no SIGPIPE), or a
// memory file when the text is larger than a pipe holds.
int StdinWithText(const std::string& text) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) == 0) {
        long cap = fcntl(p[1], F_GETPIPE_SZ);
        if (cap >= 0 && static_cast<size_t>(cap) < text.size())
            cap = fcntl(p[1], F_SETPIPE_SZ, static_cast<int>(text.size()));
        if (cap >= 0 && static_cast<size_t>(cap) >= text.size()) {
            const bool filled = WriteAll(p[1], text);
            close(p[1]);
            if (filled) return p[0];
            close(p[0]);
            return -1;
        }
        close(p[0]);
        close(p[1]);
    }
    int fd = memfd_create("stdin", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (!WriteAll(fd, text)) {
        close(fd);
        return -1;
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

struct SpawnRequest {
    std::string exec_path;  // absolute
    std::vector<std::string> argv;
    std::string workdir;
    bool hide = true;
    bool new_session = false;
    const std::string* stdin_text = nullptr;
};

#ifndef STATION_SPAWN_CHDIR
// fork/exec for C libraries without a chdir spawn action; only
// async-signal-safe calls in the child, exec errors come back over a pipe.
int ForkExec(const SpawnRequest& rq, char* const* argv, int in_fd, pid_t& pid) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    pid = fork();
    if (pid < 0) {
        int err = errno;
        close(report[0]);
        close(report[1]);
        return err;
    }
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        if (rq.new_session) setsid();
        int in = in_fd >= 0 ? in_fd : open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        if (rq.hide) {
            int out = open("/dev/null", O_WRONLY);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
        }
        int err = 0;
        if (!rq.workdir.empty() && chdir(rq.workdir.c_str()) != 0) err = errno;
        if (!err) {
            execve(rq.exec_path.c_str(), argv, environ);
            err = errno;
        }
        ssize_t ignored = write(report[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int err = 0;
    ssize_t n;
    do n = read(report[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n == sizeof err && err != 0) {
        int st;
        waitpid(pid, &st, 0);
        pid = 0;
        return err;
    }
    return 0;
}
#endif

// Starts the child and hands it to the reaper; returns 0 or an errno value.
int Spawn(const SpawnRequest& rq, pid_t& pid) {
    std::vector<char*> argv;
    for (const std::string& a : rq.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int in_fd = -1;
    if (rq.stdin_text && !rq.stdin_text->empty()) {
        in_fd = StdinWithText(*rq.stdin_text);
        if (in_fd < 0) return errno ? errno : EIO;
    }
    pid = 0;
#ifdef STATION_SPAWN_CHDIR
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&fa);
    posix_spawnattr_init(&attr);
    if (in_fd >= 0)
        posix_spawn_file_actions_adddup2(&fa, in_fd, 0);
    else
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (rq.hide) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    }
    if (!rq.workdir.empty()) posix_spawn_file_actions_addchdir_np(&fa, rq.workdir.c_str());
    // The child starts with a clean signal state whatever the threads of this
    // process have blocked or ignored.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (rq.new_session) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);
    int err = posix_spawn(&pid, rq.exec_path.c_str(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
#else
    int err = ForkExec(rq, argv.data(), in_fd, pid);
#endif
    if (in_fd >= 0) close(in_fd);
    if (err != 0) {
        pid = 0;
        return err;
    }
    Reap(pid);
    return 0;
}

bool EndsWithExe(const std::string& program) { return SameText(ExtractFileExt(program), ".exe"); }

Shell g_real_shell;
Shell* g_shell = nullptr;

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

// Parameters split at blanks; double quotes group blanks into one argument
// and are dropped.
std::vector<std::string> SplitParams(const std::string& params) {
    std::vector<std::string> out;
    std::string cur;
    bool in_quotes = false, have = false;
    for (char c : params) {
        if (c == '"') {
            in_quotes = !in_quotes;
            have = true;
        } else if ((c == ' ' || c == '\t') && !in_quotes) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return out;
}

std::vector<ProcessEntry> (*g_snapshot_source)() = nullptr;

std::string ReadSmallFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return out;
}

std::vector<ProcessEntry> ProcSnapshot() {
    std::vector<ProcessEntry> out;
    DIR* d = opendir("/proc");
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (!*n || strspn(n, "0123456789") != strlen(n)) continue;
        std::string base = std::string("/proc/") + n;
        ProcessEntry pe;
        char buf[4096];
        ssize_t len = readlink((base + "/exe").c_str(), buf, sizeof buf - 1);
        if (len > 0) pe.exe.assign(buf, static_cast<size_t>(len));
        std::string cmd = ReadSmallFile(base + "/cmdline");
        while (!cmd.empty() && cmd.back() == '\0') cmd.pop_back();
        if (!cmd.empty()) {
            size_t z = cmd.find('\0');
            pe.arg0 = cmd.substr(0, z);
            for (char& c : cmd)
                if (c == '\0') c = ' ';
            pe.cmdline = cmd;
        } else {
            pe.arg0 = ReadSmallFile(base + "/comm");
            while (!pe.arg0.empty() && pe.arg0.back() == '\n') pe.arg0.pop_back();
        }
        if (pe.exe.empty() && pe.arg0.empty()) continue;  // gone meanwhile
        pe.exe = ProgramPath(pe.exe);
        pe.arg0 = ProgramPath(pe.arg0);
        pe.cmdline = ProgramPath(pe.cmdline);
        out.push_back(std::move(pe));
    }
    closedir(d);
    return out;
}

std::atomic<int> g_win_major{0}, g_win_minor{0};

}  // namespace

// ---------------------------------------------------------------- Shell

int Shell::OpenUrl(const std::string& url) {
    std::string opener = SearchPath("xdg-open", PathEntries::All);
    if (opener.empty()) return SE_ERR_NOASSOC;
    SpawnRequest rq;
    rq.exec_path = opener;
    rq.argv = {"xdg-open", SysPath(url)};
    rq.hide = true;
    rq.new_session = true;  // the browser outlives us and ignores our terminal
    pid_t pid;
    return ShellCodeFromErrno(Spawn(rq, pid));
}

int Shell::StartProgram(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workdir, int show, const std::string& stdin_text) {
    if (program.empty()) return SE_ERR_FNF;
    if (!workdir.empty() && !DirectoryExists(workdir)) return SE_ERR_PNF;
    const bool exe = EndsWithExe(program);

    std::string sys;
    if (program.find('/') != std::string::npos) {
        std::string path = Absolute(program);
        sys = SysPath(exe ? ResolveNoCase(path) : path);
    } else if (exe) {
        // A Windows program named alone is looked for in the working folder,
        // then in the current one.
        std::string path;
        if (!workdir.empty()) path = ResolveNoCase(workdir + "/" + program);
        if (!FileExists(path)) path = Absolute(ResolveNoCase(program));
        sys = SysPath(path);
    } else {
        sys = SearchPath(SysPath(program), PathEntries::All);
        if (sys.empty()) return SE_ERR_FNF;
    }
    struct stat st;
    if (stat(sys.c_str(), &st) != 0) {
        std::string dir = ExtractFileDir(sys);
        struct stat dst;
        return !dir.empty() && !(stat(dir.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) ? SE_ERR_PNF : SE_ERR_FNF;
    }

    SpawnRequest rq;
    if (exe) {
        if (S_ISDIR(st.st_mode)) return SE_ERR_ACCESSDENIED;
        std::string wine = SearchPath("wine", PathEntries::All);
        if (wine.empty()) return SE_ERR_NOASSOC;
        rq.exec_path = wine;
        rq.argv = {"wine", sys};
    } else {
        if (!IsExecutableFile(sys)) return SE_ERR_ACCESSDENIED;
        rq.exec_path = sys;
        rq.argv = {SysPath(program)};
    }
    for (const std::string& a : args) rq.argv.push_back(SysPath(a));
    rq.workdir = SysPath(workdir);
    rq.hide = show == SW_HIDE;
    rq.stdin_text = &stdin_text;
    pid_t pid = 0;
    int err = Spawn(rq, pid);
    if (err == 0) last_pid_ = pid;
    return ShellCodeFromErrno(err);
}

bool Shell::WaitProgram(long pid, int timeout_ms, int* exit_code) {
    Reaper& r = TheReaper();
    std::unique_lock<std::mutex> lk(r.m);
    auto known = r.started.find(pid);
    if (known == r.started.end()) return false;
    auto ended = [&] { return !r.started[pid]; };
    if (timeout_ms < 0)
        r.cv.wait(lk, ended);
    else if (!r.cv.wait_for(lk, std::chrono::milliseconds(timeout_ms), ended))
        return false;
    if (exit_code) *exit_code = r.exit_codes[pid];
    // Its exit is taken: a station starting curl every ten minutes for
    // months keeps no entry of each.
    r.started.erase(pid);
    r.exit_codes.erase(pid);
    return true;
}

Shell& TheShell() { return g_shell ? *g_shell : g_real_shell; }

void SetShell(Shell* shell) { g_shell = shell; }

int ShellExecute(const std::string& verb, const std::string& file, const std::string& params,
                 const std::string& dir, int show) {
    if (StartsWithNoCase(file, "www.")) return TheShell().OpenUrl("http://" + file);
    if (StartsWithNoCase(file, "http://") || StartsWithNoCase(file, "https://") ||
        StartsWithNoCase(file, "ftp://") || StartsWithNoCase(file, "mailto:"))
        return TheShell().OpenUrl(file);
    // A document (an existing file that is not a program) opens in the
    // desktop's application for it, as the shell's "open" does.
    std::string doc = file.find('/') == std::string::npos && !dir.empty() ? dir + "/" + file : file;
    if (!EndsWithExe(file) && FileExists(doc) && !IsExecutableFile(SysPath(doc))) return TheShell().OpenUrl(Absolute(doc));
    return TheShell().StartProgram(file, SplitParams(params), dir, show);
}

std::string FindProgram(const std::string& name, const std::string& folder) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    if (!folder.empty() && IsExecutableFile(SysPath(folder + "/" + name))) return folder + "/" + name;
    return ProgramPath(SearchPath(SysPath(name), PathEntries::AbsoluteOnly));
}

// ---------------------------------------------------------------- processes

std::vector<ProcessEntry> ProcessSnapshot() { return g_snapshot_source ? g_snapshot_source() : ProcSnapshot(); }

void SetProcessSnapshotSource(std::vector<ProcessEntry> (*source)()) { g_snapshot_source = source; }

WinVersion GetWinVersion() { return WinVersion{g_win_major.load(), g_win_minor.load()}; }

void SetWinVersion(int major, int minor) {
    g_win_major = major;
    g_win_minor = minor;
}
