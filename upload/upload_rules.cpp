/*
 * Holds the rules of the upload apart from its windows and timers: how UPLOAD.INI is stored, which
 * settings are accepted, what curl is given and when a transfer is due. Settings are read from the
 * file, checked by UploadSettingsProblem and only then turned into curl's arguments and its login
 * text. The functions share no state, so each result depends on the arguments and, for the file
 * routines, on the file.
 */
#include "upload/upload_rules.h"

#include <sys/stat.h>

#include "platform/sysutils.h"
#include "platform/textfile.h"

namespace {

// The length 3 is given because a plain literal would end at its NUL, and that character would
// drop out of the search.
bool HasLineBreakOrNul(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// Letters, digits, dots, hyphens and underscores only: a name that cannot add
// a user, a port, a path or a second address to the upload's address.
bool IsBareHost(const std::string& h) {
    // Needed because the loop below would let an empty name through.
    if (h.empty()) return false;
    for (unsigned char c : h)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// Returns -1 for all that is not a port: signs, blanks, "0" and "65536" fail, while "00021" gives
// 21. The limit of five characters keeps the sum at 99999 or less, far from overflow.
int PortValue(const std::string& p) {
    if (p.empty() || p.size() > 5) return -1;
    int v = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 65535 ? v : -1;
}

// Does not guard against overflow; HourOfBox passes it two digits at most.
int LeadingDigits(const std::string& s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

UploadSettings ReadUploadSettings(const std::string& path) {
    UploadSettings s;
    if (!FileExists(path)) return s;
    TextReader f(path);
    // The first read drops the key line, the second returns the value. Keys are not compared, so
    // the values are known by their order alone.
    auto value = [&f] {
        f.ReadLn();
        return f.ReadLn();
    };
    s.server = Trim(value());
    s.port = Trim(value());
    if (s.port.empty()) s.port = "21";
    s.account = Trim(value());
    s.password = value();
    f.Close();
    return s;
}

// True means the rights were really changed. A missing file, one already private and a failed
// chmod all give false.
bool RestrictToOwner(const std::string& path) {
    struct stat st;
    const std::string sys = SysPath(path);
    // For mode 0644, masking with 077 leaves 044, so the file is open to others; masking with
    // 07700 below then leaves 0600.
    if (stat(sys.c_str(), &st) != 0 || (st.st_mode & 077) == 0) return false;
    return chmod(sys.c_str(), st.st_mode & 07700) == 0;
}

void WriteUploadSettings(const std::string& path, const UploadSettings& s) {
    TextWriter f(path, 0600);
    // This order must stay the one ReadUploadSettings reads: server, port, account, password.
    for (auto [key, v] : {std::pair<const char*, const std::string*>{"[Server]", &s.server},
                          {"[Port]", &s.port},
                          {"[Account]", &s.account},
                          {"[Password]", &s.password}}) {
        f.WriteLn(key);
        f.WriteLn(*v);
    }
    f.Close();
}

// Returns the first problem found, or an empty text when the settings can be used.
std::string UploadSettingsProblem(const UploadSettings& s) {
    if (s.server.empty() || s.account.empty() || s.password.empty())
        return "Please enter the FTP server, the account and the password on the Internet FTP Transfer page first !";
    if (!IsBareHost(s.server))
        return "The FTP server must be a bare host name (letters, digits, dots and hyphens), without ftp://, "
               "user, port or folder !";
    if (PortValue(s.port) < 0) return "The FTP port must be a number from 1 to 65535 !";
    // curl splits the login at its first ":", so one in the account would move part of it into the
    // password. The password itself may hold one.
    if (s.account.find(':') != std::string::npos || HasLineBreakOrNul(s.account))
        return "The FTP account must not hold \":\" or a line break !";
    if (HasLineBreakOrNul(s.password)) return "The FTP password must not hold a line break !";
    return "";
}

uint16_t UploadPort(const UploadSettings& s) {
    int v = PortValue(s.port);
    return static_cast<uint16_t>(v > 0 ? v : 21);
}

// This text reaches curl as a config read from standard input ("-K -" in CurlArguments), which
// keeps the password out of the argument list.
std::string CurlUserConfig(const UploadSettings& s) {
    std::string out = "user = \"";
    for (char c : s.account + ":" + s.password) {
        // Inside a quoted config value a quote would end the text and a backslash would start an
        // escape: a"b is sent as a\"b.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"\n";
}

namespace {
// Every byte but the unreserved ones as %XX, so that curl hands the server
// exactly these bytes.
std::string UrlEscaped(const std::string& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        // Made unsigned so that the shift below gives an index from 0 to 15: byte E9 gives 14 and
        // 9, hence "%E9". With a signed char it could be negative.
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::vector<std::string> CurlArguments(const UploadSettings& s, const std::string& localRel, int connectTimeoutS,
                                       int timeLimitS) {
    // The local name reaches curl in the file system's UTF-8; the server gets
    // the name in the program's code page, as the Windows curl sent it.
    const std::string remote = localRel.substr(localRel.find_last_of('/') + 1);
    // curl honours -q only as the first argument, where it skips the user's own curl config. -g
    // keeps brackets and braces in file names literal. localRel is relative to the application
    // directory, which executefile is given as its directory.
    return {"-q", "-g", "-s", "-S", "--proto", "=ftp", "--connect-timeout", IntToStr(connectTimeoutS), "-m",
            IntToStr(timeLimitS), "-K", "-", "-T", localRel,
            "ftp://" + s.server + ":" + IntToStr(UploadPort(s)) + "/" + UrlEscaped(remote)};
}

// An empty answer means no wording for this code; Timer_curlTimer then shows the number alone.
std::string CurlExitReason(int code) {
    switch (code) {
    case 6: return "server name not found";
    case 7: return "no connection to the server";
    case 9: return "access to the server folder refused";
    case 25: return "the server refused the file";
    case 26: return "the local file cannot be read";
    case 28: return "the server did not answer in time";
    case 67: return "login refused";
    default: return "";
    }
}

std::string ExecuteFileErrorText(int result, const std::string& file) {
    std::string text;
    switch (result) {
    case 0:
    case 8: text = "Out of memory/resources"; break;
    case 2: text = "File \"" + file + "\" not found"; break;
    case 3: text = "Path not found"; break;
    case 5: text = "Access denied"; break;
    case 11: text = "Damaged or invalid exe"; break;
    case 26: text = "Sharing violation"; break;
    case 27:
    case 31: text = "Filename association invalid"; break;
    case 28:
    case 29:
    case 30: text = "DDE error"; break;
    default: text = "no text"; break;
    }
    return "Error #" + IntToStr(result) + ": " + text;
}

// Recognises the codes without a wording by the default text above, so the two must change
// together: 5 gives false, 4 gives true.
bool ExecuteFileCountsAborted(int result) { return ExecuteFileErrorText(result, "").ends_with(": no text"); }

// Says only whether this moment fits the schedule. The 6h and 12h tests hold for the whole hour,
// 12:00 to 12:59 for example, so the caller has to prevent repeats; Timer_transferTimer switches
// its timer off before asking.
bool UploadDue(UploadSchedule schedule, int clockHour, int clockMinute, int dailyUploadHour, int lastHour) {
    switch (schedule) {
    case UploadSchedule::NoInternet: return false;
    case UploadSchedule::Every10mn: return true;
    case UploadSchedule::Hourly: return clockMinute == 5;
    case UploadSchedule::Every6h: return clockHour % 6 == 0;
    case UploadSchedule::Every12h: return clockHour % 12 == 0;
    // Compares with lastHour and not with clockHour, unlike the cases above.
    case UploadSchedule::Daily: return dailyUploadHour == lastHour;
    }
    return false;
}

// Accepts one or two digits and an optional "h", with blanks around either: " 7 h " gives 7, while
// "h", "123" and "24h" give no value.
std::optional<int32_t> HourOfBox(const std::string& text) {
    size_t i = 0, n = text.size();
    auto blanks = [&] {
        while (i < n && text[i] == ' ') ++i;
    };
    blanks();
    if (i == n) return 0;  // an emptied box is the hour 0
    const size_t digits = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    const size_t count = i - digits;
    if (count < 1 || count > 2) return std::nullopt;
    const int h = LeadingDigits(text.substr(digits, count));
    blanks();
    if (i < n && (text[i] == 'h' || text[i] == 'H')) ++i;
    blanks();
    // Text left over after the "h", as in "7h30", is refused along with hours above 23.
    if (i != n || h > 23) return std::nullopt;
    return h;
}

int32_t HourFromBox(const std::string& text, int32_t previous) { return HourOfBox(text).value_or(previous); }
