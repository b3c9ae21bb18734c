// Windows-version name, running-process test and character count.
#pragma once

#include <cstdint>
#include <string>

std::string WindowsVersionName();
bool IsProcessRunning(const std::string& name);
uint8_t charcount(const std::string& text, char c);
