/*
 * Turns single lines of count files into hour counts and builds dated file names. The stamped and
 * Streak parsers check the stamp or hour first, then share one count reader with the MSD parser.
 * No state is kept between calls.
 */
#include "sources/count_lines.h"

#include "app/names.h"
#include "platform/sysutils.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int32_t CountField(const std::string& line, char separator, int width) {
    const size_t sep = line.rfind(separator);
    std::string field = sep == std::string::npos ? line : line.substr(sep + 1);
    // The cut comes before the trim, so leading blanks use up the width: at width 6, "   12345"
    // becomes "   123" and reads as 123.
    if (width > 0 && field.size() > size_t(width)) field.resize(size_t(width));
    return LenientInt(Trim(field));
}

std::optional<CountCell> ParseStampedLine(const std::string& line, int year, int month, int width) {
    if (line.size() < 10) return std::nullopt;
    for (size_t i = 0; i < 10; ++i)
        if (!IsDigit(line[i])) return std::nullopt;
    if (LenientInt(line.substr(0, 4)) != year || LenientInt(line.substr(4, 2)) != month) return std::nullopt;
    CountCell c;
    c.day = LenientInt(line.substr(6, 2));
    c.hour = LenientInt(line.substr(8, 2));
    // ReadStamped indexes the month table with both values unchecked, so stamp 2024033207 (day 32)
    // must stop here.
    if (c.day < 1 || c.day > 31 || c.hour < 0 || c.hour > 23) return std::nullopt;
    c.count = CountField(line, ',', width);
    return c;
}

int32_t ParseMsdLine(const std::string& line) {
    // The importer counts lines as hours, so a blank line must still yield a value to hold its
    // place.
    if (Trim(line).empty()) return -1;
    return CountField(line, '|');
}

std::optional<CountCell> ParseStreakLine(const std::string& line) {
    if (line.empty() || !IsDigit(line[0])) return std::nullopt;
    CountCell c;
    c.hour = LenientInt(line.substr(0, 2));
    if (c.hour < 0 || c.hour > 23) return std::nullopt;
    c.count = CountField(line, ';', 6);
    return c;
}

std::string MsdDayFileName(int day, int month, int year) {
    return IntToStr(day) + "-" + IntToStr(month) + "-" + IntToStr(year - 2000) + ".hor";
}

std::string StreakDayFileName(int day, int month, int year) {
    return TwoDigits(day) + TwoDigits(month) + IntToStr(year) + ".sta";
}

std::string SpectrumLabFileName(int month, int year) { return "VESK-" + IntToStr(year) + TwoDigits(month) + ".dat"; }
