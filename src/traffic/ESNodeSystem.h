#pragma once
// A route group: the parent of one chain of road nodes. In the game it only keeps the
// nodes' authoring markers hidden.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "traffic/ESNodeManager.h"

namespace traffic {

enum class AlignAxis { X, Z, free };

class ESNodeSystem : public engine::Component {
public:
    std::vector<engine::Ref<ESNodeManager>> nodelist;  // child order
    AlignAxis GetAlign = AlignAxis::free;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    // The nodes' marker renderers, found once: most nodes of a map carry none.
    std::vector<engine::Ref<engine::MeshRenderer>> markers_;
};

}  // namespace traffic
