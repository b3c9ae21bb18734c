// The HROFFT live step between images: ten minutes of 500 ms ticks in
// virtual time over an image folder of 50,000 other files and a day of
// images with some slots missing, one new image arriving in the window.
// The figure is the CPU time the ticks took as a share of one core over the
// ten minutes they stand for, and how often the folder was listed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "app/names.h"
#include "tests/hrofft/hrofft_support.h"

namespace {

TDateTime at(int h, int mi, int s = 0) { return EncodeDate(2026, 12, 15) + EncodeTime(h, mi, s, 0); }

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The folder's time stamp put back by `seconds`, as a folder last changed
// then: the virtual ticks run faster than the real clock, which would keep a
// change of the last two seconds "fresh" (listed again) for many of them.
void age(const std::string& folder, int seconds) {
    const timespec old[2] = {{0, UTIME_OMIT}, {time(nullptr) - seconds, 0}};
    utimensat(AT_FDCWD, folder.c_str(), old, 0);
}

void BM_LiveStepTenMinutes(benchmark::State& state) {
    const bool arriving = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto station = std::make_unique<HrofftStation>(at(9, 59, 50));
        HrofftStation& st = *station;
        const std::string folder = st.h.Path("hrofft/img");
        for (int i = 0; i < 50000; ++i) {
            const int fd = open((folder + "/other" + std::to_string(i) + ".dat").c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) close(fd);
        }
        // Today's images up to 09:50, every seventh slot missing.
        for (int k = 0; k < 60; ++k)
            if (k % 7 != 3) st.image("261215" + TwoDigits(k / 6) + TwoDigits(10 * (k % 6)), k % 4);
        st.S.hrofft.image_prefix = st.h.Path("hrofft/img/ab");
        st.S.files.client_appli = "HROFFT";
        st.S.clock.last_month = 12;
        st.S.month.current_month_loaded = 1;
        st.d.Timer_live_hrofft.SetEnabled(true);
        age(folder, 3600);
        // The window: 10:05-10:15 quiet, or 10:10:20-10:15 with the 10:00
        // image arriving at its start (counted at 10:11).
        const TDateTime from = arriving ? at(10, 10, 20) : at(10, 5, 0);
        st.h.loop.AdvanceTo(from);
        if (arriving) {
            st.image("2612151000", 2);
            age(folder, 3);
        }
        const long long listed = st.d.S.hrofft.live_images.Listings();
        state.ResumeTiming();
        const double cpu0 = cpuSeconds();
        st.h.loop.AdvanceTo(at(10, 15, 0));
        state.PauseTiming();
        const double cpu = cpuSeconds() - cpu0;
        state.counters["core_percent"] = 100.0 * cpu / ((at(10, 15, 0) - from) * 86400.0);
        state.counters["listings"] = double(st.d.S.hrofft.live_images.Listings() - listed);
        state.counters["counted"] = double(st.S.month.table[15][10]);
        station.reset();  // 50,000 files to remove: not part of the figure
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LiveStepTenMinutes)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
