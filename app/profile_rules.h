// Pure rules of the station profile.
#pragma once

#include <string>
#include <vector>

// The e-mail key byte. At 0x80 or above, no ASCII address scrambles into a CR,
// LF or NUL byte, so the scrambled text always stays one line of the file. Of
// the other bytes, only those that become NUL, CR and LF would break it: with
// this key they are 0x9D and 0x90, which the code page leaves undefined, and
// the em dash 0x97; the e-mail edit drops them.
constexpr unsigned char kEmailKey = 0x9D;

// Scrambles or unscrambles (the same operation): every byte XOR the key.
std::string ScrambleEmail(const std::string& text);

// The address without the bytes that would scramble into NUL, CR or LF: such
// a byte (the em dash) would split the scrambled line of OBSERVER.INI.
std::string ScrambleSafeEmail(const std::string& text);

// The file-name form of the observer name: trimmed, and every "/", "\" and
// control character turned into "_", so a monthly file name built from it
// never leaves its folder.
std::string ObserverFileName(const std::string& name_edit);

// The design text of the country box; a profile still showing it has no country.
inline const char* const kCountryPrompt = "-- Select your Country --";

// The names of the country box, in their list order.
const std::vector<std::string>& CountryNames();

// What the completeness check looks at, as the page shows it.
struct ProfileView {
    std::string city;            // observer_city
    std::string latitude_sign;   // "+", "-" or unset
    std::string longitude_sign;
    std::string first_name;      // text of fname_edit
    std::string country;         // text of countryselect
    std::string frequency;       // text of frequencyedit
    std::string receiver;        // text of receiveredit
    std::string email;           // observer_email, in clear
};

// A usable address has its first "@" at the third character or later.
bool EmailHasAt(const std::string& email);

// The gate's rule: true when the profile is complete enough to unlock the
// program.
bool ProfileComplete(const ProfileView& p);

// The live bulletin entry also needs a file name of at least three characters.
bool LiveVeskAllowed(const std::string& observer_name, const std::string& email);

// A degree, minute or second field as the page shows it: the value of its
// leading digits (0 without any) with leading zeros up to width digits; longer
// values keep their digits.
std::string NormaliseCoordinate(const std::string& text, int width);
