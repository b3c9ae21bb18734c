#include "echo/png_prefetch.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/sysutils.h"

namespace {

// Enough to keep one window thread fed: it spends about a fifth of a decode
// on each image, and the machine is shared with other work.
unsigned workerCount() {
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(hw > 1 ? hw - 1 : 1u, 1u, 4u);
}

// The decoded size an image's header announces (0 when the file has no
// readable PNG header: then the decode fails at once, or the file is small).
size_t announcedBytes(const std::string& path) {
    unsigned char h[24];
    FILE* f = std::fopen(SysPath(path).c_str(), "rb");
    if (!f) return 0;
    const size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (got != sizeof h || h[1] != 'P' || h[2] != 'N' || h[3] != 'G' || h[12] != 'I' || h[13] != 'H' ||
        h[14] != 'D' || h[15] != 'R')
        return 0;
    auto be32 = [&](int at) {
        return (uint64_t(h[at]) << 24) | (uint64_t(h[at + 1]) << 16) | (uint64_t(h[at + 2]) << 8) | h[at + 3];
    };
    const uint64_t bytes = be32(16) * be32(20) * sizeof(TColor);
    return bytes > SIZE_MAX ? SIZE_MAX : size_t(bytes);
}

// What the images decoded ahead may hold at most; an image larger than what
// is left is decoded by the walk itself when its turn comes.
constexpr size_t kAheadBudget = size_t(64) << 20;

}  // namespace

struct PngPrefetcher::Impl {
    enum class State { Waiting, Decoding, Ready, Gone };
    struct Slot {
        State state = State::Waiting;
        TBitmap bmp;
        std::exception_ptr error;
        size_t bytes = 0;  // held against the budget while Decoding or Ready
    };

    std::vector<std::string> paths;
    std::vector<Slot> slots;
    size_t window = 0;

    std::mutex m;
    std::condition_variable work;  // a slot became claimable, or stop
    std::condition_variable done;  // a slot became Ready
    size_t next_claim = 0;         // first slot no worker has looked at
    size_t cursor = 0;             // first slot the walk has not reached
    size_t held = 0;               // bytes of the slots Decoding or Ready
    bool stop = false;
    std::vector<std::thread> workers;

    bool claimable() const { return next_claim < slots.size() && next_claim < cursor + window; }

    void run() {
        std::unique_lock lk(m);
        for (;;) {
            work.wait(lk, [this] { return stop || claimable(); });
            if (stop) return;
            const size_t i = next_claim++;
            if (slots[i].state != State::Waiting) continue;  // given up or taken meanwhile
            slots[i].state = State::Decoding;
            lk.unlock();
            const size_t bytes = announcedBytes(paths[i]);
            lk.lock();
            if (slots[i].state != State::Decoding) continue;
            if (held + bytes > kAheadBudget) {
                // Too large to hold ahead: the walk decodes it in its turn.
                slots[i].state = State::Waiting;
                done.notify_all();
                continue;
            }
            held += bytes;
            slots[i].bytes = bytes;
            lk.unlock();
            TBitmap bmp;
            std::exception_ptr error;
            try {
                bmp = LoadPNG(paths[i]);
            } catch (...) {
                error = std::current_exception();
            }
            lk.lock();
            if (slots[i].state == State::Decoding) {
                slots[i].bmp = std::move(bmp);
                slots[i].error = error;
                slots[i].state = State::Ready;
                done.notify_all();
            } else {
                // Given up while decoding: free the pixels outside the lock.
                lk.unlock();
                bmp = TBitmap();
                lk.lock();
            }
        }
    }

    // Under the lock: drops what slot i holds; a decode in progress is
    // discarded by its worker.
    TBitmap giveUp(size_t i) {
        Slot& s = slots[i];
        held -= s.bytes;
        s.bytes = 0;
        TBitmap old = std::move(s.bmp);
        s.bmp = TBitmap();
        s.error = nullptr;
        s.state = State::Gone;
        return old;
    }
};

PngPrefetcher::PngPrefetcher(std::vector<std::string> paths) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.paths = std::move(paths);
    d.slots.resize(d.paths.size());
    const unsigned n = d.paths.size() > 1 ? workerCount() : 0;
    d.window = 2 * size_t(std::max(n, 1u));
    for (unsigned i = 0; i < n; ++i) d.workers.emplace_back([&d] { d.run(); });
}

PngPrefetcher::~PngPrefetcher() {
    {
        std::lock_guard lk(impl_->m);
        impl_->stop = true;
    }
    impl_->work.notify_all();
    for (std::thread& t : impl_->workers) t.join();
}

size_t PngPrefetcher::Window() const { return impl_->window; }

TBitmap PngPrefetcher::Take(const std::string& path) {
    Impl& d = *impl_;
    std::unique_lock lk(d.m);
    size_t i = d.cursor;
    while (i < d.paths.size() && d.paths[i] != path) ++i;
    if (i == d.paths.size()) {
        lk.unlock();
        return LoadPNG(path);
    }
    std::vector<TBitmap> dropped;
    for (size_t k = d.cursor; k < i; ++k) dropped.push_back(d.giveUp(k));
    d.cursor = i + 1;
    d.work.notify_all();

    Impl::Slot& s = d.slots[i];
    d.done.wait(lk, [&s] { return s.state != Impl::State::Decoding; });
    if (s.state == Impl::State::Waiting) {
        // No worker has it (or it is too large to hold ahead): decoding it
        // here is quicker than waiting.
        s.state = Impl::State::Gone;
        lk.unlock();
        dropped.clear();
        return LoadPNG(path);
    }
    std::exception_ptr error = s.error;
    TBitmap bmp = d.giveUp(i);
    lk.unlock();
    dropped.clear();
    if (error) std::rethrow_exception(error);
    return bmp;
}
