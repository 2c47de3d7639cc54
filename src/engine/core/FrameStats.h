#pragma once
// Frame times and draw calls over a run, for the run's closing log line and the benchmarks:
// median, 95th and 99th percentile frame times and the mean draw calls of the steady frames.
// The frames around a scene switch (the build's hand-over and the first uploads of the new
// scene) are left out, since they say nothing about how the scene runs.
#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    // Frames left out from a scene switch on, that one included.
    static constexpr int SwitchFrames = 3;

    // One frame: its wall time, its draw calls, whether the scene changed in it and, when
    // known (not negative), the main thread's own CPU time in it: the game and the graphics
    // driver's work on that thread, not a software rasteriser's threads nor waiting; and,
    // when the driver runs a dispatch thread of its own, that thread's CPU time in it.
    void add(double seconds, int drawCalls, bool sceneSwitched, double mainThreadSeconds = -1.0,
             double driverThreadSeconds = -1.0);
    void clear();

    size_t steadyFrames() const { return times_.size(); }
    size_t leftOut() const { return leftOut_; }
    // The p-th percentile (0..100) of the steady frame times in milliseconds; 0 without frames.
    double percentileMs(double p) const;
    double meanDrawCalls() const;
    // Mean main-thread CPU time of the steady frames that have one, in ms; 0 without any.
    double meanMainThreadMs() const;
    // The same for the driver's dispatch thread; 0 when it has none.
    double meanDriverThreadMs() const;
    // The main thread's CPU time on this thread so far, in seconds (for add()).
    static double threadCpuSeconds();
    // "N frames: median A ms (B fps), 95th C ms, 99th D ms, worst E ms; K draw calls per
    // frame; L scene-switch frames left out", and "; main thread M ms per frame (S of the
    // 16.7 ms of 60 Hz)" when main-thread times were given, and "; driver thread D ms per
    // frame" when the driver's were.
    std::string summary() const;

private:
    // A thread's CPU time over the frames that measured it.
    struct ThreadTime {
        double ms = 0.0;
        size_t frames = 0;
        void add(double seconds);  // negative or not finite: not measured
        double mean() const { return frames ? ms / double(frames) : 0.0; }
    };
    std::vector<double> times_;  // ms
    double drawCalls_ = 0.0;
    ThreadTime main_, driver_;
    size_t leftOut_ = 0;
    int skipping_ = 0;
};

}  // namespace engine
