// The run's closing frame figures: percentiles by nearest rank over the steady frames,
// with the frames of a scene switch left out.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"

using engine::FrameStats;

TEST(FrameStats, PercentilesOfTheSteadyFramesOnly) {
    FrameStats s;
    // A scene switch: its frame and the next ones are uploads, left out however slow.
    s.add(0.5, 900, true);
    for (int i = 1; i < FrameStats::SwitchFrames; ++i) s.add(0.4, 900, false);
    for (int i = 1; i <= 100; ++i) s.add(double(i) / 1000.0, 100, false);  // 1..100 ms
    EXPECT_EQ(s.steadyFrames(), 100u);
    EXPECT_EQ(s.leftOut(), size_t(FrameStats::SwitchFrames));
    EXPECT_DOUBLE_EQ(s.percentileMs(50), 50.0);
    EXPECT_DOUBLE_EQ(s.percentileMs(95), 95.0);
    EXPECT_DOUBLE_EQ(s.percentileMs(99), 99.0);
    EXPECT_DOUBLE_EQ(s.percentileMs(100), 100.0);
    EXPECT_DOUBLE_EQ(s.meanDrawCalls(), 100.0);
    // A later switch leaves its frames out too.
    s.add(2.0, 5000, true);
    EXPECT_EQ(s.steadyFrames(), 100u);
    EXPECT_NE(s.summary().find("median 50.00 ms (20 fps), 95th 95.00 ms, 99th 99.00 ms"), std::string::npos)
        << s.summary();
}

TEST(FrameStats, ThreadTimesAreAveragedOverTheSteadyFramesThatHaveOne) {
    FrameStats s;
    EXPECT_EQ(s.summary().find("main thread"), std::string::npos);  // not measured: not said
    for (int i = 0; i < FrameStats::SwitchFrames; ++i) s.add(0.5, 10, i == 0, 0.4, 0.4);  // a switch: left out
    s.add(0.020, 10, false, 0.004);
    s.add(0.020, 10, false, 0.008, 0.010);
    s.add(0.020, 10, false);  // not measured
    s.add(0.020, 10, false, std::nan(""), -1.0);
    EXPECT_DOUBLE_EQ(s.meanMainThreadMs(), 6.0);
    EXPECT_DOUBLE_EQ(s.meanDriverThreadMs(), 10.0);
    EXPECT_NE(s.summary().find("; main thread 6.00 ms per frame (0.36 of the 16.7 ms of 60 Hz); driver thread "
                               "10.00 ms per frame"),
              std::string::npos)
        << s.summary();
    FrameStats single;  // a driver without a thread of its own: nothing said of one
    single.add(0.020, 10, false, 0.004, -1.0);
    EXPECT_EQ(single.summary().find("driver thread"), std::string::npos) << single.summary();
    const double t0 = FrameStats::threadCpuSeconds();
    volatile double x = 0.0;
    for (int i = 0; i < 2000000; ++i) x = x + std::sqrt(double(i));
    EXPECT_GT(FrameStats::threadCpuSeconds(), t0);
}

TEST(FrameStats, EmptyAndBadTimesReadAsNothing) {
    FrameStats s;
    EXPECT_EQ(s.percentileMs(50), 0.0);
    EXPECT_EQ(s.meanDrawCalls(), 0.0);
    s.add(std::nan(""), 10, false);
    s.add(-1.0, 10, false);
    EXPECT_EQ(s.steadyFrames(), 0u);
    s.add(0.016, 10, false);
    EXPECT_DOUBLE_EQ(s.percentileMs(99), 16.0);
    EXPECT_DOUBLE_EQ(s.percentileMs(-5), 16.0);
}

TEST(FrameStats, TheEngineSaysWhereItsLastFrameWent) {
    struct Slow : engine::Component {
        void update() override {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
    };
    engine::Engine eng;
    auto s = std::make_unique<engine::Scene>("slow");
    s->createObject("slow").addComponent<Slow>();
    eng.scenes().setActive(std::move(s));
    eng.frame(0.02f);
    EXPECT_GE(eng.lastFrameCost().scriptMs, 3.0);
    EXPECT_LT(eng.lastFrameCost().physicsMs, 3.0);
    EXPECT_GE(eng.lastFrameCost().physicsMs, 0.0);
}
