#include "platform/textfile.h"

#include <sys/stat.h>

#include <cerrno>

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

TextWriter::TextWriter(const std::string& path, int mode) : out_(std::make_unique<FileReplace>(path, mode)) {}

TextWriter::~TextWriter() = default;

void TextWriter::Write(const std::string& text) {
    if (!out_) NotOpen();
    out_->Write(text.data(), text.size());
}

void TextWriter::WriteLn(const std::string& line) {
    Write(line);
    Write("\r\n");
}

void TextWriter::Close() {
    if (!out_) return;
    std::unique_ptr<FileReplace> out = std::move(out_);
    out->Commit();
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
