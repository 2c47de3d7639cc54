/*
 * Builds the map and adds a helper object whose start() finds the tagged car and the gas zone,
 * then puts the car on the ground there, turned as the zone is.
 */
#include "testbeds/GasStationTestbed.h"

#include "challenges/MapTriggerPoints.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Testbed.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "scenes/MapScene.h"

namespace testbeds {
namespace {

// Moves the player's car into the gas zone before the first physics step.
class ParkAtPumps : public engine::Component {
public:
    void start() override {
        engine::Object* car = scene().findWithTag("Player");
        challenges::MapTriggerPoints* zone = nullptr;
        // With several gas zones the last one found wins.
        for (auto* z : scene().findComponents<challenges::MapTriggerPoints>())
            if (z->itemType == challenges::MapTriggerPoints::ItemType::gas) zone = z;
        auto* body = car ? car->getComponent<engine::RigidBody>() : nullptr;
        if (!body || !zone) {
            engine::log::warn("testbed", "no car or no gas station to park at");
            return;
        }
        engine::Vec3 at = zone->transform().position();
        engine::RaycastHit hit;
        // The ray runs from 20 m above the zone to 20 m below it. On a hit the car sits 0.4 m over
        // the ground; on a miss it keeps the zone's own height.
        if (scene().system<engine::PhysicsWorld>().raycast(at + engine::Vec3(0, 20, 0), {0, -1, 0}, 40.0f, hit))
            at.y = hit.point.y + 0.4f;
        body->setPosition(at);
        body->setRotation(zone->transform().rotation());
        // Body and transform get the same pose, so the two agree from the start.
        car->transform().setPosition(at);
        car->transform().setRotation(zone->transform().rotation());
    }
};

}  // namespace

void buildGasStationTestbed(engine::Scene& scene) {
    if (!scenes::buildMapScene(scene, 2, scenes::mountainCityPath())) return;
    scene.createObject("Park At Pumps").addComponent<ParkAtPumps>();
}

void registerGasStationTestbed() { engine::Testbed::add("gasstation", buildGasStationTestbed); }

}  // namespace testbeds
