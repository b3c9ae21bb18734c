/*
 * Splits a file into lines out of one block buffer that is refilled in place. ReadLn and Eof both
 * go through ready, which refills the used-up buffer and drops the LF of a CR LF pair, so Eof may
 * itself read from the file. After Close both raise an error.
 */
#include "platform/linereader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sysutils.h"
#include "platform/textfile.h"

namespace {
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kStale = size_t(-1);
}  // namespace

BoundedTextReader::BoundedTextReader(const std::string& path, size_t keep) : path_(path), keep_(keep) {
    fd_ = OpenForReading(path);
    buf_.resize(kBlock);
}

BoundedTextReader::~BoundedTextReader() { Close(); }

void BoundedTextReader::Close() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
}

bool BoundedTextReader::fill() {
    ssize_t n;
    do n = read(fd_, buf_.data(), buf_.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) RaiseInOutError(errno, path_);
    pos_ = 0;
    end_ = size_t(n);
    lf_ = cr_ = kStale;
    return n > 0;
}

// A byte to read at pos_, unless the file is at its end.
bool BoundedTextReader::ready() {
    // A CR may end one block and its LF start the next, so the flag outlives the refill; dropping
    // that LF can use up the block, hence the loop.
    for (;;) {
        if (pos_ == end_ && !fill()) return false;
        if (!skip_lf_) return true;
        skip_lf_ = false;
        if (buf_[pos_] == '\n') ++pos_;
    }
}

size_t BoundedTextReader::find(char c, size_t& cached) {
    // kStale is the largest size_t, so comparing with pos_ alone would miss it.
    if (cached == kStale || cached < pos_) {
        const void* p = std::memchr(buf_.data() + pos_, c, end_ - pos_);
        cached = p ? size_t(static_cast<const char*>(p) - buf_.data()) : end_;
    }
    return cached;
}

std::string BoundedTextReader::ReadLn() {
    if (fd_ < 0) throw InOutErrorOf(ioFileNotOpen);
    std::string line;
    while (ready()) {
        const size_t stop = std::min(find('\n', lf_), find('\r', cr_));
        if (line.size() < keep_) line.append(buf_.data() + pos_, std::min(stop - pos_, keep_ - line.size()));
        // No line end in this block: the line goes on in the next one, if any.
        if (stop == end_) {
            pos_ = end_;
            continue;
        }
        skip_lf_ = buf_[stop] == '\r';
        pos_ = stop + 1;
        return line;
    }
    return line;
}

bool BoundedTextReader::Eof() {
    if (fd_ < 0) throw InOutErrorOf(ioFileNotOpen);
    return !ready();
}
