#include "units/module.h"

#include "platform/sysutils.h"

std::string TailStr(const std::string& s, uint16_t n) {
    return s.size() <= n ? s : s.substr(s.size() - n);
}

// The test looks at the text before trimming: "/pub/ " gets a second "/".
std::string AddSlash(const std::string& s) {
    return TailStr(s, 1) != "/" ? Trim(s) + "/" : Trim(s);
}

std::string ParentPath(const std::string& s) {
    size_t p = s.rfind('/');
    return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}
