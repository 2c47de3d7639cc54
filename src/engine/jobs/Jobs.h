#pragma once
// The worker-job facility: a parallel loop over an index range on a pool of worker
// threads, waited for by the caller. The thread count can be set (1 runs the loop on the
// calling thread alone, as tests and the single-threaded benchmark want). Each index must
// write only its own elements; the facility takes no locks for the caller.
#include <cstddef>
#include <functional>

namespace engine::jobs {

// Threads the loops may use; 0 means one per hardware thread, at most four. Takes effect
// for the next loop.
void setThreadCount(int threads);
int threadCount();

// Wakes the worker threads ahead of a loop the caller is about to run (they sleep between
// frames, and waking them inside the loop costs as much as a short loop itself).
void wakeWorkers();

// Calls body(i) for every i in [0, count) and returns when all calls have finished.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

}  // namespace engine::jobs
