// Line-oriented text files in the Windows-1252 code page with CR LF line ends,
// used the way the platform's text-file routines are: open, read or write line
// by line, close. A failed operation raises EInOutError with the stock text.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/replace.h"

// The descriptor of path opened for reading, as every reader here opens it:
// close on exec, a folder refused as the platform refuses it. Raises
// EInOutError when it cannot open.
int OpenForReading(const std::string& path);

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

// Writing a file that is rewritten whole, through FileReplace: the lines go
// to a temporary file in the same folder, and Close puts it on disk and
// renames it over the target, so a failure part way, a kill or a power cut
// leaves the old file untouched. Destroyed without Close (an exception on the
// way), the temporary file is removed and the target stays as it was. A file
// without its owner's write bit is read-only and refused (also for root); a
// symbolic link stays and its file is replaced.
class TextWriter {
public:
    // mode: the permission bits the file gets; -1 keeps those of the file
    // being replaced (0644 for a new file). Raises EInOutError when the
    // file is refused or the temporary file cannot be made (3 when the
    // folder is missing).
    explicit TextWriter(const std::string& path, int mode = -1);
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void Write(const std::string& text);
    // The line followed by CR LF.
    void WriteLn(const std::string& line);
    // Puts the file on disk and renames it over the target; raises
    // EInOutError on failure, leaving the target as it was.
    void Close();

private:
    std::unique_ptr<FileReplace> out_;
};

// Whole-file replace of binary content with the same guarantee.
void WriteFileAtomic(const std::string& path, const std::string& bytes, int mode = -1);
std::string ReadFileBytes(const std::string& path);
