/*
 * Keeps a ring of recent frame times and turns it, with the newest sample, into a UI draw list of
 * boxes and text. add() writes the ring, and fps() and build() read it from the same write
 * position. build() refills one member list on each call, so the reference it returns shows the
 * latest build only.
 */
#include "app/PerfOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/FontAtlas.h"
#include "engine/ui/UiMesh.h"

namespace app {

namespace {

using engine::Vec2;
using engine::ui::Color;

void box(engine::ui::UiMesh& mesh, float x, float y, float w, float h, Color c) {
    const Vec2 pos[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.quad(pos, uv, c, {});
}

void text(engine::ui::UiMesh& mesh, std::vector<engine::GlyphQuad>& quads, const char* line, float x, float baseline,
          float size, Color c) {
    const engine::FontAtlas& font = engine::FontAtlas::shared();
    // Without a loaded font the text is skipped, while the boxes and bars still appear.
    if (!font.loaded()) return;
    quads.clear();
    font.layoutLine(line, size, x, baseline, quads);
    for (const engine::GlyphQuad& q : quads) {
        const Vec2 pos[4] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
        const Vec2 uv[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
        mesh.quad(pos, uv, c, {font.image(), 0});
    }
}

}  // namespace

void PerfOverlay::add(const Sample& s) {
    last_ = s;
    // The first call sizes the ring with zeros. This must precede the write and the modulo below,
    // which need a non-empty ring.
    if (history_.size() < size_t(GraphFrames)) history_.resize(size_t(GraphFrames), 0.0);
    history_[next_] = s.frameMs;
    next_ = (next_ + 1) % history_.size();
}

// Divides the frame count by the total time instead of averaging rates: frames of 10 and 30 ms
// give 1000 * 2 / 40 = 50. Zero slots are unfilled and don't count.
double PerfOverlay::fps() const {
    double total = 0.0;
    int n = 0;
    for (double ms : history_)
        if (ms > 0.0) {
            total += ms;
            ++n;
        }
    return total > 0.0 ? 1000.0 * n / total : 0.0;
}

const engine::ui::DrawList& PerfOverlay::build(float windowWidth) {
    list_.clear();
    if (!shown) return list_;
    engine::ui::UiMesh mesh(list_);
    const float w = float(GraphFrames) + 20.0f, x0 = std::max(0.0f, windowWidth - w - 10.0f), y0 = 110.0f;
    const float graphH = 80.0f, scale = graphH / float(2.0 * BudgetMs);  // 33 ms fills the graph
    box(mesh, x0, y0, w, 160.0f, Color(0.0f, 0.0f, 0.0f, 0.65f));
    // One bar per frame, oldest on the left; red above the budget.
    const float gx = x0 + 10.0f, gy = y0 + 70.0f + graphH;
    // next_ is the slot to be overwritten next, hence the oldest. Until the ring is full, its zero
    // slots come first and are skipped, so the bars grow in from the right edge.
    for (size_t i = 0; i < history_.size(); ++i) {
        const double ms = history_[(next_ + i) % history_.size()];
        if (ms <= 0.0) continue;
        // The scale is 80 / 33.3 = 2.4 units per ms: a 10 ms frame stands 24 high, and a 50 ms one
        // is cut from 120 to 80.
        const float h = std::min(graphH, float(ms) * scale);
        const Color c = ms > BudgetMs ? Color(0.95f, 0.3f, 0.2f, 1.0f) : Color(0.3f, 0.9f, 0.4f, 1.0f);
        box(mesh, gx + float(i), gy - h, 1.0f, h, c);
    }
    box(mesh, gx, gy - float(BudgetMs) * scale, float(GraphFrames), 1.0f, Color(1.0f, 1.0f, 1.0f, 0.9f));
    char line[128];
    const Color white(1.0f);
    std::snprintf(line, sizeof line, "%.0f FPS   %.1f ms", fps(), last_.frameMs);
    text(mesh, glyphs_, line, x0 + 10.0f, y0 + 20.0f, 16.0f, white);
    std::snprintf(line, sizeof line, "%d draw calls   %d triangles", last_.drawCalls, last_.triangles);
    text(mesh, glyphs_, line, x0 + 10.0f, y0 + 40.0f, 14.0f, white);
    std::snprintf(line, sizeof line, "physics %.2f ms   scripts %.2f ms", last_.physicsMs, last_.scriptMs);
    text(mesh, glyphs_, line, x0 + 10.0f, y0 + 58.0f, 14.0f, white);
    return list_;
}

}  // namespace app
