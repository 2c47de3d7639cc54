#include "vehicle/CarShadow.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace vehicle {

void CarShadow::awake() { node = object(); }

void CarShadow::start() {
    if (!Player) Player = scene().findWithTag(PlayerTag);
    if (!Player) return;  // nothing to follow: the shadow stays where the scene put it
    if (engine::Object* n = node.get()) n->setParent(nullptr, true);
    following_ = true;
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
    n->transform().setPosition({p.x, 0.0f, p.z});
    const float yaw = engine::math::toEuler(player->transform().rotation()).y;
    n->transform().setRotation(engine::math::fromEuler({0.0f, yaw, 0.0f}));
}

void CarShadow::remapRefs(const engine::CloneMap& map) {
    map.remap(Player);
    map.remap(node);
}

}  // namespace vehicle
