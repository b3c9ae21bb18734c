/*
 * Covers the day file: a header and 144 lines, one for each ten-minute slot. MergeDayLines works
 * on lines in memory, placing old lines by position and then setting one slot. RewriteDayFile
 * reads the old file into the caller's buffer, merges one slot and replaces the file. DayFileBatch
 * collects several slots and writes them on Flush or when it is destroyed. The expected files are
 * built from an all-"?" day that the tests then change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "app/names.h"
#include "echo/day_file.h"
#include "tests/support/harness.h"

namespace {

// Order as in the header: the three c counts, then the three L counts.
const SlotValues seven{7, 7, 7, 0, 0, 0};

// Slot k stands at entry k + 1, behind the header. For k = 26 the time is 26 / 6 = 4 hours and 10
// * (26 % 6) = 20 minutes.
std::vector<std::string> unknownDay() {
    std::vector<std::string> v{kDayFileHeader};
    for (int k = 0; k < 144; ++k) v.push_back(UnknownSlotLine(k / 6, 10 * (k % 6)));
    return v;
}

// The last line gets its CR LF too, so the comparison with the file covers its very end.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace

TEST(DayFile, NamesAndLines) {
    EXPECT_EQ(DayFilePath("/p", "Station_A", "12", "15", "2026"), "/p/data/Station_A_dec152026.dat");
    // A month padded with a blank counts as a number.
    EXPECT_EQ(DayFilePath("/p", "X", " 1", "01", "2027"), "/p/data/X_jan012027.dat");
    // A number outside the months and a text that is no number raise different exception types.
    EXPECT_THROW(DayFilePath("/p", "X", "13", "01", "2027"), Exception);
    EXPECT_THROW(DayFilePath("/p", "X", "ab", "01", "2027"), EConvertError);
    EXPECT_EQ(std::string(kDayFileHeader), "H UT\t10dB c\t20dB c\t30dB c\t10dB L\t20dB L\t30dB L");
    EXPECT_EQ(UnknownSlotLine(5, 10), "05:10\t?\t?\t?\t?\t?\t?");
}

TEST(DayFile, MergeTable) {
    struct Case {
        const char* name;
        std::vector<std::string> old;
        int hour, minute;
        SlotValues values;
        // The expected file, as changes to the all-"?" day.
        std::function<void(std::vector<std::string>&)> expect;
    };
    std::vector<std::string> full = unknownDay();
    // MergeDayLines takes the old lines without their header, so here slot k is entry k, while in
    // the expected file it is k + 1.
    full.erase(full.begin());
    // Data in every seventh slot, with "?" lines between, makes lines that moved or got lost show
    // up.
    for (int k = 0; k < 144; k += 7) full[size_t(k)] = SlotTime(k / 6, 10 * (k % 6)) + "\t1\t2\t3\t4\t5\t6";
    const std::vector<std::string> fullOld = full;

    std::vector<std::string> nine;
    for (int k = 0; k < 9; ++k) nine.push_back(SlotTime(k / 6, 10 * (k % 6)) + "\t9\t9\t9\t0\t0\t0");
    std::vector<std::string> shifted = fullOld;
    // Without the 00:30 line, each later line stands one slot too early and 143 lines are left.
    shifted.erase(shifted.begin() + 3);
    std::vector<std::string> tooMany(300, "garbage \x01\xff line");

    const Case cases[] = {
        {"first image of the day at 04:20", {}, 4, 20, seven,
         [](auto& e) { e[27] = "04:20\t7\t7\t7\t0\t0\t0"; }},
        {"the same slot again changes only its line", [&] {
             auto v = fullOld;
             // Slot 26 is not a multiple of 7, so it needs values of its own that the merge can
             // replace.
             v[26] = "04:20\t7\t7\t7\t0\t0\t0";
             return v;
         }(), 4, 20, {3, 3, 3, 0, 0, 0},
         [&](auto& e) {
             for (size_t k = 0; k < 144; ++k) e[k + 1] = fullOld[k];
             e[27] = "04:20\t3\t3\t3\t0\t0\t0";
         }},
        {"a 10-line old file fills slots 00:00..01:20", nine, 23, 50, {1, 2, 3, 4, 5, 6},
         [&](auto& e) {
             for (size_t k = 0; k < 9; ++k) e[k + 1] = nine[k];
             e[144] = "23:50\t1\t2\t3\t4\t5\t6";
         }},
        {"a five-character old line becomes the ? line", [] {
             // The 31 empty entries put "05:10" at its own slot, 5 * 6 + 1 = 31. Empty lines
             // become "?" lines as well.
             std::vector<std::string> v(31);
             v.push_back("05:10");
             v.push_back("05:20\t");
             return v;
         }(),
         0, 0, {0, 0, 0, 0, 0, 0},
         [](auto& e) {
             e[1] = "00:00\t0\t0\t0\t0\t0\t0";
             // One character more than the bare time is enough for an old line to be kept as it
             // stands.
             e[33] = "05:20\t";
         }},
        {"shifted old lines keep their positions", shifted, 4, 20, seven,
         [&](auto& e) {
             for (size_t k = 0; k < 143; ++k) e[k + 1] = shifted[k];
             e[144] = UnknownSlotLine(23, 50);
             // The new values go to position 26 whatever the old text there says; here they
             // replace the line that reads 04:30.
             e[27] = "04:20\t7\t7\t7\t0\t0\t0";
         }},
        {"garbage and too many lines: the first 144 are copied", tooMany, 12, 0, seven,
         [&](auto& e) {
             for (size_t k = 0; k < 144; ++k) e[k + 1] = tooMany[k];
             e[73] = "12:00\t7\t7\t7\t0\t0\t0";
         }},
        {"a minute off the marks writes no values", {}, 4, 25, seven, [](auto&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = unknownDay();
        c.expect(expected);
        std::vector<std::string> got = MergeDayLines(c.old, c.hour, c.minute, c.values);
        // Stops the test on a wrong size, before the long comparison is printed.
        ASSERT_EQ(got.size(), 145u);
        EXPECT_EQ(got, expected);
    }
}

TEST(DayFile, RewriteReadsOldFileAndReplacesIt) {
    Harness h(false);
    CreateDir(h.Path("data"));
    const std::string path = h.Path("data/S_dec152026.dat");
    // The caller owns this read buffer, and its size limits how many old lines are read.
    std::vector<std::string> lines(1001);

    // There is no old file yet, so the empty buffer leaves "?" in the other slots.
    RewriteDayFile(path, lines, 4, 20, seven);
    std::vector<std::string> expected = unknownDay();
    expected[27] = "04:20\t7\t7\t7\t0\t0\t0";
    EXPECT_EQ(h.Read(path), joined(expected));

    // An old file without a header loses its first line; lines read go into the
    // buffer from entry 0, the rest of the buffer is left alone.
    h.Write(path, "00:00\t1\t1\t1\t0\t0\t0\r\n00:10\t2\t2\t2\t0\t0\t0\r\n00:20\t3\t3\t3\t0\t0\t0");
    lines.assign(1001, "");
    // A leftover in the buffer counts as an old line and reaches the file as slot 00:50. Callers
    // that reuse the buffer must clear it first.
    lines[5] = "00:50\t5\t5\t5\t0\t0\t0";
    RewriteDayFile(path, lines, 4, 20, seven);
    EXPECT_EQ(lines[0], "00:10\t2\t2\t2\t0\t0\t0");
    // The last line is read although it has no line end.
    EXPECT_EQ(lines[1], "00:20\t3\t3\t3\t0\t0\t0");
    expected[1] = "00:10\t2\t2\t2\t0\t0\t0";
    expected[2] = "00:20\t3\t3\t3\t0\t0\t0";
    expected[6] = "00:50\t5\t5\t5\t0\t0\t0";
    EXPECT_EQ(h.Read(path), joined(expected));

    // A huge garbage file: only the buffer's worth is read, 145 lines written.
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk += "\xff\xfe garbage\t" + std::to_string(i) + "\n";
    h.Write(path, junk);
    lines.assign(1001, "");
    RewriteDayFile(path, lines, 0, 0, seven);
    EXPECT_EQ(lines[1000], "\xff\xfe garbage\t1001");
    std::string out = h.Read(path);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 145);
    // The header is written anew and not taken from the old file.
    EXPECT_EQ(out.substr(0, 6), "H UT\t1");
}

// A walk's batch leaves the bytes that a rewrite after every image leaves,
// keeps what another writer put in meanwhile, and keeps what it counted when
// the walk stops on an error.
TEST(DayFile, BatchOfAWalkWritesOnceWhatRewritesWouldLeave) {
    Harness h(false);
    CreateDir(h.Path("data"));
    const std::string batched = h.Path("data/A_dec152026.dat"), rewritten = h.Path("data/B_dec152026.dat");
    // An old file with a short line, a line of data and too few lines.
    const std::string old = std::string(kDayFileHeader) + "\r\n00:00\r\n00:10\t9\t9\t9\t0\t0\t0\r\n";
    h.Write(batched, old);
    h.Write(rewritten, old);
    const std::tuple<int, int, SlotValues> images[] = {{0, 0, seven}, {4, 20, {1, 2, 3, 4, 5, 6}}, {23, 50, seven}};
    std::vector<std::string> lines(1001);
    DayFileBatch batch;
    for (const auto& [hour, minute, values] : images) {
        // Cleared before each rewrite, so that no line of the previous read is left over.
        lines.assign(1001, "");
        RewriteDayFile(rewritten, lines, hour, minute, values);
        batch.Add(batched, hour, minute, values);
    }
    EXPECT_EQ(h.Read(batched), old);  // nothing before the day is done
    batch.Flush();
    EXPECT_EQ(h.Read(batched), h.Read(rewritten));

    {
        DayFileBatch walk;
        walk.Add(batched, 1, 0, seven);
        lines.assign(1001, "");
        // The batch already holds a slot for this file. 02:00 survives because the batch merges
        // into the file as it stands when the batch is written, not as it was at the first Add.
        RewriteDayFile(batched, lines, 2, 0, seven);  // another writer, from a message pump
        walk.Add(batched, 3, 0, seven);
        // The walk stops here on an error: what it counted is still written.
    }
    const std::string out = h.Read(batched);
    // 00:10 comes from the first old file and 04:20 from the flushed batch, so earlier content
    // outlives both later writers.
    for (const char* line : {"00:10\t9\t9\t9\t0\t0\t0", "01:00\t7", "02:00\t7", "03:00\t7", "04:20\t1\t2\t3\t4\t5\t6"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}
