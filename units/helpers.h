// Small helpers of the main window's unit: the Windows version text, the
// running-process test and a character count.
#pragma once

#include <cstdint>
#include <string>

// Name of the Windows version the platform reports (GetWinVersion), for
// example "Windows XP"; "Unknown (Windows 0.0)" on Linux.
std::string WindowsVersionName();
// True when a running process matches name (letters a..z without case): the
// file-name part of its executable or of its first argument, or its whole
// executable path or command line.
bool IsProcessRunning(const std::string& name);
// Occurrences of c in the whole text, saturating at 255.
uint8_t charcount(const std::string& text, char c);
