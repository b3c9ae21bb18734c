// The HROFFT images of one prefix on disk: one listing of their folder, found
// by name without case, and the walk over the slots of a month's days that
// the catch-up and the mark count share.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics.h"

class PngPrefetcher;

// The images named prefix + YYMMDDHHMI + a four-character extension, in any
// case (HROFFT writes ".png", other tools ".PNG"). A name is found exactly
// when it is on disk so; else by the listing, where of names that differ only
// in case the first listed stands. The platform's listing leaves out names
// the code page cannot hold (they could only be opened changed).
class ImageFolder {
public:
    ImageFolder() = default;
    // Nothing is listed yet.
    explicit ImageFolder(const std::string& prefix);

    // The name on disk of path (an image of this prefix), or "" when there
    // is none: path itself when it exists, else the listing's, made at the
    // first name that is not on disk as written.
    std::string Find(const std::string& path);

    // Lists the folder (again).
    void List();
    // The paths of the names listed, in listing order: the prefix in any case
    // and as many characters as a stamp has (not checked).
    const std::vector<std::string>& Listed() const { return paths_; }

private:
    std::string folder_, name_prefix_;  // name_prefix_ in lower case
    bool listed_ = false;
    std::vector<std::string> paths_;
    std::unordered_map<std::string, size_t> by_name_;  // lower-case name -> index in paths_
};

// The slots of days first_day..last_day of a month in walk order (day, hour,
// minute 00, 10, ..., 50), each with its candidate name prefix + YYMMDDHHMI +
// ".png" and the name on disk, all looked up at once through one ImageFolder.
class MonthImages {
public:
    struct Slot {
        int day, hour, minute;
        std::string name;     // the candidate
        std::string on_disk;  // "" when it is not there
    };

    MonthImages(const std::string& prefix, int year, int month, int first_day, int last_day);
    ~MonthImages();
    MonthImages(const MonthImages&) = delete;
    MonthImages& operator=(const MonthImages&) = delete;

    const std::vector<Slot>& Slots() const { return slots_; }
    // The slots of one day of the range.
    std::span<const Slot> Day(int day) const;

    // Starts decoding the images on disk ahead of the walk, in walk order.
    void DecodeAhead();
    // The decoded image of a slot on disk, taken in walk order; raises the
    // reader's error for a file that does not decode.
    TBitmap Take(const Slot& s);

private:
    int first_day_;
    std::vector<Slot> slots_;
    std::unique_ptr<PngPrefetcher> ahead_;
};
