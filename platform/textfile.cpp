#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/sysutils.h"

namespace {
[[noreturn]] void Fail(int err, const std::string& path) { throw InOutErrorFromErrno(err, path); }

[[noreturn]] void NotOpen() { throw EInOutError(ioFileNotOpen, InOutErrorText(ioFileNotOpen)); }

// Opens path for reading; a folder is refused as the platform refuses it.
std::FILE* OpenForReading(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) Fail(errno, path);
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        Fail(EISDIR, path);
    }
    return f;
}

// Writing through a symbolic link replaces the file it points to, not the link.
std::string FollowLink(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (realpath(path.c_str(), buf)) return buf;
    }
    return path;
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

TextWriter::TextWriter(const std::string& path, int mode) : path_(FollowLink(path)), mode_(mode) {
    std::string folder = ExtractFilePath(path_);
    std::string name = ExtractFileName(path_);
    if (name.empty()) Fail(EISDIR, path_);
    if (!folder.empty() && !DirectoryExists(folder))
        throw EInOutError(ioPathNotFound, InOutErrorText(ioPathNotFound));
    if (DirectoryExists(path_)) Fail(EISDIR, path_);
    // A read-only file stays protected, as the platform refuses to rewrite it.
    if (FileExists(path_) && access(path_.c_str(), W_OK) != 0) Fail(errno, path_);
    std::string templ = folder + "." + name + ".tmpXXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) Fail(errno, path_);
    temp_ = buf.data();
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
    mode_t bits = 0644;
    struct stat st;
    if (mode_ >= 0)
        bits = static_cast<mode_t>(mode_) & 07777;
    else if (stat(path_.c_str(), &st) == 0)
        bits = st.st_mode & 07777;
    if (!err && fchmod(fileno(f), bits) != 0) err = errno;
    if (std::fclose(f) != 0 && !err) err = errno;
    if (!err && rename(temp_.c_str(), path_.c_str()) != 0) err = errno;
    if (err) {
        unlink(temp_.c_str());
        Fail(err, path_);
    }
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
