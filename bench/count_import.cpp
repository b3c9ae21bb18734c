// Figures for the hourly import of a count file: the line parser alone, and
// the MAnalyzer reader over a file of five years of hourly lines (the file is
// never trimmed by its program, so every hour re-reads all of it).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sources/count_lines.h"
#include "tests/support/harness.h"

namespace {

std::vector<std::string> StampedLines(int years) {
    std::vector<std::string> lines;
    for (int y = 2020; y < 2020 + years; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
                for (int h = 0; h < 24; ++h)
                    lines.push_back(IntToStr(y) + (m < 10 ? "0" : "") + IntToStr(m) + (d < 10 ? "0" : "") +
                                    IntToStr(d) + (h < 10 ? "0" : "") + IntToStr(h) + ",3," + IntToStr(d + h));
    return lines;
}

void BM_ParseStampedLines(benchmark::State& state) {
    const std::vector<std::string> lines = StampedLines(1);
    for (auto _ : state) {
        int stored = 0;
        for (const auto& l : lines) stored += ParseStampedLine(l, 2020, 3, 0).has_value();
        benchmark::DoNotOptimize(stored);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(lines.size()));
}
BENCHMARK(BM_ParseStampedLines);

void BM_ManalyzerImportFiveYears(benchmark::State& state) {
    Harness h;
    TPagesDlg& d = h.Start();
    std::string text;
    const std::vector<std::string> lines = StampedLines(5);
    for (const auto& l : lines) text += l + "\r\n";
    h.Write("mhdata.DAT", text);
    h.state.files.current_file = h.Path("mhdata.DAT");
    h.state.clock.year = 2022;
    h.state.clock.month = 3;
    for (auto _ : state) {
        d.mhdata_factoryClick(nullptr);
        benchmark::DoNotOptimize(h.state.month.table[1][0]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(lines.size()));
}
BENCHMARK(BM_ManalyzerImportFiveYears)->Unit(benchmark::kMillisecond);

}  // namespace
