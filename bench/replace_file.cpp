// Figures for one atomic replace of a small settings file: temporary file,
// sync to disk, rename, folder sync, and the look for what a killed run left,
// in an empty folder and in one holding years of day files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/textfile.h"

namespace {

void BM_ReplaceSmallFile(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "replace-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (int i = 0; i < state.range(0); ++i) std::ofstream(dir + "/S_" + std::to_string(i) + ".dat") << "x";
    const std::string text = "[LANGUAGE]\r\nGB\r\n[Directory]\r\n" + dir + "\r\n";
    for (auto _ : state) WriteFileAtomic(dir + "/TINTS.INI", text);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReplaceSmallFile)->Arg(0)->Arg(5000);

}  // namespace
