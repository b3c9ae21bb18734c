// The day count file: one observer and one UT day, 144 ten-minute slot lines
// after a header. The line merge is a pure function; the file steps around it
// read the old lines and replace the file whole, after each image or, for a
// walk over many images, once per day.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "app/state.h"

extern const char* const kDayFileHeader;
constexpr int kDaySlots = 144;
// How many old lines after the header are kept.
constexpr size_t kDayLineBuffer = 1001;


// "hh:mm" and the line of a slot (hour 0..23, minute 0..50) with no image.
std::string SlotTime(int hour, int minute);
std::string UnknownSlotLine(int hour, int minute);

// The six values written for the image's slot: counts at 10, 20, 30 dB, then
// lengths at 10, 20, 30 dB.
using SlotValues = std::array<int32_t, 6>;
SlotValues SlotValuesAt(const StationState& s, int hour, int slot);

// The new file's 145 lines: the header, then per slot k the image's values when
// it is the image's slot, else old_lines[k] when longer than 5 characters, else
// the "?" line. Old lines go by position, not by their time field.
std::vector<std::string> MergeDayLines(const std::vector<std::string>& old_lines, int slot_hour,
                                       int slot_minute, const SlotValues& values);

// The slot work of an image cleared: the six slot tables and the day lines
// (kDayLineBuffer empty ones).
void ClearSlotWork(StationState& s);

// Reads the lines after the header of an existing day file into day_lines
// from entry 0 (at most kDayLineBuffer; the entries past the file's end are
// left as they were).
void ReadDayLines(const std::string& path, std::vector<std::string>& day_lines);

// Rewrites the day file for one image: old lines read (when the file exists),
// merged, and the file replaced whole, so a failure leaves the old one intact.
void RewriteDayFile(const std::string& path, std::vector<std::string>& day_lines, int slot_hour,
                    int slot_minute, const SlotValues& values);

// The day files of a walk over many images (the catch-up, the mark count):
// each is read when the walk enters its day and written once, when the walk
// leaves it, with the lines a rewrite after every image would have left. A
// write that waits for the disk after every image would cost more than the
// count itself.
class DayFileBatch {
public:
    DayFileBatch() = default;
    DayFileBatch(const DayFileBatch&) = delete;
    DayFileBatch& operator=(const DayFileBatch&) = delete;
    // A walk stopped by an error still keeps what it counted; an error of
    // this last write is lost behind the one that stopped the walk.
    ~DayFileBatch();

    // One image's values into path's day file (read now when it is not the
    // pending one, which is written first). Raises the file error of either.
    void Add(const std::string& path, int slot_hour, int slot_minute, const SlotValues& values);
    // Writes the pending day file, if any; raises its file error.
    void Flush();

private:
    void load(const std::string& path);
    void merge(int slot_hour, int slot_minute, const SlotValues& values);

    std::string path_;
    std::vector<std::string> lines_;  // the slot lines as the file will hold them
    std::vector<std::tuple<int, int, SlotValues>> slots_;
    struct stat seen_ {};             // the file as read, to notice another writer
    bool existed_ = false;
};
