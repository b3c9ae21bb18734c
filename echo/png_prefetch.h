// Decodes the images of a catch-up walk ahead of the window thread, which
// handles them one by one in walk order.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics.h"

class PngPrefetcher {
public:
    // paths: the images the walk will take, in its order.
    explicit PngPrefetcher(std::vector<std::string> paths);
    ~PngPrefetcher();
    PngPrefetcher(const PngPrefetcher&) = delete;
    PngPrefetcher& operator=(const PngPrefetcher&) = delete;

    // The decoded image of path; decodes it here when it was not queued.
    // Throws the reader's error for a file that does not decode.
    TBitmap Take(const std::string& path);

private:
    std::vector<std::string> paths_;
};
