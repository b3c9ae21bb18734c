// Lays out the station of the end-to-end test at the real UTC clock: a complete
// OBSERVER.INI in the program folder, today's HROFFT images up to now in the
// image folder, and one slot whose mark minute has passed held back in the
// late folder. Prints what the script needs as key=value lines.
//
//   e2e_make_station PROGRAM_FOLDER IMAGE_FOLDER LATE_FOLDER
//
// Exit 75 with wait_seconds=N when the clock is too near a day's start or end
// for the scenario (no slot of today has passed its mark yet, or the day would
// change during the run).
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "app/profile_rules.h"
#include "tests/hrofft/hrofft_support.h"
#include "tests/marks/png_files.h"

namespace {

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    return bool(f.flush());
}

// Echoes per slot: the hours apart on the chart, the slots of an hour apart
// in the day file. The held-back slot has a count of its own, so its line
// cannot come from another image.
int echoesAt(int slot) { return 1 + (slot / 6) % 4 + slot % 2; }
constexpr int kLateEchoes = 12;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER IMAGE_FOLDER LATE_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1], images = argv[2], late = argv[3];

    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    const int minuteOfDay = t.tm_hour * 60 + t.tm_min;
    const int secondOfDay = minuteOfDay * 60 + t.tm_sec;
    // The held-back slot's mark (its time + 11) must lie before the current
    // minute, so no mark minute of the run looks for it; 00:00's is 00:11. A
    // run takes a few minutes: it must end before the day does.
    constexpr int kFirstMinute = 13, kLastMinute = 23 * 60 + 55;
    if (minuteOfDay < kFirstMinute || minuteOfDay >= kLastMinute) {
        int wait = kFirstMinute * 60 - secondOfDay;
        if (wait < 0) wait += 24 * 3600;
        std::printf("wait_seconds=%d\n", wait);
        return 75;
    }

    const std::string name = "E2E Station";
    const std::string email = "e2e@station.example";
    const std::string ini = CrLf({"[FIRST NAME]", "Ann", "[NAME]", name, "[COUNTRY]", "France ", "[CITY]", "Rio",
                                  "[LONGITUDE Deg]", "7", "[LONGITUDE MN]", "5", "[LONGITUDE Sec]", "0",
                                  "[LONGITUDE +/-]", "-", "[LATITUDE Deg]", "45", "[LATITUDE MN]", "5",
                                  "[LATITUDE Sec]", "30", "[LATITUDE +/-]", "+", "[LONGITUDE GMAP]", "7.08",
                                  "[LATITUDE GMAP]", "45.09", "[FREQUENCY]", "143.05", "[ANTENNA]", "Yagi",
                                  "[AZIMUT Deg]", "90", "[ELEVATION Deg]", "10", "[PRE-AMPLIFIER]", "none",
                                  "[RECEIVER]", "FT-817", "[OBSERVING METHOD]", "Radio", "[REMARKS]", "PC", "[E]",
                                  ScrambleEmail(email), "[Client Appli]", " ", "[Os]", " "});
    if (!writeFile(program + "/OBSERVER.INI", ini)) {
        std::fprintf(stderr, "cannot write %s/OBSERVER.INI\n", program.c_str());
        return 1;
    }

    const int year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
    const std::string stamp = two(year % 100) + two(month) + two(day);
    const int lastSlot = minuteOfDay / 10;             // stamped at or before now
    const int lateSlot = (minuteOfDay - 12) / 10;      // latest mark before this minute
    // The day file's lines that the run must show: one per image.
    std::string expected;
    std::string lateImage, lateLine, pick;
    int hourBefore = 0, hourAfter = 0;  // the bulletin's cell of the held-back slot's hour
    for (int k = 0; k <= lastSlot; ++k) {
        const int hour = k / 6, minute = 10 * (k % 6), echoes = k == lateSlot ? kLateEchoes : echoesAt(k);
        const std::string file = "HR" + stamp + two(hour) + two(minute) + ".png";
        const std::string line = two(hour) + ":" + two(minute) + "\t" + Counted(echoes);
        const std::string path = (k == lateSlot ? late : images) + "/" + file;
        if (!WritePng(path, EchoPicture(echoes))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        if (k / 6 == lateSlot / 6) {
            hourAfter += echoes;
            if (k != lateSlot) hourBefore += echoes;
        }
        if (k == lateSlot) {
            lateImage = file;
            lateLine = line;
        } else {
            expected += line + "\n";
            if (pick.empty()) pick = path;
        }
    }
    if (!writeFile(late + "/expected_lines.txt", expected)) return 1;

    static const char* const mon[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string observer = "E2E_Station";  // the name's blank becomes "_"
    std::cout << "day_file=data/" << observer << "_" << mon[month - 1] << two(day) << year << ".dat\n"
              << "bulletin=vesk/" << observer << "_" << two(month) << year << "vesk.TXT\n"
              << "pick=" << pick << "\n"
              << "late_image=" << lateImage << "\n"
              << "late_line=" << lateLine << "\n"
              << "late_time=" << lateLine.substr(0, 5) << "\n"
              << "bulletin_row=" << (day < 10 ? " 0" : " ") << day << "\n"
              << "bulletin_cell=" << lateSlot / 6 + 2 << "\n"
              << "hour_before=" << hourBefore << "\n"
              << "hour_after=" << hourAfter << "\n"
              << "images=" << lastSlot << "\n";
    return 0;
}
