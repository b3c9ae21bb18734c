// Figures for the echo column scan of one 630 x 400 picture and for one
// rewrite of a day count file (a catch-up runs both for thousands of images).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "echo/column_scan.h"
#include "echo/day_file.h"
#include "platform/textfile.h"
#include "tests/echo/pictures.h"

namespace {

void BM_ScanSpectrogram(benchmark::State& state) {
    const TBitmap b = SpectrogramPicture();
    std::vector<double> profile(10000);
    for (auto _ : state) {
        EchoScanResult r = ScanEchoColumns(b, 12, 2.8, profile);
        benchmark::DoNotOptimize(r.count);
    }
    state.SetItemsProcessed(state.iterations() * kScanColumns * kScanRows);
}
BENCHMARK(BM_ScanSpectrogram);

// No echo at all: every column runs both passes over all its rows.
void BM_ScanQuietPicture(benchmark::State& state) {
    const TBitmap b = DarkPicture();
    std::vector<double> profile(10000);
    for (auto _ : state) benchmark::DoNotOptimize(ScanEchoColumns(b, 12, 2.8, profile).count);
}
BENCHMARK(BM_ScanQuietPicture);

// A picture smaller than the scanned area takes the bounds-checked reads.
void BM_ScanSmallPicture(benchmark::State& state) {
    const TBitmap b = DarkPicture(300, 200);
    std::vector<double> profile(10000);
    for (auto _ : state) benchmark::DoNotOptimize(ScanEchoColumns(b, 12, 2.8, profile).count);
}
BENCHMARK(BM_ScanSmallPicture);

std::vector<std::string> fullDay() {
    std::vector<std::string> v;
    for (int k = 0; k < kDaySlots; ++k) v.push_back(SlotTime(k / 6, 10 * (k % 6)) + "\t12\t12\t12\t0\t0\t0");
    return v;
}

void BM_MergeDayLines(benchmark::State& state) {
    const std::vector<std::string> old = fullDay();
    for (auto _ : state) benchmark::DoNotOptimize(MergeDayLines(old, 13, 40, {5, 5, 5, 0, 0, 0}).size());
}
BENCHMARK(BM_MergeDayLines);

// Read the old file, merge, write the temporary file and rename it over.
void BM_RewriteDayFile(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "echo-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = dir + "/S_dec152026.dat";
    {
        TextWriter f(path);
        f.WriteLn(kDayFileHeader);
        for (const std::string& l : fullDay()) f.WriteLn(l);
        f.Close();
    }
    std::vector<std::string> lines(kDayLineBuffer);
    for (auto _ : state) {
        lines.assign(kDayLineBuffer, std::string());
        RewriteDayFile(path, lines, 13, 40, {5, 5, 5, 0, 0, 0});
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RewriteDayFile);

}  // namespace
