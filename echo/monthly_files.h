// The month's bulletin and its six level files, built from the day count
// files. The reading of a day file and the cell and block texts are pure
// functions, so the file layout can be checked without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct StationState;

// The six value columns of a day file line, in file order: counts at 10, 20,
// 30 dB, then lengths at 10, 20, 30 dB.
constexpr int kLevelColumns = 6;
// Data lines of a day file that are read; the rest is ignored.
constexpr size_t kDayFileLineLimit = 151;

struct HourSums {
    // Some line of the hour has a 10 dB count that begins with a digit (a
    // processed slot); an hour without one is "no data".
    bool has_data = false;
    std::array<int32_t, kLevelColumns> sums{};
};
using DayHours = std::array<HourSums, 24>;

// The value of a day file field: its leading decimal digits (no sign, no
// hexadecimal), 0 when it does not begin with a digit, at most INT32_MAX.
int32_t DayFieldValue(const std::string& field);

// The hourly sums of a day file's lines after its header. A line splits at
// TABs into the time and six values (the last takes the rest of the line),
// each trimmed. The hour is the number the time begins with (up to two
// digits); lines whose time does not begin with a digit, or whose hour is
// outside 0..23, are ignored, as is every line past the 151st. Sums are taken
// in 64 bits and clamped to INT32_MAX.
DayHours SumDayLines(const std::vector<std::string>& lines);

// Right-aligned four-character cell: "  7 ", "  42", " 123", "1234", "12345".
std::string LevelCell(int32_t value);
// " DD|cell|...|cell|" for one column of a day; without hours, 24 "??? ".
std::string LevelDayRow(int day, const DayHours* hours, int column);

// The 13 station lines of a level file; ending names the file's column
// ("10dB Count Datas", ...).
std::vector<std::string> LevelBlock(const StationState& s, const std::string& ending);

// The seven files of a month, in the order they are written.
struct MonthlyFile {
    const char* suffix;
    int column;          // the day file column summed
    const char* ending;  // the level block's ending; nullptr for the bulletin
};
extern const std::array<MonthlyFile, 7> kMonthlyFiles;
