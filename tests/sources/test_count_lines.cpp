// The count-file line parsers and the day file names.
#include <gtest/gtest.h>

#include "sources/count_lines.h"

namespace {
struct Cell {
    int day, hour, count;
};
}  // namespace

TEST(CountLines, StampedLinesOfMarch2024) {
    const struct {
        std::string line;
        int width;  // 0 MAnalyzer, 6 Spectrum Lab
        bool stored;
        Cell cell;
    } cases[] = {
        {"2024031507,3,12", 0, true, {15, 7, 12}},
        {"2024031507,3,12", 6, true, {15, 7, 12}},
        {"2024021507,3,12", 0, false, {}},   // another month
        {"2023031507,3,12", 0, false, {}},   // another year
        {"2024031507,3,", 0, true, {15, 7, 0}},  // empty count
        {"2024031507,3, 42 ", 0, true, {15, 7, 42}},
        {"2024031507,3,4x", 0, true, {15, 7, 4}},
        {"2024031507,3,-1", 0, true, {15, 7, -1}},
        {"2024031507,3,$1F", 6, true, {15, 7, 31}},
        {"2024031507,3,-5x", 0, true, {15, 7, 5}},  // the sign needs the digits to run to the end
        {"2024033207,3,9", 0, false, {}},   // day 32
        {"2024030007,3,9", 0, false, {}},   // day 0
        {"2024031524,3,9", 0, false, {}},   // hour 24
        {"2024033023,3,9", 0, true, {30, 23, 9}},  // day 30 of any month has its row
        {"2024031507,3,1234567", 6, true, {15, 7, 123456}},
        {"2024031507,3,1234567", 0, true, {15, 7, 1234567}},
        {"Date,Hour,Count", 0, false, {}},  // a header
        {"202403150", 0, false, {}},        // a line still being written
        {"20240315 7,3,9", 0, false, {}},   // a stamp that is not ten digits
        {" 2024031507,3,9", 0, false, {}},
        {"", 0, false, {}},
        {std::string("2024031507,3,\x01\x00" "7\xff", 17), 0, true, {15, 7, 7}},  // binary bytes
        {std::string("2024031507,3,9\x00", 15), 0, true, {15, 7, 9}},
    };
    for (const auto& c : cases) {
        auto got = ParseStampedLine(c.line, 2024, 3, c.width);
        ASSERT_EQ(got.has_value(), c.stored) << c.line;
        if (!got) continue;
        EXPECT_EQ(got->day, c.cell.day) << c.line;
        EXPECT_EQ(got->hour, c.cell.hour) << c.line;
        EXPECT_EQ(got->count, c.cell.count) << c.line;
    }
    // The table has 31 rows in every month: day 30 of February has its row.
    EXPECT_EQ(ParseStampedLine("2024023012,3,4", 2024, 2, 0)->day, 30);
    // Without a separator the whole line is the count field (MAnalyzer), or
    // its first six characters (Spectrum Lab).
    EXPECT_EQ(ParseStampedLine("2024031507", 2024, 3, 0)->count, 2024031507);
    EXPECT_EQ(ParseStampedLine("2024031507", 2024, 3, 6)->count, 202403);
}

TEST(CountLines, MsdAndStreakLines) {
    const struct {
        const char* line;
        int count;
    } msd[] = {{"00h|12", 12}, {"a|b|7", 7}, {"12", 12}, {"x|", 0}, {"x| 42 \t", 42},
               {"", -1},       {"  ", -1},   {"|-1", -1}, {"|$10", 16}, {"|3|", 0}};
    for (const auto& c : msd) EXPECT_EQ(ParseMsdLine(c.line), c.count) << c.line;

    const struct {
        const char* line;
        bool stored;
        int hour, count;
    } streak[] = {{"07;x;15", true, 7, 15},   {"7;15", true, 7, 15},       {"23;4", true, 23, 4},
                  {"00;1234567", true, 0, 123456}, {"05", true, 5, 5},     {"12;", true, 12, 0},
                  {"UT;count", false, 0, 0},  {"24;3", false, 0, 0},       {"", false, 0, 0},
                  {" 7;3", false, 0, 0},      {"99;1", false, 0, 0},       {"08; 4x ", true, 8, 4}};
    for (const auto& c : streak) {
        auto got = ParseStreakLine(c.line);
        ASSERT_EQ(got.has_value(), c.stored) << c.line;
        if (!got) continue;
        EXPECT_EQ(got->hour, c.hour) << c.line;
        EXPECT_EQ(got->count, c.count) << c.line;
    }
}

TEST(CountLines, DayFileNames) {
    EXPECT_EQ(MsdDayFileName(5, 3, 2024), "5-3-24.hor");
    EXPECT_EQ(MsdDayFileName(5, 3, 2009), "5-3-9.hor");
    EXPECT_EQ(MsdDayFileName(31, 12, 2010), "31-12-10.hor");
    EXPECT_EQ(StreakDayFileName(5, 3, 2024), "05032024.sta");
    EXPECT_EQ(SpectrumLabFileName(3, 2024), "VESK-202403.dat");
}
