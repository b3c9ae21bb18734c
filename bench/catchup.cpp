// A month of HROFFT images (4464: 629 x 400 palette and 640 x 480 RGB, made
// here in a temporary folder) caught up on, against libpng decoding the same
// files alone. Each figure is one pass over the whole month in wall-clock
// time; the last benchmark prints the ratios.
//
// "catch-up" is "Live" > "HROFFT" on the month (HROFFT1Click: the echo scan
// of every image, the day files, the monthly files), "catch-up marks" the
// same in the original-count mode (the mark count walks the month), "serial
// walk" the catch-up's per-image work with every decode on the window thread
// (the single-thread floor), "LoadPNG alone" the program's own reader.
#include <benchmark/benchmark.h>

#include <png.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/libpng_alone.h"
#include "echo/png_prefetch.h"
#include "tests/hrofft/hrofft_support.h"
#include "tests/marks/png_files.h"
#include "tests/support/qtapp.h"

namespace {

struct Month {
    std::unique_ptr<HrofftStation> st;
    std::string prefix;               // folder and name prefix of the images
    std::vector<std::string> images;  // in walk order
};

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Dark blue noise with a carrier line, a few bright heads and HROFFT's marks.
TBitmap spectrogram(int w, int h, uint32_t seed, bool palette) {
    TBitmap b(w, h, clBlack);
    auto rnd = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 16) % uint32_t(n));
    };
    for (int y = 0; y < h; ++y) {
        TColor* row = b.ScanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = palette ? RGBColor(4 * rnd(4), 8 * rnd(4), 60 + 8 * rnd(12)) : RGBColor(rnd(8), rnd(16), 60 + rnd(32));
    }
    for (int x = 0; x < w; ++x) b.SetPixel(x, h / 2, RGBColor(60, 120, 200));
    for (int k = 0; k < 6; ++k) {
        const int x = 30 + rnd(w - 60), top = 100 + rnd(h / 2);
        for (int y = top; y < top + 20; ++y) b.SetPixel(x, y, RGBColor(255, 255, 210));
        for (int level : {10, 20, 30})
            if (level == 10 || rnd(2))
                for (int d = 0; d < 4; ++d) b.SetPixel(x + d, h - level, RGBColor(255, 255, 0));
    }
    return b;
}

Month& month() {
    static Month m;
    if (m.st) return m;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // December 2026 seen from January 2027: another month than the clock's is
    // walked whole.
    m.st = std::make_unique<HrofftStation>(EncodeDate(2027, 1, 15) + EncodeTime(10, 0, 0, 0));
    m.prefix = m.st->h.Path("hrofft/img/ab2612");
    for (int day = 1; day <= 31; ++day)
        for (int hour = 0; hour < 24; ++hour)
            for (int minute = 0; minute <= 50; minute += 10)
                m.images.push_back(m.prefix + two(day) + two(hour) + two(minute) + ".png");
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> makers;
    for (int t = 0; t < 6; ++t)
        makers.emplace_back([&] {
            for (size_t i; (i = next++) < m.images.size();) {
                const bool palette = i % 2 == 0;
                const TBitmap b = palette ? spectrogram(629, 400, uint32_t(i), true) : spectrogram(640, 480, uint32_t(i), false);
                if (!WritePng(m.images[i], b, {palette ? PngKind::Palette : PngKind::Rgb8})) failed = true;
            }
        });
    for (std::thread& t : makers) t.join();
    if (failed) std::fprintf(stderr, "could not write the month's images\n");
    return m;
}

double g_decode = 0, g_loadpng = 0, g_catchup = 0, g_marks = 0, g_serial = 0;

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <class Pass>
void timed(benchmark::State& state, double& out, Pass&& pass) {
    Month& m = month();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pass(m);
        out = seconds(t0);
    }
    state.counters["ms_per_image"] = 1000 * out / double(m.images.size());
}

// libpng alone and LoadPNG on each image in turn, so that a change in the
// machine's load falls on both alike.
void BM_DecodeAlone(benchmark::State& state) {
    Month& m = month();
    std::vector<unsigned char> buf;
    std::vector<png_bytep> rows;
    for (auto _ : state) {
        g_decode = g_loadpng = 0;
        for (const std::string& p : m.images) {
            auto t0 = std::chrono::steady_clock::now();
            if (!DecodeWithLibpng(p, buf, rows)) state.SkipWithError("decode failed");
            g_decode += seconds(t0);
            t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(LoadPNG(p).Width());
            g_loadpng += seconds(t0);
        }
    }
    state.counters["libpng_ms_per_image"] = 1000 * g_decode / double(m.images.size());
    state.counters["loadpng_ms_per_image"] = 1000 * g_loadpng / double(m.images.size());
}
BENCHMARK(BM_DecodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void catchUp(HrofftStation& st, const Month& m, bool marks) {
    std::filesystem::remove(st.h.Path("vesk/" + st.S.profile.observer_name + "_122026vesk.TXT"));
    st.h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", marks ? "Y" : "N", "[Echo heigt]", "12",
                                    "[Threshold]", "28"}));
    st.d.CheckBoxhrofftoriginal->SetChecked(marks);
    st.h.dialogs.messages.clear();
    if (marks) {
        // The original-count mode asks only whether to start HROFFT.
        st.h.dialogs.answers = {mrCancel};
        st.h.dialogs.files = {m.images.front()};
        st.d.HROFFT1Click(st.d.HROFFT1);
    } else {
        st.catchUp(m.images.front());
    }
    st.d.Timer_live_hrofft.SetEnabled(false);
}

// The last day's file holds the month's last slot: the pass went through.
bool wholeMonth(Month& m, const std::string& last_line) {
    const std::string f = m.st->dayFile("dec312026");
    return f.find(last_line) != std::string::npos;
}

void BM_CatchUp(benchmark::State& state) {
    timed(state, g_catchup, [&](Month& m) {
        catchUp(*m.st, m, false);
        if (!wholeMonth(m, "23:50\t")) state.SkipWithError("the catch-up did not reach the month's end");
    });
}
BENCHMARK(BM_CatchUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatchUpMarks(benchmark::State& state) {
    timed(state, g_marks, [&](Month& m) {
        std::filesystem::remove(m.st->h.Path("data/" + m.st->S.profile.observer_name + "_dec312026.dat"));
        catchUp(*m.st, m, true);
        if (!wholeMonth(m, "23:50\t")) state.SkipWithError("the mark count did not reach the month's end");
    });
}
BENCHMARK(BM_CatchUpMarks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The catch-up in the window: the real Qt view attached (offscreen), so the
// pictures, bars and labels it changes are drawn as they would be on screen.
double g_view = 0, g_view_marks = 0;
void catchUpInTheWindow(benchmark::State& state, double& out, bool marks) {
    Month& m = month();
    EnsureQtApp();
    QtView view;
    SetControlObserver(&view);
    {
        HrofftStation st(EncodeDate(2027, 1, 15) + EncodeTime(10, 0, 0, 0));
        st.d.Show();
        PumpView(view);
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            catchUp(st, m, marks);
            PumpView(view);
            out = seconds(t0);
        }
        if (st.dayFile("dec312026").find("23:50\t") == std::string::npos)
            state.SkipWithError("the catch-up did not reach the month's end");
    }
    SetControlObserver(nullptr);
    state.counters["ms_per_image"] = 1000 * out / double(m.images.size());
}
void BM_CatchUpInTheWindow(benchmark::State& state) { catchUpInTheWindow(state, g_view, false); }
BENCHMARK(BM_CatchUpInTheWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_CatchUpMarksInTheWindow(benchmark::State& state) { catchUpInTheWindow(state, g_view_marks, true); }
BENCHMARK(BM_CatchUpMarksInTheWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The catch-up's per-image work on one thread: decode, show, scan, day file.
void BM_SerialWalk(benchmark::State& state) {
    timed(state, g_serial, [](Month& m) {
        TPagesDlg& d = m.st->d;
        m.st->S.month.year_str = "2026";
        DayFileBatch dayFiles;  // as the catch-up writes them: once per day
        d.S.analysis.day_files = &dayFiles;
        for (const std::string& p : m.images) {
            d.Image1->Assign(LoadPNG(p));
            d.Image1->Repaint();
            d.Edit_f->SetText(p);
            d.analyse();
        }
        d.S.analysis.day_files = nullptr;
        dayFiles.Flush();
    });
}
BENCHMARK(BM_SerialWalk)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (g_decode > 0) {
        state.counters["loadpng/decode"] = g_loadpng / g_decode;
        state.counters["catch_up/decode"] = g_catchup / g_decode;
        state.counters["catch_up_marks/decode"] = g_marks / g_decode;
        state.counters["serial_walk/decode"] = g_serial / g_decode;
        state.counters["window/decode"] = g_view / g_decode;
        state.counters["window_marks/decode"] = g_view_marks / g_decode;
        std::fprintf(stderr,
                     "%zu images, libpng decode alone %.1f s: LoadPNG alone %.3f, catch-up %.3f (in the window "
                     "%.3f), catch-up in the original-count mode %.3f (in the window %.3f), serial walk %.3f "
                     "(times the decode alone)\n",
                     month().images.size(), g_decode, g_loadpng / g_decode, g_catchup / g_decode, g_view / g_decode,
                     g_marks / g_decode, g_view_marks / g_decode, g_serial / g_decode);
        if (g_catchup > 0 && g_marks > 0)
            std::fprintf(stderr, "in the window / headless: catch-up %.2f, original-count mode %.2f\n",
                         g_view / g_catchup, g_view_marks / g_marks);
    }
    month().st.reset();  // the temporary folder goes with it
}
BENCHMARK(BM_Ratios)->Iterations(1);

}  // namespace
