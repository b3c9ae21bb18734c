/*
 * Checks date, angle, Windows version, process and character count helpers, mostly against tables
 * of fixed values. The date and angle conversions are tested in both directions, and one test
 * chains them as a live step does. The Windows version and the process source are global state, so
 * tests that replace them set them back afterwards.
 */
#include <gtest/gtest.h>

#include "platform/shell.h"
#include "units/helpers.h"
#include "units/matlib.h"
#include "units/timlib.h"

namespace {

TEST(DateToMjd, KnownDates) {
    struct Case {
        int d, m, y;
        double hour, mjd;
    };
    // The hour is added as a fraction of a day: 12 h on 29 February 2024 gives .5. The skipped 5
    // October 1582 comes out as -100850, ten days before 15 October.
    const Case cases[] = {
        {1, 1, 2000, 0, 51544},          {17, 11, 1858, 0, 0},          {29, 2, 2024, 12, 60369.5},
        {1, 3, 2024, 0, 60370},          {31, 12, 1999, 23.5, 51543.979166666664},
        // Calendar switch: 4 and 15 October 1582 are consecutive days; the
        // skipped days go through the Gregorian branch.
        {4, 10, 1582, 0, -100841},       {15, 10, 1582, 0, -100840},    {5, 10, 1582, 0, -100850},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DateToMjd(c.d, c.m, c.y, c.hour), c.mjd) << c.d << "." << c.m << "." << c.y;
}

TEST(MjdToDate, KnownDates) {
    struct Case {
        double mjd;
        int d, m, y;
        double hour;
    };
    // Days before the zero date round down, not towards zero: -0.25 is day -1 plus 0.75, so 16
    // November at 18 h.
    const Case cases[] = {
        {51544.5, 1, 1, 2000, 12},     {0, 17, 11, 1858, 0},       {-100841, 4, 10, 1582, 0},
        {-100840, 15, 10, 1582, 0},    {-0.25, 16, 11, 1858, 18},  {61024.4375, 15, 12, 2025, 10.5},
    };
    for (const Case& c : cases) {
        int d = 0, m = 0, y = 0;
        // Starts at a value no case expects, so an hour of 0 has to be written by the call.
        double h = -1;
        MjdToDate(c.mjd, d, m, y, h);
        EXPECT_EQ(d, c.d) << c.mjd;
        EXPECT_EQ(m, c.m) << c.mjd;
        EXPECT_EQ(y, c.y) << c.mjd;
        EXPECT_DOUBLE_EQ(h, c.hour) << c.mjd;
    }
}

// The live step goes back from 10:11 on 15 December 2026 to the last complete
// 10-minute image.
TEST(DateAngle, LiveStepChain) {
    double hour;
    DmsToDeg(10, 11, 0, hour);
    EXPECT_DOUBLE_EQ(hour, 10.183333333333334);
    double mjd = DateToMjd(15, 12, 2026, hour);
    EXPECT_DOUBLE_EQ(mjd, 61389.424305555556);
    // 0.0065 day is 9 min 21.6 s, which takes 10:11:00 back to 10:01:38.4.
    mjd -= 0.0065;
    EXPECT_DOUBLE_EQ(mjd, 61389.41780555555);
    int d, m, y;
    double h;
    MjdToDate(mjd, d, m, y, h);
    EXPECT_EQ(d, 15);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(y, 2026);
    // The Julian date near 2.46 million days is a double: a few microseconds.
    EXPECT_NEAR(h, 10.0273333, 1e-6);
    int hh, mm;
    double ss;
    DegToDms(h, hh, mm, ss);
    EXPECT_EQ(hh, 10);
    EXPECT_EQ(mm, 1);
    EXPECT_NEAR(ss, 38.4, 1e-3);
}

TEST(DmsToDeg, SignFromAnyPart) {
    struct Case {
        int d, m;
        double s, value;
    };
    // One negative part makes the whole angle negative, and the sizes still add up: 12 and -30
    // give -12.5, not 11.5.
    const Case cases[] = {
        {-12, 30, 0, -12.5}, {12, -30, 0, -12.5}, {0, -30, 0, -0.5},
        {0, 0, -45, -0.0125}, {48, 51, 24, 48.85666666666667}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double v = 99;
        DmsToDeg(c.d, c.m, c.s, v);
        EXPECT_DOUBLE_EQ(v, c.value) << c.d << " " << c.m << " " << c.s;
    }
}

TEST(DegToDms, SignOnFirstNonZeroPart) {
    struct Case {
        double value;
        int d, m;
        double s;
    };
    // An int has no negative zero, so -0.5 carries its sign on the minutes, and -0.0125 on the
    // seconds (0.0125 * 3600 = 45).
    const Case cases[] = {
        {-12.5, -12, 30, 0}, {-0.5, 0, -30, 0}, {-0.0125, 0, 0, -45}, {13.5, 13, 30, 0},
    };
    for (const Case& c : cases) {
        int d, m;
        double s;
        DegToDms(c.value, d, m, s);
        EXPECT_EQ(d, c.d) << c.value;
        EXPECT_EQ(m, c.m) << c.value;
        EXPECT_NEAR(s, c.s, 1e-9) << c.value;
    }
}

// 10:10:00 has no exact double. The value falls just below it, and since the parts are cut off
// rather than rounded, the minutes come back as 9 with almost 60 seconds.
TEST(DegToDms, NoRoundingToWholeSeconds) {
    double v;
    DmsToDeg(10, 10, 0, v);
    int d, m;
    double s;
    DegToDms(v, d, m, s);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(m, 9);
    EXPECT_DOUBLE_EQ(s, 59.99999999999787);
}

TEST(WindowsVersionName, Table) {
    struct Case {
        int major, minor;
        const char* name;
    };
    // Only exact pairs have a name: 5.2 lies between two known versions and is still reported as
    // unknown, with its numbers.
    const Case cases[] = {
        {4, 0, "Windows 95"},    {4, 10, "Windows 98"},   {4, 90, "Windows ME"},
        {5, 0, "Windows 2000"},  {5, 1, "Windows XP"},    {6, 0, "Windows Vista"},
        {6, 1, "Windows 7"},     {5, 2, "Unknown (Windows 5.2)"}, {6, 2, "Unknown (Windows 6.2)"},
        {0, 0, "Unknown (Windows 0.0)"}, {10, 0, "Unknown (Windows 10.0)"},
    };
    for (const Case& c : cases) {
        SetWinVersion(c.major, c.minor);
        EXPECT_EQ(WindowsVersionName(), c.name);
    }
    // The version is global, so the last case must not stay set for later tests.
    SetWinVersion(0, 0);
}

// Under wine the executable is the preloader, so the Windows program shows only in the arguments;
// the other two entries can be found by their executable.
std::vector<ProcessEntry> FakeProcesses() {
    return {
        {"/usr/bin/bash", "bash", "bash"},
        {"/usr/bin/wine64-preloader", "C:\\Program Files\\HROFFT\\hrofft100F.EXE",
         "C:\\Program Files\\HROFFT\\hrofft100F.EXE -live"},
        {"/opt/tools/Streak.exe", "/opt/tools/Streak.exe", "/opt/tools/Streak.exe"},
    };
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { SetProcessSnapshotSource(&FakeProcesses); }
    // Without this, later tests would go on seeing the fake list.
    void TearDown() override { SetProcessSnapshotSource(nullptr); }
};

TEST_F(ProcessTest, MatchesFileNameWithoutCase) {
    EXPECT_TRUE(IsProcessRunning("HROFFT100f.exe"));  // via the first argument under wine
    EXPECT_TRUE(IsProcessRunning("streak.EXE"));      // via the executable
    EXPECT_TRUE(IsProcessRunning("BASH"));
    // The extension is part of the name: case is ignored, a missing ".exe" is not.
    EXPECT_FALSE(IsProcessRunning("HROFFT100f"));
    EXPECT_FALSE(IsProcessRunning("MSD.exe"));
    EXPECT_FALSE(IsProcessRunning(""));
}

// A name with a folder is compared as a whole path, still without case, for both slash styles; the
// same file name in another folder does not match.
TEST_F(ProcessTest, WholePathMatchesOnlyThatPath) {
    EXPECT_TRUE(IsProcessRunning("/OPT/TOOLS/streak.exe"));
    EXPECT_TRUE(IsProcessRunning("c:\\program files\\hrofft\\HROFFT100F.exe"));
    EXPECT_FALSE(IsProcessRunning("/usr/tools/Streak.exe"));
    EXPECT_FALSE(IsProcessRunning("D:\\HROFFT\\HROFFT100f.exe"));
}

// Uses the system's real process list, so it holds only while the test program's file is named
// test_units.
TEST(IsProcessRunning, RealSnapshotSeesThisProcess) {
    SetProcessSnapshotSource(nullptr);
    EXPECT_TRUE(IsProcessRunning("test_units"));
}

TEST(charcount, CountsAndSaturates) {
    EXPECT_EQ(charcount("1.2.3", '.'), 2);
    EXPECT_EQ(charcount("", '.'), 0);
    EXPECT_EQ(charcount("abc", '.'), 0);
    // The result stops at 255 instead of wrapping, where 300 would become 44 in a byte.
    EXPECT_EQ(charcount(std::string(300, '.'), '.'), 255);
    // Texts past 255 characters are counted whole.
    EXPECT_EQ(charcount(std::string(260, 'x') + "..", '.'), 2);
}

}  // namespace
