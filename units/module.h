// Text routines for remote, slash-separated paths (the FTP client's helpers).
#pragma once

#include <cstdint>
#include <string>

// The last n characters of s, or all of s when it is shorter.
std::string TailStr(const std::string& s, uint16_t n);
// s trimmed of blanks and control characters at both ends, with a "/" added
// when the untrimmed s does not end in "/".
std::string AddSlash(const std::string& s);
// s up to and including its last "/"; empty when it holds none.
std::string ParentPath(const std::string& s);
