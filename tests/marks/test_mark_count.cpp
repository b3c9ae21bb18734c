/*
 * Checks that Button1Click counts the yellow marks in a month of HROFFT images and writes them to
 * one text file per day. Each test builds a Station, draws runs on blank pictures with marked(),
 * saves them as PNG under hrofft/ and then clicks. The name in S.hrofft.image_name selects the
 * month to walk, so it has to be set before the click. The tests then compare the files in data/,
 * the shared state in S and what the dialog shows.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "echo/day_file.h"
#include "tests/marks/png_files.h"
#include "tests/support/harness.h"
#include "tests/support/texts.h"

namespace {

// Deliberately not pure yellow: 245 and 5 lie just inside the bounds of the yellow class.
constexpr TColor Y = RGBColor(245, 245, 5);
constexpr TColor K = RGBColor(0, 0, 0);
constexpr TColor Bg = RGBColor(0, 0, 60);

struct Run {
    int row;  // 10, 20 or 30 (dB)
    // Both ends are included, so 100 to 109 is 10 pixels.
    int x0, x1;
    TColor c;
};

// An HROFFT-sized picture with runs on the mark rows.
TBitmap marked(std::initializer_list<Run> runs) {
    TBitmap b(630, 400, Bg);
    // Rows are measured up from the bottom edge: row 10 is drawn at y = 400 - 10 = 390.
    for (const Run& r : runs)
        for (int x = r.x0; x <= r.x1; ++x) b.SetPixel(x, 400 - r.row, r.c);
    return b;
}

struct Station : StartedHarness {
    Station() {
        S.profile.observer_name = "Station_A";
        // No test creates this file; only its folder, year and month matter to the walk.
        S.hrofft.image_name = h.Path("hrofft/ab2612150420.png");
    }
    std::string image(const std::string& name) const { return h.Path("hrofft/" + name); }
    void write(const std::string& name, const TBitmap& b, const PngOptions& o = {}) const {
        // A fatal assertion needs a void function and leaves only this helper, so the calling test
        // runs on after a failed write.
        ASSERT_TRUE(WritePng(image(name), b, o)) << name;
    }
    std::string dayFile(int day) const {
        return h.Read("data/Station_A_dec" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "2026.dat");
    }
};

}  // namespace

// A small month: every kind of PNG the reader maps, a truncated image, names
// in another case, files that are no images of the month, old day files.
TEST(MarkCount, MonthOfImagesWritesEveryDayFile) {
    Station st;
    TPagesDlg& d = st.d;
    StationState& S = st.S;

    // Expected line for 00:00: the black pixel at 110 splits the 10 dB row into 10 + 5 pixels, so
    // 2 marks of total length 15; the 20 dB row adds 1 mark of length 5.
    st.write("ab2612010000.png", marked({{10, 100, 109, Y}, {10, 110, 110, K}, {10, 111, 115, Y}, {20, 100, 104, Y}}));
    // Counting starts at x = 20, so this run gives 6 pixels (20 to 25), not 11.
    st.write("ab2612012350.png", marked({{10, 15, 25, Y}}), {PngKind::Palette});
    // 16 bits and alpha 0: the high byte counts, so (0x09FF, ...) is
    // near-black and splits the run (scaled, it would be 10 and neutral).
    PngOptions wide{PngKind::Rgba16};
    wide.wide[RGBColor(1, 2, 3)] = {0x09FF, 0x09FF, 0x09FF};
    st.write("ab2612021230.png",
             marked({{10, 200, 209, Y}, {10, 210, 210, RGBColor(1, 2, 3)}, {10, 211, 214, Y}, {30, 200, 204, Y}}),
             wide);
    st.write("AB2612021240.PNG", marked({{10, 300, 302, Y}}));
    // Truncated: skipped, its slot keeps the old line.
    st.write("ab2612020800.png", marked({{10, 100, 110, Y}}));
    std::filesystem::resize_file(st.image("ab2612020800.png"), 300);
    // Gamma 1.0: 230 maps to 243, so (230, 230, 0) is yellow.
    st.write("ab2612310510.png", marked({{10, 50, 59, RGBColor(230, 230, 0)}}), {PngKind::Rgb8, 100000});
    // A grey image has no yellow: six zeros.
    st.write("ab2612311000.png", marked({{10, 50, 59, RGBColor(255, 255, 0)}}), {PngKind::Grey8});
    // Not images of the walk.
    st.write("ab2611010000.png", marked({{10, 100, 110, Y}}));
    // Right month, but extra letters after the time stamp: it must not add to the 00:00 line of
    // day 1.
    st.write("ab2612010000QP.png", marked({{10, 100, 110, Y}}));
    st.h.Write("hrofft/notes.txt", "x");
    // A directory with a valid image name must be passed over, so day 1 gets no 00:10 line.
    std::filesystem::create_directory(st.image("ab2612010010.png"));

    // Slots are ten minutes long, so 12:30 is 12 * 6 + 3 = 75. The walk must merge into this file:
    // 08:00 stays because its image is truncated, 09:00 because it has no image, and 12:30 is
    // replaced.
    const std::string day2 = DayWith({{48, "08:00\t5\t5\t5\t0\t0\t0"},
                                      {54, "09:00\t7\t7\t7\t0\t0\t0"},
                                      {75, "12:30\t1\t1\t1\t0\t0\t0"}});
    st.h.Write("data/Station_A_dec022026.dat", day2);
    // Day 3 has no image, so even content that is no valid day file must survive byte for byte.
    st.h.Write("data/Station_A_dec032026.dat", "old\r\n");

    // A timer in the per-image pump that changes the shared names must not
    // move the day files.
    int busyInPump = -1;
    // Post only queues this; it runs once the click pumps the loop, while the busy guard must be
    // held.
    st.h.loop.Post([&] {
        busyInPump = S.busy;
        S.month.month_str = "01";
        S.month.year_str = "1999";
        S.month.day_str = "09";
    });
    // A stale month left from earlier work; the files must still be named after the picked image.
    S.month.month_str = "07";
    d.Edit_f->SetText("old");
    d.Button1Click(d.Button1);

    EXPECT_EQ(busyInPump, 1);
    EXPECT_EQ(S.busy, 0);
    EXPECT_EQ(st.dayFile(1), DayWith({{0, "00:00\t2\t1\t0\t15\t5\t0"}, {143, "23:50\t1\t0\t0\t6\t0\t0"}}));
    EXPECT_EQ(st.dayFile(2), DayWith({{48, "08:00\t5\t5\t5\t0\t0\t0"},
                                      {54, "09:00\t7\t7\t7\t0\t0\t0"},
                                      {75, "12:30\t2\t0\t1\t14\t0\t5"},
                                      {76, "12:40\t1\t0\t0\t3\t0\t0"}}));
    EXPECT_EQ(st.dayFile(3), "old\r\n");
    EXPECT_EQ(st.dayFile(31), DayWith({{31, "05:10\t1\t0\t0\t10\t0\t0"}, {60, "10:00\t0\t0\t0\t0\t0\t0"}}));
    EXPECT_FALSE(st.h.Exists("data/Station_A_nov012026.dat"));
    // Days 1, 2, 3 and 31 only: a day with neither an image nor an old file gets none, and no
    // temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(st.h.Path("data")), {}), 4);

    // The truncated image is reported through this list alone; no message box may interrupt the
    // walk.
    EXPECT_EQ(S.hrofft.skipped_images, std::vector<std::string>{st.image("ab2612020800.png")});
    EXPECT_EQ(d.pb1->Position(), 31);
    EXPECT_EQ(S.month.day_str, "31");
    EXPECT_EQ(S.month.month_str, "01");  // as the pump's timer left it
    EXPECT_EQ(d.Edit_f->Text(), st.image("ab2612311000.png"));
    EXPECT_EQ(d.Image1->Bitmap(), LoadPNG(st.image("ab2612311000.png")));
    // The counts go straight to the day files and leave the slot tables in S.analysis empty.
    EXPECT_EQ(S.analysis.slot_c10, SlotTable{});
    EXPECT_EQ(S.analysis.slot_l30, SlotTable{});
    EXPECT_TRUE(st.h.dialogs.messages.empty());
    EXPECT_FALSE(d.Button1->Visible());
    EXPECT_EQ(d.Button1->Caption(), "Button1");
}

TEST(MarkCount, SetsTheNamesOfThePickedMonth) {
    Station st;
    st.S.hrofft.image_name = st.image("ab2602150420.png");
    st.write("ab2602280000.png", marked({{10, 100, 101, Y}}));
    st.d.Button1Click(nullptr);
    EXPECT_EQ(st.S.month.month_str, "02");
    EXPECT_EQ(st.S.month.year_str, "2026");
    // The walk runs to day 31 even in February.
    EXPECT_EQ(st.S.month.day_str, "31");
    EXPECT_EQ(st.h.Read("data/Station_A_feb282026.dat"), DayWith({{0, "00:00\t1\t0\t0\t2\t0\t0"}}));
}

TEST(MarkCount, RefusesAPickedNameWithoutAMonth) {
    Station st;
    // Images that match the bad months 13 and 00, so a walk that wrongly started would leave a day
    // file behind.
    st.write("ab2613010000.png", marked({{10, 100, 110, Y}}));
    st.write("ab2600010000.png", marked({{10, 100, 110, Y}}));
    for (const std::string& name : {st.image("ab2613150420.png"), st.image("ab2600150420.png"),
                                    st.image("ab26ab150420.png"), st.image("abxx12150420.png"),
                                    std::string("12150420.png"), std::string("")}) {
        st.S.hrofft.image_name = name;
        st.h.dialogs.messages.clear();
        // Dispatch turns the exception from the click into a message box, which is where the text
        // is checked.
        Application().Dispatch([&] { st.d.Button1Click(nullptr); });
        EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{"Invalid HROFFT image name: " + name});
        EXPECT_TRUE(std::filesystem::is_empty(st.h.Path("data"))) << name;
        // A refused click must also leave the guard released, as the same Station serves the next
        // name.
        EXPECT_EQ(st.S.busy, 0);
    }
}
