/*
 * Collects the mesh renderers carried by the listed nodes at start, then on every update switches
 * off those found enabled, so a marker turned on later is hidden again.
 */
#include "traffic/ESNodeSystem.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace traffic {

void ESNodeSystem::start() {
    markers_.clear();
    for (const auto& n : nodelist)
        if (ESNodeManager* node = n.get())
            if (auto* marker = node->getComponent<engine::MeshRenderer>()) markers_.emplace_back(marker);
}

void ESNodeSystem::update() {
    for (const auto& m : markers_)
        if (engine::MeshRenderer* marker = m.get(); marker && marker->enabled()) marker->setEnabled(false);
}

void ESNodeSystem::remapRefs(const engine::CloneMap& map) {
    for (auto& n : nodelist) map.remap(n);
}

}  // namespace traffic
