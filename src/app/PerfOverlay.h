#pragma once
// The performance overlay of a windowed run (F3, or --perf-overlay to start with it
// shown): frames per second, a graph of the last seconds' frame times against the 16.7 ms
// of 60 Hz, the draw calls and triangles of the last frame, and the physics and script
// time of the engine's last frame. Drawn as its own UI list over everything else.
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/FontAtlas.h"

namespace app {

class PerfOverlay {
public:
    static constexpr int GraphFrames = 240;  // four seconds at 60 Hz
    static constexpr double BudgetMs = 1000.0 / 60.0;

    struct Sample {
        double frameMs = 0.0;
        int drawCalls = 0;
        int triangles = 0;
        double physicsMs = 0.0;
        double scriptMs = 0.0;
    };

    bool shown = false;

    void add(const Sample& s);
    // The overlay's list for a window of the given size (empty while hidden).
    const engine::ui::DrawList& build(float windowWidth);
    // Frames per second over the graph's frames.
    double fps() const;

private:
    std::vector<double> history_;  // ring of frame times, ms
    size_t next_ = 0;
    Sample last_;
    engine::ui::DrawList list_;
    std::vector<engine::GlyphQuad> glyphs_;
};

}  // namespace app
