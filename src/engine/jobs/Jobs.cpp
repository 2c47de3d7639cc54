#include "engine/jobs/Jobs.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace engine::jobs {
namespace {

struct Pool {
    std::mutex lock;
    int requested = 0;  // 0: hardware threads
    int built = -1;
    std::unique_ptr<tbb::task_arena> arena;
};

Pool& pool() {
    static Pool p;
    return p;
}

// Loops here are short: beyond a few threads the hand-out costs more than it saves.
constexpr int DefaultMostThreads = 4;

int resolved(int requested) {
    if (requested > 0) return requested;
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? std::min(int(hw), DefaultMostThreads) : 1;
}

}  // namespace

void setThreadCount(int threads) {
    if (threads < 0) {
        log::warn("jobs", "thread count " + std::to_string(threads) + " is negative; using one per hardware thread");
        threads = 0;
    }
    std::lock_guard<std::mutex> g(pool().lock);
    pool().requested = threads;
}

int threadCount() {
    std::lock_guard<std::mutex> g(pool().lock);
    return resolved(pool().requested);
}

namespace {

// The arena for the current thread count (none when loops run on the caller alone).
tbb::task_arena* currentArena(int& threads) {
    Pool& p = pool();
    std::lock_guard<std::mutex> g(p.lock);
    threads = resolved(p.requested);
    if (threads <= 1) return nullptr;
    if (p.built != threads || !p.arena) {
        p.arena = std::make_unique<tbb::task_arena>(threads);
        p.built = threads;
    }
    return p.arena.get();
}

// Each wake-up hands the workers a short wait that ends as soon as the loop it was meant
// for begins, so they are running, not asleep, when the loop's pieces arrive.
std::atomic<uint64_t> wakeCount{0}, loopCount{0};
constexpr auto LongestWait = std::chrono::microseconds(500);
}  // namespace

void wakeWorkers() {
    int threads = 1;
    tbb::task_arena* arena = currentArena(threads);
    if (!arena) return;
    const uint64_t mine = ++wakeCount;
    for (int i = 1; i < threads; ++i)
        arena->enqueue([mine] {
            const auto until = std::chrono::steady_clock::now() + LongestWait;
            while (loopCount.load(std::memory_order_acquire) < mine && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        });
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body) {
    if (count == 0) return;
    int threads = 1;
    tbb::task_arena* arena = currentArena(threads);
    loopCount.store(wakeCount.load(std::memory_order_relaxed), std::memory_order_release);
    if (!arena || count == 1) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        return;
    }
    arena->execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, count),
            [&](const tbb::blocked_range<std::size_t>& r) {
                for (std::size_t i = r.begin(); i != r.end(); ++i) body(i);
            });
    });
}

}  // namespace engine::jobs
