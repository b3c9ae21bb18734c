// A station folder with the count files of the other programs, a clock in
// March 2024 and helpers to read the month table and the bulletin.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "chart/bulletin_format.h"
#include "tests/support/harness.h"
#include "tests/support/texts.h"

inline std::string SourceFixture(const std::string& name) {
    return std::string(FIXTURES_DIR) + "/sources/" + name;
}

inline MonthTable Empty() {
    MonthTable t;
    for (auto& r : t) r.fill(-1);
    return t;
}

// The captions of the menu bar, in order.
inline std::vector<std::string> MenuBar(TPagesDlg& d) {
    std::vector<std::string> out;
    TMenuItem& bar = d.MainMenu1.Items();
    for (int i = 0; i < bar.Count(); ++i) out.push_back(bar.Item(i)->Caption());
    return out;
}

struct Station {
    explicit Station(TDateTime now = EncodeDate(2024, 3, 15) + EncodeTime(10, 20, 0, 0)) {
        h.loop.SetNow(now);
        h.Start();
        std::filesystem::create_directory(src());
    }
    TPagesDlg& d() { return *h.dlg; }
    StationState& S() { return h.state; }
    std::string src() const { return h.Path("src"); }
    std::string src(const std::string& name) const { return src() + "/" + name; }
    void Copy(const std::string& fixture, const std::string& as = "") const {
        h.Write(src(as.empty() ? fixture : as), h.Read(SourceFixture(fixture)));
    }
    std::string Bulletin(const std::string& mmyyyy) const { return h.Read("vesk/NAME_" + mmyyyy + "vesk.TXT"); }
    // The month table rows that the bulletin of mmyyyy holds.
    MonthTable BulletinTable(const std::string& mmyyyy) const {
        MonthTable t = Empty();
        auto l = Lines(Bulletin(mmyyyy));
        for (size_t i = 1; i < l.size() && i <= 31; ++i) {
            ParsedRow r = ParseBulletinRow(l[i]);
            if (r.day >= 1 && r.day <= 31) t[size_t(r.day)] = r.counts;
        }
        return t;
    }
    // Runs a handler as the menu does: an escaping error goes to the box.
    template <class F>
    void Click(F f) {
        Application().Dispatch([&] { f(d()); });
    }
    std::vector<std::string> Errors() const { return h.dialogs.Texts(); }
    Harness h;
};
