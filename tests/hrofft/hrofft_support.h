// A station folder for the HROFFT tests: HROFFT images written by the tests
// themselves, day files, and the clock in virtual time.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "echo/day_file.h"
#include "echo/monthly_files.h"
#include "chart/bulletin_format.h"
#include "platform/graphics.h"
#include "platform/shell.h"
#include "tests/support/harness.h"

// A dark spectrogram with `echoes` bright streaks far enough apart to count
// one each with the default echo height (12) and threshold.
inline TBitmap EchoPicture(int echoes) {
    TBitmap b(630, 400, RGBColor(10, 10, 10));
    for (int i = 0; i < echoes; ++i)
        for (int y = 150; y < 175; ++y) b.SetPixel(40 + 40 * i, y, RGBColor(255, 255, 255));
    return b;
}

// A day file: header and 144 slot lines, "?" but for the given slots
// (slot index -> the line's values after the time).
inline std::string DayFileText(const std::map<int, std::string>& values) {
    std::string s = std::string(kDayFileHeader) + "\r\n";
    for (int k = 0; k < 144; ++k) {
        auto it = values.find(k);
        s += (it == values.end() ? UnknownSlotLine(k / 6, 10 * (k % 6)) : SlotTime(k / 6, 10 * (k % 6)) + "\t" + it->second) +
             "\r\n";
    }
    return s;
}

inline std::string Counted(int n) {
    const std::string v = IntToStr(n);
    return v + "\t" + v + "\t" + v + "\t0\t0\t0";
}

// No HROFFT running, no program started: what the catch-up asks is recorded.
class FakeShell : public Shell {
public:
    int result = SE_OK;
    std::vector<std::string> started;
    int StartProgram(const std::string& program, const std::vector<std::string>&, const std::string&, int,
                     const std::string& = "") override {
        started.push_back(program);
        return result;
    }
    int OpenUrl(const std::string&) override { return SE_OK; }
};

inline std::vector<ProcessEntry> NoProcesses() { return {}; }

struct HrofftStation : StartedHarness {
    FakeShell shell;

    // The clock is set once the window has started (its start-up pauses).
    explicit HrofftStation(TDateTime now = EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0)) {
        h.loop.SetNow(now);
        SetShell(&shell);
        SetProcessSnapshotSource(&NoProcesses);
        SavePNG(TBitmap(630, 400, clGray), h.Path("process.png"));
        std::filesystem::create_directories(h.Path("hrofft/img"));
    }
    ~HrofftStation() {
        SetShell(nullptr);
        SetProcessSnapshotSource(nullptr);
    }

    // hrofft/img/ab<yymmddhhmi>.png with `echoes` echoes.
    std::string image(const std::string& stamp, int echoes = 1, const std::string& ext = ".png") {
        const std::string p = h.Path("hrofft/img/ab" + stamp + ext);
        SavePNG(EchoPicture(echoes), p);
        return p;
    }
    std::string dayFile(const std::string& name) const {
        return h.Read("data/" + S.profile.observer_name + "_" + name + ".dat");
    }
    std::string vesk(const std::string& suffix, const std::string& mmyyyy = "122026") const {
        return h.Read("vesk/" + S.profile.observer_name + "_" + mmyyyy + suffix);
    }

    // Answers of the catch-up's boxes: bulletin note (when shown), QP copies
    // No, HROFFT start Cancel; then the picked file ("" = Cancel).
    void catchUp(const std::string& pick, bool bulletinNote = false) {
        if (bulletinNote) h.dialogs.answers.push_back(mrOk);
        h.dialogs.answers.push_back(mrNo);
        h.dialogs.answers.push_back(mrCancel);
        h.dialogs.files.push_back(pick);
        d.HROFFT1Click(d.HROFFT1);
    }
};

// The 24 cells of one day row of a monthly file.
inline std::string RowOf(const std::string& file, int day) {
    size_t at = 0;
    for (int i = 0; i < day; ++i) at = file.find("\r\n", at) + 2;
    return file.substr(at, file.find("\r\n", at) - at);
}
