// Where every name of a month's files and of an HROFFT image is made: the
// bulletin, level, day, PNG and JPEG names, the two-digit and month-name
// rules, and the stamp an image name carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct StationState;

// ---------------------------------------------------------------- number and month texts

// A number written with at least two digits: "05", "12", "2023".
std::string TwoDigits(int64_t n);
// The same from a box's text, read by its leading digits after any blanks
// ("Month", "-5" and "$0C" read 0 and give "00").
std::string TwoDigitsFromBox(const std::string& boxText);
// Three-letter month name, "jan".."dec"; "???" for a month outside 1..12 so
// the bulletin header keeps its width.
std::string MonthAbbrev(int month);
// The same for a name that must exist: raises Exception outside 1..12.
std::string MonthAbbreviation(int month);

// ---------------------------------------------------------------- the month's files

// <observer>_<MM><YYYY>vesk.TXT, the month's bulletin.
std::string BulletinName(const std::string& observer, const std::string& mm, const std::string& yyyy);
// <observer>_<MM><YYYY><suffix>: a level file ("vesk_10db.TXT", ...) or the
// bulletin ("vesk.TXT").
std::string MonthFileName(const std::string& observer, const std::string& mm, const std::string& yyyy,
                          const std::string& suffix);
// <observer>_<MM><YYYY>.png and .jpg, the chart images.
std::string ChartPngName(const std::string& observer, const std::string& mm, const std::string& yyyy);
std::string ChartJpgName(const std::string& observer, const std::string& mm, const std::string& yyyy);
// <observer>_<YYYY><MM><DD>.jpg, the chart image of one day.
std::string DailyChartJpgName(const std::string& observer, const std::string& yyyy, const std::string& mm,
                              const std::string& dd);
// day_str, month_str and year_str of the clock's date: "05", "03", "2026".
void DateStringsFromClock(StationState& s);
// The bulletin, JPEG and PNG names of month_str and year_str.
void MonthFileNames(StationState& s);
// The bulletin of month_str and year_str in the app folder's vesk/.
std::string BulletinPath(const StationState& s);

// app_directory/data/<observer>_<mon><dd><yyyy>.dat; the month is the number in
// month_str (EConvertError when it is none, Exception outside 1..12).
std::string DayFilePath(const std::string& app_directory, const std::string& observer_name,
                        const std::string& month_str, const std::string& day_str, const std::string& year_str);

// ---------------------------------------------------------------- HROFFT images
// A prefix, then year, month, day, hour and minute in two digits each, then a
// four-character extension ("ab2612150910.png").

// The characters of a name after its prefix: ten digits and the extension.
constexpr size_t kImageStampLength = 14;

struct ImageStamp {
    int year = 0;  // 2000 + the two digits
    int month = 0, day = 0, hour = 0, minute = 0;
};
// The stamp of a path whose last fourteen characters are ten digits of a slot
// (month 01..12, day 01..31, hour 00..23, minute 00, 10, ..., 50) and the
// extension ".png" in any case; the day is not checked against the month.
std::optional<ImageStamp> ParseImageStamp(const std::string& path);
// YYMMDDHHMI.
std::string ImageStampText(const ImageStamp& t);
// prefix + YYMMDDHHMI + extension.
std::string HrofftImageName(const std::string& prefix, const ImageStamp& t, const std::string& extension);

// A picked image's name holds a stamp.
bool IsHrofftImageName(const std::string& path);
// The folder and name prefix of an image: the path less its stamp.
std::string HrofftImagePrefix(const std::string& path);
// The copy of a picture with the scan's marks: the path less its
// four-character extension, then "QP.png".
std::string QpImageName(const std::string& path);
