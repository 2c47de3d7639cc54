/*
 * Looks the player up once at start, then copies its heading into the dial's z angle; without a
 * player the dial stays put.
 */
#include "dashboard/Compass.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace dashboard {

void Compass::start() { Player.reset(scene().findWithTag("Player")); }

void Compass::update() {
    engine::Object* player = Player.get();
    if (!player) return;
    dir.z = player->transform().eulerAngles().y;
    transform().localRotation = engine::math::fromEuler(dir);
}

}  // namespace dashboard
