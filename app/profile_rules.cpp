/*
 * Cleans, encodes and judges the text fields of the station profile. The functions work only on
 * their arguments and constants, so they can be called in any order, with one exception: an
 * address should pass ScrambleSafeEmail before ScrambleEmail encodes it. ProfileComplete decides
 * whether the program may be unlocked and LiveVeskAllowed whether the live entry may stay enabled;
 * both rely on EmailHasAt, so a change there moves both gates.
 */
#include "app/profile_rules.h"

#include "platform/sysutils.h"

// XORs each byte with one fixed key byte. The length stays the same, and a second pass restores
// the original, so this function also decodes.
std::string ScrambleEmail(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = char(static_cast<unsigned char>(c) ^ kEmailKey);
    return out;
}

// Drops each character whose scrambled byte would be a NUL or a line break, which would cut the
// coded address short where it is kept as a line of text. The decision depends on one character
// alone, so a second pass removes nothing more.
std::string ScrambleSafeEmail(const std::string& text) {
    std::string out;
    for (char c : text) {
        const unsigned char scrambled = static_cast<unsigned char>(c) ^ kEmailKey;
        if (scrambled != '\0' && scrambled != '\r' && scrambled != '\n') out += c;
    }
    return out;
}

std::string ObserverFileName(const std::string& name_edit) {
    std::string n = Trim(name_edit);
    for (char& c : n) {
        // Plain char may be signed, and then a byte from 128 up would be negative, pass the "below
        // 32" test and turn accented letters into "_". Replacement is one for one: "a/b" becomes
        // "a_b".
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 32 || u == 127) c = '_';
    }
    return n;
}

const std::vector<std::string>& CountryNames() {
    // The names that came into the list later carry no trailing blank; the
    // stored country keeps whatever the list gives, so the blanks stay.
    static const std::vector<std::string> names = {
        "Aden ", "Albania ", "Algeria ", "Andorra ", "Angola ", "Argentina ", "Armenia", "Australia ",
        "Austria ", "Azerbaijan", "Bahamas ", "Bahrain ", "Bangladesh ", "Barbados ", "Belarus", "Belgium ",
        "Belize ", "Benin ", "Bhutan ", "Bolivia ", "Bosnia and Herzegovina", "Botswana ", "Brazil ", "Brunei ",
        "Bulgaria ", "Burkina Faso ", "Burundi ", "Cambodia ", "Cameroon ", "Canada ", "Cape Verde ",
        "Central African Republic ", "Chad ", "Chile ", "China ", "Colombia ", "Comoros ", "Congo ",
        "Costa Rica ", "Croatia", "Cuba ", "Cyprus ", "Czech Republic ", "Denmark ", "Djibouti ", "Dominica ",
        "Dominican Republic ", "Ecuador ", "Egypt ", "El Salvador ", "England ", "Eritrea", "Estonia ",
        "Ethiopia ", "Fiji ", "Finland ", "France ", "French Guiana ", "Gabon ", "Gambia ", "Georgia ",
        "Germany ", "Ghana ", "Greece ", "Greenland ", "Guadeloupe ", "Guatemala ", "Guinea ", "Guyana ",
        "Haiti ", "Honduras ", "Hungary ", "Iceland ", "India ", "Indonesia ", "Iran ", "Iraq ", "Ireland ",
        "Israel ", "Italy ", "Ivory Coast ", "Jamaica ", "Japan ", "Jordan ", "Kazakhstan", "Kenya ", "Korea ",
        "Kuwait ", "Kyrgyzstan", "Laos ", "Latvia ", "Lebanon ", "Lesotho ", "Liberia ", "Libya ",
        "Liechtenstein ", "Lithuania ", "Luxembourg ", "Macedonia", "Madagascar ", "Malawi ", "Malaysia ",
        "Mali ", "Malta ", "Martinique ", "Mauritania ", "Mauritius ", "Mexico ", "Moldova", "Monaco ",
        "Mongolia ", "Montenegro", "Morocco ", "Mozambique ", "Namibia ", "Nepal ", "Netherlands ",
        "New Caledonia ", "New Zealand ", "Nicaragua ", "Niger ", "Nigeria ", "Norway ", "Oman ", "Pakistan ",
        "Panama ", "Paraguay ", "Peru ", "Philippines ", "Poland ", "Portugal ", "Puerto Rico ", "Qatar ",
        "Reunion ", "Romania ", "Russia ", "Rwanda ", "San Marino ", "Saudi Arabia ", "Scotland ", "Senegal ",
        "Serbia", "Sierra Leone ", "Singapore ", "Slovakia", "Slovenia", "Somalia ", "South Africa ", "Spain ",
        "Sri Lanka ", "Sudan ", "Suriname ", "Sweden ", "Switzerland ", "Syria ", "Taiwan ", "Tajikistan",
        "Tanzania ", "Thailand ", "Togo ", "Tunisia ", "Turkey ", "Uganda ", "Ukraine ",
        "United Arab Emirates ", "United Kingdom ", "Wales ", "USA ", "Uruguay ", "Uzbekistan ", "Venezuela ",
        "Vietnam ", "Yemen ", "Zambia ", "Zimbabwe",
    };
    // The list is built at the first call and lives until the program ends, so the returned
    // reference stays valid.
    return names;
}

bool EmailHasAt(const std::string& email) {
    // The first "@" needs two characters before it: "ab@x" has it at index 2 and passes, "a@x"
    // does not. The npos test is needed because npos is a huge number and would satisfy "at >= 2".
    std::string::size_type at = email.find('@');
    return at != std::string::npos && at >= 2;
}

bool ProfileComplete(const ProfileView& p) {
    auto signSet = [](const std::string& s) { return s == "-" || s == "+"; };
    // The placeholder needs its own test, since "City" has four characters and would pass the
    // length rule.
    if (p.city.size() < 3 || UpperCase(p.city) == "CITY") return false;
    if (!signSet(p.latitude_sign) || !signSet(p.longitude_sign)) return false;
    if (UpperCase(p.first_name) == "FIRST NAME" || p.first_name.size() < 3) return false;
    if (p.country == kCountryPrompt) return false;
    if (p.frequency.size() < 3) return false;
    if (p.receiver.size() < 3) return false;
    return EmailHasAt(p.email);
}

// Asks less than ProfileComplete: a name of three characters or more and the same address rule.
bool LiveVeskAllowed(const std::string& observer_name, const std::string& email) {
    return observer_name.size() >= 3 && EmailHasAt(email);
}

std::string NormaliseCoordinate(const std::string& text, int width) {
    // The digits themselves without leading zeros: the value, whatever its size.
    std::string::size_type n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    // Only the leading digits count. With width 2, "007x" gives "007", then "7", then "07"; an
    // empty text gives "00".
    std::string digits = text.substr(0, n);
    std::string::size_type first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "0" : digits.substr(first);
    // Width is a minimum, so "123" with width 2 stays "123". The cast keeps the comparison signed,
    // and the subtraction runs only when its result is positive.
    if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
    return digits;
}
