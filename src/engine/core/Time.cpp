#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::reset() { s_ = State{}; }

void Time::beginFrame(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    s_.unscaledDelta = realDelta;
    s_.unscaledTime += realDelta;
    s_.delta = std::min(realDelta, maxDelta) * s_.scale;
    s_.time += s_.delta;
    // Exponential smoothing over roughly the last ten frames, like a frame-rate readout.
    s_.smoothDelta += (realDelta - s_.smoothDelta) * 0.1f;
    ++s_.frame;
}

}  // namespace engine
