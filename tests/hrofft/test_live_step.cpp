#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "app/names.h"
#include "tests/chart/chart_support.h"
#include "tests/hrofft/hrofft_support.h"

namespace {

TDateTime at(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

// HROFFT live as the catch-up leaves it, images looked for in hrofft/img.
void goLive(HrofftStation& st, int last_month) {
    st.S.hrofft.image_prefix = st.h.Path("hrofft/img/ab");
    st.S.files.client_appli = "HROFFT";
    st.S.clock.last_month = last_month;
    st.S.month.current_month_loaded = 1;
    st.d.Timer_live_hrofft.SetEnabled(true);
}

}  // namespace

TEST(LiveStep, TakesEachImageOnceInItsMarkMinute) {
    HrofftStation st(at(2026, 12, 15, 10, 20, 59, 500));
    TPagesDlg& d = st.d;
    StationState& S = st.S;
    goLive(st, 12);
    const std::string img = st.image("2612151010", 3);
    st.h.loop.AdvanceTo(at(2026, 12, 15, 10, 21, 0));

    EXPECT_EQ(S.hrofft.expected_image, st.h.Path("hrofft/img/ab2612151010.PNG"));
    EXPECT_EQ(S.hrofft.last_image, img);  // the name on disk
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{61, Counted(3)}}));
    EXPECT_EQ(S.month.table[15][10], 3);
    EXPECT_EQ(RowOf(st.vesk("vesk.TXT"), 15).substr(53, 5), "| 3  ");  // rewritten from the table
    EXPECT_EQ(RowOf(st.vesk("vesk_10db.TXT"), 15).substr(53, 5), "|  3 ");
    EXPECT_EQ(d.veskname->Caption(), "NAME_122026vesk.TXT");
    EXPECT_EQ(d.pb1->Position(), 15);
    EXPECT_TRUE(d.Live1->Checked());
    EXPECT_TRUE(d.Timer_live_hrofft.Enabled());

    // The rest of the minute finds nothing new, and 10:22 looks for 10:11.
    st.image("2612151010", 5);
    st.image("2612151011", 5);
    st.h.loop.AdvanceTo(at(2026, 12, 15, 10, 22, 30));
    EXPECT_EQ(S.hrofft.expected_image, st.h.Path("hrofft/img/ab2612151011.PNG"));
    EXPECT_EQ(S.hrofft.live_minute, 11);
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{61, Counted(3)}}));
    EXPECT_TRUE(st.h.dialogs.messages.empty());
}

TEST(LiveStep, LooksOnlyAtTheMarks) {
    struct Case {
        TDateTime clock;
        const char* prefix;  // nullptr: the image folder
        const char* stamp;   // the image put where it would be found
        int live_minute;
    };
    const Case cases[] = {
        {at(2026, 12, 15, 10, 20, 0), nullptr, "2612151009", 9},
        {at(2026, 12, 15, 10, 30, 0), nullptr, "2612151019", 19},
        {at(2026, 12, 15, 10, 0, 30), nullptr, "2612150949", 49},
        {at(2026, 12, 15, 10, 21, 0), "", "2612151010", 10},  // no folder picked yet
    };
    for (const Case& c : cases) {
        HrofftStation st(c.clock - 0.6 / 86400);
        goLive(st, 12);
        if (c.prefix) st.S.hrofft.image_prefix = c.prefix;
        st.image(c.stamp, 1);
        SavePNG(EchoPicture(1), st.h.Path(std::string(c.stamp) + ".png"));
        st.h.loop.AdvanceTo(c.clock + 0.5 / 86400);
        EXPECT_EQ(st.S.hrofft.live_minute, c.live_minute) << c.stamp;
        EXPECT_TRUE(std::filesystem::is_empty(st.h.Path("data"))) << c.stamp;
    }
}

TEST(LiveStep, TheLastImageOfTheYearGoesIntoDecember) {
    for (int last_month : {12, 1}) {
        SCOPED_TRACE(last_month);
        // With last_month 12 the station ran through December's last hour;
        // with 1 the month change had already run.
        const bool through_december = last_month == 12;
        HrofftStation st(through_december ? at(2026, 12, 31, 23, 50, 59, 500) : at(2027, 1, 1, 0, 0, 59, 500));
        StationState& S = st.S;
        goLive(st, last_month);
        TBitmap december;  // December's last upload preview
        if (through_december) {
            st.image("2612312340", 1);
            st.h.loop.AdvanceTo(at(2026, 12, 31, 23, 51, 0, 100));
            december = st.d.ftp_img->Bitmap();
            EXPECT_TRUE(TextShownAt(december, 200, 105, " December 31 2026 ", clGreen));
        }
        st.image("2612312350", 2);
        st.h.loop.AdvanceTo(at(2027, 1, 1, 0, 1, 0, 100));

        EXPECT_EQ(S.hrofft.expected_image, st.h.Path("hrofft/img/ab2612312350.PNG"));
        EXPECT_EQ(st.dayFile("dec312026"), through_december ? DayFileText({{142, Counted(1)}, {143, Counted(2)}})
                                                            : DayFileText({{143, Counted(2)}}));
        EXPECT_EQ(RowOf(st.vesk("vesk_10db.TXT", "122026"), 31).substr(118, 5),
                  through_december ? "|  3 " : "|  2 ");
        // The month change ran when the clock's month was new; either way the
        // clock's month is named afterwards and its bulletin written.
        EXPECT_EQ(S.clock.last_month, 1);
        EXPECT_EQ(S.month.month_str, "01");
        EXPECT_EQ(S.month.year_str, "2027");
        EXPECT_EQ(st.d.ComboBox4->Text(), "2027");
        EXPECT_TRUE(st.h.Exists("vesk/NAME_012027vesk.TXT"));
        EXPECT_TRUE(st.h.dialogs.messages.empty());
        if (through_december) {
            // December's JPEG keeps December's last preview: redrawn under
            // January's clock, the ended month gets no "January 1" histogram
            // over its first day. The encoder is deterministic.
            const std::string expected = st.h.Path("december.jpg");
            SaveJPEG(december, expected, 90);
            EXPECT_TRUE(st.h.Read("img/NAME_122026.jpg") == st.h.Read(expected));
            // Its cell of day 31, hour 23 is coloured, unlike an empty hour.
            QImage jpg(QString::fromStdString(st.h.Path("img/NAME_122026.jpg")));
            ASSERT_FALSE(jpg.isNull());
            auto cell = [&](int d, int h) { return jpg.pixelColor(399 + 8 * d + 4, 15 + 8 * h + 4); };
            const QColor last = cell(31, 23), empty = cell(1, 0);
            EXPECT_GT(std::abs(last.red() - empty.red()) + std::abs(last.green() - empty.green()) +
                          std::abs(last.blue() - empty.blue()),
                      60);
            // January's preview is January's own: a cleared table on 1 January.
            EXPECT_TRUE(TextShownAt(st.d.ftp_img->Bitmap(), 200, 105, " January 1 2027 ", clGreen));
        }
    }
}

TEST(LiveStep, ArmsTheTransferOncePerUploadMinute) {
    for (bool offline : {false, true}) {
        HrofftStation st(at(2026, 12, 15, 10, 3, 0));
        goLive(st, 12);
        st.d.no_internet->SetChecked(offline);
        int armed = 0;
        st.d.Timer_transfer.OnTimer = [&](TObject*) {
            ++armed;
            st.d.Timer_transfer.SetEnabled(false);
        };
        st.h.loop.AdvanceTo(at(2026, 12, 15, 10, 26, 0));
        EXPECT_EQ(armed, offline ? 0 : 3) << offline;  // 10:05, 10:15, 10:25
        EXPECT_EQ(st.d.ftp_live_bar->Position(), 26);
        EXPECT_EQ(st.S.clock.last_hour, 10);
    }
}

TEST(LiveStep, AnImageStillBeingWrittenIsTriedAgain) {
    HrofftStation st(at(2026, 12, 15, 10, 20, 59, 500));
    goLive(st, 12);
    const std::string img = st.image("2612151010", 4);
    const std::string whole = st.h.Read(img);
    st.h.Write(img, whole.substr(0, whole.size() / 3));
    st.h.loop.AdvanceTo(at(2026, 12, 15, 10, 21, 5));
    EXPECT_FALSE(st.h.Exists("data/NAME_dec152026.dat"));
    ASSERT_EQ(st.h.dialogs.messages.size(), 1u);  // once, not at every tick
    EXPECT_EQ(st.h.dialogs.messages[0].type, mtError);

    st.h.Write(img, whole);
    st.h.loop.AdvanceTo(at(2026, 12, 15, 10, 21, 6));
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText({{61, Counted(4)}}));
    EXPECT_EQ(st.h.dialogs.messages.size(), 1u);
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
}

TEST(LiveStep, ATickInsideTheProcessingLeavesItAlone) {
    HrofftStation st(at(2027, 1, 1, 0, 0, 59, 500));
    TPagesDlg& d = st.d;
    StationState& S = st.S;
    goLive(st, 12);
    st.image("2612312350", 2);

    // A helper timer whose handler pumps after a pause, due with the live
    // tick and fired after it: it runs at the pumps of the processing, and
    // the live timer falls due inside it once the processing has set it anew.
    TTimer helper("helper", 500, [](TObject*) {
        Sleep(600);
        Application().ProcessMessages();
    });
    helper.SetEnabled(true);
    int inner = 0;
    TNotifyEvent live = d.Timer_live_hrofft.OnTimer;
    d.Timer_live_hrofft.OnTimer = [&](TObject* s) {
        if (!S.busy) return live(s);
        ++inner;
        const std::string edit = d.Edit_f->Text(), month = S.month.month_str, year = S.month.year_str,
                          image = S.hrofft.expected_image;
        const TColor lamp = d.led1->BrushColor();
        live(s);
        EXPECT_EQ(d.Edit_f->Text(), edit);
        EXPECT_EQ(S.month.month_str, month);
        EXPECT_EQ(S.month.year_str, year);
        EXPECT_EQ(S.hrofft.expected_image, image);
        EXPECT_NE(d.led1->BrushColor(), lamp);
    };
    st.h.loop.AdvanceTo(at(2027, 1, 1, 0, 1, 0, 100));
    helper.SetEnabled(false);

    EXPECT_GE(inner, 1);
    EXPECT_LT(st.h.loop.Now(), at(2027, 1, 1, 0, 1, 30));
    EXPECT_EQ(st.dayFile("dec312026"), DayFileText({{143, Counted(2)}}));
    EXPECT_TRUE(st.h.Exists("vesk/NAME_012027vesk.TXT"));
    EXPECT_EQ(d.ComboBox3->Text(), "01");
    EXPECT_EQ(S.busy, 0);
}

TEST(LiveStep, TimersDoNotFireInsideTheirOwnHandlerUnlessSetAnew) {
    Harness h;
    int depth = 0, max_depth = 0, fired = 0;
    bool restart = false;
    TTimer t("t", 100);
    t.OnTimer = [&](TObject*) {
        ++fired;
        max_depth = std::max(max_depth, ++depth);
        if (restart) {
            t.SetEnabled(false);
            t.SetEnabled(true);
        }
        if (fired < 3) {
            Sleep(300);
            Application().ProcessMessages();
        }
        --depth;
    };
    t.SetEnabled(true);
    h.loop.Advance(100);
    EXPECT_EQ(max_depth, 1);
    restart = true;
    fired = 0;
    h.loop.Advance(500);
    EXPECT_GT(max_depth, 1);
}

TEST(LiveStep, ADayOfLiveRunning) {
    HrofftStation st(at(2026, 12, 15, 0, 0, 0));
    StationState& S = st.S;
    goLive(st, 12);
    // When each image of 15 December appears after its slot's start (ms);
    // -1: never. Most come 10 min 20 s after; some late but inside the mark
    // minute; some after it (taken by a later tick); hour 7 all after it;
    // slot 20 missing.
    std::vector<long long> appears(144);
    for (int k = 0; k < 144; ++k) appears[size_t(k)] = (10 * 60 + 20) * 1000LL;
    for (int k : {30, 31, 99}) appears[size_t(k)] = (11 * 60 + 45) * 1000LL;
    for (int k : {50, 42, 43, 44, 45, 46, 47}) appears[size_t(k)] = (12 * 60 + 5) * 1000LL;
    appears[20] = -1;
    auto echoes = [](int k) { return k % 5; };

    std::vector<bool> written(144);
    const long long start = st.h.loop.NowMs();
    TTimer hrofft("hrofft", 1000, [&](TObject*) {
        for (int k = 0; k < 144; ++k)
            if (!written[size_t(k)] && appears[size_t(k)] >= 0 &&
                st.h.loop.NowMs() - start >= k * 600000LL + appears[size_t(k)]) {
                written[size_t(k)] = true;
                st.image("261215" + TwoDigits(k / 6) + TwoDigits(10 * (k % 6)), echoes(k));
            }
    });
    hrofft.SetEnabled(true);
    st.h.loop.AdvanceTo(at(2026, 12, 16, 0, 2, 0));
    hrofft.SetEnabled(false);

    std::map<int, std::string> taken;
    std::array<int, 24> sums{};
    std::array<bool, 24> any{};
    for (int k = 0; k < 144; ++k) {
        const long long a = appears[size_t(k)];
        if (a < 0) continue;
        taken[k] = Counted(echoes(k));
        sums[size_t(k / 6)] += echoes(k);
        any[size_t(k / 6)] = true;
    }
    EXPECT_EQ(st.dayFile("dec152026"), DayFileText(taken));
    const std::string level = RowOf(st.vesk("vesk_10db.TXT"), 15);
    for (int hr = 0; hr < 24; ++hr) {
        EXPECT_EQ(S.month.table[15][size_t(hr)], any[size_t(hr)] ? sums[size_t(hr)] : -1) << hr;
        EXPECT_EQ(level.substr(size_t(4 + 5 * hr), 4), any[size_t(hr)] ? LevelCell(sums[size_t(hr)]) : "??? ") << hr;
    }
    EXPECT_TRUE(any[7]);
    EXPECT_TRUE(st.h.dialogs.messages.empty());
    EXPECT_TRUE(st.d.Timer_live_hrofft.Enabled());
}
