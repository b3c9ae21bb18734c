#include "platform/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "platform/sysutils.h"

// ---------------------------------------------------------------- system calls

ssize_t ReplaceCalls::Write(int fd, const void* data, size_t size, const std::string&) {
    return ::write(fd, data, size);
}
int ReplaceCalls::SyncFile(int fd, const std::string&) { return ::fsync(fd); }
int ReplaceCalls::Rename(const std::string& temp, const std::string& target) {
    return ::rename(temp.c_str(), target.c_str());
}
int ReplaceCalls::SyncFolder(int fd, const std::string&, const std::string&) { return ::fsync(fd); }

namespace {
ReplaceCalls* testCalls = nullptr;

// The system's calls are never destroyed: files are still written at exit.
ReplaceCalls& calls() {
    static ReplaceCalls* const system = new ReplaceCalls;
    return testCalls ? *testCalls : *system;
}
}  // namespace

ScopedReplaceCalls::ScopedReplaceCalls(ReplaceCalls& c) : before_(testCalls) { testCalls = &c; }
ScopedReplaceCalls::~ScopedReplaceCalls() { testCalls = before_; }

// ---------------------------------------------------------------- names

namespace {

std::string FolderOf(const std::string& sys) {
    size_t p = sys.rfind('/');
    return p == std::string::npos ? "." : p == 0 ? "/" : sys.substr(0, p);
}

std::string NameOf(const std::string& sys) {
    size_t p = sys.rfind('/');
    return p == std::string::npos ? sys : sys.substr(p + 1);
}

bool IsFolder(const std::string& sys) {
    struct stat st;
    return stat(sys.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file that writing sys replaces: a symbolic link (or a chain of them)
// stays and the file it names is replaced, also one that does not exist yet.
// Returns false for a loop of links.
bool FollowLinks(std::string& sys) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(sys.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char buf[PATH_MAX];
        const ssize_t n = readlink(sys.c_str(), buf, sizeof buf);
        if (n <= 0 || size_t(n) >= sizeof buf) return true;
        const std::string to(buf, size_t(n));
        sys = to[0] == '/' ? to : FolderOf(sys) + "/" + to;
    }
    return false;
}

constexpr char kTempTag[] = ".tmp";
constexpr size_t kTempTagLen = sizeof kTempTag - 1;
constexpr size_t kTempRandom = 6;  // what mkstemp puts in place of XXXXXX

// ".NAME.tmpXXXXXX" with a non-empty NAME and six letters or digits.
bool IsTempName(const std::string& entry) {
    if (entry.size() < 2 + kTempTagLen + kTempRandom || entry[0] != '.') return false;
    const size_t tag = entry.size() - kTempRandom - kTempTagLen;
    if (entry.compare(tag, kTempTagLen, kTempTag) != 0) return false;
    for (size_t i = tag + kTempTagLen; i < entry.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(entry[i]);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

// The temporary file entry of target's name (a file-system name without folder).
bool IsTempOf(const std::string& entry, const std::string& name) {
    return IsTempName(entry) && entry.size() == 1 + name.size() + kTempTagLen + kTempRandom &&
           entry.compare(1, name.size(), name) == 0;
}

// Removes the regular file path unless a writer holds its lock: that writer is
// alive (in this process or another) and will rename or remove it itself.
void RemoveIfAbandoned(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    close(fd);
}

// Removes the stale temporary files in folder (a file-system name) that match.
template <class Match>
void RemoveStale(const std::string& folder, Match&& match) {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d))
        if (match(std::string(e->d_name))) stale.push_back(folder + "/" + e->d_name);
    closedir(d);
    for (const std::string& path : stale) RemoveIfAbandoned(path);
}

// Creates and locks the temporary file for replacing target, after removing
// stale ones of the same target. Returns its descriptor, or -1 with errno set.
int OpenTemp(const std::string& target, std::string& temp) {
    const std::string folder = FolderOf(target), name = NameOf(target);
    // A leftover can only be older than this run, so one look per file and
    // run is enough; the live step rewrites the same files every ten minutes.
    // Never destroyed: a window destroyed at exit, after the statics, still
    // writes its settings files.
    static std::mutex m;
    static auto* const looked = new std::set<std::string>;
    bool first;
    {
        std::lock_guard<std::mutex> lk(m);
        first = looked->insert(target).second;
    }
    if (first) RemoveStale(folder, [&](const std::string& entry) { return IsTempOf(entry, name); });
    std::string templ = folder + "/." + name + kTempTag + std::string(kTempRandom, 'X');
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    temp = buf.data();
    // Held until the writer closes: the file is in use, not left behind. Where
    // the file system has no locks the cleaner cannot lock either, and keeps
    // its hands off.
    flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// The temporary file is made private; the result takes the mode asked for,
// else the replaced file's, else that of a new file.
int SetMode(int fd, const std::string& target, int mode) {
    mode_t bits = 0644;
    struct stat st;
    if (mode >= 0)
        bits = static_cast<mode_t>(mode) & 07777;
    else if (stat(target.c_str(), &st) == 0)
        bits = st.st_mode & 07777;
    return fchmod(fd, bits) != 0 ? errno : 0;
}

// The folder's entries on disk, so that the rename survives a power cut.
// Some file systems cannot sync a folder at all; that is no failure.
int SyncFolderOf(const std::string& target) {
    const std::string folder = FolderOf(target);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int err = calls().SyncFolder(fd, folder, target) != 0 ? errno : 0;
    close(fd);
    return err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP ? 0 : err;
}

}  // namespace

// ---------------------------------------------------------------- the replace

struct FileReplace::State {
    std::string path;    // as given, for the error texts
    std::string target;  // the file-system name of the file replaced
    std::string temp;    // "" once renamed or removed
    int mode = -1;
    int fd = -1;
    std::FILE* f = nullptr;
    int writeErr = 0;  // the first failed write's errno

    // Drops what is not committed: the buffer, the temporary file (removed
    // while still locked), the descriptor.
    void abandon() {
        if (f) {
            __fpurge(f);
            std::fclose(f);
            f = nullptr;
        }
        if (!temp.empty()) unlink(temp.c_str());
        temp.clear();
        if (fd >= 0) close(fd);
        fd = -1;
    }
    ~State() { abandon(); }

    int failedWrite() const { return writeErr ? writeErr : EIO; }
};

namespace {

// The stream's writes go through the calls, and their first error is kept:
// the stream itself keeps only that there was one.
ssize_t streamWrite(void* cookie, const char* data, size_t size) {
    FileReplace::State& s = *static_cast<FileReplace::State*>(cookie);
    if (s.writeErr) return 0;
    for (size_t done = 0; done < size;) {
        const ssize_t n = calls().Write(s.fd, data + done, size - done, s.target);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            s.writeErr = n < 0 ? errno : ENOSPC;
            return 0;
        }
    }
    return ssize_t(size);
}

}  // namespace

FileReplace::FileReplace(const std::string& path, int mode) : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.path = path;
    s.mode = mode;
    s.target = SysPath(path);
    if (!FollowLinks(s.target)) RaiseInOutError(ELOOP, path);
    if (NameOf(s.target).empty()) RaiseInOutError(EISDIR, path);
    if (!IsFolder(FolderOf(s.target))) throw InOutErrorOf(ioPathNotFound);
    struct stat st;
    if (stat(s.target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) RaiseInOutError(EISDIR, path);
        // A read-only file stays protected, as the platform refuses to rewrite
        // it: by its mode, which binds root too, and by what this user may do.
        if (!(st.st_mode & S_IWUSR)) RaiseInOutError(EACCES, path);
        if (access(s.target.c_str(), W_OK) != 0) RaiseInOutError(errno, path);
    }
    s.fd = OpenTemp(s.target, s.temp);
    if (s.fd < 0) RaiseInOutError(errno, path);
    s.f = fopencookie(&s, "w", cookie_io_functions_t{nullptr, streamWrite, nullptr, nullptr});
    if (!s.f) RaiseInOutError(errno, path);  // State's destructor removes the temporary file
}

FileReplace::~FileReplace() = default;

std::FILE* FileReplace::File() const { return s_->f; }

void FileReplace::Write(const char* data, size_t size) {
    State& s = *s_;
    if (!s.f) throw InOutErrorOf(ioFileNotOpen);
    if (size > 0 && std::fwrite(data, 1, size, s.f) != size) RaiseInOutError(s.failedWrite(), s.path);
}

void FileReplace::CheckWrites() const {
    const State& s = *s_;
    if (s.writeErr || (s.f && std::ferror(s.f))) RaiseInOutError(s.failedWrite(), s.path);
}

void FileReplace::Commit() {
    State& s = *s_;
    if (!s.f) throw InOutErrorOf(ioFileNotOpen);
    int err = 0;
    if (std::fflush(s.f) != 0 || std::ferror(s.f)) err = s.failedWrite();
    if (!err) err = SetMode(s.fd, s.target, s.mode);
    // The data is on disk before its name is: a power cut after the rename
    // must not leave an empty or partly written file under the old name.
    if (!err && calls().SyncFile(s.fd, s.target) != 0) err = errno;
    if (!err && calls().Rename(s.temp, s.target) != 0) err = errno;
    if (err) {
        s.abandon();  // the old file stays
        RaiseInOutError(err, s.path);
    }
    s.temp.clear();
    std::fclose(s.f);
    s.f = nullptr;
    close(s.fd);
    s.fd = -1;
    err = SyncFolderOf(s.target);
    if (err) RaiseInOutError(err, s.path);
}

void RemoveStaleTempFiles(const std::string& folder) {
    RemoveStale(folder.empty() ? "." : SysPath(folder), IsTempName);
}
