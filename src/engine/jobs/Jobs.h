#pragma once
// The worker-job facility: a parallel loop over an index range on a pool of worker
// threads, waited for by the caller. The thread count can be set (1 runs the loop on the
// calling thread alone, as tests and the single-threaded benchmark want). Each index must
// write only its own elements; the facility takes no locks for the caller.
#include <cstddef>
#include <functional>

namespace engine::jobs {

// Threads the loops may use; 0 means one per hardware thread. Takes effect for the next loop.
void setThreadCount(int threads);
int threadCount();

// Calls body(i) for every i in [0, count) and returns when all calls have finished.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

}  // namespace engine::jobs
