#pragma once
// A gateway: a place on a lane where the traffic spawner may put a car, with the first node
// that car drives to. Never available within 100 m of a traffic light, not while the player
// is near, and not while anything is inside its volume.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESTrafficLghtCtrl.h"

namespace traffic {

class ESGateWaySpawnSetup : public engine::Component {
public:
    engine::Ref<ESNodeManager> TargetNode;
    bool CanSpawn = true;
    bool neverspawn = false;
    float m_DistApartFromPlayer = 50.0f;
    bool greater = false;
    bool findplayer = true;
    engine::Ref<engine::Object> playertransform;
    std::vector<engine::Ref<ESTrafficLghtCtrl>> Trafficlight;
    engine::Ref<engine::Object> obj;
    bool UseQuickTool = true;

    // A light closer than this keeps a gateway shut for good.
    static constexpr float LightClearance = 100.0f;

    // Set-up: finds the lights and the player. Called when the component wakes; the
    // spawner calls it again for the gateways it generates, with the scene's lights found
    // once for all of them.
    void setup(const std::vector<ESTrafficLghtCtrl*>* lights = nullptr);

    void awake() override { setup(); }
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void remapRefs(const engine::CloneMap& map) override;

    // Colliders inside the volume now.
    int occupants() const { return occupants_; }

private:
    int occupants_ = 0;
};

}  // namespace traffic
