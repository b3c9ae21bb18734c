// The VESK bulletin file's text: cells, header, day rows, the station block,
// and the reading of a day row and of a whole file's rows. Pure functions over
// plain data, so the file layout can be checked without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/state.h"

class TextWriter;

using HourRow = std::array<int32_t, 24>;

// Left-aligned cell of one count: "??? ", " 7  ", " 42 ", "123 ", "1234".
std::string BulletinCell(int32_t count);
// "mar| 00h| 01h| ... 23h|" (124 characters).
std::string BulletinHeader(int month);
// " 05|??? | 7  | 42 |123 |1234|...|".
std::string BulletinDayRow(int day, const HourRow& counts);

// One day row as the reader sees it: the day before the first "|", then 24
// cells each ended by "|". A missing "|" gives an empty cell (-1) and leaves
// the rest of the line for the next cell; "???" reads -1; any other text reads
// by the lenient number rule (blanks only read 0). Text after the 24th "|" is
// ignored. The day is returned whatever its value; the caller decides.
struct ParsedRow {
    int day = 0;
    HourRow counts{};
};
ParsedRow ParseBulletinRow(const std::string& line);
int32_t ParseBulletinCell(const std::string& cell);

// The day rows of the bulletin at path into table: the header is skipped,
// then 31 lines are read, cut to a bounded length, and each whose day is
// 1..31 replaces that day's row. In place: rows taken before a read error
// stay taken.
void ReadBulletinRows(const std::string& path, MonthTable& table);

// Degrees with at least three digits: "2" gives "002", "45" gives "045".
std::string ThreeDigitDegrees(const std::string& deg);

// The 17 station lines. Rewrites the profile's degrees in their three-digit
// form, which later settings writes then keep.
void WriteObserverBlock(TextWriter& w, StationState& s);
