// The month's bulletin and level files built from the day count files.
#include "echo/monthly_files.h"

#include <limits>

#include "app/names.h"
#include "app/pagesdlg.h"
#include "chart/bulletin_format.h"
#include "platform/linereader.h"
#include "platform/textfile.h"
#include "platform/scope_exit.h"

const std::array<MonthlyFile, 7> kMonthlyFiles{{
    {"vesk_10db.TXT", 0, "10dB Count Datas"},
    {"vesk_20db.TXT", 1, "20dB Count Datas"},
    {"vesk_30db.TXT", 2, "30dB Count Datas"},
    {"vesk_len_10db.TXT", 3, "10dB Length Datas"},
    {"vesk_len_20db.TXT", 4, "20dB Length Datas"},
    {"vesk_len_30db.TXT", 5, "30dB Length Datas"},
    {"vesk.TXT", 0, nullptr},
}};

namespace {
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int32_t DayFieldValue(const std::string& field) {
    int64_t v = 0;
    for (char c : field) {
        if (!isDigit(c)) break;
        v = v * 10 + (c - '0');
        // Tested after every digit, so v is at most 2147483647 before the next multiplication and
        // the 64-bit value cannot overflow, however long the field is.
        if (v > kMax32) return int32_t(kMax32);
    }
    return int32_t(v);
}

// Cuts each line into seven pieces, adds the six values to the hour its time names, and clamps
// only at the end. Several lines of one hour, such as its six 10-minute slots, therefore add up.
DayHours SumDayLines(const std::vector<std::string>& lines) {
    std::array<std::array<int64_t, kLevelColumns>, 24> wide{};
    DayHours out{};
    const size_t n = std::min(lines.size(), kDayFileLineLimit);
    for (size_t i = 0; i < n; ++i) {
        const std::string& line = lines[i];
        std::string pieces[1 + kLevelColumns];
        size_t from = 0;
        for (int p = 0; p < kLevelColumns; ++p) {
            size_t tab = line.find('\t', from);
            if (tab == std::string::npos) {
                // Without another TAB this piece takes the rest of the line and from moves to its
                // end, so the later pieces come out empty and add 0.
                pieces[p] = line.substr(std::min(from, line.size()));
                from = line.size();
            } else {
                pieces[p] = line.substr(from, tab - from);
                from = tab + 1;
            }
        }
        pieces[kLevelColumns] = line.substr(std::min(from, line.size()));
        for (std::string& p : pieces) p = Trim(p);

        const std::string& time = pieces[0];
        if (time.empty() || !isDigit(time[0])) continue;
        // Two characters are enough for the hour: "07:10" gives "07" and hour 7, while "7:10"
        // gives "7:" and also 7, because reading stops at the colon.
        const int hour = DayFieldValue(time.substr(0, 2));
        if (hour > 23) continue;
        HourSums& h = out[size_t(hour)];
        if (!pieces[1].empty() && isDigit(pieces[1][0])) h.has_data = true;
        for (int c = 0; c < kLevelColumns; ++c) wide[size_t(hour)][size_t(c)] += DayFieldValue(pieces[c + 1]);
    }
    for (size_t h = 0; h < 24; ++h)
        for (size_t c = 0; c < size_t(kLevelColumns); ++c) out[h].sums[c] = int32_t(std::min(wide[h][c], kMax32));
    return out;
}

// The tests build on each other: 7 gets two spaces in front and one behind, 42 two in front, 123
// one. From 10000 on the cell is wider than four characters and shifts the rest of its row.
std::string LevelCell(int32_t value) {
    std::string s = IntToStr(value);
    if (value < 1000) s = " " + s;
    if (value < 100) s = " " + s;
    if (value < 10) s += " ";
    return s;
}

std::string LevelDayRow(int day, const DayHours* hours, int column) {
    std::string s = " " + TwoDigits(day);
    for (size_t h = 0; h < 24; ++h) {
        s += "|";
        // A null hours, meaning a day without a file, is tested first so that it is not
        // dereferenced. The placeholder is four characters wide like a normal cell, which keeps
        // the columns aligned.
        const bool known = hours && (*hours)[h].has_data;
        s += known ? LevelCell((*hours)[h].sums[size_t(column)]) : "??? ";
    }
    return s + "|";
}

// The ending follows the observing method directly, with no separator added. The byte B0 is the
// degree sign in Latin-1, so these lines are not UTF-8.
std::vector<std::string> LevelBlock(const StationState& s, const std::string& ending) {
    return {
        "[Observer]" + s.profile.observer_name,
        "[Country]" + s.profile.observer_country,
        "[City]" + s.profile.observer_city,
        "[Longitude]" + s.profile.longitude_deg + "\xB0" + s.profile.longitude_min + s.profile.longitude_sec,
        "[Latitude]" + s.profile.latitude_deg + "\xB0" + s.profile.latitude_min + s.profile.latitude_sec,
        "[Frequencies]" + s.profile.observer_frequency,
        "[Antenna]" + s.profile.observer_antenna,
        "[Azimut Antenna]" + s.profile.antenna_azimuth,
        "[Elevation Antenna]" + s.profile.antenna_elevation,
        "[Pre-Amplifier]" + s.profile.observer_preamplifier,
        "[Receiver]" + s.profile.observer_receiver,
        "[Observing Method]" + s.profile.observing_method + ending,
        "[Remarks]" + s.profile.observer_remarks,
    };
}

// Works in two passes: the day files become hourly sums in memory, then the same sums are written
// once per monthly file with a different column picked.
void TPagesDlg::veskbt_hrofftClick(TObject*) {
    // Stopped before the messages are pumped, since a tick of this timer could otherwise be
    // handled there, in the middle of the build.
    Timer_live_hrofft.SetEnabled(false);
    // Back on at the end, also after a file error, so one failed write does
    // not stop the live source for good; only HROFFT's own timer, and only
    // while HROFFT is the source.
    ScopeExit restart([this] {
        if (S.files.client_appli == "HROFFT") Timer_live_hrofft.SetEnabled(true);
    });
    Application().ProcessMessages();

    S.month.year_str = IntToStr(S.hrofft.year);
    const int month = StrToInt(Trim(S.month.month_str));
    const std::string header = BulletinHeader(month);
    MonthAbbreviation(month);  // refuses a month without a name before anything is read

    // Every day file is read before any monthly file is replaced.
    std::vector<std::unique_ptr<DayHours>> days(32);
    for (int d = 1; d <= 31; ++d) {
        const std::string path = DayFilePath(S.files.app_directory, S.profile.observer_name, S.month.month_str,
                                             TwoDigits(d), S.month.year_str);
        if (!FileExists(path)) continue;
        // Only the lines that count are read, each cut to a bounded length:
        // a day file that is not one cannot fill the memory.
        BoundedTextReader r(path);
        // Drops the header line, so the line limit applies to data lines alone.
        r.ReadLn();
        std::vector<std::string> lines;
        while (lines.size() < kDayFileLineLimit && !r.Eof()) lines.push_back(r.ReadLn());
        r.Close();
        days[size_t(d)] = std::make_unique<DayHours>(SumDayLines(lines));
    }

    for (const MonthlyFile& f : kMonthlyFiles) {
        TextWriter w(S.files.app_directory + "/vesk/" +
                     MonthFileName(S.profile.observer_name, S.month.month_str, S.month.year_str, f.suffix));
        w.WriteLn(header);
        for (int d = 1; d <= 31; ++d) w.WriteLn(LevelDayRow(d, days[size_t(d)].get(), f.column));
        // The block closes the file after the 31 rows; the bulletin, whose ending is null, gets
        // the observer block through the same open writer.
        if (f.ending) {
            for (const std::string& line : LevelBlock(S, f.ending)) w.WriteLn(line);
        } else {
            writeobserverblock_hrofft(w);
        }
        w.Close();
    }

    tracer();
    processbar->SetPosition(0);
}
