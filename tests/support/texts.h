// The texts tests compare files with.
#pragma once

#include <string>
#include <vector>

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
