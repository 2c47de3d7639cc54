#pragma once
// Puts a player's car that has left the world (under the ground, or past the walls at the
// map's edge) back on the nearest road, facing along it, and says so in the log.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace scenes {

class WorldBounds : public engine::Component {
public:
    struct RoadSpot {
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    engine::Vec2 min{0.0f}, max{0.0f};  // the world's extent in x and z
    float floorY = 0.0f;                // below this the car has fallen through
    std::vector<RoadSpot> roads;        // where a car may be put back

    void fixedUpdate() override;

    bool outside(const engine::Vec3& p) const;
    // The spot nearest to `p` (the world's first when there is none near).
    const RoadSpot* nearestRoad(const engine::Vec3& p) const;

private:
    engine::Ref<engine::Object> player_;
};

}  // namespace scenes
