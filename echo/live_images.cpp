/*
 * Tracks which image slots are on disk, counted, still pending or unreadable, so that the live
 * step takes each image once and can pick up late ones. Reset sets the folder and the earliest
 * slot; refresh then rebuilds the disk and pending sets from a listing, while the counted and
 * unreadable records outlive it. Find and NextLate offer images, and the caller reports back
 * through Counted or Unreadable.
 */
#include "echo/live_images.h"

#include <cmath>
#include <vector>


namespace {

// A listing made within this time after the folder's last change may have
// missed a change of the same time stamp: the next look lists again.
constexpr int64_t kRacyNs = 2'000'000'000;

}  // namespace

// A slot is a count of minutes, so keys sort by time and neighbouring images differ by 10; 09:10
// adds 550 to its day's start. An impossible date makes EncodeDate throw.
SlotKey SlotOf(int year, int month, int day, int hour, int minute) {
    return SlotKey(std::llround(EncodeDate(year, month, day))) * 1440 + hour * 60 + minute;
}

std::optional<SlotKey> SlotOfImageName(const std::string& name) {
    const std::optional<ImageStamp> t = ParseImageStamp(name);
    if (!t) return std::nullopt;
    try {
        return SlotOf(t->year, t->month, t->day, t->hour, t->minute);
    } catch (const EConvertError&) {
        return std::nullopt;  // no such day
    }
}

ImageStamp SlotStamp(SlotKey k) {
    uint16_t y = 0, m = 0, d = 0;
    DecodeDate(TDateTime(k / 1440), y, m, d);
    const int minutes = int(k % 1440);
    return {y, m, d, minutes / 60, minutes % 60};
}

void LiveImages::Reset(const std::string& image_prefix, SlotKey from) {
    *this = LiveImages();
    prefix_ = image_prefix;
    folder_ = ExtractFilePath(image_prefix);
    images_ = ImageFolder(image_prefix);
    from_ = from;
}

void LiveImages::refresh() {
    const FileStamp now = StampOf(folder_.empty() ? "." : folder_);
    // A folder changed at 10.0 s and listed at 11.0 s is listed again; listed at 12.5 s, the
    // listing is kept until the stamp changes.
    if (listed_ok_ && now == listed_ && listed_at_ - listed_.mtime_ns > kRacyNs) return;
    listed_ = now;
    listed_at_ = FileSystemNowNs();
    listed_ok_ = true;
    ++listings_;
    images_.List();
    on_disk_.clear();
    pending_.clear();
    for (const std::string& path : images_.Listed()) {
        const std::optional<SlotKey> k = SlotOfImageName(path);
        if (!k || *k < from_) continue;
        // emplace keeps the first path listed when two files name the same slot.
        on_disk_.emplace(*k, path);
        if (!counted_.count(*k)) pending_.insert(*k);
    }
}

void LiveImages::Counted(SlotKey k) {
    counted_.insert(k);
    pending_.erase(k);
    // Dropping the path from named_ as well lets a later failure of the same file be reported
    // again.
    if (auto it = unreadable_.find(k); it != unreadable_.end()) {
        named_.erase(it->second.path);
        unreadable_.erase(it);
    }
}

void LiveImages::CountedOnDisk(SlotKey first, SlotKey last) {
    refresh();
    std::vector<SlotKey> keys;
    // Both ends are included; unreadable slots stay pending so that they can be retried.
    for (auto it = on_disk_.lower_bound(first); it != on_disk_.end() && it->first <= last; ++it)
        if (!unreadable_.count(it->first)) keys.push_back(it->first);
    for (SlotKey k : keys) Counted(k);
}

std::string LiveImages::Find(SlotKey k, const std::string& exact) {
    if (FileExists(exact)) return exact;
    refresh();
    auto it = on_disk_.find(k);
    return it == on_disk_.end() ? std::string() : it->second;
}

std::optional<std::pair<SlotKey, std::string>> LiveImages::NextLate(SlotKey due) {
    refresh();
    for (SlotKey k : pending_) {
        // pending_ is in time order, so the first key past due ends the search. With due at now -
        // 11, the 09:10 image qualifies from 09:21.
        if (k > due) break;
        const std::string& path = on_disk_[k];
        if (!UnreadableUnchanged(k, path)) return std::make_pair(k, path);
    }
    return std::nullopt;
}

bool LiveImages::Unreadable(SlotKey k, const std::string& path) {
    unreadable_[k] = Bad{path, StampOf(path)};
    // True only the first time a path is named, which lets the caller show its error once.
    return named_.insert(path).second;
}

bool LiveImages::UnreadableUnchanged(SlotKey k, const std::string& path) const {
    auto it = unreadable_.find(k);
    return it != unreadable_.end() && it->second.path == path && StampOf(path) == it->second.stamp;
}

void LiveImages::Forget(SlotKey from) {
    if (from <= from_) return;
    // Moves with the erasures below: otherwise the next refresh would list forgotten counted
    // images as pending again.
    from_ = from;
    counted_.erase(counted_.begin(), counted_.lower_bound(from));
    pending_.erase(pending_.begin(), pending_.lower_bound(from));
    for (auto it = unreadable_.begin(); it != unreadable_.end() && it->first < from;) {
        named_.erase(it->second.path);
        it = unreadable_.erase(it);
    }
}
