/*
 * Runs the application's window for tests in a throwaway folder. The constructor makes that folder
 * the working directory and points the global Application at the harness's own loop and dialogs;
 * Start then builds the window and its about box. File helpers resolve relative names against the
 * same folder. Teardown runs in reverse, window first, since the window writes its settings while
 * it is destroyed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/profile_rules.h"
#include "tests/support/harness.h"

Harness::Harness(bool placeholder) {
    char buf[4096];
    oldCwd_ = getcwd(buf, sizeof buf) ? buf : "/";
    dir = folder_.dir;
    if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed");
    Application().SetLoop(&loop);
    Application().SetDialogs(&dialogs);
    Application().Terminated = false;
    Screen().SetCursor(crDefault);
    if (placeholder) SavePNG(TBitmap(630, 400, clGray), Path("no_file.png"));
}

Harness::~Harness() {
    // The window goes first, while the loop, the dialogs and the folder it may still use exist.
    Destroy();
    Application().MainForm = nullptr;
    Application().SetDialogs(nullptr);
    Application().SetLoop(nullptr);
    if (chdir(oldCwd_.c_str()) != 0) {
    }
}

TPagesDlg& Harness::Start() {
    dlg = std::make_unique<TPagesDlg>(state);
    Application().MainForm = dlg.get();
    about = std::make_unique<Tabout>(dlg.get());
    dlg->about = about.get();
    return *dlg;
}

TPagesDlg& Harness::StartShown() {
    Start();
    dlg->Show();
    return *dlg;
}

void Harness::Destroy() {
    // The window's destructor writes the settings files to app_directory: a
    // test that emptied the state first would write them to the root.
    if (dlg && state.files.app_directory.compare(0, dir.size(), dir) != 0)
        ADD_FAILURE() << "the window would write its settings to \"" << state.files.app_directory << "\"";
    // The window outlives the about box for a moment, so its pointer is cleared before the box is
    // freed.
    if (dlg) dlg->about = nullptr;
    about.reset();
    dlg.reset();
}

std::string Harness::OnDisk(const std::string& rel) const { return SysPath(rel.rfind('/', 0) == 0 ? rel : Path(rel)); }

// A missing file reads as "", just like an empty one; Exists tells them apart. Binary mode keeps
// CRLF as stored.
std::string Harness::Read(const std::string& rel) const {
    std::ifstream f(OnDisk(rel), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void Harness::Write(const std::string& rel, const std::string& bytes) const {
    std::ofstream f(OnDisk(rel), std::ios::binary);
    f << bytes;
}

bool Harness::Exists(const std::string& rel) const { return std::filesystem::exists(OnDisk(rel)); }

// Ends the last line too: {"a", "b"} gives "a\r\nb\r\n", and an empty list gives "".
std::string CrLf(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

const std::string& ScratchDir() {
    // Made at the first call and shared until the process exits.
    static struct Scratch {
        std::string dir;
        Scratch() {
            std::string pattern = (std::filesystem::temp_directory_path() / "station-scratch-XXXXXX").string();
            dir = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
        }
        ~Scratch() {
            std::error_code ec;
            // When mkdtemp fails, dir is the system's temporary folder itself; the name check
            // keeps that from being deleted.
            if (dir.find("station-scratch-") != std::string::npos) std::filesystem::remove_all(dir, ec);
        }
    } scratch;
    return scratch.dir;
}

std::string ScreenshotDir() {
    const char* kept = std::getenv("STATION_SCREENSHOTS");
    // A variable set to "" counts as not set.
    const std::string dir = kept && *kept ? std::string(kept) : ScratchDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string CompleteProfileIni(const std::string& name) {
    // Section headers and values alternate, so an entry is added or removed as a pair.
    return CrLf({"[FIRST NAME]", "Ann", "[NAME]", name, "[COUNTRY]", "France ", "[CITY]", "Rio", "[LONGITUDE Deg]",
                 "7", "[LONGITUDE MN]", "5", "[LONGITUDE Sec]", "0", "[LONGITUDE +/-]", "-", "[LATITUDE Deg]", "45",
                 "[LATITUDE MN]", "5", "[LATITUDE Sec]", "30", "[LATITUDE +/-]", "+", "[LONGITUDE GMAP]", "2.35",
                 "[LATITUDE GMAP]", "48.85", "[FREQUENCY]", "143.05", "[ANTENNA]", "Yagi", "[AZIMUT Deg]", "90",
                 "[ELEVATION Deg]", "10", "[PRE-AMPLIFIER]", "none", "[RECEIVER]", "FT-817", "[OBSERVING METHOD]",
                 "Radio", "[REMARKS]", "PC", "[E]", ScrambleEmail("obs@host.example"), "[Client Appli]", " ",
                 "[Os]", "Windows XP"});
}
