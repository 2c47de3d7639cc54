#pragma once
// One waypoint of the directed road graph traffic follows: the next node along the same
// lane and, at a junction, the nodes of the lanes a car may turn into. Data only; the
// map builder fills it and the traffic cars read it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace traffic {

class RoadNode : public engine::Component {
public:
    engine::Ref<RoadNode> NextNode;                // none at the end of a road
    std::vector<engine::Ref<RoadNode>> ConnectedNode;  // branches; non-empty only at junctions
    bool CanSpawn = true;  // cleared while a tagged object is inside the node's trigger volume
    bool drawWhenSelected = true;  // authoring marker flag; markers are hidden in the game

    bool isJunction() const { return !ConnectedNode.empty(); }
    bool isDeadEnd() const { return !NextNode && ConnectedNode.empty(); }
};

}  // namespace traffic
