/*
 * Keeps a day's counts as text lines whose position alone tells their slot. RewriteDayFile reads,
 * merges and writes for a single image, while DayFileBatch holds one day in memory and writes it
 * when the path changes, on Flush or on destruction. Both paths go through ReadDayLines and
 * MergeDayLines, so they share the same line rules. The line buffer has to be emptied before a new
 * day is read, because reading overwrites only as many entries as the file has lines.
 */
#include "echo/day_file.h"

#include <iterator>

#include "app/names.h"
#include "platform/sysutils.h"
#include "platform/textfile.h"

const char* const kDayFileHeader = "H UT\t10dB c\t20dB c\t30dB c\t10dB L\t20dB L\t30dB L";

std::string SlotTime(int hour, int minute) { return TwoDigits(hour) + ":" + TwoDigits(minute); }

std::string UnknownSlotLine(int hour, int minute) { return SlotTime(hour, minute) + "\t?\t?\t?\t?\t?\t?"; }

// Indexes the tables unchecked, so the caller bounds hour and slot first. The order follows the
// columns of kDayFileHeader.
SlotValues SlotValuesAt(const StationState& s, int hour, int slot) {
    auto at = [&](const SlotTable& t) { return t[size_t(hour)][size_t(slot)]; };
    return {at(s.analysis.slot_c10), at(s.analysis.slot_c20), at(s.analysis.slot_c30),
            at(s.analysis.slot_l10), at(s.analysis.slot_l20), at(s.analysis.slot_l30)};
}

// k runs as h * 6 + m / 10, so 13:20 is old_lines[80]. A minute that is no multiple of ten matches
// no slot, and the values are then not written.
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
                // A bare "hh:mm" is exactly 5 characters, so a line with nothing after its time
                // counts as empty, like an unused buffer entry.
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
    // Dropped whatever it holds, which makes day_lines[0] the 00:00 slot.
    f.ReadLn();  // the header
    // Lines past the buffer would be dropped anyway; stop reading there.
    for (size_t i = 0; i < kDayLineBuffer && !f.Eof(); ++i) day_lines[i] = f.ReadLn();
    f.Close();
}

void RewriteDayFile(const std::string& path, std::vector<std::string>& day_lines, int slot_hour,
                    int slot_minute, const SlotValues& values) {
    // With no file yet, whatever the caller left in day_lines is merged instead. The new values go
    // to the file only, not back into day_lines.
    if (FileExists(path)) ReadDayLines(path, day_lines);
    const std::vector<std::string> lines = MergeDayLines(day_lines, slot_hour, slot_minute, values);
    TextWriter f(path);
    for (const std::string& l : lines) f.WriteLn(l);
    f.Close();
}

namespace {

// Two missing files count as the same; the stat fields are compared only when both exist, since
// otherwise they hold nothing usable.
bool sameFile(bool existed, const struct stat& a, bool exists, const struct stat& b) {
    if (existed != exists) return false;
    return !exists || (a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
                       a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec);
}

bool statFile(const std::string& path, struct stat& st) { return stat(SysPath(path).c_str(), &st) == 0; }

}  // namespace

DayFileBatch::~DayFileBatch() {
    // An exception leaving a destructor would end the program. Call Flush first to see a write
    // error.
    try {
        Flush();
    } catch (...) {
    }
}

void DayFileBatch::load(const std::string& path) {
    lines_.assign(kDayLineBuffer, std::string());
    // Taken before the read, so a write that lands between the two still shows as a change in
    // Flush.
    existed_ = statFile(path, seen_);
    if (FileExists(path)) ReadDayLines(path, lines_);
}

void DayFileBatch::merge(int slot_hour, int slot_minute, const SlotValues& values) {
    std::vector<std::string> merged = MergeDayLines(lines_, slot_hour, slot_minute, values);
    // Skips the merged header, leaving 144 entries with lines_[k] as slot k, as Flush writes them.
    lines_.assign(std::make_move_iterator(merged.begin() + 1), std::make_move_iterator(merged.end()));
}

void DayFileBatch::Add(const std::string& path, int slot_hour, int slot_minute, const SlotValues& values) {
    if (path != path_) {
        Flush();
        load(path);
        // Set only after load succeeds; if it throws, path_ stays empty and no half-loaded day is
        // written.
        path_ = path;
    }
    // Kept beside the merged lines so that Flush can replay them over a changed file.
    slots_.emplace_back(slot_hour, slot_minute, values);
    merge(slot_hour, slot_minute, values);
}

void DayFileBatch::Flush() {
    if (path_.empty()) return;
    // The pending state is given up before any file work, so after a failed write the destructor
    // does not try again.
    const std::string path = std::move(path_);
    path_.clear();
    std::vector<std::tuple<int, int, SlotValues>> slots = std::move(slots_);
    slots_.clear();
    // Written meanwhile by someone else (a handler run from a message pump):
    // its lines are kept as a rewrite after every image would have kept them.
    struct stat now {};
    const bool exists = statFile(path, now);
    if (!sameFile(existed_, seen_, exists, now)) {
        load(path);
        // Replayed in the order added, so the last values for a repeated slot win.
        for (const auto& [h, m, v] : slots) merge(h, m, v);
    }
    TextWriter f(path);
    f.WriteLn(kDayFileHeader);
    for (size_t k = 0; k < size_t(kDaySlots); ++k) f.WriteLn(lines_[k]);
    f.Close();
}

// Run before each analysed image; otherwise a day without a file would inherit the lines read for
// an earlier one.
void ClearSlotWork(StationState& s) {
    s.analysis.day_lines.assign(kDayLineBuffer, std::string());
    for (SlotTable* t : {&s.analysis.slot_c10, &s.analysis.slot_c20, &s.analysis.slot_c30, &s.analysis.slot_l10,
                         &s.analysis.slot_l20, &s.analysis.slot_l30})
        *t = SlotTable{};
}
