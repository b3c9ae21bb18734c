// Pure rules of the station profile.
#pragma once

#include <string>

// The e-mail key byte. At 0x80 or above, no ASCII address scrambles into a CR,
// LF or NUL byte, so the scrambled text always stays one line of the file.
constexpr unsigned char kEmailKey = 0xA7;

// Scrambles or unscrambles (the same operation): every byte XOR the key.
std::string ScrambleEmail(const std::string& text);

// The file-name form of the observer name: trimmed, and every "/", "\" and
// control character turned into "_", so a monthly file name built from it
// never leaves its folder.
std::string ObserverFileName(const std::string& name_edit);
