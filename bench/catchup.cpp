// A month of HROFFT images (4464: 629 x 400 palette and 640 x 480 RGB, made
// here in a temporary folder) walked the way the catch-up walks them, against
// libpng decoding the same files alone. Each figure is one pass over the whole
// month in wall-clock time; the last benchmark prints the ratios.
//
// The walks: "analyse" is the echo scan's walk (decoded ahead by the
// prefetcher, shown in Image1, scanned, day file rewritten), "serial" the same
// with every decode on the window thread, "mark count" the original-count
// walk (Button1Click over the month).
#include <benchmark/benchmark.h>

#include <png.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "echo/png_prefetch.h"
#include "tests/marks/png_files.h"
#include "tests/support/harness.h"

namespace {

struct Month {
    std::unique_ptr<Harness> h;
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
    if (m.h) return m;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    m.h = std::make_unique<Harness>();
    TPagesDlg& d = m.h->Start();
    m.h->state.observer_name = "Bench";
    m.prefix = m.h->Path("hrofft/ab2612");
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
    (void)d;
    return m;
}

// libpng alone: every file to 8-bit RGB rows in one reused buffer.
bool decodeAlone(const std::string& path, std::vector<unsigned char>& buf, std::vector<png_bytep>& rows) {
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    png_read_update_info(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const size_t rb = png_get_rowbytes(png, info);
    if (buf.size() < rb * h) buf.resize(rb * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = buf.data() + rb * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(fp);
    return true;
}

double g_decode = 0, g_analyse = 0, g_serial = 0, g_marks = 0;

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LibpngDecodeAlone(benchmark::State& state) {
    Month& m = month();
    std::vector<unsigned char> buf;
    std::vector<png_bytep> rows;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& p : m.images)
            if (!decodeAlone(p, buf, rows)) state.SkipWithError("decode failed");
        g_decode = seconds(t0);
    }
    state.counters["ms_per_image"] = 1000 * g_decode / double(m.images.size());
}
BENCHMARK(BM_LibpngDecodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void analyseWalk(Month& m, bool ahead) {
    TPagesDlg& d = *m.h->dlg;
    m.h->state.year_str = "2026";
    std::unique_ptr<PngPrefetcher> pre;
    if (ahead) pre = std::make_unique<PngPrefetcher>(m.images);
    for (const std::string& p : m.images) {
        d.Image1->Assign(ahead ? pre->Take(p) : LoadPNG(p));
        d.Image1->Repaint();
        d.Edit_f->SetText(p);
        d.analyse();
    }
}

void BM_CatchUpAnalyseWalk(benchmark::State& state) {
    Month& m = month();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        analyseWalk(m, true);
        g_analyse = seconds(t0);
    }
    state.counters["ms_per_image"] = 1000 * g_analyse / double(m.images.size());
}
BENCHMARK(BM_CatchUpAnalyseWalk)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatchUpAnalyseWalkSerial(benchmark::State& state) {
    Month& m = month();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        analyseWalk(m, false);
        g_serial = seconds(t0);
    }
    state.counters["ms_per_image"] = 1000 * g_serial / double(m.images.size());
}
BENCHMARK(BM_CatchUpAnalyseWalkSerial)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatchUpMarkCount(benchmark::State& state) {
    Month& m = month();
    for (auto _ : state) {
        m.h->state.image_name = m.prefix + "150420.png";
        const auto t0 = std::chrono::steady_clock::now();
        m.h->dlg->Button1Click(nullptr);
        g_marks = seconds(t0);
    }
    state.counters["ms_per_image"] = 1000 * g_marks / double(m.images.size());
}
BENCHMARK(BM_CatchUpMarkCount)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (g_decode > 0) {
        state.counters["analyse_walk/decode"] = g_analyse / g_decode;
        state.counters["serial_walk/decode"] = g_serial / g_decode;
        state.counters["mark_count/decode"] = g_marks / g_decode;
        std::fprintf(stderr,
                     "catch-up / libpng decode alone, %zu images: analyse walk %.3f, serial analyse walk %.3f, "
                     "mark count %.3f (decode alone %.1f s)\n",
                     month().images.size(), g_analyse / g_decode, g_serial / g_decode, g_marks / g_decode, g_decode);
    }
    month().h.reset();  // the temporary folder goes with it
}
BENCHMARK(BM_Ratios)->Iterations(1);

}  // namespace
