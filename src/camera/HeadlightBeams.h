#pragma once
// Makes the player car's low and high beam light the road at night: once the car tagged
// "Player" exists, each of its "LowBeam" and "HighBeam" light groups gets a spot light
// aimed a little below the horizon (an existing spot in the group is re-aimed instead of
// doubled). The groups are switched on and off by the car's light controls, and the
// lights with them.
#include "engine/core/Component.h"

namespace engine {
class Light;
class Object;
}  // namespace engine

namespace camera {

class HeadlightBeams : public engine::Component {
public:
    struct Beam {
        float range;      // metres to where the light fades out
        float spotAngle;  // full cone, degrees
        float pitch;      // degrees below straight ahead
        float intensity;
    };
    // The road is lit at a grazing angle, so a beam needs far more than a lamp's glow.
    Beam low{70.0f, 64.0f, 5.0f, 6.0f};
    Beam high{120.0f, 34.0f, 1.5f, 9.0f};

    void update() override;

    // Fits the beams to a car; returns how many groups got one (0 for a car without them).
    int fit(engine::Object& car) const;

private:
    static void apply(engine::Light& light, const Beam& beam);
};

}  // namespace camera
