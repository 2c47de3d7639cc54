#include "traffic/ESCheckFlip.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficTags.h"
#include "traffic/UCTMath.h"

namespace traffic {

namespace {

constexpr float FlippedFor = 5.0f;
constexpr float PlayerClearance = 100.0f;

}  // namespace

void ESCheckFlip::start() {
    // A traffic car's AI has already found the player when it was switched on.
    if (auto* ai = getComponent<ESVehicleAI>()) player = ai->player;
    if (!player) player = scene().findWithTag(PlayerTag);
}

void ESCheckFlip::update() {
    engine::Object* p = player.get();
    if (!p) return;
    const engine::Vec3 down(0.0f, -1.0f, 0.0f);
    const float upDown = glm::dot(transform().up(), down);
    const bool flipped = upDown > 0.0f || std::abs(upDown) < 0.125f || glm::dot(transform().right(), down) > 0.825f;
    // Only time spent lying over in one go counts: a car that rolled and righted itself
    // long ago must not be removed for the next little wobble.
    if (!flipped) {
        mytime = 0.0f;
        return;
    }
    mytime += engine::Time::deltaTime();
    if (mytime <= FlippedFor) return;
    if (UCTMath::CalculateVector3Distance(p->transform().position(), transform().position()) <=
        PlayerClearance * PlayerClearance)
        return;
    mytime = 0.0f;
    // A pool car goes back to the pool, so the town keeps its traffic for the whole drive.
    if (auto* ai = getComponent<ESVehicleAI>(); ai && rootOf(object()).name == PoolName) ai->switchOff();
    else object().destroy();
}

}  // namespace traffic
