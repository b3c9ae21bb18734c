// The texts tests compare files with: the lines of a CRLF text and a day file
// of given slot lines.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "echo/day_file.h"

// The lines of a text ended by CRLF (a last CRLF opens no empty line).
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find("\r\n", p);
        if (e == std::string::npos) e = text.size();
        out.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    return out;
}

// A day file: header and 144 slot lines, "?" but for the given slots
// (slot index -> the whole line).
inline std::string DayWith(std::initializer_list<std::pair<int, std::string>> lines) {
    std::string s = std::string(kDayFileHeader) + "\r\n";
    for (int k = 0; k < 144; ++k) {
        std::string line = UnknownSlotLine(k / 6, 10 * (k % 6));
        for (const auto& [slot, text] : lines)
            if (slot == k) line = text;
        s += line + "\r\n";
    }
    return s;
}
