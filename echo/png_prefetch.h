// Decodes the images of a catch-up walk ahead of the window thread, which
// handles them one by one in walk order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

// A few worker threads decode the next images of the list while the window
// thread handles the current one; only a small window of images ahead of the
// last one taken is decoded, and no more than a fixed number of bytes is held
// ahead (an image larger than that is decoded by the walk itself in its
// turn), so memory stays bounded. The results are those
// of LoadPNG on the taking thread; a file that fails to decode raises its
// error when its turn comes.
class PngPrefetcher {
public:
    // paths: the images the walk will take, in its order.
    explicit PngPrefetcher(std::vector<std::string> paths);
    // Waits for the images being decoded (at most one per worker) and drops
    // every result not taken.
    ~PngPrefetcher();
    PngPrefetcher(const PngPrefetcher&) = delete;
    PngPrefetcher& operator=(const PngPrefetcher&) = delete;

    // The decoded image of path; decodes it here when it was not queued.
    // Throws the reader's error for a file that does not decode. Images of the
    // list before path that were not taken are given up.
    TBitmap Take(const std::string& path);

    // How many images are decoded ahead of the walk at most.
    size_t Window() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
