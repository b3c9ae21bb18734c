// Runtime helpers with the behaviour of the desktop platform's runtime library:
// exceptions with French stock texts, text and number conversions, file-system
// queries and the clock. Strings are bytes in the Windows-1252 code page.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- exceptions

// Base of every error the program shows in the error box: its text is what the
// user reads.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Input/output error of a file routine, carrying the platform's error code.
class EInOutError : public Exception {
public:
    EInOutError(int code, const std::string& message, std::string path = {})
        : Exception(message), ErrorCode(code), Path(std::move(path)) {}
    int ErrorCode;
    std::string Path;  // the file it is about, when known
};
// The error's text, followed on a line of its own by the file it is about
// when it is a file error that knows it: for a box that must say which file.
std::string ErrorTextNamingFile(const std::exception& e);

// Text that is not a valid number: "'%s' n'est pas une valeur entière correcte".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A stream file that cannot be opened (pictures).
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// Image data that cannot be decoded or encoded.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Error codes of the platform's file routines and their French stock texts.
enum : int {
    ioFileNotFound = 2,
    ioPathNotFound = 3,
    ioTooManyFiles = 4,
    ioAccessDenied = 5,
    ioDiskFull = 101,
    ioFileNotOpen = 103,
    ioNotOpenForInput = 104,
    ioNotOpenForOutput = 105,
};
std::string InOutErrorText(int code);
// The error of code with its stock text.
EInOutError InOutErrorOf(int code, std::string path = {});
// The error of a failed system call (errno) as the platform would report it.
EInOutError InOutErrorFromErrno(int err);
// The same for a call on path: a missing file whose folder is missing too is
// "path not found" (3) rather than "file not found" (2).
EInOutError InOutErrorFromErrno(int err, const std::string& path);
// Raises InOutErrorFromErrno(err, path).
[[noreturn]] void RaiseInOutError(int err, const std::string& path);

// ---------------------------------------------------------------- text

// Leading and trailing blanks and control characters (bytes <= 32) removed.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
// Letters a..z only.
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
// Equal but for the case of the letters a..z.
bool SameText(const std::string& a, const std::string& b);
std::string IntToStr(int64_t v);
// Strict conversion: leading blanks, an optional sign, then nothing but digits
// (decimal, or hexadecimal after "$", "x", "X", "0x"); else EConvertError,
// whose text quotes the first 80 characters of s.
int StrToInt(const std::string& s);
int StrToIntDef(const std::string& s, int def);
// The lenient number rule of bulletin cells and imported fields: leading blanks
// skipped, optional sign, digits up to the first other character; the sign
// counts only when the digits run to the end of the text; hexadecimal after
// "$", "x", "X" or "0x". No digits give 0; a value beyond the 32-bit range
// gives the range's end on its side.
int LenientInt(const std::string& s);
// 1-based substring as the platform's Copy: out-of-range parts are clipped.
std::string Copy(const std::string& s, int index, int count);
// 1-based position of sub in s, 0 when absent.
int Pos(const std::string& sub, const std::string& s);
// Replace every occurrence of from by to.
std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to);

// Round to the nearest integer, halves to the even neighbour.
int64_t Round(long double v);
int64_t Trunc(long double v);

// What follows the last "/" or "\".
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last "/" or "\" (empty when none).
std::string ExtractFilePath(const std::string& path);
// ExtractFilePath without the trailing separator.
std::string ExtractFileDir(const std::string& path);
std::string ExtractFileExt(const std::string& path);

// ---------------------------------------------------------------- files

// Paths here are program paths (Windows-1252); see SysPath.
bool FileExists(const std::string& path);
// True when a file of this name exists in its folder, letters compared without
// case (names built in a fixed case find what another program wrote).
bool FileExistsNoCase(const std::string& path);
// The actual name on disk of a FileExistsNoCase match, or path itself.
std::string ResolveNoCase(const std::string& path);
// The names of the files (not folders) in folder (one listing; empty when the
// folder cannot be read), in no particular order.
std::vector<std::string> FileNamesIn(const std::string& folder);
bool DirectoryExists(const std::string& path);
// Size and modification time of a file or folder; exists false when there is
// none. A folder's time changes when a name is added, removed or renamed in it.
struct FileStamp {
    bool exists = false;
    int64_t size = 0;
    int64_t mtime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);
// The file system's own clock (not the program's, which is virtual in tests),
// in the unit of FileStamp::mtime_ns.
int64_t FileSystemNowNs();
bool CreateDir(const std::string& path);
bool DeleteFile(const std::string& path);
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& path);

// ---------------------------------------------------------------- dates

// Days since 1899-12-30 with the time as fraction.
using TDateTime = double;
TDateTime EncodeDate(int year, int month, int day);
// Days in month 1..12 of year, leap years by the Gregorian rule.
int DaysInMonth(int year, int month);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime t, uint16_t& year, uint16_t& month, uint16_t& day);
void DecodeTime(TDateTime t, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);
// The clock of the running event loop (virtual time in tests).
TDateTime Now();
// Pause without pumping messages (advances virtual time in tests).
void Sleep(unsigned ms);

// ---------------------------------------------------------------- code page

std::string AnsiToUtf8(const std::string& ansi);
// Characters the code page cannot hold (and bytes that are not UTF-8) become "?".
std::string Utf8ToAnsi(const std::string& utf8);
// True when Utf8ToAnsi keeps every character of utf8: a "?" in the result
// then is one the text itself holds.
bool Utf8FitsAnsi(const std::string& utf8);
// A path as the program holds it (Windows-1252) in the file system's encoding
// (UTF-8), for every call that hands it to the system; and a path the system
// gives (current folder, folder entries, dialogs) as the program holds it.
std::string SysPath(const std::string& path);
std::string ProgramPath(const std::string& sys);
