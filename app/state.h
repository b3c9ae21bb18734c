// The working state of the main window's unit: every value the routines share,
// in one group per concern. It lives outside the window object, so a test can
// hand a fresh one to a fresh window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "echo/live_images.h"
#include "platform/graphics.h"
#include "platform/sysutils.h"

class BusyGuard;
class DayFileBatch;
class TTimer;
struct UploadSettings;

// Counts per day 1..31 and UT hour 0..23; -1 is "no data". Index 0 of the day
// is unused so days read as themselves.
using MonthTable = std::array<std::array<int32_t, 24>, 32>;

// A slot table of one image: [hour 0..24][slot 0..6].
using SlotTable = std::array<std::array<int32_t, 7>, 25>;

// The most recent clock reading, and the month, hour and minute the live
// ticks last acted on.
struct ClockState {
    TDateTime now = 0;
    uint16_t year = 0, month = 0, day = 0;
    uint16_t hour = 0, minute = 0, second = 0, msec = 0;
    int32_t last_month = 0, last_hour = 0, last_minute = 0;
};

// The month shown: its table and chart scale, its names and its files.
struct MonthState {
    MonthTable table{};
    int32_t scale_max = -1;
    uint8_t current_month_loaded = 0;
    // Month (month_str + year_str) whose table the upload preview last showed;
    // empty until it is first drawn. Another month's JPEG is never written
    // from it.
    std::string preview_month;
    std::string day_str, month_str, year_str;
    std::string vesk_file_name, png_file_name, jpg_file_name;
};

// Where the program and its data live: the source program and its folder,
// the program folder, the bulletin open.
struct FilesState {
    std::string client_appli;
    std::string app_directory;  // no trailing "/"
    std::string distant_directory;
    int distant_flag = 0;
    std::string current_file;
};

// General settings (TINTS.INI, which also holds the folders and source
// program of FilesState).
struct SettingsState {
    std::string language;
    std::string os_name;
    int32_t daily_upload_hour = 0;
    std::string jpg_every_day;
};

// The station profile (OBSERVER.INI).
struct ProfileState {
    std::string observer_first_name;
    std::string observer_name_edit;
    std::string observer_name;  // file-name form of the name
    std::string observer_country;
    std::string observer_city;
    std::string longitude_deg, longitude_min, longitude_sec, longitude_sign;
    std::string latitude_deg, latitude_min, latitude_sec, latitude_sign;
    std::string longitude_decimal, latitude_decimal;
    std::string observer_frequency;
    std::string observer_antenna;
    std::string antenna_azimuth, antenna_elevation;
    std::string observer_preamplifier;
    std::string observer_receiver;
    std::string observing_method;
    std::string observer_remarks;
    std::string observer_email;
    std::string observer_email_coded;
};

// The echo analysis: its settings (PROCESS.INI) and the column scan's working
// values.
struct AnalysisState {
    std::string hrofft_original_count = "N";
    int32_t echo_height = 12;
    int32_t threshold_tenths = 28;
    std::string threshold_text = "28";
    double threshold_factor = 2.8;

    std::vector<double> column_profile;
    std::vector<int32_t> echo_columns;
    int32_t column_sum = 0, column_mean = 0;
    std::array<int32_t, 8> image_counts{};
    SlotTable slot_c10{}, slot_c20{}, slot_c30{}, slot_l10{}, slot_l20{}, slot_l30{};
    int32_t slot_minute = 0, slot_hour = 0;
    std::vector<std::string> day_lines = std::vector<std::string>(1001);
    std::string image_file;
    int placeholder_shown = 0;
    // The decoded PNG of the image being handled; exists only while one is.
    std::unique_ptr<TBitmap> png_object;
    // The day files of the catch-up's walk while it runs: analyse hands each
    // image's values to it, and each day file is written once per day.
    DayFileBatch* day_files = nullptr;
};

// The HROFFT live source: the images' folder and the image expected by the
// live step.
struct HrofftState {
    std::string image_prefix;  // folder and name prefix of the HROFFT images
    int32_t year = 0;          // the year of the images' month
    double target_mjd = 0;
    int32_t live_minute = 0;
    std::string expected_image, last_image;
    std::string image_name;  // the image picked for the catch-up; the mark count starts from it
    // Images a catch-up skipped because they did not decode, named in its
    // closing box (the mark count adds its own).
    std::vector<std::string> skipped_images;
    uint8_t new_image = 0;
    std::string yy_str, hour_str, minute_str;
    // Which slots are counted, which images are on disk, which did not decode.
    LiveImages live_images;
};

// The count-file sources.
struct SourcesState {
    std::string manalyzer_file;  // the MAnalyzer file chosen, re-imported every hour
    std::string streakv8_file;   // the Streak v 8 day file being imported
    std::string streakv8_stamp;  // DD MM YYYY of the day that file fills
    uint8_t mark_done = 0;       // the current 10-minute mark has been handled
    // Sources whose import error box has been shown and whose input has not
    // been read since: one box, not one an hour.
    std::vector<std::string> live_errors;
};

// The upload run in progress: it waits for each curl through the window's
// Timer_curl. Until the first curl has started it holds the busy guard and
// keeps off the live timers in restart; the transfers run beside live mode.
// The run belongs to its window, which ends it when it goes.
struct UploadRunState {
    bool running = false;
    int stage = 0;  // 1: the bulletin is on its way, 2: the JPEG
    long pid = 0;
    bool aborted = false;  // a transport failed in this run
    std::vector<TTimer*> restart;
    std::shared_ptr<UploadSettings> settings;  // as read when the run began
    std::unique_ptr<BusyGuard> busy;
    std::string jpg_name;  // the run's JPEG, named with its bulletin
    // curl's limits for connecting and for each whole transfer, in seconds.
    int curl_connect_timeout = 30;
    int curl_time_limit = 300;
};

// The uploads: the counters, the files of the last run (full bulletin path
// and the bare names sent) and the run in progress.
struct UploadState : UploadRunState {
    int32_t transfer_done_count = 0, transfer_aborted_count = 0;
    std::string path, uploaded_vesk_name, uploaded_jpg_name;
};

struct StationState {
    // Held by every long step that pumps messages (catch-up, image processing,
    // mark count, hourly imports, month change, upload run): a live tick that
    // finds it held does only its lamp and clock steps. Declared first, so it
    // is destroyed last: a guard the upload run still holds releases it first.
    int busy = 0;

    ClockState clock;
    MonthState month;
    FilesState files;
    SettingsState settings;
    ProfileState profile;
    AnalysisState analysis;
    HrofftState hrofft;
    SourcesState sources;
    UploadState upload;
};

// Scoped hold of StationState::busy; nests.
class BusyGuard {
public:
    explicit BusyGuard(StationState& s) : s_(s) { ++s_.busy; }
    ~BusyGuard() { --s_.busy; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    StationState& s_;
};
