// A fresh program folder, virtual time, scripted dialogs and a main window.
#pragma once

#include <memory>
#include <string>

#include "app/about.h"
#include "app/pagesdlg.h"
#include "platform/application.h"
#include "tests/support/temp_folder.h"

class Harness {
    TempFolder folder_;  // first made, last removed: after the window has gone

public:
    // Makes an empty temporary program folder and makes it the current one.
    // With placeholder, no_file.png is put into it.
    explicit Harness(bool placeholder = true);
    ~Harness();

    // Constructs the main window (start-up runs) and the About box.
    TPagesDlg& Start();
    // Shows the window as the program block does (the active page's OnShow).
    TPagesDlg& StartShown();
    // Destroys the window (the destructor writes the settings files).
    void Destroy();

    std::string Path(const std::string& rel) const { return dir + "/" + rel; }
    // rel: relative to the program folder, or absolute; names as the program
    // holds them (Windows-1252), found on disk under their UTF-8 names.
    std::string Read(const std::string& rel) const;
    void Write(const std::string& rel, const std::string& bytes) const;
    bool Exists(const std::string& rel) const;

    ManualLoop loop;
    ScriptedDialogs dialogs;
    StationState state;
    std::unique_ptr<TPagesDlg> dlg;
    std::unique_ptr<Tabout> about;
    std::string dir;

private:
    std::string OnDisk(const std::string& rel) const;
    std::string oldCwd_;
};

// A started window with its harness and state, the base of the station
// fixtures that then put in their own settings.
struct StartedHarness {
    Harness h;
    TPagesDlg& d;
    StationState& S;
    StartedHarness() : d(h.Start()), S(h.state) {}
};

// Lines joined with CR LF, each line ended.
std::string CrLf(std::initializer_list<std::string> lines);

// A folder of this test process, removed when it ends: what the Qt and font
// libraries keep between runs, and pictures saved for a look by eye (in
// $STATION_SCREENSHOTS instead when that is set).
const std::string& ScratchDir();
std::string ScreenshotDir();

// An OBSERVER.INI whose profile is complete (the program unlocks itself),
// for the observer name given.
std::string CompleteProfileIni(const std::string& name);
