#include "echo/day_file.h"

#include "platform/sysutils.h"
#include "platform/textfile.h"

const char* const kDayFileHeader = "H UT\t10dB c\t20dB c\t30dB c\t10dB L\t20dB L\t30dB L";

std::string MonthAbbreviation(int month) {
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    if (month < 1 || month > 12) throw Exception("Invalid month: " + IntToStr(month));
    return names[month - 1];
}

std::string DayFilePath(const std::string& app_directory, const std::string& observer_name,
                        const std::string& month_str, const std::string& day_str, const std::string& year_str) {
    return app_directory + "/data/" + observer_name + "_" + MonthAbbreviation(StrToInt(Trim(month_str))) +
           day_str + year_str + ".dat";
}

namespace {
std::string two(int v) {
    std::string s = IntToStr(v);
    return s.size() < 2 ? "0" + s : s;
}
}  // namespace

std::string SlotTime(int hour, int minute) { return two(hour) + ":" + two(minute); }

std::string UnknownSlotLine(int hour, int minute) { return SlotTime(hour, minute) + "\t?\t?\t?\t?\t?\t?"; }

SlotValues SlotValuesAt(const StationState& s, int hour, int slot) {
    auto at = [&](const SlotTable& t) { return t[size_t(hour)][size_t(slot)]; };
    return {at(s.slot_c10), at(s.slot_c20), at(s.slot_c30), at(s.slot_l10), at(s.slot_l20), at(s.slot_l30)};
}

std::vector<std::string> MergeDayLines(const std::vector<std::string>& old_lines, int slot_hour,
                                       int slot_minute, const SlotValues& values) {
    std::vector<std::string> out;
    out.reserve(kDaySlots + 1);
    out.emplace_back(kDayFileHeader);
    size_t k = 0;
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m <= 50; m += 10, ++k) {
            if (h == slot_hour && m == slot_minute) {
                std::string line = SlotTime(h, m);
                for (int32_t v : values) line += "\t" + IntToStr(v);
                out.push_back(std::move(line));
            } else if (k < old_lines.size() && old_lines[k].size() > 5) {
                out.push_back(old_lines[k]);
            } else {
                out.push_back(UnknownSlotLine(h, m));
            }
        }
    }
    return out;
}

void ReadDayLines(const std::string& path, std::vector<std::string>& day_lines) {
    if (day_lines.size() < kDayLineBuffer) day_lines.resize(kDayLineBuffer);
    TextReader f(path);
    f.ReadLn();  // the header
    // Lines past the buffer would be dropped anyway; stop reading there.
    for (size_t i = 0; i < kDayLineBuffer && !f.Eof(); ++i) day_lines[i] = f.ReadLn();
    f.Close();
}

void RewriteDayFile(const std::string& path, std::vector<std::string>& day_lines, int slot_hour,
                    int slot_minute, const SlotValues& values) {
    if (FileExists(path)) ReadDayLines(path, day_lines);
    const std::vector<std::string> lines = MergeDayLines(day_lines, slot_hour, slot_minute, values);
    TextWriter f(path);
    for (const std::string& l : lines) f.WriteLn(l);
    f.Close();
}

void ClearSlotWork(StationState& s) {
    s.day_lines.assign(kDayLineBuffer, std::string());
    for (SlotTable* t : {&s.slot_c10, &s.slot_c20, &s.slot_c30, &s.slot_l10, &s.slot_l20, &s.slot_l30}) *t = SlotTable{};
}
