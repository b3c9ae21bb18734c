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
// the same folder, and Close puts it on disk and renames it over the target,
// so a failure part way, a kill or a power cut leaves the old file untouched.
// Destroyed without Close (an exception on the way), the temporary file is
// removed and the target stays as it was. A file without its owner's write
// bit is read-only and refused (also for root).
class TextWriter {
public:
    // mode: the permission bits the file gets; -1 keeps those of the file
    // being replaced (0644 for a new file). Raises EInOutError when the
    // temporary file cannot be made (3 when the folder is missing).
    explicit TextWriter(const std::string& path, int mode = -1);
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void Write(const std::string& text);
    // The line followed by CR LF.
    void WriteLn(const std::string& line);
    // Flushes and renames over the target; raises EInOutError on failure,
    // leaving the target as it was.
    void Close();

private:
    std::FILE* f_ = nullptr;
    std::string path_;    // as given, for the error texts
    std::string target_;  // the file system's name of the file replaced
    std::string temp_;
    int mode_ = -1;
};

// Whole-file replace of binary content with the same guarantee.
void WriteFileAtomic(const std::string& path, const std::string& bytes, int mode = -1);
std::string ReadFileBytes(const std::string& path);

// ---------------------------------------------------------------- atomic replace
//
// The temporary file that replaces NAME is ".NAME.tmpXXXXXX" in NAME's folder
// (six letters or digits), locked by its writer while open. One left behind by
// a killed run is removed the first time the next run writes NAME, or by
// RemoveStaleTempFiles.

// Creates and locks the temporary file for replacing target (a file-system
// name, see SysPath), after removing stale ones of the same target. Returns
// its descriptor (close-on-exec) and sets temp to its file-system name; -1
// with errno set when it cannot be made.
int OpenReplaceTemp(const std::string& target, std::string& temp);
// Puts the written temporary file on disk, renames it over target (a file
// system name) and puts the folder entry on disk. Returns 0, or the errno of
// the failure with the temporary file removed and target untouched. fd stays
// open (and the file locked) until the caller closes it.
// Gives the temporary file its final mode bits: mode when >= 0, else those of
// the file it replaces, else 0644. Returns 0 or the errno of the failure.
int SetReplaceMode(int fd, const std::string& target, int mode = -1);
int FinishReplace(int fd, const std::string& temp, const std::string& target);
// Removes every stale temporary file in folder (a program path) that no live
// writer holds.
void RemoveStaleTempFiles(const std::string& folder);
