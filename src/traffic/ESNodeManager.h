#pragma once
// One waypoint of the directed road graph traffic follows: the next node along the same
// lane and, at a junction, the nodes of the lanes a car may turn into. The map builder
// fills it and the traffic cars read it; its trigger volume tells the spawner whether
// something stands on it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace traffic {

class ESNodeManager : public engine::Component {
public:
    engine::Ref<ESNodeManager> NextNode;                // none at the end of a road
    std::vector<engine::Ref<ESNodeManager>> ConnectedNode;  // branches; non-empty only at junctions
    bool CanSpawn = true;  // cleared while a tagged object is inside the node's trigger volume
    bool drawWhenSelected = true;  // authoring marker flag; markers are hidden in the game

    bool isJunction() const { return !ConnectedNode.empty(); }
    bool isDeadEnd() const { return !NextNode && ConnectedNode.empty(); }

    void start() override { CanSpawn = true; }
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void remapRefs(const engine::CloneMap& map) override;
};

}  // namespace traffic
