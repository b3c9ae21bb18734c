// Line parsers of the other station programs' count files. Pure functions:
// a line in, the cell it fills (or nothing) out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CountCell {
    int day = 0;    // 1..31 (MAnalyzer and Spectrum Lab only)
    int hour = 0;   // 0..23
    int32_t count = 0;
};

// The count field: the text after the last separator to the end of the line
// (the whole line without one), cut to at most width characters when width > 0,
// trimmed and read by the lenient number rule.
int32_t CountField(const std::string& line, char separator, int width = 0);

// MAnalyzer (width 0) and Spectrum Lab (width 6) lines: a ten-digit
// YYYYMMDDHH stamp, then the count after the last ",". Lines of another month,
// a day outside 1..31, an hour outside 0..23, or a stamp that is not ten
// digits (a header, a line still being written) give nothing.
std::optional<CountCell> ParseStampedLine(const std::string& line, int year, int month, int width);

// Meteor MSD line: the count after the last "|"; an empty line is an hour
// without data (-1).
int32_t ParseMsdLine(const std::string& line);

// Streak v 8 line: the hour in the first two characters, the count in the six
// characters after the last ";". A line whose hour does not begin with a digit
// (a header) or lies outside 0..23 gives nothing; day is left 0.
std::optional<CountCell> ParseStreakLine(const std::string& line);

// Day file names built from the date: "5-3-24.hor" (no leading zeros, year
// less 2000) and "05032024.sta".
std::string MsdDayFileName(int day, int month, int year);
std::string StreakDayFileName(int day, int month, int year);
// "VESK-202403.dat".
std::string SpectrumLabFileName(int month, int year);
