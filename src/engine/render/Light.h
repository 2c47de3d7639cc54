#pragma once
// Lights of the scene: one directional sun (the first enabled directional light), plus a
// few point and spot lights (headlamps, street lamps) lighting per pixel. A light shines
// along its object's forward axis.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine {

class Light : public Component {
public:
    // In the scene's render list while enabled in an active object.
    void onEnable() override;
    void onDisable() override;
    enum class Type { Directional, Point, Spot };

    Light() = default;
    explicit Light(Type t) : type(t) {}

    Type type = Type::Directional;
    Vec3 colour{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    float range = 20.0f;      // point and spot: light fades to zero at this distance
    float spotAngle = 40.0f;  // spot: full cone angle, degrees

    // Most point/spot lights the renderer uses per frame (nearest to the camera first).
    static constexpr int maxLocalLights = 8;
};

}  // namespace engine
