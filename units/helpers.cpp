/*
 * Three free functions that share no state: two query the platform layer on every call, the third
 * scans a string.
 */
#include "units/helpers.h"

#include "platform/shell.h"
#include "platform/sysutils.h"

std::string WindowsVersionName() {
    const WinVersion v = GetWinVersion();
    struct Row {
        int major, minor;
        const char* name;
    };
    // Major and minor must both match exactly, so 5.1 gives "Windows XP" while 6.2 matches no row
    // and gets the Unknown text.
    static const Row rows[] = {
        {4, 0, "Windows 95"},   {4, 10, "Windows 98"},   {4, 90, "Windows ME"}, {5, 0, "Windows 2000"},
        {5, 1, "Windows XP"},   {6, 0, "Windows Vista"}, {6, 1, "Windows 7"},
    };
    for (const Row& r : rows)
        if (r.major == v.major && r.minor == v.minor) return r.name;
    return "Unknown (Windows " + std::to_string(v.major) + "." + std::to_string(v.minor) + ")";
}

bool IsProcessRunning(const std::string& name) {
    bool found = false;
    for (const ProcessEntry& p : ProcessSnapshot()) {
        // A Windows program under wine shows its own name only in its first
        // argument; a native one in its executable.
        for (const std::string& what : {ExtractFileName(p.exe), ExtractFileName(p.arg0), p.exe, p.arg0, p.cmdline})
            if (SameText(what, name)) found = true;
    }
    return found;
}

uint8_t charcount(const std::string& text, char c) {
    // Stopping at 255 keeps the count within uint8_t; without the break, 256 matches would become
    // 0 in the cast.
    size_t n = 0;
    for (char ch : text)
        if (ch == c && ++n == 255) break;
    return static_cast<uint8_t>(n);
}
