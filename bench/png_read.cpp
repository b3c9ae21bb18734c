// One HROFFT-sized image of each kind (640 x 480 RGB, 629 x 400 palette)
// decoded by libpng alone and by the program's reader, LoadPNG.
#include <benchmark/benchmark.h>

#include <png.h>
#include <unistd.h>

#include <filesystem>

#include "bench/libpng_alone.h"
#include "platform/graphics.h"
#include "tests/marks/png_files.h"

namespace {

TBitmap noise(int w, int h, bool palette) {
    TBitmap b(w, h, clBlack);
    uint32_t seed = 99;
    auto rnd = [&seed](int n) {
        // Unsigned arithmetic wraps at 2^32 by definition. The result is taken from the high half,
        // because the low bits of such a generator repeat in short cycles.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 16) % uint32_t(n));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, palette ? RGBColor(4 * rnd(4), 8 * rnd(4), 60 + 8 * rnd(12)) : RGBColor(rnd(8), rnd(16), 60 + rnd(32)));
    return b;
}

const std::string& file(bool palette) {
    static std::string paths[2];
    std::string& p = paths[palette];
    if (p.empty()) {
        p = (std::filesystem::temp_directory_path() / ("png-read-bench-" + std::to_string(getpid()) +
                                                       (palette ? "-palette.png" : "-rgb.png")))
                .string();
        WritePng(p, palette ? noise(629, 400, true) : noise(640, 480, false), {palette ? PngKind::Palette : PngKind::Rgb8});
        // Registered after paths is constructed, so at exit it runs before the strings are
        // destroyed. With both kinds written it runs twice; the second run finds the files gone
        // and remove just returns false.
        std::atexit([] {
            for (const std::string& q : paths)
                if (!q.empty()) std::filesystem::remove(q);
        });
    }
    return p;
}

void BM_LibpngAlone(benchmark::State& state) {
    // Fetched before the loop, so that writing the file on first use is not timed.
    const std::string& p = file(state.range(0));
    std::vector<unsigned char> buf;
    std::vector<png_bytep> rows;
    for (auto _ : state) DecodeWithLibpng(p, buf, rows);
}
BENCHMARK(BM_LibpngAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadPNG(benchmark::State& state) {
    const std::string& p = file(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(LoadPNG(p).Width());
}
BENCHMARK(BM_LoadPNG)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The two kinds in turn, as in a month of images.
void BM_LibpngAloneMixed(benchmark::State& state) {
    // Grows to the larger picture, 640 x 3 x 480 = 921,600 bytes, and then serves both kinds
    // without growing again.
    std::vector<unsigned char> buf;
    std::vector<png_bytep> rows;
    bool palette = false;
    for (auto _ : state) DecodeWithLibpng(file(palette = !palette), buf, rows);
}
BENCHMARK(BM_LibpngAloneMixed)->Unit(benchmark::kMillisecond);

void BM_LoadPNGMixed(benchmark::State& state) {
    bool palette = false;
    for (auto _ : state) benchmark::DoNotOptimize(LoadPNG(file(palette = !palette)).Width());
}
BENCHMARK(BM_LoadPNGMixed)->Unit(benchmark::kMillisecond);

}  // namespace
