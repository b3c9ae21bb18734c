// Large outside inputs made quickly in a test's folder, and what reading
// them costs this process.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

// The peak resident size since the last ResetPeak, in bytes (-1: unknown).
inline long long PeakBytes() {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// Starts a new peak at the current resident size; false where that is refused.
inline bool ResetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    return bool(f.flush());
}

// The bytes this process has read from files so far (-1: unknown).
inline long long BytesRead() {
    std::ifstream f("/proc/self/io");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

// head, then hole zero bytes that take no disk space, then tail.
inline bool WriteWithHole(const std::string& path, const std::string& head, off_t hole, const std::string& tail) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const off_t at = off_t(head.size()) + hole;
    bool ok = write(fd, head.data(), head.size()) == ssize_t(head.size()) &&
              pwrite(fd, tail.data(), tail.size(), at) == ssize_t(tail.size()) &&
              ftruncate(fd, at + off_t(tail.size())) == 0;
    return close(fd) == 0 && ok;
}

// head, then n newlines, written in large blocks.
inline bool WriteNewlines(const std::string& path, const std::string& head, size_t n) {
    std::ofstream f(path, std::ios::binary);
    f << head;
    const std::string block(size_t(1) << 22, '\n');
    for (; n > 0 && f; n -= std::min(n, block.size())) f.write(block.data(), std::streamsize(std::min(n, block.size())));
    return bool(f.flush());
}
