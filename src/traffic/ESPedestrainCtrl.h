#pragma once
// A pedestrian: walks its path of pedestrian nodes back and forth (or stands chatting),
// obeys a crossing signal while on the crossing, runs aside from the player's car coming
// fast, and dies when a moving car body overlaps it: the pose freezes, the body tips over
// and lies ten seconds, then the pedestrian is switched off for its pool to use again.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class NavAgent;
class Object;
}  // namespace engine

namespace traffic {

class ES_H_traffcsystem;

enum class ESHumanType { Wonder = 0, Chatty = 1 };

class ESPedestrainCtrl : public engine::Component {
public:
    ESHumanType _humantype = ESHumanType::Wonder;
    float speed = 1.4f;
    float f = 1.4f;
    float AvoidSpeed = 10.0f;
    float updatedist = 0.2f;
    engine::Ref<engine::Object> target;
    bool ReverseUpdateTarget = false;
    float DistApartFromPlayer = 600.0f;
    float distance = 2.0f;
    float sphereRadius = 0.5f;
    float RandomAvoidDist = 5.0f;
    int RandomPriorityRange = 10;
    float CountDownToReSpawn = 10.0f;
    bool GiveWayOnCloseContact = false;
    bool StopUpdateTarget = false;
    bool CallSensor = false;
    engine::Ref<engine::Object> other;
    bool AvoidIncomingVehicle = false;
    engine::Vec3 AvoidPoint{0.0f};
    bool Terminated = false;
    float count = 0.0f;
    engine::Ref<ES_H_traffcsystem> HTF;
    engine::Ref<engine::Object> Player;
    engine::Ref<engine::Object> Parent_AI;
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::Animator> anim;
    // The part of the pedestrian that tips over on death (its model).
    engine::Ref<engine::Object> model;

    void MoveCharacter(const engine::Vec3& point, float moveSpeed);
    void PriorityShuffle();
    // What the watch volume round the pedestrian reports (cars coming and going).
    void watchEnter(engine::Collider& c);
    void watchExit(engine::Collider& c);

    void start() override;
    void onEnable() override;
    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter(engine::Collider& c) override;
    void onTriggerExit(engine::Collider& c) override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    void UpdateTarget();
    void bodySensor();
    void Die();
    void animate();
    engine::Vec3 avoidPointFrom(const engine::Object& car) const;

    bool crossing_ = false;     // walking over on the signal's walk phase
    int trafficNear_ = 0;       // traffic car bodies inside the watch volume
    bool warnedNoPlayer_ = false;
};

}  // namespace traffic
