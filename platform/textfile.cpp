/*
 * Reads text files line by line through a C stream and hands writes to a FileReplace. Each read
 * path starts in OpenForReading, so streams and whole-file reads refuse the same things with the
 * same errors. Reader and writer hold a pointer that Close empties; after that, reads and writes
 * raise ioFileNotOpen, while a second Close does nothing.
 */
#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sysutils.h"

int OpenForReading(const std::string& path) {
    const int fd = open(SysPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseInOutError(errno, path);
    struct stat st;
    // open accepts a folder for reading, so without this check the error would only come at the
    // first read.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        RaiseInOutError(EISDIR, path);
    }
    return fd;
}

namespace {
// A stream over OpenForReading's descriptor.
std::FILE* OpenStream(const std::string& path) {
    const int fd = OpenForReading(path);
    std::FILE* f = fdopen(fd, "rb");
    if (!f) {
        // Keep errno before close can change it; a failed fdopen leaves the descriptor ours to
        // close.
        const int err = errno;
        close(fd);
        RaiseInOutError(err, path);
    }
    return f;
}
}  // namespace

// ---------------------------------------------------------------- reader

TextReader::TextReader(const std::string& path) : path_(path) { f_ = OpenStream(path); }

TextReader::~TextReader() {
    if (f_) std::fclose(f_);
}

std::string TextReader::ReadLn() {
    if (!f_) throw InOutErrorOf(ioFileNotOpen);
    std::string line;
    for (;;) {
        int c = std::getc(f_);
        if (c == EOF) break;
        if (c == '\n') return line;
        if (c == '\r') {
            int n = std::getc(f_);
            // After a lone CR this character begins the next line: "a\rb" gives "a", then "b".
            if (n != '\n' && n != EOF) std::ungetc(n, f_);
            if (n == EOF && std::ferror(f_)) break;
            return line;
        }
        line += static_cast<char>(c);
    }
    if (std::ferror(f_)) RaiseInOutError(errno, path_);
    return line;  // past the end: empty lines, no error
}

bool TextReader::Eof() {
    if (!f_) throw InOutErrorOf(ioFileNotOpen);
    int c = std::getc(f_);
    if (c == EOF) {
        if (std::ferror(f_)) RaiseInOutError(errno, path_);
        return true;
    }
    // Put back so that the next ReadLn still gets it.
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
    if (!out_) throw InOutErrorOf(ioFileNotOpen);
    out_->Write(text.data(), text.size());
}

void TextWriter::WriteLn(const std::string& line) {
    Write(line);
    Write("\r\n");
}

void TextWriter::Close() {
    if (!out_) return;
    // Emptying out_ first leaves the writer closed even when Commit throws.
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
    std::FILE* f = OpenStream(path);
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool bad = std::ferror(f);
    // Saved because fclose may overwrite errno; used only when the read failed.
    int err = errno;
    std::fclose(f);
    if (bad) RaiseInOutError(err, path);
    return out;
}
