// HROFFT image names: a prefix, then year, month, day, hour and minute in two
// digits each, then a four-character extension ("ab2612150910.png").
#pragma once

#include <string>

// The name parts of a picked image: a path whose last fourteen characters are
// ten digits of a real slot (month 01..12, day 01..31, hour 00..23, minute 00,
// 10, ..., 50) and the extension ".png" in any case.
bool IsHrofftImageName(const std::string& path);

// The folder and name prefix of a picked image: the path less its ten time
// digits and extension.
std::string HrofftImagePrefix(const std::string& path);

