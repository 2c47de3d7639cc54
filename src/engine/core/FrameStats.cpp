/*
 * Collects frame samples and reduces them to percentiles, means and a log line. add() is the gate:
 * frames near a scene switch and invalid times are dropped whole, so times_ and drawCalls_ cover
 * the same frames and the mean can divide by times_.size(). Thread times keep their own frame
 * counts because a frame may lack them.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

void FrameStats::add(double seconds, int drawCalls, bool sceneSwitched, double mainThreadSeconds,
                     double driverThreadSeconds) {
    // Set before the test, so the switching frame is the first of the three left out; another
    // switch meanwhile restarts the count.
    if (sceneSwitched) skipping_ = SwitchFrames;
    if (skipping_ > 0) {
        --skipping_;
        ++leftOut_;
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0.0) return;
    times_.push_back(seconds * 1000.0);
    drawCalls_ += double(drawCalls);
    main_.add(mainThreadSeconds);
    driver_.add(driverThreadSeconds);
}

void FrameStats::ThreadTime::add(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return;
    ms += seconds * 1000.0;
    ++frames;
}

double FrameStats::meanMainThreadMs() const { return main_.mean(); }

double FrameStats::meanDriverThreadMs() const { return driver_.mean(); }

double FrameStats::threadCpuSeconds() {
    timespec t{};
    // Counts CPU time of the calling thread only, so a frame's cost is the difference of two
    // readings taken on the same thread.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0.0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void FrameStats::clear() { *this = FrameStats{}; }

double FrameStats::percentileMs(double p) const {
    if (times_.empty()) return 0.0;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time at least p percent of the frames stay within.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * double(sorted.size()));
    // For ten frames the 95th percentile has rank ceil(9.5) = 10, index 9, the slowest. Percentile
    // 0 has rank 0 and takes index 0.
    const size_t i = rank < 1.0 ? 0 : size_t(rank) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

double FrameStats::meanDrawCalls() const { return times_.empty() ? 0.0 : drawCalls_ / double(times_.size()); }

std::string FrameStats::summary() const {
    const double median = percentileMs(50.0);
    char text[256];
    std::snprintf(text, sizeof text,
                  "%zu frames: median %.2f ms (%.0f fps), 95th %.2f ms, 99th %.2f ms, worst %.2f ms; "
                  "%.0f draw calls per frame; %zu scene-switch frames left out",
                  times_.size(), median, median > 0.0 ? 1000.0 / median : 0.0, percentileMs(95.0), percentileMs(99.0),
                  percentileMs(100.0), meanDrawCalls(), leftOut_);
    std::string out = text;
    if (main_.frames > 0) {
        // text can be reused because out already holds a copy. A mean of 8.33 ms prints as 0.50 of
        // the budget.
        std::snprintf(text, sizeof text, "; main thread %.2f ms per frame (%.2f of the 16.7 ms of 60 Hz)",
                      meanMainThreadMs(), meanMainThreadMs() / (1000.0 / 60.0));
        out += text;
    }
    if (driver_.frames > 0) {
        std::snprintf(text, sizeof text, "; driver thread %.2f ms per frame", meanDriverThreadMs());
        out += text;
    }
    return out;
}

}  // namespace engine
