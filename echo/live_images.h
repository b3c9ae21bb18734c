// The HROFFT images that the live step is to count: which slots are counted,
// which images are on disk (one kept folder listing), which could not be read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "echo/month_images.h"
#include "app/names.h"
#include "platform/sysutils.h"

// A 10-minute slot as minutes since 1899-12-30 00:00 UT.
using SlotKey = int64_t;
SlotKey SlotOf(int year, int month, int day, int hour, int minute);
// The slot of an image name's last fourteen characters (YYMMDDHHMI and the
// extension), if they name a real slot.
std::optional<SlotKey> SlotOfImageName(const std::string& name);
// The stamp of a slot.
ImageStamp SlotStamp(SlotKey k);

class LiveImages {
public:
    // The images named image_prefix + YYMMDDHHMI + ".png" (any case) of the
    // slots from `from` on are this run's; nothing of them is counted yet.
    void Reset(const std::string& image_prefix, SlotKey from);
    const std::string& Prefix() const { return prefix_; }

    bool IsCounted(SlotKey k) const { return counted_.count(k) != 0; }
    void Counted(SlotKey k);
    // Every image of the slots [first, last] on disk now counts as counted.
    void CountedOnDisk(SlotKey first, SlotKey last);

    // The image of slot k on disk: the exact name first, then the kept listing.
    std::string Find(SlotKey k, const std::string& exact);
    // The oldest slot up to `due` whose image is on disk and not counted, and
    // was not found unreadable unless it changed since. The path is the name on disk.
    std::optional<std::pair<SlotKey, std::string>> NextLate(SlotKey due);

    // An image that did not decode: not tried again until it changes.
    // True the first time for that image (its error is to be shown).
    bool Unreadable(SlotKey k, const std::string& path);
    bool UnreadableUnchanged(SlotKey k, const std::string& path) const;

    // Forgets the slots before `from` (the window never reaches back further).
    void Forget(SlotKey from);

    // How many times the folder was listed (for the benchmark and tests).
    long long Listings() const { return listings_; }

private:
    void refresh();
    std::string prefix_, folder_;
    ImageFolder images_;  // the kept listing
    SlotKey from_ = 0;
    std::set<SlotKey> counted_;
    // slot -> name on disk, from the last listing
    std::map<SlotKey, std::string> on_disk_;
    // slots on disk, from `from_` on, not counted
    std::set<SlotKey> pending_;
    struct Bad {
        std::string path;
        FileStamp stamp;
    };
    std::map<SlotKey, Bad> unreadable_;
    std::set<std::string> named_;  // unreadable images whose error was shown
    FileStamp listed_{};
    int64_t listed_at_ = 0;
    bool listed_ok_ = false;
    long long listings_ = 0;
};
