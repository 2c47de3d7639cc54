#pragma once
// A node of a pedestrian path: links to the next and previous node, and whether the spot
// is free for the pedestrian pool to place someone (its trigger sphere is empty).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace traffic {

class ESHumanNode : public engine::Component {
public:
    engine::Ref<ESHumanNode> NextNode;
    engine::Ref<ESHumanNode> PreviousNode;
    bool CanSpawn = true;
    // Editor drawing aids.
    bool drawline = true, showdirecton = true, first = false;

    void onTriggerEnter(engine::Collider&) override { CanSpawn = false; }
    void onTriggerExit(engine::Collider&) override { CanSpawn = true; }
    void remapRefs(const engine::CloneMap& map) override {
        map.remap(NextNode);
        map.remap(PreviousNode);
    }
};

}  // namespace traffic
