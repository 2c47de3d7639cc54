#pragma once
// Builds the GPS map into a scene: the rig with its GPS component and a heading-up
// orthographic camera rendering into a texture, and the arrow markers on a layer that
// only that camera draws. The dashboard and the in-car screen show `GPS::texture()`.
#include <string>

#include "engine/core/MathUtil.h"

namespace engine {
class Scene;
}

namespace dashboard {

class GPS;

// Layer of the map-only objects (the arrows); other cameras leave it out.
inline constexpr int GpsLayer = 9;

struct GpsMapOptions {
    // About twice the size the dashboard shows it at 1080p: sharp without shimmering.
    int textureWidth = 320;
    int textureHeight = 240;
    float orthographicSize = 45.0f;  // half the map's height, metres
    float arrowSize = 10.0f;         // player arrow length, metres
    bool opponentToo = false;
    std::string opponentTag = "DragCar";
    engine::Vec4 arrowColour{1.0f, 0.78f, 0.1f, 1.0f};
    engine::Vec4 opponentColour{0.95f, 0.15f, 0.1f, 1.0f};
};

GPS& buildGpsMap(engine::Scene& scene, const GpsMapOptions& options = {});

}  // namespace dashboard
