#include "platform/textfile.h"

#include <dirent.h>
#include <fcntl.h>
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

namespace {
[[noreturn]] void Fail(int err, const std::string& path) { throw InOutErrorFromErrno(err, path); }

[[noreturn]] void NotOpen() { throw EInOutError(ioFileNotOpen, InOutErrorText(ioFileNotOpen)); }

// Opens path for reading; a folder is refused as the platform refuses it.
std::FILE* OpenForReading(const std::string& path) {
    std::FILE* f = std::fopen(SysPath(path).c_str(), "rb");
    if (!f) Fail(errno, path);
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        Fail(EISDIR, path);
    }
    return f;
}

// Writing through a symbolic link replaces the file it points to, not the link.
std::string FollowLink(const std::string& sys) {
    struct stat st;
    if (lstat(sys.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (realpath(sys.c_str(), buf)) return buf;
    }
    return sys;
}

bool IsFolder(const std::string& sys) {
    struct stat st;
    return stat(sys.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& sys) {
    size_t p = sys.rfind('/');
    return p == std::string::npos ? "." : p == 0 ? "/" : sys.substr(0, p);
}

std::string NameOf(const std::string& sys) {
    size_t p = sys.rfind('/');
    return p == std::string::npos ? sys : sys.substr(p + 1);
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

// The folder's entries on disk, so that a rename survives a power cut. Not
// every file system can sync a folder; the rename has happened either way.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
}  // namespace

// ---------------------------------------------------------------- reader

TextReader::TextReader(const std::string& path) : path_(path) { f_ = OpenForReading(path); }

TextReader::~TextReader() {
    if (f_) std::fclose(f_);
}

std::string TextReader::ReadLn() {
    if (!f_) NotOpen();
    std::string line;
    for (;;) {
        int c = std::getc(f_);
        if (c == EOF) break;
        if (c == '\n') return line;
        if (c == '\r') {
            int n = std::getc(f_);
            if (n != '\n' && n != EOF) std::ungetc(n, f_);
            if (n == EOF && std::ferror(f_)) break;
            return line;
        }
        line += static_cast<char>(c);
    }
    if (std::ferror(f_)) Fail(errno, path_);
    return line;  // past the end: empty lines, no error
}

bool TextReader::Eof() {
    if (!f_) NotOpen();
    int c = std::getc(f_);
    if (c == EOF) {
        if (std::ferror(f_)) Fail(errno, path_);
        return true;
    }
    std::ungetc(c, f_);
    return false;
}

void TextReader::Close() {
    if (!f_) return;
    std::FILE* f = f_;
    f_ = nullptr;
    std::fclose(f);
}

// ---------------------------------------------------------------- writer

TextWriter::TextWriter(const std::string& path, int mode)
    : path_(path), target_(FollowLink(SysPath(path))), mode_(mode) {
    if (NameOf(target_).empty()) Fail(EISDIR, path_);
    if (!IsFolder(FolderOf(target_))) throw EInOutError(ioPathNotFound, InOutErrorText(ioPathNotFound));
    struct stat st;
    if (stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) Fail(EISDIR, path_);
        // A read-only file stays protected, as the platform refuses to rewrite
        // it: by its mode, which binds root too, and by what this user may do.
        if (!(st.st_mode & S_IWUSR)) Fail(EACCES, path_);
        if (access(target_.c_str(), W_OK) != 0) Fail(errno, path_);
    }
    int fd = OpenReplaceTemp(target_, temp_);
    if (fd < 0) Fail(errno, path_);
    f_ = fdopen(fd, "wb");
    if (!f_) {
        int err = errno;
        close(fd);
        unlink(temp_.c_str());
        Fail(err, path_);
    }
}

TextWriter::~TextWriter() {
    if (f_) {
        std::fclose(f_);
        unlink(temp_.c_str());
    }
}

void TextWriter::Write(const std::string& text) {
    if (!f_) NotOpen();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f_) != text.size()) Fail(errno, path_);
}

void TextWriter::WriteLn(const std::string& line) {
    Write(line);
    Write("\r\n");
}

void TextWriter::Close() {
    if (!f_) return;
    std::FILE* f = f_;
    f_ = nullptr;
    int err = 0;
    if (std::fflush(f) != 0) err = errno;
    if (!err) err = SetReplaceMode(fileno(f), target_, mode_);
    if (!err) {
        err = FinishReplace(fileno(f), temp_, target_);
        std::fclose(f);  // everything is on disk already
    } else {
        std::fclose(f);
        unlink(temp_.c_str());
    }
    if (err) Fail(err, path_);
}

// ---------------------------------------------------------------- whole files

void WriteFileAtomic(const std::string& path, const std::string& bytes, int mode) {
    TextWriter w(path, mode);
    w.Write(bytes);
    w.Close();
}

std::string ReadFileBytes(const std::string& path) {
    std::FILE* f = OpenForReading(path);
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool bad = std::ferror(f);
    int err = errno;
    std::fclose(f);
    if (bad) Fail(err, path);
    return out;
}

// ---------------------------------------------------------------- atomic replace

int OpenReplaceTemp(const std::string& target, std::string& temp) {
    const std::string folder = FolderOf(target), name = NameOf(target);
    // A leftover can only be older than this run, so one look per file and
    // run is enough; a catch-up rewrites the same day file thousands of times.
    static std::mutex m;
    static std::set<std::string> looked;
    bool first;
    {
        std::lock_guard<std::mutex> lk(m);
        first = looked.insert(target).second;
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

int SetReplaceMode(int fd, const std::string& target, int mode) {
    // The temporary file is made private; the result takes the mode asked
    // for, else the replaced file's, else that of a new file.
    mode_t bits = 0644;
    struct stat st;
    if (mode >= 0)
        bits = static_cast<mode_t>(mode) & 07777;
    else if (stat(target.c_str(), &st) == 0)
        bits = st.st_mode & 07777;
    return fchmod(fd, bits) != 0 ? errno : 0;
}

namespace {
int deferDepth = 0;
std::set<std::string> deferredFiles;
}  // namespace

DeferredSync::DeferredSync() { ++deferDepth; }

DeferredSync::~DeferredSync() {
    if (--deferDepth > 0) return;
    std::set<std::string> folders;
    for (const std::string& f : deferredFiles) {
        int fd = open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
        folders.insert(FolderOf(f));
    }
    deferredFiles.clear();
    for (const std::string& d : folders) SyncFolder(d);
}

int FinishReplace(int fd, const std::string& temp, const std::string& target) {
    int err = 0;
    if (deferDepth == 0 && fsync(fd) != 0) err = errno;
    if (!err && rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        unlink(temp.c_str());
        return err;
    }
    if (deferDepth > 0) deferredFiles.insert(target);
    else SyncFolder(FolderOf(target));
    return 0;
}

void RemoveStaleTempFiles(const std::string& folder) {
    RemoveStale(folder.empty() ? "." : SysPath(folder), IsTempName);
}
