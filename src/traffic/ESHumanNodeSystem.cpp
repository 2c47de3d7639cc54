#include "traffic/ESHumanNodeSystem.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace traffic {

void ESHumanNodeSystem::collectNodes() {
    nodelist.clear();
    for (const auto& child : object().children())
        if (auto* n = child->getComponent<ESHumanNode>()) nodelist.emplace_back(n);
    for (size_t i = 0; i < nodelist.size(); ++i) {
        ESHumanNode& n = *nodelist[i];
        n.object().name = "Node" + std::to_string(i);
        n.first = i == 0;
        n.PreviousNode = i > 0 ? nodelist[i - 1] : engine::Ref<ESHumanNode>();
        n.NextNode = i + 1 < nodelist.size() ? nodelist[i + 1] : engine::Ref<ESHumanNode>();
    }
}

// The markers only ever show in the editor; nothing switches them on in play, so once
// at the start is enough.
void ESHumanNodeSystem::start() {
    for (auto& n : nodelist)
        if (n)
            if (auto* marker = n->getComponent<engine::MeshRenderer>()) marker->setEnabled(false);
}

}  // namespace traffic
