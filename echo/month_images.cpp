/*
 * Matches image names against a folder listing without regard to case, and lays out the slots of a
 * range of days with the path found for each. The walk looks every slot up in its constructor, so
 * an image that appears later is not seen by it. Decoding goes through the prefetcher once
 * DecodeAhead has run, and is done on the spot otherwise.
 */
#include "echo/month_images.h"

#include "app/names.h"
#include "echo/png_prefetch.h"
#include "platform/sysutils.h"

namespace {

constexpr int kSlotsADay = 24 * 6;

}  // namespace

ImageFolder::ImageFolder(const std::string& prefix)
    : folder_(ExtractFilePath(prefix)), name_prefix_(LowerCase(ExtractFileName(prefix))) {}

std::string ImageFolder::Find(const std::string& path) {
    if (FileExists(path)) return path;
    if (!listed_) List();
    auto it = by_name_.find(LowerCase(ExtractFileName(path)));
    return it == by_name_.end() ? std::string() : paths_[it->second];
}

void ImageFolder::List() {
    listed_ = true;
    paths_.clear();
    by_name_.clear();
    const size_t length = name_prefix_.size() + kImageStampLength;
    for (const std::string& name : FileNamesIn(folder_)) {
        if (name.size() != length) continue;
        std::string key = LowerCase(name);
        if (key.compare(0, name_prefix_.size(), name_prefix_) != 0) continue;
        // The size before push_back is the index this path is about to get. emplace leaves an
        // existing key alone, so a second name differing only in case stays in paths_ but is not
        // reached through the map.
        by_name_.emplace(std::move(key), paths_.size());
        paths_.push_back(folder_ + name);
    }
}

MonthImages::MonthImages(const std::string& prefix, int year, int month, int first_day, int last_day)
    : first_day_(first_day) {
    ImageFolder folder(prefix);
    for (int day = first_day; day <= last_day; ++day)
        for (int hour = 0; hour < 24; ++hour)
            for (int minute = 0; minute <= 50; minute += 10) {
                Slot s{day, hour, minute, HrofftImageName(prefix, {year, month, day, hour, minute}, ".png"), {}};
                s.on_disk = folder.Find(s.name);
                slots_.push_back(std::move(s));
            }
}

MonthImages::~MonthImages() = default;

std::span<const MonthImages::Slot> MonthImages::Day(int day) const {
    // With first_day_ 1, day 3 starts at index 2 * 144 = 288. The day must lie in the
    // constructor's range, as subspan does not check it.
    return std::span<const Slot>(slots_).subspan(size_t(day - first_day_) * kSlotsADay, kSlotsADay);
}

void MonthImages::DecodeAhead() {
    std::vector<std::string> paths;
    for (const Slot& s : slots_)
        if (!s.on_disk.empty()) paths.push_back(s.on_disk);
    ahead_ = std::make_unique<PngPrefetcher>(std::move(paths));
}

TBitmap MonthImages::Take(const Slot& s) { return ahead_ ? ahead_->Take(s.on_disk) : LoadPNG(s.on_disk); }
