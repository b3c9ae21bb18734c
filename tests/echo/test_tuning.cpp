/*
 * Clicks the tuning controls and checks that state, edit text and PROCESS.INI agree after each
 * click. The threshold is kept in tenths and turned into a factor of at least 1.0, while the echo
 * height is held within 3..100. A check box switches between the program's own scan and the
 * original count and hides or shows the tuning controls. The start-up test goes the other way,
 * from the file to the controls.
 */
#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace {

// The whole file is compared byte for byte, so the section names must keep this spelling and
// order. The threshold is given in tenths.
std::string processIni(const std::string& mode, int height, int threshold) {
    return CrLf({"[HROFFT Original Count]", mode, "[Echo heigt]", std::to_string(height), "[Threshold]",
                 std::to_string(threshold)});
}

// The controls that serve the own scan alone and are hidden while the original count is chosen.
std::vector<TControl*> tuningControls(TPagesDlg& d) {
    return {d.Label22, d.Label23,        d.Label24, d.CheckBox_fileQP, d.UpDown1,
            d.Edit_threshold, d.UpDown2, d.Edit_echoheigh, d.onefilehrofft, d.reload};
}

}  // namespace

TEST(Tuning, ThresholdSteps) {
    struct Case {
        // The start is in tenths: 28 steps to 29 and gives the factor 2.9. The floor of 1.0
        // applies to the factor, not to the tenths, which go on to 8 or -1. At the ends of the
        // 32-bit range the step wraps round.
        int start;
        TUDBtnType button;
        std::string shown;
        double K;
    } cases[] = {
        {28, btNext, "29", 2.9}, {10, btPrev, "9", 1.0}, {9, btPrev, "8", 1.0},
        {0, btPrev, "-1", 1.0},  {9, btNext, "10", 1.0}, {1000, btNext, "1001", 100.1},
        {INT32_MAX, btNext, "-2147483648", 1.0}, {INT32_MIN, btPrev, "2147483647", 214748364.7},
    };
    Harness h;
    TPagesDlg& d = h.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        h.state.analysis.threshold_tenths = c.start;
        // Set before each press, so the "N" in the file shows that the press itself switched back.
        h.state.analysis.hrofft_original_count = "Y";
        d.UpDown1->UserPress(c.button);
        EXPECT_EQ(d.Edit_threshold->Text(), c.shown);
        EXPECT_DOUBLE_EQ(h.state.analysis.threshold_factor, c.K);
        EXPECT_EQ(h.Read("PROCESS.INI"), processIni("N", h.state.analysis.echo_height, std::stoi(c.shown)));
    }
    EXPECT_FALSE(d.CheckBoxhrofftoriginal->Checked());
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(Tuning, EchoHeightStepsWithinBounds) {
    struct Case {
        // The limits apply after the step: 2 goes down to 1 and is raised to 3, 500 goes up to 501
        // and is cut to 100. A step over the 32-bit range wraps first, so INT32_MAX + 1 becomes
        // negative and ends at 3.
        int start;
        TUDBtnType button;
        int after;
    } cases[] = {
        {12, btNext, 13}, {12, btPrev, 11}, {100, btNext, 100}, {3, btPrev, 3},
        {2, btNext, 3},   {2, btPrev, 3},   {500, btNext, 100}, {500, btPrev, 100},
        {INT32_MAX, btPrev, 100}, {INT32_MAX, btNext, 3}, {INT32_MIN, btPrev, 100},
    };
    Harness h;
    TPagesDlg& d = h.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        h.state.analysis.echo_height = c.start;
        d.UpDown2->UserPress(c.button);
        EXPECT_EQ(h.state.analysis.echo_height, c.after);
        EXPECT_EQ(d.Edit_echoheigh->Text(), std::to_string(c.after));
        // The file gets the limited height, not the value before limiting.
        EXPECT_EQ(h.Read("PROCESS.INI"), processIni("N", c.after, h.state.analysis.threshold_tenths));
    }
}

TEST(Tuning, CountModeSwitch) {
    Harness h;
    TPagesDlg& d = h.Start();
    // Values of their own, to show that switching the mode twice keeps them.
    h.state.analysis.echo_height = 17;
    h.state.analysis.threshold_tenths = 31;
    d.CheckBoxhrofftoriginal->UserClick();
    for (TControl* c : tuningControls(d)) EXPECT_FALSE(c->Visible()) << c->Name();
    EXPECT_EQ(h.state.analysis.hrofft_original_count, "Y");
    EXPECT_EQ(h.state.profile.observing_method, "HROFFT count");
    // The Observer page's edit shows the short text while the profile keeps the long one.
    EXPECT_EQ(d.obsmethod->Text(), "HROFFT");
    EXPECT_EQ(h.Read("PROCESS.INI"), processIni("Y", 17, 31));

    d.CheckBoxhrofftoriginal->UserClick();
    for (TControl* c : tuningControls(d)) EXPECT_TRUE(c->Visible()) << c->Name();
    EXPECT_EQ(h.state.profile.observing_method, "HROFFT Huegrid processing");
    EXPECT_EQ(d.obsmethod->Text(), "HROFFT Huegrid processing");
    EXPECT_EQ(h.Read("PROCESS.INI"), processIni("N", 17, 31));
    EXPECT_EQ(h.state.analysis.echo_height, 17);
    EXPECT_EQ(h.state.analysis.threshold_tenths, 31);

    // A tuning click goes back to the own scan in the file, not on the box.
    d.CheckBoxhrofftoriginal->UserClick();
    // The control is hidden at this point, yet its handler still runs: 17 becomes 18.
    d.UpDown2->UserPress(btNext);
    EXPECT_TRUE(d.CheckBoxhrofftoriginal->Checked());
    EXPECT_EQ(h.Read("PROCESS.INI"), processIni("N", 18, 31));
}

TEST(Tuning, StartUpWithOriginalCountHidesTheTuning) {
    Harness h;
    // Must be written before Start(), which reads it.
    h.Write("PROCESS.INI", processIni("Y", 20, 35));
    TPagesDlg& d = h.Start();
    EXPECT_TRUE(d.CheckBoxhrofftoriginal->Checked());
    EXPECT_FALSE(d.UpDown1->Visible());
    EXPECT_EQ(d.Edit_threshold->Text(), "35");
    EXPECT_EQ(d.Edit_echoheigh->Text(), "20");
    EXPECT_EQ(h.Read("PROCESS.INI"), processIni("Y", 20, 35));
}
