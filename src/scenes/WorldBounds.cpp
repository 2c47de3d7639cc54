/*
 * Checks the player's car against the world's box on each fixed step and, once it is out, stops it
 * and sets it down on a road spot. outside() makes the decision, nearestRoad() picks the spot and
 * fixedUpdate() moves the rigid body. With no player object or no road spots, nothing is moved or
 * logged.
 */
#include "scenes/WorldBounds.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"

namespace scenes {

namespace {

constexpr float Margin = 5.0f;  // metres past the walls before a car counts as out

std::string at(const engine::Vec3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f, %.0f)", p.x, p.y, p.z);
    return buf;
}

}  // namespace

// The y members of min and max hold z. Comparisons with NaN are false, so the finite checks must
// catch a broken position themselves. With max.x at 100, a car is out beyond x = 105; the floor
// has no such margin.
bool WorldBounds::outside(const engine::Vec3& p) const {
    return !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || p.y < floorY ||
           p.x < min.x - Margin || p.x > max.x + Margin || p.z < min.y - Margin || p.z > max.y + Margin;
}

// Distance is measured in x and z only, so a car deep under the map still gets the road above it.
// On a tie the earlier spot wins, and an empty list gives null.
const WorldBounds::RoadSpot* WorldBounds::nearestRoad(const engine::Vec3& p) const {
    const RoadSpot* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const RoadSpot& r : roads) {
        const float d = std::hypot(r.position.x - p.x, r.position.z - p.z);
        if (d < bestD) {
            bestD = d;
            best = &r;
        }
    }
    return best;
}

void WorldBounds::fixedUpdate() {
    if (!player_.get()) player_ = scene().findWithTag("Player");
    engine::Object* car = player_.get();
    if (!car) return;
    const engine::Vec3 p = car->transform().position();
    if (!outside(p)) return;
    // A position that is not even a number goes to the first spot: there is nothing to be near.
    const bool finite = std::isfinite(p.x) && std::isfinite(p.z);
    const RoadSpot* spot = finite ? nearestRoad(p) : (roads.empty() ? nullptr : &roads.front());
    if (!spot) return;
    if (auto* body = car->getComponent<engine::RigidBody>()) {
        // Both velocities are cleared as well, or the car would carry its fall or slide on from
        // the new spot.
        body->setVelocity(engine::Vec3(0.0f));
        body->setAngularVelocity(engine::Vec3(0.0f));
        body->setPosition(spot->position + engine::Vec3(0.0f, 0.6f, 0.0f));
        body->setRotation(spot->rotation);
    }
    engine::log::warn("map", "the car left the world at " + at(p) + "; put back on the road at " + at(spot->position));
}

}  // namespace scenes
