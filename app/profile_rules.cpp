#include "app/profile_rules.h"

#include "platform/sysutils.h"

std::string ScrambleEmail(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = char(static_cast<unsigned char>(c) ^ kEmailKey);
    return out;
}

std::string ObserverFileName(const std::string& name_edit) {
    std::string n = Trim(name_edit);
    for (char& c : n) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 32 || u == 127) c = '_';
    }
    return n;
}
