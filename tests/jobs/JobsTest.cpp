// The worker-job facility: every index of a loop runs exactly once, on as many threads as
// asked for, and the caller waits for all of them; bad thread counts fall back safely.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jobs/Jobs.h"

namespace {

class JobsThreads : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { engine::jobs::setThreadCount(0); }
};

TEST_P(JobsThreads, EveryIndexRunsOnceAndTheCallWaitsForAll) {
    engine::jobs::setThreadCount(GetParam());
    EXPECT_EQ(engine::jobs::threadCount(), GetParam());
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(1000)}) {
        std::vector<std::atomic<int>> hits(n);
        std::mutex lock;
        std::set<std::thread::id> threads;
        engine::jobs::wakeWorkers();
        engine::jobs::parallelFor(n, [&](std::size_t i) {
            hits[i].fetch_add(1);
            // Enough work that a second thread gets a share.
            volatile double x = 0;
            for (int k = 0; k < 20000; ++k) x = x + 1.0;
            std::lock_guard<std::mutex> g(lock);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(hits[i].load(), 1) << "index " << i << " of " << n;
        EXPECT_LE(threads.size(), size_t(GetParam()));
        if (GetParam() == 1 && n > 0) EXPECT_EQ(*threads.begin(), std::this_thread::get_id()) << "runs on the caller";
        if (GetParam() > 1 && n == 1000) EXPECT_GT(threads.size(), 1u) << "the work is shared";
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, JobsThreads, ::testing::Values(1, 2, 4));

TEST(Jobs, ANegativeThreadCountIsLoggedAndMeansTheDefault) {
    engine::log::Capture capture;
    engine::jobs::setThreadCount(-3);
    EXPECT_GE(engine::jobs::threadCount(), 1);
    EXPECT_LE(engine::jobs::threadCount(), 4);
    EXPECT_TRUE(capture.contains("negative"));
    engine::jobs::setThreadCount(0);
}

}  // namespace
