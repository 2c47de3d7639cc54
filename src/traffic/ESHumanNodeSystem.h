#pragma once
// One pedestrian path: its nodes in order, named "Node0", "Node1", ... with the first one
// marked. Their markers are editor aids and are switched off in the game.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "traffic/ESHumanNode.h"

namespace traffic {

class ESHumanNodeSystem : public engine::Component {
public:
    std::vector<engine::Ref<ESHumanNode>> nodelist;

    // Collects the child nodes in order, names them and links each to its neighbours.
    void collectNodes();
    void start() override;
    void remapRefs(const engine::CloneMap& map) override {
        for (auto& n : nodelist) map.remap(n);
    }
};

}  // namespace traffic
