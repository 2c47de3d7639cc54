#pragma once
// Small value types shared by the widgets: colours (0..1 floats, like the rest of the
// engine), axis-aligned rects in canvas units and the callback lists widgets fire.
#include <functional>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/SafeCall.h"

namespace engine::ui {

using Color = Vec4;

// A colour from 0..255 channels, as artists and the game's tables give them.
constexpr Color rgba8(int r, int g, int b, int a = 255) {
    return Color(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

// x, y is the top-left corner (y down), w, h the size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// A list of listeners, called in the order they were added. A throwing listener is logged
// and does not stop the others.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    void add(Fn fn) {
        if (fn) fns_.push_back(std::move(fn));
    }
    void clear() { fns_.clear(); }
    size_t size() const { return fns_.size(); }
    void invoke(Args... args) const {
        // A copy, so a listener may add or clear listeners while the event runs.
        std::vector<Fn> fns = fns_;
        for (auto& fn : fns) detail::safeCall("ui event", "listener", [&] { fn(args...); });
    }

private:
    std::vector<Fn> fns_;
};

}  // namespace engine::ui
