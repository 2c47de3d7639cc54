#include "vehicle/CarShadow.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace vehicle {
namespace {

// The cast starts this far above the car's origin (which sits at the wheels' contact) and
// reaches this far below it: enough for a kerb, a crest or a jump, short enough to be cheap.
constexpr float CastAbove = 1.0f;
constexpr float CastBelow = 12.0f;
// Cars, the player's own included, are stepped through: the shadow lies on the ground.
constexpr int MaxBodiesSkipped = 4;

}  // namespace

void CarShadow::awake() { node = object(); }

void CarShadow::start() {
    if (!Player) Player = scene().findWithTag(PlayerTag);
    if (!Player) return;  // nothing to follow: the shadow stays where the scene put it
    if (engine::Object* n = node.get()) n->setParent(nullptr, true);
    following_ = true;
}

bool CarShadow::findGround(const engine::Vec3& above, engine::Vec3& point, engine::Vec3& normal) const {
    const auto* world = scene().findSystem<engine::PhysicsWorld>();
    if (!world) return false;
    engine::Vec3 from = above + engine::Vec3(0.0f, CastAbove, 0.0f);
    float left = CastAbove + CastBelow;
    for (int i = 0; i <= MaxBodiesSkipped && left > 0.0f; ++i) {
        engine::RaycastHit hit;
        if (!world->raycast(from, {0.0f, -1.0f, 0.0f}, left, hit)) return false;
        if (!hit.rigidbody) {
            point = hit.point;
            normal = hit.normal;
            return true;
        }
        const float step = hit.distance + 0.01f;
        from.y -= step;
        left -= step;
    }
    return false;
}

void CarShadow::update() {
    engine::Object* n = node.get();
    if (!following_ || !n) return;
    engine::Object* player = Player.get();
    if (!player) {
        // Detached, the shadow would outlive its car (each car browsed in the garage would
        // leave one behind).
        n->destroy();
        following_ = false;
        return;
    }
    const engine::Vec3 p = player->transform().position();
    engine::Vec3 ground{0.0f}, normal{0.0f, 1.0f, 0.0f};
    // On the ground under the car, lying along the slope. Nothing under it (high in the air
    // or off the world): the last ground height it had.
    if (findGround(p, ground, normal) && normal.y > 0.2f) {
        groundHeight_ = ground.y;
    } else {
        normal = {0.0f, 1.0f, 0.0f};
    }
    n->transform().setPosition({p.x, groundHeight_, p.z});
    // The car's heading only, laid on the ground's plane: the shadow never tilts with a
    // car's body roll or lifts with a jump.
    const float yaw = engine::math::toEuler(player->transform().rotation()).y * engine::math::Deg2Rad;
    const engine::Vec3 heading{std::sin(yaw), 0.0f, std::cos(yaw)};
    engine::Vec3 along = heading - normal * glm::dot(heading, normal);
    if (glm::dot(along, along) < 1e-6f) along = heading;
    n->transform().setRotation(engine::math::lookRotation(glm::normalize(along), glm::normalize(normal)));
}

void CarShadow::remapRefs(const engine::CloneMap& map) {
    map.remap(Player);
    map.remap(node);
}

}  // namespace vehicle
