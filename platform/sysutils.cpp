// Runtime helpers. Now() and Sleep() live with the event loop.
#include "platform/sysutils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------- errors

std::string InOutErrorText(int code) {
    switch (code) {
    case ioFileNotFound: return "Fichier introuvable";
    case ioPathNotFound: return "Chemin d'acc\xE8s introuvable";
    case ioTooManyFiles: return "Trop de fichiers ouverts";
    case ioAccessDenied: return "Acc\xE8s au fichier refus\xE9";
    case 100: return "Lecture au-del\xE0 de la fin de fichier";
    case ioDiskFull: return "Disque plein";
    case ioFileNotOpen: return "Fichier non ouvert";
    case ioNotOpenForInput: return "Fichier non ouvert en lecture";
    // The literal is cut after \xE9 because a hexadecimal escape takes in every hexadecimal digit
    // that follows, and the "c" of "criture" is one; joined, the escape would no longer be a
    // single byte.
    case ioNotOpenForOutput: return "Fichier non ouvert en \xE9" "criture";
    case 106: return "Entr\xE9" "e num\xE9rique incorrecte";
    default: return "Erreur E/S " + std::to_string(code);
    }
}

// Several errno values share one code, so the errno can't be recovered from it except in the
// default case: EIO, 5 on Linux, becomes 1005 and shows as "Erreur E/S 1005".
static int CodeFromErrno(int err) {
    switch (err) {
    case ENOENT: return ioFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ioPathNotFound;
    case EMFILE:
    case ENFILE: return ioTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ioAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ioDiskFull;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EEXIST: return 80;
    case EINVAL: return 87;
    default: return 1000 + err;  // no Windows counterpart: keep the errno visible
    }
}

EInOutError InOutErrorOf(int code, std::string path) {
    return EInOutError(code, InOutErrorText(code), std::move(path));
}

// Without a path there is nothing to look up, so ENOENT is reported as a missing file even when it
// is the folder that is missing.
EInOutError InOutErrorFromErrno(int err) { return InOutErrorOf(CodeFromErrno(err)); }

// ENOENT covers both a missing file and a missing folder, so the folder is looked up to tell them
// apart: "/a/b.txt" without "/a" gives ioPathNotFound. A bare name has no folder part and skips
// the check. err comes by value, so the errno of that lookup can't disturb it.
EInOutError InOutErrorFromErrno(int err, const std::string& path) {
    if (err == ENOENT) {
        std::string dir = ExtractFileDir(path);
        if (!dir.empty() && !DirectoryExists(dir))
            return InOutErrorOf(ioPathNotFound, path);
    }
    return InOutErrorOf(CodeFromErrno(err), path);
}

void RaiseInOutError(int err, const std::string& path) { throw InOutErrorFromErrno(err, path); }

std::string ErrorTextNamingFile(const std::exception& e) {
    const auto* io = dynamic_cast<const EInOutError*>(&e);
    return io && !io->Path.empty() ? std::string(e.what()) + "\r" + io->Path : std::string(e.what());
}

// ---------------------------------------------------------------- text

static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Blanks here are all bytes up to 32, control characters included. IsBlank compares them unsigned,
// so that accented letters, negative where char is signed, are kept.
std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

// Changes a to z only, whatever the locale. Accented Windows-1252 letters stay as they are, so
// SameText tells "\xC9" from "\xE9".
std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool SameText(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

std::string IntToStr(int64_t v) { return std::to_string(v); }

// The value of c as a digit of base 16 or 10; -1 when it is none.
static int DigitOf(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Skips the hexadecimal prefix at s[i] if there is one.
static bool HexPrefix(const std::string& s, size_t& i) {
    // A single "$" or "x" is enough. For "0x" the second character is tested too, so that the zero
    // of "0" or "05" stays a digit.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        ++i;
        return true;
    }
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        return true;
    }
    return false;
}

// What both number rules read before the digits: leading blanks, an optional
// sign, a hexadecimal prefix. Leaves i at the first digit.
static void NumberHead(const std::string& s, size_t& i, bool& neg, bool& hex) {
    while (i < s.size() && s[i] == ' ') ++i;
    neg = false;
    // Either sign is stepped over, but only "-" sets neg. The sign comes before the prefix: "-$10"
    // is read as -16, while in "$-10" the "-" stands where a digit is expected.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    hex = HexPrefix(s, i);
}

// The whole rest of the text must be digits: "12 " and "- 5" fail. out counts only when the result
// is true; one failing path has already written to it.
static bool ParseStrict(const std::string& s, int& out) {
    size_t i = 0;
    bool neg, hex;
    NumberHead(s, i, neg, hex);
    // Refuses empty text, blanks alone, and a sign or prefix with nothing after it.
    if (i >= s.size()) return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        int d = DigitOf(s[i], hex);
        if (d < 0) return false;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        // Tested at each digit, so v never gets past 36 bits before the loop ends and a text of
        // any length can't wrap the 64-bit value.
        if (v > 0xFFFFFFFFull) return false;
    }
    if (hex) {
        // A hexadecimal value fills the 32 bits as the platform does: $FFFFFFFF is -1.
        int32_t r = static_cast<int32_t>(static_cast<uint32_t>(v));
        // The sign applies to the 32-bit reading: "-$FFFFFFFF" is -(-1), so 1. The negation is
        // done in 64 bits because INT32_MIN has no positive counterpart in 32; "-$80000000" is
        // then refused.
        out = neg ? static_cast<int>(-static_cast<int64_t>(r)) : r;
        if (neg && r == INT32_MIN) return false;
        return true;
    }
    // The loop lets decimals through up to 4294967295, so the signed range is tested here:
    // "-2147483648" passes, "2147483648" fails.
    int64_t r = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    if (r < INT32_MIN || r > INT32_MAX) return false;
    out = static_cast<int>(r);
    return true;
}

int StrToInt(const std::string& s) {
    int v = 0;
    if (!ParseStrict(s, v)) {
        // A whole line of junk would make the error box as wide as the screen.
        constexpr size_t kQuoted = 80;
        std::string shown = s.size() > kQuoted ? s.substr(0, kQuoted) + "..." : s;
        throw EConvertError("'" + shown + "' n'est pas une valeur enti\xE8re correcte");
    }
    return v;
}

int StrToIntDef(const std::string& s, int def) {
    int v = 0;
    return ParseStrict(s, v) ? v : def;
}

// Never fails: it takes the digits up to the first other character, and text without digits gives
// 0. A minus counts only if the digits run to the end of the text: "-12" gives -12, but "-12 km"
// gives 12.
int LenientInt(const std::string& s) {
    size_t i = 0;
    bool neg, hex;
    NumberHead(s, i, neg, hex);
    // Every digit is read, so that the sign sees where the number ends; the
    // value stops growing once it is past what 32 bits hold.
    const uint64_t limit = 0xFFFFFFFFull;
    uint64_t v = 0;
    bool over = false;
    for (; i < s.size(); ++i) {
        int d = DigitOf(s[i], hex);
        if (d < 0) break;
        if (!over) {
            v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
            over = v > limit;
        }
    }
    const bool sign_counts = neg && i == s.size();
    // A hexadecimal value fills the 32 bits ($FFFFFFFF is -1); anything beyond
    // the range stops at its ends.
    if (hex && !over) {
        uint32_t bits = static_cast<uint32_t>(v);
        // Negated as unsigned, which wraps instead of overflowing: "-$1" gives -1, and
        // "-$80000000" gives INT32_MIN where ParseStrict refuses it.
        if (sign_counts) bits = 0u - bits;
        return static_cast<int32_t>(bits);
    }
    // One past the limit stands for any larger number, since v stopped growing. It lies outside
    // the int range with either sign, so "99999999999" ends as INT32_MAX and "-99999999999" as
    // INT32_MIN.
    int64_t r = over ? static_cast<int64_t>(limit) + 1 : static_cast<int64_t>(v);
    if (sign_counts) r = -r;
    if (r < INT32_MIN) r = INT32_MIN;
    if (r > INT32_MAX) r = INT32_MAX;
    return static_cast<int>(r);
}

// Positions count from 1, as Pos returns them. An index below 1 becomes 1 without shortening
// count, so Copy("abcdef", 0, 3) is "abc"; a count past the end stops at the end.
std::string Copy(const std::string& s, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0 || index > static_cast<int>(s.size())) return "";
    size_t start = static_cast<size_t>(index - 1);
    return s.substr(start, static_cast<size_t>(count));
}

// 0 means not found, which leaves 1 for a match at the start. An empty sub also gives 0.
int Pos(const std::string& sub, const std::string& s) {
    if (sub.empty()) return 0;
    size_t p = s.find(sub);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to) {
    // An empty text is found at every position without moving i forward, so the loop would never
    // end.
    if (from.empty()) return s;
    std::string r;
    size_t i = 0;
    for (;;) {
        size_t p = s.find(from, i);
        if (p == std::string::npos) break;
        r.append(s, i, p - i);
        r += to;
        // The search goes on after the match in s, and the inserted text is not searched again:
        // replacing "aa" by "a" in "aaa" gives "aa".
        i = p + from.size();
    }
    r.append(s, i, std::string::npos);
    return r;
}

// 2.5 gives 2 and 3.5 gives 4. The value must fit in 64 bits, as the conversion is undefined
// beyond that; the same holds for Trunc.
int64_t Round(long double v) {
    // nearbyint follows the default rounding mode: nearest, ties to even.
    return static_cast<int64_t>(std::nearbyint(v));
}

int64_t Trunc(long double v) { return static_cast<int64_t>(std::trunc(v)); }

static bool IsSep(char c) { return c == '/' || c == '\\'; }

std::string ExtractFileName(const std::string& path) {
    // No drive letters here: ":" is a letter of a name (an observer's name
    // may hold one), so folder and name always join back to the path.
    size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}

// Keeps the last separator, so that adding ExtractFileName's result gives back the path exactly.
std::string ExtractFilePath(const std::string& path) {
    size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? "" : path.substr(0, p + 1);
}

// "/a/b" gives "/a" and "/b" gives "/". A doubled separator is left whole: "/a//b" gives "/a//".
std::string ExtractFileDir(const std::string& path) {
    std::string d = ExtractFilePath(path);
    // The root keeps its separator.
    if (d.size() > 1 && IsSep(d.back()) && !IsSep(d[d.size() - 2])) d.pop_back();
    return d;
}

std::string ExtractFileExt(const std::string& path) {
    // Separators are searched along with the dot, so a dot in a folder's name doesn't count:
    // "/a.b/c" has no extension. The result includes the dot.
    size_t p = path.find_last_of(".\\/");
    if (p == std::string::npos || path[p] != '.') return "";
    return path.substr(p);
}

// ---------------------------------------------------------------- files

// Program paths are Windows-1252 text; the file system names files in UTF-8.

bool FileExists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links: a link to a file counts as a file, a broken one as missing.
    // Whatever is not a folder passes.
    return !path.empty() && stat(SysPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The exact spelling wins over any other. Only the last part of the path is matched without case;
// its folder must be spelled exactly. If several entries match, the first one readdir gives is
// taken, in no set order. With no match path comes back unchanged, so callers still have to test
// or open it.
std::string ResolveNoCase(const std::string& path) {
    if (FileExists(path)) return path;
    std::string folder = ExtractFilePath(path);
    std::string name = ExtractFileName(path);
    if (name.empty()) return path;
    DIR* d = opendir(folder.empty() ? "." : SysPath(folder).c_str());
    if (!d) return path;
    std::string found;
    while (dirent* e = readdir(d)) {
        if (!Utf8FitsAnsi(e->d_name)) continue;  // never to be opened under a changed name
        std::string entry = ProgramPath(e->d_name);
        if (SameText(entry, name) && FileExists(folder + entry)) {
            found = folder + entry;
            break;
        }
    }
    closedir(d);
    return found.empty() ? path : found;
}

bool FileExistsNoCase(const std::string& path) { return FileExists(ResolveNoCase(path)); }

// Names come in the folder's own order, unsorted. A folder that can't be opened gives an empty
// list, just like an empty one.
std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.empty() ? "." : SysPath(folder).c_str());
    if (!d) return names;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (dirent* e = readdir(d)) {
        // A name the code page cannot hold could only be opened changed.
        if (!Utf8FitsAnsi(e->d_name)) continue;
        const std::string name = ProgramPath(e->d_name);
        // The same test as FileExists: anything but a folder.
        bool file = e->d_type != DT_DIR;
        // Some file systems don't report a type, and a link's type says nothing about its target.
        // Only these two cases cost a stat; a broken link is left out.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) file = FileExists(base + name);
        if (file) names.push_back(name);
    }
    closedir(d);
    return names;
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(SysPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileStamp StampOf(const std::string& path) {
    struct stat st;
    FileStamp s;
    if (path.empty() || stat(SysPath(path).c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = int64_t(st.st_size);
    // Counted in nanoseconds from 1970, the unit and epoch of FileSystemNowNs, so the two can be
    // compared.
    s.mtime_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

int64_t FileSystemNowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Makes one level only: the parent must exist, and an existing folder gives false. The process's
// umask cuts down the 0777.
bool CreateDir(const std::string& path) { return mkdir(SysPath(path).c_str(), 0777) == 0; }

bool DeleteFile(const std::string& path) {
    const std::string sys = SysPath(path);
    struct stat st;
    // lstat looks at the link itself, as unlink does: a link to a folder can be deleted, its
    // target stays, and a broken link goes too although FileExists denies it.
    if (lstat(sys.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(sys.c_str()) == 0;
}

std::string GetCurrentDir() {
    std::vector<char> buf(4096);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return ProgramPath(buf.data());
        // ERANGE means the buffer is too short, so it is doubled and the call repeated. Other
        // failures, such as a current folder that has been removed, give "".
        if (errno != ERANGE) return "";
        buf.resize(buf.size() * 2);
    }
}

// The current folder belongs to the whole process, so this changes what relative paths mean in
// every thread.
bool SetCurrentDir(const std::string& path) { return chdir(SysPath(path).c_str()) == 0; }

// ---------------------------------------------------------------- dates

namespace {
constexpr int64_t kMsPerDay = 86400000;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last, where it shifts no other month.
    // January and February thus belong to the year before.
    y -= m <= 2;
    // Division rounds towards zero, so negative years are first moved down by 399 to get the
    // 400-year block they lie in; yoe then stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 and February 11; (153 * month + 2) / 5 gives the days before each month, as
    // five months from March hold 153 days. For 1970-01-01 the year is 1969 and the month 10, so
    // doy is 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01. For that date: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. Day 0 has doe 135080: (135080 - 92 + 3 - 0)
    // / 365 gives 369, then doy 306, mp 10, and so January 1 of 1600 + 369 + 1 = 1970.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

constexpr int64_t kEpochDelta = 25569;  // 1970-01-01 as a day number from 1899-12-30

// Whole milliseconds of t as the platform splits it: the date part counts
// towards zero, the time part is the distance from midnight of that day.
void SplitMs(TDateTime t, int64_t& day, int64_t& ms) {
    // Rounded once, before the split, so that date and time agree: a time less than half a
    // millisecond before midnight becomes 0:00 of the next day, not of the same one.
    int64_t total = Round(static_cast<long double>(t) * kMsPerDay);
    day = total / kMsPerDay;
    // For -1.25, total is -108000000: day is -1 and ms 21600000, so 06:00 on 1899-12-29.
    ms = (total < 0 ? -total : total) % kMsPerDay;
}
}  // namespace

// m must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

TDateTime EncodeDate(int year, int month, int day) {
    // The month is tested before DaysInMonth is called, since the tests stop at the first that
    // holds; moved behind it, a month of 13 would read past the table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Argument de date incorrect");
    return static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                  kEpochDelta);
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        throw EConvertError("Argument horaire incorrect");
    // The result is a fraction of a day below 1: 12:00 gives 43200000 / 86400000 = 0.5. The
    // largest sum, 86399999, fits an int.
    return static_cast<TDateTime>((((hour * 60 + min) * 60 + sec) * 1000 + msec) / static_cast<long double>(kMsPerDay));
}

void DecodeDate(TDateTime t, uint16_t& year, uint16_t& month, uint16_t& day) {
    int64_t d, ms;
    SplitMs(t, d, ms);
    int64_t y;
    unsigned m, dd;
    CivilFromDays(d - kEpochDelta, y, m, dd);
    year = static_cast<uint16_t>(y);
    month = static_cast<uint16_t>(m);
    day = static_cast<uint16_t>(dd);
}

void DecodeTime(TDateTime t, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec) {
    int64_t d, ms;
    SplitMs(t, d, ms);
    hour = static_cast<uint16_t>(ms / 3600000);
    min = static_cast<uint16_t>(ms / 60000 % 60);
    sec = static_cast<uint16_t>(ms / 1000 % 60);
    msec = static_cast<uint16_t>(ms % 1000);
}

// ---------------------------------------------------------------- code page

namespace {
// U+FFFD marks the five bytes the code page leaves undefined.
const char32_t kHigh[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Writes three bytes at most, so c must be below 0x10000, which holds for kHigh and the single
// bytes AnsiToUtf8 passes. 0x20AC becomes E2 82 AC.
void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char AnsiOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // Tested before the table, where U+FFFD would match the first undefined slot and give byte
    // 0x81.
    if (c == 0xFFFD) return '?';
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}
}  // namespace

// Each byte gives one character. The five undefined bytes become U+FFFD, which Utf8ToAnsi turns
// into "?", so they don't survive the way there and back.
std::string AnsiToUtf8(const std::string& ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        unsigned char b = static_cast<unsigned char>(ch);
        PutUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}

// Never fails: what can't be read or has no place in the code page becomes "?", so different names
// can end up the same. Utf8FitsAnsi tells whether that happened.
std::string Utf8ToAnsi(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0, n = utf8.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        int len;
        char32_t c;
        // C0 and C1 could only begin overlong forms, and bytes from F5 up would pass U+10FFFF.
        // These and stray continuation bytes give one "?" each.
        if (b < 0x80) { len = 1; c = b; }
        else if (b >= 0xC2 && b < 0xE0) { len = 2; c = b & 0x1F; }
        else if (b >= 0xE0 && b < 0xF0) { len = 3; c = b & 0x0F; }
        else if (b >= 0xF0 && b < 0xF5) { len = 4; c = b & 0x07; }
        else { out += '?'; ++i; continue; }
        int k = 1;
        for (; k < len && i + k < n; ++k) {
            unsigned char cb = static_cast<unsigned char>(utf8[i + k]);
            // The byte that breaks the sequence is not consumed but read as the next start: E2 82
            // 41 gives "?A".
            if ((cb & 0xC0) != 0x80) break;
            c = (c << 6) | (cb & 0x3F);
        }
        if (k < len) {  // truncated sequence: one '?' for what was read
            out += '?';
            i += k;
            continue;
        }
        // Two-byte forms need no test, because a first byte of C2 or more already rules out the
        // overlong ones.
        bool overlong = (len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF));
        bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        out += overlong || surrogate ? '?' : AnsiOf(c);
        i += len;
    }
    return out;
}

// A character replaced by "?" comes back as "?" and differs from the original, while a real "?"
// compares equal.
bool Utf8FitsAnsi(const std::string& utf8) { return AnsiToUtf8(Utf8ToAnsi(utf8)) == utf8; }

std::string SysPath(const std::string& path) { return AnsiToUtf8(path); }

std::string ProgramPath(const std::string& sys) { return Utf8ToAnsi(sys); }
