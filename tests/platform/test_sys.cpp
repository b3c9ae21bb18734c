/*
 * Pins down the edge behaviour of the platform layer: number and text conversion, dates, files,
 * whole-file replacement, child processes. Conversions are mostly tables of input and expected
 * result, while file and shell tests work in a folder of their own supplied by TempDir, which
 * ShellTest extends with a Shell. Tests step into the layer at set points: ScopedReplaceCalls
 * sends a replace's system calls through FailingCalls, SetShell installs a recording shell, and
 * SetProcessSnapshotSource supplies a made-up process list. These settings, like PATH and the
 * current folder, belong to the whole process, so a test that changes one puts it back before the
 * next test runs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/graphics.h"
#include "platform/shell.h"
#include "platform/sysutils.h"
#include "platform/textfile.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempDir : public ::testing::Test {
protected:
    TempFolder folder{"station_sys"};
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // The name goes to the disk byte for byte, so accented names must be given in UTF-8. Binary
    // mode keeps CR and LF as written, and the temporary stream closes the file at the end of the
    // statement.
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // Unlike Put, this reads through the platform layer, so an accented name is given in the
    // program's code page.
    std::string Get(const std::string& name) const { return ReadFileBytes(Path(name)); }
    // Directory order is unspecified, hence the sort. Names with a leading dot are listed too,
    // which is how a forgotten temporary file shows up.
    std::vector<std::string> Names() const {
        std::vector<std::string> v;
        for (auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    // Keeps the nine permission bits and drops the file type. stat follows a symbolic link to its
    // target.
    static unsigned Mode(const std::string& p) {
        struct stat st;
        stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
    // Must stay declared below folder: members are initialised in declaration order and this one
    // copies from it.
    std::string dir = folder.dir;
};

// ---------------------------------------------------------------- numbers

TEST(StrToInt, Accepts) {
    // Leading blanks and a plus sign are accepted, and "$", "x" or "0x" starts a hex number. Hex
    // digits fill the 32 bits as they are, so $FFFFFFFF comes out as -1. The lowest int is written
    // as a subtraction because 2147483648 alone does not fit an int.
    const std::pair<const char*, int> cases[] = {
        {"42", 42},         {"  -7", -7},       {"+5", 5},          {"007", 7},
        {"$1F", 31},        {"x1f", 31},        {"X10", 16},        {"0x10", 16},
        {"0X10", 16},       {"-$10", -16},      {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},       {"$FFFFFFFF", -1},
    };
    for (auto& c : cases) EXPECT_EQ(StrToInt(c.first), c.second) << c.first;
}

TEST(StrToInt, RejectsWithStockText) {
    // Blanks are allowed in front but not behind, and a tab is not counted as a blank. $100000000
    // needs a 33rd bit and is refused, where $FFFFFFFF still passes.
    for (const char* s : {"", " ", "42 ", "4 2", "abc", "12a", "-", "$", "0x", "$1G", "2147483648",
                          "-2147483649", "$100000000", "1.5", "\t5"})
        EXPECT_THROW(StrToInt(s), EConvertError) << '"' << s << '"';
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand and FAIL covers
    // the case that nothing is thrown.
    try {
        StrToInt("12 ");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12 ' n'est pas une valeur enti\xE8re correcte");
    }
    // A long line is quoted by its start only.
    const std::string junk = std::string(80, 'a') + std::string(10000000, 'b');
    // The first 80 bytes are all 'a', so a single 'b' in the message would show a cut in the wrong
    // place.
    try {
        StrToInt(junk);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + std::string(80, 'a') + "...' n'est pas une valeur enti\xE8re correcte");
    }
    // Exactly 80 bytes are still quoted whole and without dots; shortening starts at 81.
    try {
        StrToInt(std::string(80, 'c'));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + std::string(80, 'c') + "' n'est pas une valeur enti\xE8re correcte");
    }
    // The default is used only for text that does not convert; " 8" is a valid number and yields
    // 8.
    EXPECT_EQ(StrToIntDef("x", -3), -3);
    EXPECT_EQ(StrToIntDef(" 8", -3), 8);
}

TEST(LenientInt, Table) {
    // Reading stops at the first character that does not fit, and no digits give 0. The minus
    // counts only if the number reaches the end of the text: "-7" is -7, but "-7x" and "-42 " lose
    // the sign. That also picks the end of the range, so "-99999999999x" stops at 2147483647. Hex
    // wraps within 32 bits and is held at the end only beyond them.
    const std::pair<const char*, int> cases[] = {
        {"42x", 42}, {"  -7", -7}, {"-7x", 7},   {"abc", 0},    {"$1F", 31},   {"    ", 0},
        {"", 0},     {"-", 0},     {"+12", 12},  {"-42 ", 42},  {"0x1fz", 31}, {"-$1F", -31},
        {"x", 0},    {"12 34", 12}, {" 0", 0},   {"-0", 0},
        // the ends of 32 bits: every digit counts for the sign, and beyond the
        // range the value stays at its end
        {"2147483647", 2147483647},       {"-2147483648", -2147483647 - 1},
        {"2147483648", 2147483647},       {"-2147483649", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1}, {"4294967296", 2147483647},
        {"-99999999999x", 2147483647},    {"000000000000042", 42},
        {"$FFFFFFFF", -1},  {"-$80000000", -2147483647 - 1}, {"$100000000", 2147483647},
        {"-$100000000", -2147483647 - 1},
    };
    for (auto& c : cases) EXPECT_EQ(LenientInt(c.first), c.second) << '"' << c.first << '"';
}

TEST(Round, HalvesToEven) {
    // The halves are exact in binary, so these are true ties: 2.5 goes down to 2 and 3.5 up to 4,
    // each to the even neighbour. The last two entries lie just beside a tie and go to the nearer
    // side.
    const std::pair<long double, int64_t> cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {2.4999L, 2}, {2.5001L, 3},
    };
    for (auto& c : cases) EXPECT_EQ(Round(c.first), c.second) << static_cast<double>(c.first);
    // Trunc cuts towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(Trunc(-2.9L), -2);
    EXPECT_EQ(Trunc(2.9L), 2);
}

// ---------------------------------------------------------------- text

TEST(Text, TrimCopyPos) {
    // Control characters count as blanks at both ends, while the blank inside the text stays.
    EXPECT_EQ(Trim("\t\r\n x y \x01"), "x y");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a non-breaking space is a character
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    // Only the ASCII letters change case; an accented byte such as E9 passes through untouched.
    EXPECT_EQ(UpperCase("ab\xE9z"), "AB\xE9Z");
    EXPECT_EQ(LowerCase("AB\xC9Z"), "ab\xC9z");

    // Positions count from 1, so 2 starts at "b". A start of 0 acts like 1, a count beyond the end
    // is cut to what is there, and a start past the end or a negative count gives an empty string.
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abc", 3, 10), "c");
    EXPECT_EQ(Copy("abc", 4, 1), "");
    EXPECT_EQ(Copy("abc", 2, -1), "");
    // Gives the 1-based place of the first match, so 0 is free to mean "not found". An empty
    // search text also counts as not found.
    EXPECT_EQ(Pos("cd", "abcdcd"), 3);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(StringReplaceAll("a b  c", " ", "_"), "a_b__c");
    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third is left over.
    EXPECT_EQ(StringReplaceAll("aaa", "aa", "b"), "ba");
}

TEST(Text, FileNameParts) {
    // A backslash separates folders as well as a slash does.
    EXPECT_EQ(ExtractFileName("C:\\HROFFT\\img.png"), "img.png");
    // A ":" belongs to the name: folder and name join back to the path.
    EXPECT_EQ(ExtractFileName("/st/img/Jo:e_122026.jpg"), "Jo:e_122026.jpg");
    EXPECT_EQ(ExtractFilePath("/st/img/Jo:e_122026.jpg") + ExtractFileName("/st/img/Jo:e_122026.jpg"),
              "/st/img/Jo:e_122026.jpg");
    EXPECT_EQ(ExtractFileName("/a/b/c.png"), "c.png");
    EXPECT_EQ(ExtractFileName("plain"), "plain");
    // ExtractFilePath keeps the closing slash, so it can be joined to a name directly.
    // ExtractFileDir drops it, except for the root, which would otherwise become empty.
    EXPECT_EQ(ExtractFilePath("/a/b/c.png"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.png"), "");
    EXPECT_EQ(ExtractFileDir("/a/b/c.png"), "/a/b");
    EXPECT_EQ(ExtractFileDir("/c.png"), "/");
    // A dot in a folder's name is no extension, and with several dots in the file name the last
    // one decides.
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("x.tar.gz"), ".gz");
}

TEST(CodePage, Windows1252BothWays) {
    EXPECT_EQ(AnsiToUtf8("45\xB0"), "45\xC2\xB0");
    // The bytes from 80 to 9F are where Windows-1252 departs from Latin-1: 80 is the euro sign,
    // three bytes in UTF-8.
    EXPECT_EQ(AnsiToUtf8("\x80\x9F"), "\xE2\x82\xAC\xC5\xB8");
    // Byte 81 has no character in Windows-1252, so it turns into the replacement character U+FFFD.
    EXPECT_EQ(AnsiToUtf8("\x81"), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC 45\xC2\xB0"), "\x80 45\xB0");
    EXPECT_EQ(Utf8ToAnsi("\xE6\x97\xA5"), "?");        // no place in the code page
    EXPECT_EQ(Utf8ToAnsi("\xC2\x81"), "?");            // C1 control, not a cp1252 byte
    EXPECT_EQ(Utf8ToAnsi("a\xFF" "b"), "a?b");          // not UTF-8
    EXPECT_EQ(Utf8ToAnsi("a\xE2\x82"), "a?");          // cut short
    EXPECT_EQ(Utf8ToAnsi("\xC0\xAF"), "??");           // overlong
    // A well-formed character outside the code page costs one "?" whatever its length, here four
    // bytes, while the overlong pair above gives one for each byte.
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80!"), "?!");
    // A real question mark is no loss, so the answer cannot be had by looking for "?" in the
    // converted text.
    EXPECT_TRUE(Utf8FitsAnsi("why? \xE2\x82\xAC 45\xC2\xB0"));
    for (const char* lossy : {"\xE6\x97\xA5", "\xC2\x81", "a\xFF", "a\xE2\x82", "\xC0\xAF", "\xEF\xBF\xBD"})
        EXPECT_FALSE(Utf8FitsAnsi(lossy)) << lossy;
    // Every byte that has a character must survive the trip to UTF-8 and back. The five skipped
    // ones have none: they become U+FFFD and cannot return.
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        std::string s(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(s)), s) << b;
    }
}

TEST(InOutError, TextsAndErrnoMapping) {
    // The texts are held in the program's code page, so an e grave is the single byte E8.
    EXPECT_EQ(InOutErrorText(2), "Fichier introuvable");
    EXPECT_EQ(InOutErrorText(5), "Acc\xE8s au fichier refus\xE9");
    EXPECT_EQ(InOutErrorText(100), "Lecture au-del\xE0 de la fin de fichier");
    EXPECT_EQ(InOutErrorText(101), "Disque plein");
    EXPECT_EQ(InOutErrorText(103), "Fichier non ouvert");
    EXPECT_EQ(InOutErrorText(999), "Erreur E/S 999");
    // Four different refusals by the system share code 5. The loop also ties each message to
    // InOutErrorText, so that code and text cannot drift apart.
    const std::pair<int, int> cases[] = {
        {ENOENT, 2}, {EACCES, 5}, {EPERM, 5}, {EROFS, 5}, {EISDIR, 5}, {ENOSPC, 101}, {EMFILE, 4},
    };
    for (auto& c : cases) {
        EInOutError e = InOutErrorFromErrno(c.first);
        EXPECT_EQ(e.ErrorCode, c.second) << c.first;
        EXPECT_EQ(e.Message(), InOutErrorText(c.second));
    }
    // Unknown errno values never pose as one of the stock codes.
    EXPECT_GT(InOutErrorFromErrno(EIO).ErrorCode, 105);
    // ENOENT alone does not tell a missing file from a missing folder. Given the path, the mapping
    // checks the folder: /no/such/folder is absent and gives 3, /tmp exists and leaves 2.
    EXPECT_EQ(InOutErrorFromErrno(ENOENT, "/no/such/folder/file.txt").ErrorCode, 3);
    EXPECT_EQ(InOutErrorFromErrno(ENOENT, "/tmp/no_such_file.txt").ErrorCode, 2);
}

// ---------------------------------------------------------------- dates

TEST(Dates, EncodeDecode) {
    // A date is a count of days from 30 December 1899 and a time is a fraction of a day, so noon
    // is 0.5 and the two can simply be added.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    // 2023 is not a leap year, and hour 24 is refused rather than carried into the next day.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);

    struct Case {
        int y, m, d, h, mi, s, ms;
    };
    // The cases sit at edges: the last millisecond of a day, a leap day, a year's end, and 1 March
    // 2100, a year divisible by four that has no 29 February.
    for (const Case& c : {Case{2026, 12, 15, 23, 59, 59, 999}, Case{2024, 2, 29, 0, 0, 0, 0},
                          Case{1999, 12, 31, 10, 11, 0, 1}, Case{2100, 3, 1, 6, 30, 15, 500}}) {
        TDateTime t = EncodeDate(c.y, c.m, c.d) + EncodeTime(c.h, c.mi, c.s, c.ms);
        uint16_t y, m, d, h, mi, s, ms;
        DecodeDate(t, y, m, d);
        DecodeTime(t, h, mi, s, ms);
        // Comparing all seven parts as one vector makes a failure print the whole date and time.
        EXPECT_EQ(std::vector<int>({y, m, d, h, mi, s, ms}),
                  std::vector<int>({c.y, c.m, c.d, c.h, c.mi, c.s, c.ms}));
    }
}

TEST(Dates, DecodeRoundsToTheMillisecondAcrossMidnight) {
    // 0.4 ms before midnight is midnight of the next day, for both halves.
    TDateTime t = EncodeDate(2026, 12, 31) + (86400000.0 - 0.4) / 86400000.0;
    uint16_t y, m, d, h, mi, s, ms;
    // Date and time are decoded by separate calls that must round alike. If only the time rounded,
    // the result would be 31 December at 00:00, a whole day early.
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, mi, s, ms);
    EXPECT_EQ(std::vector<int>({y, m, d, h, mi, s, ms}), std::vector<int>({2027, 1, 1, 0, 0, 0, 0}));
    // Before the epoch the fraction still counts forward from midnight.
    DecodeDate(-1.25, y, m, d);
    // -1.25 is day -1, 29 December 1899, plus a quarter of a day, hence 6 o'clock. Taken as a
    // plain negative number it would point to 18 o'clock the day before.
    DecodeTime(-1.25, h, mi, s, ms);
    EXPECT_EQ(std::vector<int>({y, m, d, h, mi}), std::vector<int>({1899, 12, 29, 6, 0}));
}

// ---------------------------------------------------------------- files

using Files = TempDir;

TEST_F(Files, ResolveNoCase) {
    Put("Hr_2026121510.PNG", "x");
    fs::create_directory(Path("SUB"));
    EXPECT_TRUE(FileExistsNoCase(Path("HR_2026121510.png")));
    // The result carries the spelling found on disk, which is the one that can be opened on a
    // case-sensitive file system.
    EXPECT_EQ(ResolveNoCase(Path("hr_2026121510.png")), Path("Hr_2026121510.PNG"));
    EXPECT_EQ(ResolveNoCase(Path("Hr_2026121510.PNG")), Path("Hr_2026121510.PNG"));
    EXPECT_FALSE(FileExistsNoCase(Path("HR_2026121511.png")));
    // With no match the path comes back as it was given, so the result alone does not say whether
    // the file exists.
    EXPECT_EQ(ResolveNoCase(Path("nothing.png")), Path("nothing.png"));
    EXPECT_FALSE(FileExistsNoCase(Path("sub")));  // a folder is not a file
    EXPECT_FALSE(FileExistsNoCase(Path("missing/hr.png")));
    EXPECT_FALSE(FileExists(dir));
    EXPECT_TRUE(DirectoryExists(dir));
}

TEST_F(Files, CreateDeleteCurrent) {
    EXPECT_TRUE(CreateDir(Path("new")));
    // False covers both a folder that is already there and, in the next line, a missing parent:
    // only one level is made per call.
    EXPECT_FALSE(CreateDir(Path("new")));
    EXPECT_FALSE(CreateDir(Path("a/b")));
    Put("f", "1");
    EXPECT_TRUE(DeleteFile(Path("f")));
    EXPECT_FALSE(DeleteFile(Path("f")));
    // A folder is not removed by DeleteFile, even an empty one.
    EXPECT_FALSE(DeleteFile(Path("new")));
    // The current folder belongs to the whole process and is put back at the end, or later tests
    // would start in a folder that has been removed.
    std::string old = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(Path("new")));
    // Both sides are made canonical because the temporary folder may itself be reached through a
    // symbolic link.
    EXPECT_EQ(fs::canonical(GetCurrentDir()), fs::canonical(Path("new")));
    EXPECT_FALSE(SetCurrentDir(Path("none")));
    SetCurrentDir(old);
}

// Program paths are Windows-1252; the names on disk are UTF-8.
TEST_F(Files, AccentedNamesInTheCodePage) {
    const std::string folder = Path("M\xE9t\xE9o");
    ASSERT_TRUE(CreateDir(folder));
    // Looks at the disk without the platform layer, to show that the folder really got its UTF-8
    // name.
    EXPECT_TRUE(fs::is_directory(Path("M\xC3\xA9t\xC3\xA9o")));
    EXPECT_TRUE(DirectoryExists(folder));
    Put("M\xC3\xA9t\xC3\xA9o/Relev\xC3\xA9.PNG", "x");
    // A name the code page cannot hold is not listed: it could only be
    // opened under a changed name.
    Put("M\xC3\xA9t\xC3\xA9o/\xC5\x81\xC3\xB3" "d\xC5\xBA.png", "x");
    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{"Relev\xE9.PNG"});
    // The unlisted file would convert to just this name with question marks. Asking for it finds
    // nothing and returns the text unchanged.
    EXPECT_EQ(ResolveNoCase(folder + "/?\xF3" "d?.png"), folder + "/?\xF3" "d?.png");
    EXPECT_TRUE(FileExists(folder + "/Relev\xE9.PNG"));
    EXPECT_EQ(ResolveNoCase(folder + "/relev\xE9.png"), folder + "/Relev\xE9.PNG");
    // Only the name is converted. The content is the lone byte E9, which is not valid UTF-8 and
    // must still arrive as it is.
    WriteFileAtomic(folder + "/caf\xE9.ini", "\xE9");
    EXPECT_EQ(ReadFileBytes(folder + "/caf\xE9.ini"), "\xE9");  // the contents stay as they are
    EXPECT_TRUE(fs::exists(Path("M\xC3\xA9t\xC3\xA9o/caf\xC3\xA9.ini")));
    EXPECT_TRUE(DeleteFile(folder + "/caf\xE9.ini"));
    const std::string old = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(folder));
    // ProgramPath brings the UTF-8 name from std::filesystem into the code page, the form in which
    // GetCurrentDir answers.
    EXPECT_EQ(GetCurrentDir(), ProgramPath(fs::canonical(Path("M\xC3\xA9t\xC3\xA9o")).string()));
    SetCurrentDir(old);
}

TEST_F(Files, ReaderLineEndsAndPastEnd) {
    // Mixes CR LF, a lone LF and a lone CR, with an empty line between and a last line that has no
    // end mark. The bytes above 7F must pass unconverted.
    Put("t.txt", "a\r\nb\nc\rd\r\n\r\n\xB0\x80 x");
    TextReader r(Path("t.txt"));
    for (const char* want : {"a", "b", "c", "d", "", "\xB0\x80 x"}) {
        EXPECT_FALSE(r.Eof());
        EXPECT_EQ(r.ReadLn(), want);
    }
    // Reading past the end is no error and keeps giving empty lines, so a loop has to ask Eof.
    // Only a closed reader throws.
    EXPECT_TRUE(r.Eof());
    EXPECT_EQ(r.ReadLn(), "");
    EXPECT_EQ(r.ReadLn(), "");
    EXPECT_TRUE(r.Eof());
    r.Close();
    EXPECT_THROW(r.ReadLn(), EInOutError);

    // A CR as the very last byte ends the line "x" and does not open an empty one after it.
    Put("cr.txt", "x\r");
    TextReader c(Path("cr.txt"));
    EXPECT_EQ(c.ReadLn(), "x");
    EXPECT_TRUE(c.Eof());

    // An empty file is at its end before the first read, not a file with one empty line.
    Put("empty.txt", "");
    TextReader e(Path("empty.txt"));
    EXPECT_TRUE(e.Eof());
    EXPECT_EQ(e.ReadLn(), "");
}

// The code and the stock text of the error an operation raises.
template <class F>
std::pair<int, std::string> IoError(F f) {
    // Only EInOutError is turned into a result; another type passes through and fails the test. A
    // call that succeeds gives code 0 and no text.
    try {
        f();
    } catch (const EInOutError& e) {
        return {e.ErrorCode, e.Message()};
    }
    return {0, ""};
}

TEST_F(Files, OpenErrors) {
    using P = std::pair<int, std::string>;
    // A missing file gives 2, a missing folder on the way to it gives 3.
    EXPECT_EQ(IoError([&] { TextReader r(Path("none.ini")); }), P(2, "Fichier introuvable"));
    EXPECT_EQ(IoError([&] { TextReader r(Path("nodir/x.ini")); }).first, 3);
    // A folder opened as a file counts as access refused, not as a missing file.
    EXPECT_EQ(IoError([&] { TextReader r(dir); }), P(5, "Acc\xE8s au fichier refus\xE9"));
    EXPECT_EQ(IoError([&] { ReadFileBytes(Path("none")); }).first, 2);
    // The writer reports a bad path when it is constructed, before a line has been handed to it.
    EXPECT_EQ(IoError([&] { TextWriter w(Path("nodir/x.ini")); }), P(3, "Chemin d'acc\xE8s introuvable"));
    EXPECT_EQ(IoError([&] { WriteFileAtomic(Path("nodir/x.ini"), "x"); }).first, 3);
}

TEST_F(Files, PermissionDenied) {
    using P = std::pair<int, std::string>;
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    Put("locked.ini", "x");
    chmod(Path("locked.ini").c_str(), 0);
    EXPECT_EQ(IoError([&] { TextReader r(Path("locked.ini")); }), P(5, "Acc\xE8s au fichier refus\xE9"));
    fs::create_directory(Path("ro"));
    // The folder cannot take new entries, so the writer fails on opening although x.ini itself
    // does not exist yet.
    chmod(Path("ro").c_str(), 0555);
    EXPECT_EQ(IoError([&] { TextWriter w(Path("ro/x.ini")); }).first, 5);
}

// The read-only attribute is the owner's write bit: it holds for root too.
TEST_F(Files, ReadOnlyFileIsRefusedAndKept) {
    using P = std::pair<int, std::string>;
    Put("readonly.ini", "keep");
    chmod(Path("readonly.ini").c_str(), 0444);
    // Renaming over a file needs write permission on the folder only, so mode 0444 would not stop
    // a replace by itself. The writers have to look at the file's mode before they start.
    EXPECT_EQ(IoError([&] { WriteFileAtomic(Path("readonly.ini"), "x"); }), P(5, "Acc\xE8s au fichier refus\xE9"));
    EXPECT_EQ(IoError([&] { TextWriter w(Path("readonly.ini")); }).first, 5);
    EXPECT_EQ(Get("readonly.ini"), "keep");
    // Others' write bits do not make it writable; the owner's alone does.
    chmod(Path("readonly.ini").c_str(), 0466);
    EXPECT_EQ(IoError([&] { WriteFileAtomic(Path("readonly.ini"), "x"); }).first, 5);
    chmod(Path("readonly.ini").c_str(), 0644);
    WriteFileAtomic(Path("readonly.ini"), "x");
    EXPECT_EQ(Get("readonly.ini"), "x");
    EXPECT_EQ(Names(), std::vector<std::string>{"readonly.ini"});
}

TEST_F(Files, WriterReplacesWholeOnClose) {
    Put("TINTS.INI", "old\r\n");
    {
        // Text gathers in a temporary file beside the target. Close moves it into place, and a
        // closed writer refuses more.
        TextWriter w(Path("TINTS.INI"));
        w.WriteLn("[LANGUAGE]");
        // Write adds no line end, so "G" and the following "B" form one line.
        w.Write("G");
        w.WriteLn("B");
        EXPECT_EQ(Get("TINTS.INI"), "old\r\n");  // nothing visible before Close
        w.Close();
        EXPECT_THROW(w.WriteLn("late"), EInOutError);
    }
    EXPECT_EQ(Get("TINTS.INI"), "[LANGUAGE]\r\nGB\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"TINTS.INI"});
}

TEST_F(Files, WriterAbandonedLeavesOldFileAndNoTemp) {
    Put("TINTS.INI", "old\r\n");
    // The exception destroys the writer without a Close. That must count as giving up: the
    // half-written text is dropped and the old file stays.
    try {
        TextWriter w(Path("TINTS.INI"));
        w.WriteLn("half");
        throw std::runtime_error("failure on the way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Get("TINTS.INI"), "old\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"TINTS.INI"});
}

TEST_F(Files, WriterPermissions) {
    WriteFileAtomic(Path("new.ini"), "a");
    // The file on disk after a replace is a new one, so its mode has to be set on purpose: 0644 if
    // there was none before, the old file's mode otherwise, or the mode the caller passes.
    EXPECT_EQ(Mode(Path("new.ini")), 0644u);
    Put("secret.ini", "pw");
    chmod(Path("secret.ini").c_str(), 0600);
    WriteFileAtomic(Path("secret.ini"), "pw2");
    EXPECT_EQ(Mode(Path("secret.ini")), 0600u);
    WriteFileAtomic(Path("new.ini"), "b", 0600);
    EXPECT_EQ(Mode(Path("new.ini")), 0600u);
    EXPECT_EQ(Get("new.ini"), "b");
    // Images are replaced the same way and stay readable by others.
    TBitmap b;
    b.SetSize(2, 2);
    SavePNG(b, Path("chart.png"));
    SaveJPEG(b, Path("chart.jpg"));
    EXPECT_EQ(Mode(Path("chart.png")), 0644u);
    EXPECT_EQ(Mode(Path("chart.jpg")), 0644u);
}

TEST_F(Files, WholeFileBytesAndLinks) {
    // The length is given because the content starts with a zero byte, where a plain C string
    // would already end.
    const std::string bytes("\x00\x01\r\n\xFF", 5);
    WriteFileAtomic(Path("real.bin"), bytes);
    EXPECT_EQ(Get("real.bin"), bytes);
    fs::create_symlink(Path("real.bin"), Path("link.bin"));
    // A rename onto the link would put a plain file in its place. The writer has to find the
    // link's target and replace that.
    WriteFileAtomic(Path("link.bin"), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link.bin")));
    EXPECT_EQ(Get("real.bin"), "new");
}

// The replace's system calls, one letter each (write, sync of the data,
// rename, sync of the folder), with one kind failed when asked.
struct FailingCalls : ReplaceCalls {
    // The letter of the call that fails, or 0 to let them all through.
    char fail = 0;
    int err = EIO;
    std::string log;
    // Logs before it decides, so the failed call appears in the sequence too. errno is set because
    // the caller reads the reason from it after a result of -1.
    bool failing(char what) {
        log += what;
        if (fail != what) return false;
        errno = err;
        return true;
    }
    ssize_t Write(int fd, const void* data, size_t n, const std::string& t) override {
        // A call that is not failed goes on to the base class and does the real work, so the files
        // on disk can be checked afterwards.
        return failing('w') ? -1 : ReplaceCalls::Write(fd, data, n, t);
    }
    int SyncFile(int fd, const std::string& t) override { return failing('s') ? -1 : ReplaceCalls::SyncFile(fd, t); }
    int Rename(const std::string& from, const std::string& to) override {
        return failing('r') ? -1 : ReplaceCalls::Rename(from, to);
    }
    int SyncFolder(int fd, const std::string& folder, const std::string& t) override {
        return failing('f') ? -1 : ReplaceCalls::SyncFolder(fd, folder, t);
    }
};

// Every writer of whole files follows the same rules: a refused or failed
// replace leaves the old file and no temporary file and raises the platform's
// file error; a symbolic link stays and its file is replaced.
TEST_F(Files, ReplaceRulesOfEveryWriter) {
    struct Writer {
        const char* name;
        std::function<void(const std::string&)> write;
    };
    // The picture writers hold this by reference, so it has to outlive the table below.
    const TBitmap pic(5, 3, clRed);
    const Writer writers[] = {
        {"text", [](const std::string& p) { WriteFileAtomic(p, "new\r\n"); }},
        {"PNG", [&](const std::string& p) { SavePNG(pic, p); }},
        {"JPEG", [&](const std::string& p) { SaveJPEG(pic, p); }},
        {"BMP", [&](const std::string& p) { SaveBMP(pic, p); }},
    };
    struct Case {
        const char* name;
        std::function<void()> setup;  // makes "f", the file written
        char fail;
        int err;
        // An errno value without a stock code is reported as 1000 plus that value, which keeps it
        // clear of the known codes.
        int code;             // the error raised, 0 for none
        const char* holder;   // the file that holds the contents afterwards
        bool replaced;        // with the new contents, else still "old"
        const char* calls;    // the system calls made, in order ("w+" for writes)
    };
    auto old = [this] { Put("f", "old"); };
    // A failure ends the sequence, so a failed write never reaches the rename and leaves "old" in
    // place. Once the rename is done the new contents stay, even if syncing the folder fails.
    // EINVAL from that last step means the folder cannot be synced at all and raises nothing. The
    // read-only cases make no call whatever, since the refusal comes first.
    const Case cases[] = {
        {"plain replace", old, 0, 0, 0, "f", true, "w+srf"},
        {"read-only file", [this] { Put("f", "old"); chmod(Path("f").c_str(), 0444); },
         0, 0, 5, "f", false, ""},
        {"failing write", old, 'w', ENOSPC, 101, "f", false, "w+"},
        {"failing sync of the data", old, 's', EIO, 1000 + EIO, "f", false, "w+s"},
        {"failing rename", old, 'r', EIO, 1000 + EIO, "f", false, "w+sr"},
        // The file is already replaced; a disk that cannot keep it is still told.
        {"failing sync of the folder", old, 'f', EIO, 1000 + EIO, "f", true, "w+srf"},
        {"folder that cannot be synced", old, 'f', EINVAL, 0, "f", true, "w+srf"},
        {"link to a file", [this] { Put("real", "old"); fs::create_symlink("real", Path("f")); },
         0, 0, 0, "real", true, "w+srf"},
        {"link to a file not there yet", [this] { fs::create_symlink("later", Path("f")); },
         0, 0, 0, "later", true, "w+srf"},
        {"read-only file behind a link",
         [this] {
             // The link itself has no read-only mode that matters: it is the target's owner bit
             // that refuses the write.
             Put("real", "old");
             chmod(Path("real").c_str(), 0444);
             fs::create_symlink("real", Path("f"));
         },
         0, 0, 5, "real", false, ""},
    };
    for (const Writer& w : writers) {
        // The bytes an image writer produces are not known beforehand, so an undisturbed write
        // supplies the contents to compare with. They are read into fresh before the folder is
        // wiped.
        fs::create_directory(Path("ref"));
        w.write(Path("ref/new"));
        const std::string fresh = Get("ref/new");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            // Each case starts from an empty folder; a leftover link or read-only "f" would change
            // what the next one tests.
            fs::remove_all(dir);
            fs::create_directory(dir);
            c.setup();
            // Noted after the setup and before the write, so the later check catches a link turned
            // into a file.
            const bool link = fs::is_symlink(Path("f"));
            FailingCalls calls;
            calls.fail = c.fail;
            calls.err = c.err;
            std::pair<int, std::string> raised;
            {
                // The scope ends before the checks, so they run with the real system calls in
                // place again.
                ScopedReplaceCalls use(calls);
                raised = IoError([&] { w.write(Path("f")); });
            }
            EXPECT_EQ(raised.first, c.code);
            if (c.code) EXPECT_EQ(raised.second, InOutErrorText(c.code));
            if (c.code == 5) EXPECT_EQ(raised.second, "Acc\xE8s au fichier refus\xE9");
            EXPECT_EQ(Get(c.holder), c.replaced ? fresh : "old");
            EXPECT_EQ(fs::is_symlink(Path("f")), link);
            for (const std::string& n : Names()) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
            // How many writes a file takes depends on its size and format, so a run of them is
            // folded: "wwsrf" and "wsrf" both read "w+srf".
            std::string seen;  // a run of writes as "w+"
            for (size_t i = 0; i < calls.log.size(); ++i)
                if (calls.log[i] != 'w') seen += calls.log[i];
                else if (i == 0 || calls.log[i - 1] != 'w') seen += "w+";
            EXPECT_EQ(seen, c.calls);
        }
    }
}

// A run killed in the middle of writing path: it leaves its temporary file.
void KilledWriter(const std::string& path) {
    // The writer runs in a child process because SIGKILL cannot be caught: no destructor runs and
    // the temporary file stays, as after a real crash. _exit is reached only if the signal did not
    // work, and then WIFSIGNALED fails the test.
    pid_t pid = fork();
    if (pid == 0) {
        TextWriter w(path);
        w.WriteLn("half written");
        raise(SIGKILL);
        _exit(0);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFSIGNALED(st));
}

TEST_F(Files, TempFileOfAKilledRunGoesAtTheNextWrite) {
    Put("TINTS.INI", "old\r\n");
    KilledWriter(Path("TINTS.INI"));
    KilledWriter(Path("OBSERVER.INI"));
    std::vector<std::string> left = Names();
    // The dot sorts before capital letters, so the two temporary files come first and TINTS.INI
    // last.
    ASSERT_EQ(left.size(), 3u);  // .OBSERVER.INI.tmpXXXXXX, .TINTS.INI.tmpXXXXXX, TINTS.INI
    // rfind with start 0 can match only at the beginning, so this asks whether the name starts
    // with the given text.
    EXPECT_EQ(left[0].rfind(".OBSERVER.INI.tmp", 0), 0u);
    EXPECT_EQ(left[1].rfind(".TINTS.INI.tmp", 0), 0u);
    EXPECT_EQ(Get("TINTS.INI"), "old\r\n");

    // Look-alikes are not ours and stay.
    const std::vector<std::string> others = {".TINTS.INI.tmp12345", ".TINTS.INI.tmp1234567", "TINTS.INI.tmpabcdef",
                                             ".TINTS.INI.tmp-bcdef"};
    for (const std::string& n : others) Put(n, "theirs");
    // A write clears stale temporary files of its own target only, so the one for TINTS.INI goes
    // and the one for OBSERVER.INI stays.
    WriteFileAtomic(Path("TINTS.INI"), "new\r\n");
    std::vector<std::string> want = others;
    want.push_back(left[0]);  // another file's: left to its own next write
    want.push_back("TINTS.INI");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Names(), want);
    EXPECT_EQ(Get("TINTS.INI"), "new\r\n");

    // Pictures are replaced the same way.
    KilledWriter(Path("chart.png"));
    SavePNG(TBitmap(2, 2, clRed), Path("chart.png"));
    want.push_back("chart.png");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Names(), want);

    // The sweep of a whole folder takes every one, and nothing else.
    RemoveStaleTempFiles(dir);
    // left[0] is the stale file of OBSERVER.INI, which no write has touched so far. The
    // look-alikes stay in the list because the folder sweep must spare them too.
    want.erase(std::find(want.begin(), want.end(), left[0]));
    EXPECT_EQ(Names(), want);
}

TEST_F(Files, TempFileOfALiveWriterIsLeftAlone) {
    // The writer stays open through both the sweep and a second write to the same file, and
    // neither may take its temporary file. Its later Close then replaces the second text: the last
    // to finish wins.
    TextWriter first(Path("PROCESS.INI"));
    first.WriteLn("first");
    RemoveStaleTempFiles(dir);
    WriteFileAtomic(Path("PROCESS.INI"), "second\r\n");  // meanwhile, the same file
    EXPECT_EQ(Get("PROCESS.INI"), "second\r\n");
    first.Close();
    EXPECT_EQ(Get("PROCESS.INI"), "first\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"PROCESS.INI"});
}

// ---------------------------------------------------------------- shell

class ShellTest : public TempDir {
protected:
    // A script that records its arguments, its folder's view and its input.
    void MakeRecorder(const std::string& name) {
        // Each argument is put in brackets so that empty ones and blanks can be seen. Output goes
        // to .tmp files and is renamed when complete, and cat ends only once the input is closed.
        Put(name,
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.tmp\n"
            "cat > stdin.tmp\n"
            "mv stdin.tmp stdin.txt; mv args.tmp args.txt\n");
        chmod(Path(name).c_str(), 0755);
    }
    // Waits for the child the shell started last; bounded, no timing asserted.
    int Finish(Shell& sh) {
        // -99 stays visible in the caller's check if the wait fails before an exit code is stored.
        int code = -99;
        EXPECT_TRUE(sh.WaitProgram(sh.LastStartedPid(), 20000, &code));
        return code;
    }
    Shell sh;
};

TEST_F(ShellTest, ArgumentsReachTheChildUnchanged) {
    MakeRecorder("rec.sh");
    // A command interpreter would change or drop each of these: split the blank, strip the quotes,
    // expand $HOME and "*", run what follows the semicolon, lose the empty one.
    const std::vector<std::string> args = {"a b", "\"quoted\"", "$HOME", "; rm -rf x", "", "*"};
    ASSERT_EQ(sh.StartProgram(Path("rec.sh"), args, dir, SW_HIDE), SE_OK);
    EXPECT_GT(sh.LastStartedPid(), 0);
    EXPECT_EQ(Finish(sh), 0);
    EXPECT_EQ(Get("args.txt"), "[a b]\n[\"quoted\"]\n[$HOME]\n[; rm -rf x]\n[]\n[*]\n");
    EXPECT_EQ(Get("stdin.txt"), "");  // no text: the input is empty, not our terminal
}

TEST_F(ShellTest, StdinTextReachesTheChild) {
    MakeRecorder("rec.sh");
    ASSERT_EQ(sh.StartProgram(Path("rec.sh"), {}, dir, SW_HIDE, "user\npass word\n"), SE_OK);
    EXPECT_EQ(Finish(sh), 0);
    EXPECT_EQ(Get("stdin.txt"), "user\npass word\n");

    // A pipe on Linux holds 64 KiB by default, so the text cannot be handed over in one go before
    // the child starts reading.
    const std::string big(300000, 'z');  // more than a pipe holds by default
    ASSERT_EQ(sh.StartProgram(Path("rec.sh"), {}, dir, SW_HIDE, big), SE_OK);
    EXPECT_EQ(Finish(sh), 0);
    EXPECT_EQ(Get("stdin.txt"), big);
}

TEST_F(ShellTest, PollingForAFileWorksWithoutWait) {
    // Callers that do not wait see the child's work appear in its folder.
    fs::create_directory(Path("work"));
    ASSERT_EQ(sh.StartProgram("/bin/sh", {"-c", "echo done > out.tmp && mv out.tmp out.txt"}, Path("work"), SW_HIDE),
              SE_OK);
    // At most 2000 rounds of 10 ms, about 20 seconds. The child renames its finished file, so one
    // that exists is complete.
    for (int i = 0; i < 2000 && !FileExists(Path("work/out.txt")); ++i) usleep(10000);
    ASSERT_TRUE(FileExists(Path("work/out.txt")));
    EXPECT_EQ(Get("work/out.txt"), "done\n");
}

TEST_F(ShellTest, AccentedNamesReachTheChildInUtf8) {
    fs::create_directory(Path("M\xC3\xA9t\xC3\xA9o"));
    MakeRecorder("M\xC3\xA9t\xC3\xA9o/rec.sh");
    const std::string folder = Path("M\xE9t\xE9o");  // as the program holds it
    // Program path, argument and folder are all given in the code page. The child must receive the
    // argument as C3 A9, the form in which it can open the file.
    ASSERT_EQ(sh.StartProgram(folder + "/rec.sh", {"caf\xE9.txt"}, folder, SW_HIDE), SE_OK);
    EXPECT_EQ(Finish(sh), 0);
    EXPECT_EQ(Get("M\xE9t\xE9o/args.txt"), "[caf\xC3\xA9.txt]\n");
}

TEST_F(ShellTest, ExitCodeAndUnknownPid) {
    ASSERT_EQ(sh.StartProgram("sh", {"-c", "exit 3"}, "", SW_HIDE), SE_OK);  // found on PATH
    EXPECT_EQ(Finish(sh), 3);
    int code;
    // Process 1 was not started by this shell, so there is nothing to wait for and the answer is
    // false.
    EXPECT_FALSE(sh.WaitProgram(1, 0, &code));
    // Its exit taken, the child is forgotten.
    EXPECT_FALSE(sh.WaitProgram(sh.LastStartedPid(), 0, &code));
}

TEST_F(ShellTest, ErrorCodes) {
    // Each file fails for its own reason: plain.txt has no execute bit, noshebang has one but no
    // "#!" line, and elfish starts like an ELF program and is garbage after that.
    Put("plain.txt", "not a program");
    Put("noshebang", "echo hi\n");
    chmod(Path("noshebang").c_str(), 0755);
    Put("elfish", "\x7F" "ELF garbage");
    chmod(Path("elfish").c_str(), 0755);
    EXPECT_EQ(sh.StartProgram(Path("none"), {}, "", SW_HIDE), SE_ERR_FNF);
    // A name without a folder is looked up on PATH, and finding nothing there counts as a missing
    // file, not a missing path.
    EXPECT_EQ(sh.StartProgram("no_such_program_here", {}, "", SW_HIDE), SE_ERR_FNF);
    EXPECT_EQ(sh.StartProgram(Path("nodir/prog"), {}, "", SW_HIDE), SE_ERR_PNF);
    // The program exists here; it is the working folder that gives the path error.
    EXPECT_EQ(sh.StartProgram("/bin/true", {}, Path("nodir"), SW_HIDE), SE_ERR_PNF);
    EXPECT_EQ(sh.StartProgram(Path("plain.txt"), {}, "", SW_HIDE), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(sh.StartProgram(dir, {}, "", SW_HIDE), SE_ERR_ACCESSDENIED);
    // Never handed to a command interpreter as a fallback.
    EXPECT_EQ(sh.StartProgram(Path("noshebang"), {}, dir, SW_HIDE), ERROR_BAD_FORMAT);
    EXPECT_EQ(sh.StartProgram(Path("elfish"), {}, dir, SW_HIDE), ERROR_BAD_FORMAT);
    EXPECT_EQ(sh.StartProgram("", {}, "", SW_HIDE), SE_ERR_FNF);
}

// Changes PATH for one test.
struct PathOverride {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    explicit PathOverride(const std::string& p) : old(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", p.c_str(), 1);
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests get their PATH back.
    ~PathOverride() { setenv("PATH", old.c_str(), 1); }
    std::string old;
};

TEST_F(ShellTest, WindowsProgramsGoThroughWine) {
    fs::create_directory(Path("bin"));
    fs::create_directory(Path("hrofft"));
    Put("hrofft/HROFFT100f.exe", "MZ");
    Put("bin/wine",
        "#!/bin/sh\n"
        "PATH=/usr/bin:/bin\n"
        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > wine.tmp; pwd >> wine.tmp; mv wine.tmp wine.txt\n");
    chmod(Path("bin/wine").c_str(), 0755);
    {
        PathOverride p(Path("bin"));
        // The name differs in case and has no folder: it is found in the working folder and
        // reaches wine as a full path in the spelling on disk.
        ASSERT_EQ(sh.StartProgram("hrofft100F.EXE", {"-x y"}, Path("hrofft"), SW_HIDE), SE_OK);
        EXPECT_EQ(Finish(sh), 0);
        EXPECT_EQ(Get("hrofft/wine.txt"),
                  "[" + Path("hrofft/HROFFT100f.exe") + "]\n[-x y]\n" + fs::canonical(Path("hrofft")).string() + "\n");
        // A missing .exe is reported before wine is started, so the caller gets the usual file
        // error.
        EXPECT_EQ(sh.StartProgram(Path("hrofft/other.exe"), {}, "", SW_HIDE), SE_ERR_FNF);
    }
    PathOverride none(Path("hrofft"));  // no wine there
    // The file is there but nothing can run it, hence "no association". For other.exe the missing
    // file is the stronger reason and is told first.
    EXPECT_EQ(sh.StartProgram(Path("hrofft/HROFFT100f.exe"), {}, "", SW_HIDE), SE_ERR_NOASSOC);
    EXPECT_EQ(sh.StartProgram(Path("hrofft/other.exe"), {}, "", SW_HIDE), SE_ERR_FNF);
}

TEST_F(ShellTest, OpenUrlWithoutOpenerIsNoAssociation) {
    // PATH leads only to the empty test folder, so no program that opens links can be found and
    // none is started.
    PathOverride none(dir);
    EXPECT_EQ(sh.OpenUrl("https://example.org/"), SE_ERR_NOASSOC);
}

// Records what ShellExecute asks for.
struct RecordingShell : Shell {
    int OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return SE_OK;
    }
    int StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workdir,
                     int show, const std::string& stdin_text) override {
        // Keeps what was asked for and reports success without starting a process. The parameters
        // args and workdir hide the members of the same name, hence this-> below.
        programs.push_back(program);
        this->args = args;
        this->workdir = workdir;
        return SE_OK;
    }
    std::vector<std::string> urls, programs, args;
    std::string workdir;
};

TEST_F(ShellTest, ShellExecuteDispatch) {
    RecordingShell rec;
    // The shell is shared by the whole process and kept as a pointer to a local object, so it must
    // be reset before rec goes out of scope.
    SetShell(&rec);
    for (const char* url : {"http://a.org/x", "HTTPS://a.org", "ftp://f.org/", "mailto:x@y.org"})
        ShellExecute("Open", url, "", "", SW_SHOWNORMAL);
    ShellExecute("open", "www.a.org/index.php#live", "", "", SW_SHOWNORMAL);
    EXPECT_EQ(rec.urls, (std::vector<std::string>{"http://a.org/x", "HTTPS://a.org", "ftp://f.org/", "mailto:x@y.org",
                                                  "http://www.a.org/index.php#live"}));
    // The parameter line is split at blanks: quotes hold "my file.txt" together, two blanks count
    // as one gap, and an empty pair of quotes still gives an argument.
    ShellExecute("open", "curl", "-T \"my file.txt\"  ftp://h/ \"\"", dir, SW_HIDE);
    EXPECT_EQ(rec.programs, std::vector<std::string>{"curl"});
    EXPECT_EQ(rec.args, (std::vector<std::string>{"-T", "my file.txt", "ftp://h/", ""}));
    EXPECT_EQ(rec.workdir, dir);
    Put("chart.png", "x");  // a document opens in its application
    // The document's name is joined to the folder passed along, so the opener gets a full path.
    ShellExecute("open", "chart.png", "", dir, SW_SHOWNORMAL);
    EXPECT_EQ(rec.urls.back(), Path("chart.png"));
    SetShell(nullptr);
    EXPECT_NE(&TheShell(), &rec);
}

TEST(ProcessSnapshot, ListsThisProcess) {
    // readlink does not end its result with a zero byte. One byte is kept back so that it can be
    // added at the place n gives.
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    bool seen = false;
    // Another process may run the same program file, so each match is checked and at least one is
    // required.
    for (const ProcessEntry& p : ProcessSnapshot())
        if (p.exe == exe) {
            seen = true;
            EXPECT_EQ(p.cmdline.substr(0, p.arg0.size()), p.arg0);
        }
    EXPECT_TRUE(seen);

    // Static, so the lambda can set it without a capture and still convert to a plain function
    // pointer.
    static bool called = false;
    SetProcessSnapshotSource([] {
        called = true;
        return std::vector<ProcessEntry>{{"/x", "x", "x"}};
    });
    EXPECT_EQ(ProcessSnapshot().size(), 1u);
    EXPECT_TRUE(called);
    // Null brings back the real process list for later tests.
    SetProcessSnapshotSource(nullptr);
}

TEST(WinVersion, DefaultsToZeroAndCanBeSet) {
    // Holds only while no earlier test has left a version behind, which is why this one ends by
    // setting 0.0 again.
    EXPECT_EQ(GetWinVersion().major, 0);
    EXPECT_EQ(GetWinVersion().minor, 0);
    SetWinVersion(5, 1);
    EXPECT_EQ(GetWinVersion().major, 5);
    EXPECT_EQ(GetWinVersion().minor, 1);
    SetWinVersion(0, 0);
}

}  // namespace
