#include "engine/jobs/Jobs.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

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

int resolved(int requested) {
    if (requested > 0) return requested;
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? int(hw) : 1;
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

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body) {
    if (count == 0) return;
    Pool& p = pool();
    int threads;
    tbb::task_arena* arena;
    {
        std::lock_guard<std::mutex> g(p.lock);
        threads = resolved(p.requested);
        if (threads > 1 && (p.built != threads || !p.arena)) {
            p.arena = std::make_unique<tbb::task_arena>(threads);
            p.built = threads;
        }
        arena = p.arena.get();
    }
    if (threads <= 1 || count == 1) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        return;
    }
    arena->execute([&] {
        // One even share per thread: the loops are short and evenly costed, so fewer,
        // larger pieces beat fine-grained stealing.
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, count),
            [&](const tbb::blocked_range<std::size_t>& r) {
                for (std::size_t i = r.begin(); i != r.end(); ++i) body(i);
            },
            tbb::static_partitioner());
    });
}

}  // namespace engine::jobs
