/*
 * Works from the end of a path, where an image's ten time digits and extension take fourteen
 * characters, to test them or cut them off.
 */
#include "echo/hrofft_names.h"

#include "platform/sysutils.h"

namespace {
bool digits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}
}  // namespace

bool IsHrofftImageName(const std::string& path) {
    const std::string name = ExtractFileName(path);
    if (name.size() < 14) return false;
    const std::string stamp = name.substr(name.size() - 14, 10);
    if (LowerCase(name.substr(name.size() - 4)) != ".png" || !digits(stamp)) return false;
    // digits() has passed, so stoi cannot throw here; "2612150910" gives month 12, day 15, hour 9
    // and minute 10.
    const int month = std::stoi(stamp.substr(2, 2)), day = std::stoi(stamp.substr(4, 2));
    const int hour = std::stoi(stamp.substr(6, 2)), minute = std::stoi(stamp.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 50 && minute % 10 == 0;
}

std::string HrofftImagePrefix(const std::string& path) {
    return path.size() >= 14 ? path.substr(0, path.size() - 14) : std::string();
}

