// Line-oriented text files in the Windows-1252 code page with CR LF line ends,
// used the way the platform's text-file routines are: open, read or write line
// by line, close. A failed operation raises EInOutError with the stock text.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// Reading: a line ends at CR LF, LF or CR. Reading past the end yields empty
// lines and no error.
class TextReader {
public:
    // Raises EInOutError (file not found, access denied, ...) when it cannot open.
    explicit TextReader(const std::string& path);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    std::string ReadLn();
    bool Eof();
    void Close();

private:
    std::FILE* f_ = nullptr;
    std::string path_;
};

// Writing a file that is rewritten whole: the lines go to a temporary file in
// the same folder, and Close renames it over the target, so a failure part way
// leaves the old file untouched. Destroyed without Close (an exception on the
// way), the temporary file is removed and the target stays as it was.
class TextWriter {
public:
    explicit TextWriter(const std::string& path);
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void Write(const std::string& text);
    void WriteLn(const std::string& line);
    void Close();

private:
    std::FILE* f_ = nullptr;
    std::string path_;
    std::string temp_;
};

// Whole-file replace of binary content with the same guarantee.
void WriteFileAtomic(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
