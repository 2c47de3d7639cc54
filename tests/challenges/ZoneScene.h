#pragma once
// A headless scene for the zone rules: flat ground, a trigger zone 8 m deep around z = 0,
// and a stand-in for the player's car that the test drives along +Z at exact speeds. The
// stand-in is a kinematic box tagged "Player" that writes "CarSpeed" every physics step
// the way the car controller does (0 at or below 0.28 m/s), so each rule can be timed to
// the frame; the full car drives through a zone in the map scene test.
#include <memory>

#include "challenges/MapTriggerPoints.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "support/TestStore.h"

namespace challengestest {

class ScriptedCar : public engine::Component {
public:
    float speed = 0.0f;  // metres per second along +Z
    void fixedUpdate() override;
};

class ZoneScene {
public:
    explicit ZoneScene(challenges::MapTriggerPoints::ItemType kind, float carStartZ = -20.0f);
    ~ZoneScene();

    engine::Scene& scene() { return *scene_; }
    challenges::MapTriggerPoints& zone() { return *zone_; }
    ScriptedCar& car() { return *car_; }
    engine::Object& prompt() { return *prompt_; }
    // How often the zone's menu has been opened so far.
    int opens() const;

    void run(double seconds);
    // Drives at `speed` until the car's front reaches `z`.
    void driveTo(float z, float speed);
    float carZ() const;

    // The zone's half depth along Z and the car's half length.
    static constexpr float ZoneHalf = 4.0f;
    static constexpr float CarHalf = 2.2f;

private:
    test_support::TestStore store_{"zones"};
    engine::Engine engine_;
    std::unique_ptr<engine::Scene> pending_;
    engine::Scene* scene_ = nullptr;
    challenges::MapTriggerPoints* zone_ = nullptr;
    ScriptedCar* car_ = nullptr;
    engine::Object* prompt_ = nullptr;
    bool active_ = false;
};

}  // namespace challengestest
