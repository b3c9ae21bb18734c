// The three settings files: TINTS.INI, PROCESS.INI and OBSERVER.INI. Readers go
// strictly by line position; writers rewrite the whole file.
#include "app/pagesdlg.h"
#include "app/profile_rules.h"
#include "platform/textfile.h"

namespace {

// A setting takes two lines, the key and then its value. The readers count lines and never look at
// the key text, so the order of the pair calls in a writer is the file format: moving, adding or
// dropping one means changing the matching reader and the default writer too. A value must stay on
// one line, or every later value is read from the wrong place.
void pair(TextWriter& f, const char* key, const std::string& value) {
    f.WriteLn(key);
    f.WriteLn(value);
}

// Reads a key line (ignored) and returns the value line.
std::string value(TextReader& f) {
    f.ReadLn();
    return f.ReadLn();
}

// The form for comparing keywords: case and outer blanks don't count, so the " " that the default
// file writes for an unset value becomes an empty string.
std::string compared(const std::string& line) { return Trim(UpperCase(line)); }

// Reads the number a text starts with and ignores the rest: "18h" gives 18, while "h" or an empty
// text gives 0.
int leadingDigits(const std::string& s) {
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // Capping after each digit keeps the next v * 10 + 9 far inside long long and the final
        // conversion to int exact, however many digits the line holds.
        if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    }
    return int(v);
}

// Only an absolute path to an existing folder passes. The emptiness test comes first because
// dir[0] is then read.
bool usableFolder(const std::string& dir) { return !dir.empty() && dir[0] == '/' && DirectoryExists(dir); }

}  // namespace

// ---------------------------------------------------------------- TINTS.INI

void TPagesDlg::defaulttintsini() {
    // Same pairs in the same order as writetintsini, but without the controls. The blank [FTP
    // TRANSFER] value reads back as an empty schedule, which selects no_internet. The folders and
    // os_name must already be set in S.
    TextWriter f(S.files.app_directory + "/TINTS.INI");
    pair(f, "[LANGUAGE]", "GB");
    pair(f, "[Directory]", S.files.app_directory);
    pair(f, "[Distant Directory]", S.files.distant_directory);
    pair(f, "[Distant]", " ");
    pair(f, "[INTERNET CONNEX. TYPE]", " ");
    pair(f, "[FTP TRANSFER]", " ");
    pair(f, "[Client Appli]", " ");
    pair(f, "[JPG EVERY DAY]", " ");
    pair(f, "[Os]", S.settings.os_name);
    f.Close();
}

// The connection and the schedule are taken from the radio buttons, not from S, so the controls
// must exist and hold the user's choice when this runs. The folder written into the file is also
// the folder the file is written to.
void TPagesDlg::writetintsini() {
    TextWriter f(S.files.app_directory + "/TINTS.INI");
    pair(f, "[LANGUAGE]", S.settings.language);
    pair(f, "[Directory]", S.files.app_directory);
    pair(f, "[Distant Directory]", S.files.distant_directory);
    pair(f, "[Distant]", S.files.distant_flag == 1 ? "TRUE" : " ");
    // With neither ftp_modem nor ftp_dsl checked, the connection is written as NO INTERNET.
    std::string connection = ftp_modem->Checked() ? "MODEM" : ftp_dsl->Checked() ? "DSL" : "NO INTERNET";
    pair(f, "[INTERNET CONNEX. TYPE]", connection);
    f.WriteLn("[FTP TRANSFER]");
    if (no_internet->Checked()) {
        f.WriteLn("NO INTERNET");
    } else if (ftp_10mn->Checked()) {
        f.WriteLn("10MN");
    } else if (ftp_hourly->Checked()) {
        f.WriteLn("HOURLY");
    } else if (ftp_12h->Checked()) {
        f.WriteLn("12H");
    } else if (ftp_6h->Checked()) {
        f.WriteLn("6H");
    } else {
        // DAILY is the fallback when no other button is checked, and the one schedule followed by
        // an extra line: hour 18 gives "DAILY" and then "18". The reader takes that line only in
        // its own DAILY branch; otherwise all later pairs would shift by one.
        f.WriteLn("DAILY");
        f.WriteLn(IntToStr(S.settings.daily_upload_hour));
    }
    pair(f, "[Client Appli]", S.files.client_appli);
    pair(f, "[JPG EVERY DAY]", S.settings.jpg_every_day);
    pair(f, "[Os]", S.settings.os_name);
    f.Close();
}

// Reads the values in the order writetintsini writes them, and sets the radio buttons as well as
// S. Run it before the other two readers, because it can change the folder they read from.
void TPagesDlg::readtintsini() {
    if (!FileExists(S.files.app_directory + "/TINTS.INI")) defaulttintsini();
    // The path is built before the folder below may change, so this file is still read from the
    // old folder, while later reads and writes of the settings use the new one.
    TextReader f(S.files.app_directory + "/TINTS.INI");
    S.settings.language = value(f);
    // A folder that is empty, relative or gone would send every settings file
    // elsewhere (an empty one to the root of the file system): such a value
    // leaves the start folder in place, and the next write repairs the file.
    std::string folder = value(f);
    if (usableFolder(folder)) S.files.app_directory = folder;
    folder = value(f);
    // The fallback is the program folder as just updated, so this must follow the line that sets
    // app_directory.
    S.files.distant_directory = usableFolder(folder) ? folder : S.files.app_directory;
    S.files.distant_flag = compared(value(f)) == "TRUE" ? 1 : 0;

    std::string connection = compared(value(f));
    // An unknown or blank connection leaves the buttons as they are.
    if (connection == "NO INTERNET") no_internet->SetChecked(true);
    else if (connection == "MODEM") ftp_modem->SetChecked(true);
    else if (connection == "DSL") ftp_dsl->SetChecked(true);

    std::string schedule = compared(value(f));
    // A blank schedule, as in the default file, counts as no internet. An unknown word matches no
    // branch and changes no button.
    if (schedule.empty() || schedule == "NO INTERNET") {
        no_internet->SetChecked(true);
    } else if (schedule == "10MN") {
        ftp_10mn->SetChecked(true);
    } else if (schedule == "HOURLY") {
        ftp_hourly->SetChecked(true);
    } else if (schedule == "6H") {
        ftp_6h->SetChecked(true);
    } else if (schedule == "12H") {
        ftp_12h->SetChecked(true);
    } else if (schedule == "DAILY") {
        ftp_daily->SetChecked(true);
        // The hour line exists only after DAILY. "18" gives daily_upload_hour 18 and the box text
        // "18h"; the writer saves the number, so the "h" never gets into the file.
        std::string hour = f.ReadLn();
        S.settings.daily_upload_hour = leadingDigits(compared(hour));
        ftp_hour->SetText(hour + "h");
    }

    S.files.client_appli = value(f);
    // Any other value leaves both the setting and the check box untouched.
    if (compared(value(f)) == "YES") {
        S.settings.jpg_every_day = "YES";
        jpgeveryday->SetChecked(true);
    }
    S.settings.os_name = value(f);
    f.Close();
}

// ---------------------------------------------------------------- PROCESS.INI

void TPagesDlg::defaultprocessini() {
    TextWriter f(S.files.app_directory + "/PROCESS.INI");
    pair(f, "[HROFFT Original Count]", "N");
    pair(f, "[Echo heigt]", "12");
    // The threshold is stored in tenths: 28 stands for a factor of 2.8.
    pair(f, "[Threshold]", "28");
    f.Close();
}

void TPagesDlg::writeprocessini() {
    TextWriter f(S.files.app_directory + "/PROCESS.INI");
    pair(f, "[HROFFT Original Count]", S.analysis.hrofft_original_count);
    pair(f, "[Echo heigt]", IntToStr(S.analysis.echo_height));
    // Written from the number, not from threshold_text, so blanks around the value in the file are
    // gone after the next write.
    pair(f, "[Threshold]", IntToStr(S.analysis.threshold_tenths));
    f.Close();
}

void TPagesDlg::readprocessini() {
    if (!FileExists(S.files.app_directory + "/PROCESS.INI")) defaultprocessini();
    TextReader f(S.files.app_directory + "/PROCESS.INI");
    std::string mode = value(f);
    // Compared exactly, without trimming or case folding; any other text keeps the mode already
    // set.
    if (mode == "Y") S.analysis.hrofft_original_count = "Y";
    else if (mode == "N") S.analysis.hrofft_original_count = "N";
    S.analysis.echo_height = StrToInt(Trim(value(f)));
    S.analysis.threshold_text = value(f);
    S.analysis.threshold_tenths = StrToInt(Trim(S.analysis.threshold_text));
    S.analysis.threshold_factor = double(S.analysis.threshold_tenths) / 10.0;
    // The lowest accepted value is 10 tenths, a factor of 1.0. A file value of 9 gives 0.9, so
    // factor and tenths both go back to 2.8 and 28.
    if (!(S.analysis.threshold_factor >= 1.0)) {
        S.analysis.threshold_factor = 2.8;
        S.analysis.threshold_tenths = 28;
    }
    f.Close();
}

// ---------------------------------------------------------------- OBSERVER.INI

namespace {
// Pairs 3 to 23, after the name: key, the profile field it holds and the
// value of the default file (nullptr: the field's current value).
struct ProfileField {
    const char* key;
    // A pointer to member, so one table serves the reader and both writers on whichever profile S
    // holds.
    std::string ProfileState::*field;
    const char* initial;
};
// The order of the rows is the order in the file. A row added in the middle would make existing
// files load every later value into the wrong field.
const ProfileField kAfterName[] = {
    {"[COUNTRY]", &ProfileState::observer_country, kCountryPrompt},
    {"[CITY]", &ProfileState::observer_city, "CITY"},
    {"[LONGITUDE Deg]", &ProfileState::longitude_deg, ""},
    {"[LONGITUDE MN]", &ProfileState::longitude_min, ""},
    {"[LONGITUDE Sec]", &ProfileState::longitude_sec, ""},
    {"[LONGITUDE +/-]", &ProfileState::longitude_sign, ""},
    {"[LATITUDE Deg]", &ProfileState::latitude_deg, ""},
    {"[LATITUDE MN]", &ProfileState::latitude_min, ""},
    {"[LATITUDE Sec]", &ProfileState::latitude_sec, ""},
    {"[LATITUDE +/-]", &ProfileState::latitude_sign, ""},
    {"[LONGITUDE GMAP]", &ProfileState::longitude_decimal, ""},
    {"[LATITUDE GMAP]", &ProfileState::latitude_decimal, ""},
    {"[FREQUENCY]", &ProfileState::observer_frequency, ""},
    {"[ANTENNA]", &ProfileState::observer_antenna, "ANTENNA TYPE"},
    {"[AZIMUT Deg]", &ProfileState::antenna_azimuth, ""},
    {"[ELEVATION Deg]", &ProfileState::antenna_elevation, ""},
    {"[PRE-AMPLIFIER]", &ProfileState::observer_preamplifier, "PRE-AMPLIFIER TYPE"},
    {"[RECEIVER]", &ProfileState::observer_receiver, "RECEIVER"},
    {"[OBSERVING METHOD]", &ProfileState::observing_method, "OBSERVING METHOD"},
    {"[REMARKS]", &ProfileState::observer_remarks, "Computer type ?"},
    {"[E]", &ProfileState::observer_email_coded, nullptr},
};
}  // namespace

void TPagesDlg::defaultobserverini() {
    TextWriter f(S.files.app_directory + "/OBSERVER.INI");
    pair(f, "[FIRST NAME]", "FIRST NAME");
    pair(f, "[NAME]", "NAME");
    // A null initial keeps the scrambled e-mail already in the profile instead of a fixed text.
    for (const ProfileField& p : kAfterName) pair(f, p.key, p.initial ? std::string(p.initial) : S.profile.*p.field);
    pair(f, "[Os]", "Computer Os ?");
    f.Close();
}

void TPagesDlg::writeobserverini() {
    TextWriter f(S.files.app_directory + "/OBSERVER.INI");
    pair(f, "[FIRST NAME]", S.profile.observer_first_name);
    pair(f, "[NAME]", Trim(S.profile.observer_name_edit));
    // The table holds observer_email_coded, not the clear address, so a changed address reaches
    // the file only once it has been scrambled into that field.
    for (const ProfileField& p : kAfterName) pair(f, p.key, S.profile.*p.field);
    // The reader stops at the end of the table, so the pairs from here on are written but not read
    // back.
    pair(f, "[Client Appli]", S.files.client_appli);
    pair(f, "[Os]", S.settings.os_name);
    f.Close();
}

void TPagesDlg::readobserverini() {
    TextReader f(S.files.app_directory + "/OBSERVER.INI");
    S.profile.observer_first_name = value(f);
    if (S.profile.observer_first_name == " ") S.profile.observer_first_name = "First Name";

    std::string name = value(f);
    // Each blank, dot and hyphen becomes its own underscore: "A.-B C" turns into "A__B_C".
    for (const char* from : {" ", ".", "-"}) name = StringReplaceAll(name, from, "_");
    if (name.empty()) name = "Name";
    S.profile.observer_name_edit = name;
    // Derived from the name as just normalised, so the two forms agree after every read.
    S.profile.observer_name = ObserverFileName(S.profile.observer_name_edit);

    for (const ProfileField& p : kAfterName) S.profile.*p.field = value(f);
    if (S.profile.observer_country.empty()) S.profile.observer_country = kCountryPrompt;
    // The file holds only the scrambled text; the clear address is worked out again on each read.
    S.profile.observer_email = ScrambleEmail(S.profile.observer_email_coded);
    f.Close();
}
