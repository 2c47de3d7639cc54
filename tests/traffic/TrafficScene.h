#pragma once
// A headless road for the traffic tests: flat ground, straight lanes of road nodes laid
// along +Z (traffic drives on the right, nodes 20 m apart), optional traffic lights with
// their zones, a player car, and traffic cars from the real templates placed on a lane.
#include <memory>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "support/TestStore.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESTrafficLghtCtrl.h"
#include "traffic/ESVehicleAI.h"

namespace traffictest {

class TrafficScene {
public:
    TrafficScene();
    ~TrafficScene();
    TrafficScene(const TrafficScene&) = delete;
    TrafficScene& operator=(const TrafficScene&) = delete;

    engine::Scene& scene() { return *scene_; }
    engine::Engine& engine() { return engine_; }

    // Flat static ground, `size` metres square, top at y = 0.
    void ground(float size = 3000.0f);
    // A lane of `count` nodes from (x, 0, z0) every `spacing` metres along +Z; the last one
    // is a dead end unless `loopBack` sends it to the first.
    std::vector<traffic::ESNodeManager*> lane(float x, float z0, int count, float spacing = 20.0f);
    // A light head beside the lane at node `at`, with its zone over the `depth` metres of
    // lane before that node. Red until `simulate` is set.
    traffic::ESTrafficLghtCtrl& light(const traffic::ESNodeManager& at, float depth = 2.0f);
    // The real player car (catalogue car 0) at a pose; or a bare marker tagged "Player".
    engine::Object& playerCar(const engine::Vec3& position, float headingDeg = 0.0f);
    engine::Object& playerMarker(const engine::Vec3& position);
    // A traffic car from the template, on under a top-level "AI", at `position` facing
    // +Z and heading for `target`.
    traffic::ESVehicleAI& trafficCar(int carIndex, const engine::Vec3& position, traffic::ESNodeManager* target);

    void activate();
    void frames(int n);
    void run(double seconds);

private:
    test_support::TestStore store_{"traffic"};
    engine::Engine engine_;
    engine::AudioModule audio_{{}};
    std::unique_ptr<engine::Scene> pending_;
    engine::Scene* scene_ = nullptr;
    engine::Object* pool_ = nullptr;
    bool active_ = false;
};

// Speed of a body in the traffic's own km/h.
float speedOf(const traffic::ESVehicleAI& car);

}  // namespace traffictest
