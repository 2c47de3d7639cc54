/*
 * Keeps a road node's spawn flag in step with its trigger volume: a tagged object entering clears
 * it, one leaving sets it again.
 */
#include "traffic/ESNodeManager.h"

#include "engine/physics/Collider.h"
#include "traffic/TrafficTags.h"

namespace traffic {

void ESNodeManager::onTriggerEnter(engine::Collider& other) {
    if (isTagged(other.object())) CanSpawn = false;
}

void ESNodeManager::onTriggerExit(engine::Collider& other) {
    if (isTagged(other.object())) CanSpawn = true;
}

void ESNodeManager::remapRefs(const engine::CloneMap& map) {
    map.remap(NextNode);
    for (auto& c : ConnectedNode) map.remap(c);
}

}  // namespace traffic
