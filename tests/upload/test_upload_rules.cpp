// The plain rules of the upload: settings file, curl command, error texts,
// schedule decision and hour box.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/sysutils.h"
#include "upload/upload_rules.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks the upload's plain rules by calling the functions directly: values go in, and the text,
// flag or file that comes out is compared, with no server and no curl process. Two tests write and
// read UPLOAD.INI in a temporary folder; gtest builds a new fixture object for each, so neither
// relies on what the other wrote. The rest need no folder and mostly walk a table, one row per
// input.
class UploadFolder : public ::testing::Test {
protected:
    TempFolder folder{"station-upload"};
    // Members are built in the order they are declared, so folder must stay above dir, which takes
    // its path from it.
    std::string dir = folder.dir;
    std::string Path(const std::string& n) const { return dir + "/" + n; }
    // Binary mode keeps "\r\n" intact for a byte-for-byte comparison. A file that cannot be opened
    // reads as an empty string.
    std::string Read(const std::string& n) const {
        std::ifstream f(Path(n), std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

UploadSettings Good() { return UploadSettings{"ftp.example.org", "21", "station", "pass"}; }

}  // namespace

using UploadSettingsFile = UploadFolder;

TEST_F(UploadSettingsFile, WrittenInOrderOwnerOnlyAndReadBack) {
    // The port differs from the default 21 and the password has blanks at both ends, so a value
    // that is defaulted or trimmed on the way shows up.
    UploadSettings s{"ftp.example.org", "2121", "st\xE9 one", " a \"b\" \\c "};
    WriteUploadSettings(Path("UPLOAD.INI"), s);
    // Values stand unquoted and unescaped, each on the line below its header.
    EXPECT_EQ(Read("UPLOAD.INI"),
              "[Server]\r\nftp.example.org\r\n[Port]\r\n2121\r\n[Account]\r\nst\xE9 one\r\n[Password]\r\n"
              " a \"b\" \\c \r\n");
    struct stat st;
    ASSERT_EQ(stat(Path("UPLOAD.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    UploadSettings r = ReadUploadSettings(Path("UPLOAD.INI"));
    EXPECT_EQ(r.server, s.server);
    EXPECT_EQ(r.port, s.port);
    EXPECT_EQ(r.account, s.account);
    EXPECT_EQ(r.password, s.password);  // blanks of a password are its own

    // Rewriting an existing file that had other bits leaves it owner-only.
    chmod(Path("UPLOAD.INI").c_str(), 0644);
    // Opening an existing file for writing keeps its mode, so a mode given at creation would leave
    // 0644 here; the bits have to be set on a rewrite too.
    WriteUploadSettings(Path("UPLOAD.INI"), s);
    ASSERT_EQ(stat(Path("UPLOAD.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(UploadSettingsFile, MissingAndHandWrittenFiles) {
    // A missing file is no error for the reader: it gives an empty server and the default port,
    // and the settings check is what stops the run.
    UploadSettings none = ReadUploadSettings(Path("UPLOAD.INI"));
    EXPECT_EQ(none.server, "");
    EXPECT_EQ(none.port, "21");
    EXPECT_NE(UploadSettingsProblem(none), "");

    // LF line ends, blanks around the values, no port, no password line.
    std::ofstream(Path("UPLOAD.INI"), std::ios::binary) << "[Server]\n ftp.example.org \n[Port]\n\n[Account]\nst\n";
    UploadSettings r = ReadUploadSettings(Path("UPLOAD.INI"));
    EXPECT_EQ(r.server, "ftp.example.org");
    EXPECT_EQ(r.port, "21");
    EXPECT_EQ(r.account, "st");
    EXPECT_EQ(r.password, "");
    EXPECT_NE(UploadSettingsProblem(r), "");  // no password: no run
}

// An empty problem text means the settings will do. A colon in the account is refused because curl
// splits "account:password" at the first one; a line break would split a value over two lines of
// the settings file.
TEST(UploadSettingsCheck, BareHostPortAndAccount) {
    struct Case {
        // std::string rather than const char*, so that the row with a zero byte inside the host
        // keeps all three of its characters.
        std::string server, port, account, password;
        bool ok;
    } cases[] = {
        {"ftp.example.org", "21", "st", "p", true},
        {"127.0.0.1", "65535", "st", "p \"q\" \\", true},
        {"my-host_1", "1", "st", "p", true},
        {"", "21", "st", "p", false},
        {"h", "21", "", "p", false},
        {"h", "21", "st", "", false},
        {"ftp://h", "21", "st", "p", false},
        {"h/pub", "21", "st", "p", false},
        {"u@h", "21", "st", "p", false},
        {"h:2121", "21", "st", "p", false},
        {"h h", "21", "st", "p", false},
        {"h\r\nQUIT", "21", "st", "p", false},
        {std::string("h\0x", 3), "21", "st", "p", false},
        {"h#x", "21", "st", "p", false},
        {"h", "0", "st", "p", false},
        {"h", "65536", "st", "p", false},
        {"h", "2x", "st", "p", false},
        {"h", "21", "a:b", "p", false},
        {"h", "21", "a\nb", "p", false},
        {"h", "21", "st", "p\nq", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadSettingsProblem({c.server, c.port, c.account, c.password}).empty(), c.ok)
            << c.server << " " << c.port << " " << c.account;
}

TEST(CurlCommand, ArgumentsAndUserLine) {
    UploadSettings s = Good();
    s.port = "2121";
    // The local path after -T stays as it is, while the address takes the name without its folder,
    // percent-encoded: a blank becomes %20, "{" becomes %7B. -g stops curl from expanding braces
    // and brackets, and "-K -" makes it read the account and password from standard input, so they
    // are not in the argument list.
    EXPECT_EQ(CurlArguments(s, "vesk/A {b}[1] #%\xE9_122026vesk.TXT", 30, 300),
              (std::vector<std::string>{"-q", "-g", "-s", "-S", "--proto", "=ftp", "--connect-timeout", "30", "-m",
                                        "300", "-K", "-", "-T", "vesk/A {b}[1] #%\xE9_122026vesk.TXT",
                                        "ftp://ftp.example.org:2121/A%20%7Bb%7D%5B1%5D%20%23%25%E9_122026vesk.TXT"}));
    s.account = "st \"x\"";
    s.password = "a\\\"b c";
    // Inside a quoted value of curl's config a quote and a backslash each need a backslash before
    // them: a\"b c goes out as a\\\"b c.
    EXPECT_EQ(CurlUserConfig(s), "user = \"st \\\"x\\\":a\\\\\\\"b c\"\n");
}

TEST(ExecuteFile, ErrorTable) {
    // In these rows a code with a text of its own is not counted as an aborted transfer; the ones
    // that fall through to "no text" (1, 12, 32) are.
    struct Case {
        int result;
        const char* text;
        bool aborted;
    } cases[] = {
        {0, "Error #0: Out of memory/resources", false},
        {8, "Error #8: Out of memory/resources", false},
        {2, "Error #2: File \"curl\" not found", false},
        {3, "Error #3: Path not found", false},
        {5, "Error #5: Access denied", false},
        {11, "Error #11: Damaged or invalid exe", false},
        {26, "Error #26: Sharing violation", false},
        {27, "Error #27: Filename association invalid", false},
        {31, "Error #31: Filename association invalid", false},
        {28, "Error #28: DDE error", false},
        {30, "Error #30: DDE error", false},
        {1, "Error #1: no text", true},
        {12, "Error #12: no text", true},
        {32, "Error #32: no text", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExecuteFileErrorText(c.result, "curl"), c.text);
        EXPECT_EQ(ExecuteFileCountsAborted(c.result), c.aborted) << c.result;
    }
}

TEST(Schedule, DecisionTable) {
    using S = UploadSchedule;
    // For the 6 and 12 hour schedules the hour decides in these rows: 18:55 is due as 18 is a
    // multiple of 6, 7:05 is not.
    struct Case {
        S schedule;
        int hour, minute, daily, last_hour;
        bool due;
    } cases[] = {
        {S::NoInternet, 0, 5, 0, 0, false},   {S::Every10mn, 13, 35, 0, 0, true},
        {S::Hourly, 10, 15, 0, 0, false},     {S::Hourly, 11, 5, 0, 0, true},
        {S::Every6h, 6, 25, 0, 0, true},      {S::Every6h, 18, 55, 0, 0, true},
        {S::Every6h, 7, 5, 0, 0, false},      {S::Every12h, 12, 5, 0, 0, true},
        {S::Every12h, 0, 55, 0, 0, true},     {S::Every12h, 13, 5, 0, 0, false},
        {S::Every12h, 6, 5, 0, 0, false},     {S::Daily, 7, 5, 7, 7, true},
        {S::Daily, 8, 5, 7, 7, true},  // the hour the source last recorded counts
        {S::Daily, 7, 5, 7, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadDue(c.schedule, c.hour, c.minute, c.daily, c.last_hour), c.due)
            << int(c.schedule) << " " << c.hour << ":" << c.minute;
}

TEST(Schedule, HourBox) {
    struct Case {
        const char* text;
        int hour;
    } cases[] = {
        // whole hours
        {"10h", 10}, {"3h", 3}, {"0h", 0}, {"23h", 23}, {"7", 7}, {"07h", 7}, {"23", 23}, {"5 h", 5}, {" 6H ", 6},
        {"", 0}, {"  ", 0},
        // anything else keeps the hour before: on the way, out of range, or not an hour
        {"h", 4}, {"x7h", 4}, {"7x", 4}, {"7hh", 4}, {"1 0h", 4}, {"24h", 4}, {"99h", 4}, {"123h", 4},
        {"007h", 4}, {"-1h", 4},
    };
    // The 4 is the hour before. No valid row expects 4, so a result of 4 shows that the text was
    // turned down; an empty box gives 0 instead.
    for (const Case& c : cases) EXPECT_EQ(HourFromBox(c.text, 4), c.hour) << c.text;
}
