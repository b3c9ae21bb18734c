/*
 * Joins text pieces into file names and paths, and reads the ten-digit stamp back out of image
 * names. The monthly bulletin and chart names go through MonthFileName, so they differ only in
 * their suffix. DateStringsFromClock writes the date texts into the station state, and
 * MonthFileNames and BulletinPath read them from there, so those texts must be up to date first.
 */
#include "app/names.h"

#include <algorithm>
#include <climits>

#include "app/state.h"
#include "platform/sysutils.h"

namespace {
const char* const kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};

// An empty text counts as no digits, although the loop finds nothing wrong with it.
bool digits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}
}  // namespace

std::string TwoDigits(int64_t n) { return (n < 10 ? "0" : "") + IntToStr(n); }

std::string TwoDigitsFromBox(const std::string& boxText) {
    // Leading digits only: a sign or a "$" would put "-" or a hex value into
    // the file name ("-5" gave NAME_0-5...).
    size_t i = 0;
    while (i < boxText.size() && boxText[i] == ' ') ++i;
    int64_t v = 0;
    // Capping at INT32_MAX on each step keeps v * 10 + 9 well inside int64_t however long the
    // digit run is. Reading stops at the first other character, so " 7x" gives "07".
    for (; i < boxText.size() && boxText[i] >= '0' && boxText[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (boxText[i] - '0'), INT32_MAX);
    return TwoDigits(v);
}

std::string MonthAbbrev(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : "???"; }

std::string MonthAbbreviation(int month) {
    if (month < 1 || month > 12) throw Exception("Invalid month: " + IntToStr(month));
    return kMonths[month - 1];
}

std::string MonthFileName(const std::string& observer, const std::string& mm, const std::string& yyyy,
                          const std::string& suffix) {
    return observer + "_" + mm + yyyy + suffix;
}

std::string BulletinName(const std::string& observer, const std::string& mm, const std::string& yyyy) {
    return MonthFileName(observer, mm, yyyy, "vesk.TXT");
}

std::string ChartPngName(const std::string& observer, const std::string& mm, const std::string& yyyy) {
    return MonthFileName(observer, mm, yyyy, ".png");
}

std::string ChartJpgName(const std::string& observer, const std::string& mm, const std::string& yyyy) {
    return MonthFileName(observer, mm, yyyy, ".jpg");
}

std::string DailyChartJpgName(const std::string& observer, const std::string& yyyy, const std::string& mm,
                              const std::string& dd) {
    return observer + "_" + yyyy + mm + dd + ".jpg";
}

void DateStringsFromClock(StationState& s) {
    s.month.day_str = TwoDigits(s.clock.day);
    s.month.month_str = TwoDigits(s.clock.month);
    s.month.year_str = IntToStr(s.clock.year);
}

void MonthFileNames(StationState& s) {
    s.month.vesk_file_name = BulletinName(s.profile.observer_name, s.month.month_str, s.month.year_str);
    s.month.jpg_file_name = ChartJpgName(s.profile.observer_name, s.month.month_str, s.month.year_str);
    s.month.png_file_name = ChartPngName(s.profile.observer_name, s.month.month_str, s.month.year_str);
}

std::string BulletinPath(const StationState& s) {
    return s.files.app_directory + "/vesk/" +
           BulletinName(s.profile.observer_name, s.month.month_str, s.month.year_str);
}

std::string DayFilePath(const std::string& app_directory, const std::string& observer_name,
                        const std::string& month_str, const std::string& day_str, const std::string& year_str) {
    return app_directory + "/data/" + observer_name + "_" + MonthAbbreviation(StrToInt(Trim(month_str))) +
           day_str + year_str + ".dat";
}

std::optional<ImageStamp> ParseImageStamp(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const size_t n = name.size();
    // The length test must come first: n is unsigned, so n - 4 would wrap around for a very short
    // name.
    if (n < kImageStampLength || LowerCase(name.substr(n - 4)) != ".png") return std::nullopt;
    // "ab2612150910.png" has 16 characters, so the stamp starts at 16 - 14 = 2 and reads
    // "2612150910".
    const std::string s = name.substr(n - kImageStampLength, 10);
    if (!digits(s)) return std::nullopt;
    auto two = [&](size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
    // Each pair is taken by its offset: "2612150910" becomes year 2026, month 12, day 15, hour 9,
    // minute 10.
    ImageStamp t{2000 + two(0), two(2), two(4), two(6), two(8)};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 50 || t.minute % 10)
        return std::nullopt;
    return t;
}

std::string ImageStampText(const ImageStamp& t) {
    // Only the last two digits of the year are kept, so a stamp survives writing and parsing
    // unchanged only for the years 2000 to 2099.
    return TwoDigits(t.year % 100) + TwoDigits(t.month) + TwoDigits(t.day) + TwoDigits(t.hour) +
           TwoDigits(t.minute);
}

std::string HrofftImageName(const std::string& prefix, const ImageStamp& t, const std::string& extension) {
    return prefix + ImageStampText(t) + extension;
}

bool IsHrofftImageName(const std::string& path) { return ParseImageStamp(path).has_value(); }

std::string HrofftImagePrefix(const std::string& path) {
    // Cuts by length alone, without looking for a stamp: "img/ab2612150910.png" gives "img/ab",
    // and a path shorter than fourteen characters gives an empty prefix.
    return path.size() >= kImageStampLength ? path.substr(0, path.size() - kImageStampLength) : std::string();
}

std::string QpImageName(const std::string& path) {
    // The added "QP" falls within the ten characters ParseImageStamp examines, so a marked copy is
    // not taken for an HROFFT image.
    return (path.size() > 4 ? path.substr(0, path.size() - 4) : std::string()) + "QP.png";
}
