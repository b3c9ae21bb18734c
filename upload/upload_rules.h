// The plain rules of the upload: its settings file, the curl command, the
// error texts of a failed start and the schedule decision.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---------------------------------------------------------------- UPLOAD.INI

// The collecting server and the account. Kept in UPLOAD.INI of the program
// folder, which only its owner may read: key line, value line, for "[Server]",
// "[Port]", "[Account]" and "[Password]" in this order.
struct UploadSettings {
    std::string server;    // a bare host name
    std::string port = "21";
    std::string account;
    std::string password;
};

// A missing file gives empty settings (port 21); a hand-written file is read
// the same way, by position (server, port and account trimmed, an empty port
// taken as 21). Raises EInOutError when the file exists but cannot be read.
UploadSettings ReadUploadSettings(const std::string& path);
// Takes away every access of group and others from an existing settings
// file (one written by hand, or copied in); true when it had any.
bool RestrictToOwner(const std::string& path);
// Whole-file replace, mode 0600.
void WriteUploadSettings(const std::string& path, const UploadSettings& s);
// Empty when the settings can be used for a run; else what is wrong, for the
// user. The server must be a bare host name, the port 1..65535, the account
// without ":"; no value may hold CR, LF or NUL.
std::string UploadSettingsProblem(const UploadSettings& s);
uint16_t UploadPort(const UploadSettings& s);  // of settings without a problem

// ---------------------------------------------------------------- curl

// The config line that hands the account to curl on its standard input:
// user = "account:password" with "\" and '"' escaped.
std::string CurlUserConfig(const UploadSettings& s);
// The arguments of one upload of localRel ("vesk/NAME" or "img/NAME",
// relative to the program folder) into the login folder of the server, as
// NAME byte for byte.
std::vector<std::string> CurlArguments(const UploadSettings& s, const std::string& localRel,
                                       int connectTimeoutS, int timeLimitS);
// A short English reading of a curl exit code, or "" for an unusual one.
std::string CurlExitReason(int code);

// The message of a failed program start (the shell's result code) and whether
// that result also counts as an aborted transfer.
std::string ExecuteFileErrorText(int result, const std::string& file);
bool ExecuteFileCountsAborted(int result);

// ---------------------------------------------------------------- schedule

enum class UploadSchedule { NoInternet, Every10mn, Hourly, Every6h, Every12h, Daily };

// Whether an armed transfer timer uploads, by the first row that applies.
bool UploadDue(UploadSchedule schedule, int clockHour, int clockMinute, int dailyUploadHour, int lastHour);

// The hour that the whole of the hour box's text names: one or two digits of
// 0..23, an "h" after them or not ("7h", "07h", "7", "23h"; blanks around
// allowed); an empty box is 0. Nothing for any other text, also while it is
// still being typed.
std::optional<int32_t> HourOfBox(const std::string& text);
// The daily upload hour of the hour box's text; any other text ("99h", "7x")
// keeps previous.
int32_t HourFromBox(const std::string& text, int32_t previous);
