/*
 * Turns a month of hourly counts into lines of cells ended by bars, and reads such lines back into
 * the month table. Both directions share one convention: a negative count is written as question
 * marks and comes back as -1. Reading cuts fields one by one off the front of a copy of the line,
 * so the order of the calls decides which hour a cell belongs to. The station block is the one
 * writer that also changes its input, the profile's degrees.
 */
#include "chart/bulletin_format.h"

#include <algorithm>

#include "app/names.h"
#include "app/state.h"
#include "platform/linereader.h"
#include "platform/sysutils.h"
#include "platform/textfile.h"

namespace {
// Text before the next "|" and the rest after it; with no "|" left the cell
// is empty and the rest stays as it is.
std::string takeField(std::string& rest) {
    size_t bar = rest.find('|');
    if (bar == std::string::npos) return "";
    std::string field = rest.substr(0, bar);
    rest.erase(0, bar + 1);
    return field;
}
}  // namespace

std::string BulletinCell(int32_t v) {
    // Each case fills four characters up to 9999. A larger count widens its cell, which still
    // reads back because the reader splits on bars, not on columns.
    if (v < 0) return "??? ";
    if (v <= 9) return " " + IntToStr(v) + "  ";
    if (v <= 99) return " " + IntToStr(v) + " ";
    if (v <= 999) return IntToStr(v) + " ";
    return IntToStr(v);
}

std::string BulletinHeader(int month) {
    std::string s = MonthAbbrev(month) + "|";
    for (int h = 0; h < 24; ++h) s += " " + TwoDigits(h) + "h|";
    return s;
}

std::string BulletinDayRow(int day, const HourRow& counts) {
    std::string s = " " + TwoDigits(day) + "|";
    for (int32_t v : counts) s += BulletinCell(v) + "|";
    return s;
}

int32_t ParseBulletinCell(const std::string& cell) {
    // Tested before the trim: an empty cell means a missing bar and is unknown, while a cell of
    // blanks would also trim to nothing but counts as 0.
    if (cell.empty()) return -1;
    std::string t = Trim(cell);
    if (t == "???") return -1;
    return LenientInt(t);
}

ParsedRow ParseBulletinRow(const std::string& line) {
    ParsedRow r;
    std::string rest = line;
    // The day must be taken first, as each call shortens rest. A blank line gives day 0 and 24
    // cells of -1, and ReadBulletinRows then drops it.
    r.day = LenientInt(Trim(takeField(rest)));
    for (int h = 0; h < 24; ++h) r.counts[size_t(h)] = ParseBulletinCell(takeField(rest));
    return r;
}

void ReadBulletinRows(const std::string& path, MonthTable& table) {
    BoundedTextReader r(path);
    r.ReadLn();  // the header's month is never used
    for (int i = 0; i < 31; ++i) {
        ParsedRow row = ParseBulletinRow(r.ReadLn());
        // The row goes where its own day number says, not where the line stands: of two lines for
        // one day the later wins, and a day without a line keeps its old counts.
        if (row.day >= 1 && row.day <= 31) table[size_t(row.day)] = row.counts;
    }
    r.Close();
}

std::string ThreeDigitDegrees(const std::string& deg) {
    // Going through the number drops zeros already there, so a second pass changes nothing: "002"
    // gives 2 and again "002". WriteObserverBlock relies on this, since it stores the result back.
    int n = LenientInt(Trim(deg));
    std::string s = IntToStr(n);
    if (n < 100) s = "0" + s;
    if (n < 10) s = "0" + s;
    return s;
}

void WriteObserverBlock(TextWriter& w, StationState& s) {
    s.profile.longitude_deg = ThreeDigitDegrees(s.profile.longitude_deg);
    s.profile.latitude_deg = ThreeDigitDegrees(s.profile.latitude_deg);
    w.WriteLn("[Observer]" + s.profile.observer_first_name + " " + s.profile.observer_name);
    w.WriteLn("[Country]" + s.profile.observer_country);
    w.WriteLn("[City]" + s.profile.observer_city);
    // A "-" sign means east here but south for the latitude; anything else, blank included, prints
    // W or N. The degree sign is the single Latin-1 byte B0, not UTF-8.
    w.WriteLn("[Longitude]" + s.profile.longitude_deg + "\xB0" + s.profile.longitude_min + s.profile.longitude_sec +
              (Trim(s.profile.longitude_sign) == "-" ? " E" : " W"));
    w.WriteLn("[Latitude ]" + s.profile.latitude_deg + "\xB0" + s.profile.latitude_min + s.profile.latitude_sec +
              (Trim(s.profile.latitude_sign) == "-" ? " S" : " N"));
    w.WriteLn("[Longitude GMAP]" + s.profile.longitude_decimal);
    w.WriteLn("[Latitude GMAP]" + s.profile.latitude_decimal);
    w.WriteLn("[Frequencies]" + s.profile.observer_frequency);
    w.WriteLn("[Antenna]" + s.profile.observer_antenna);
    w.WriteLn("[Azimut Antenna]" + s.profile.antenna_azimuth);
    w.WriteLn("[Elevation Antenna]" + s.profile.antenna_elevation);
    w.WriteLn("[Pre-Amplifier]" + s.profile.observer_preamplifier);
    w.WriteLn("[Receiver]" + s.profile.observer_receiver);
    w.WriteLn("[Observing Method]" + s.profile.observing_method);
    w.WriteLn("[Remarks]" + s.profile.observer_remarks);
    w.WriteLn("[Soft FTP]Huegrid Vesk Studio v 4.0");
    w.WriteLn("[E]" + s.profile.observer_email_coded);
}
