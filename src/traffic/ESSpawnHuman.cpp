/*
 * Builds a fixed pool of switched-off pedestrians at start, then brings them out at nodes near the
 * player, some at once if StartFill asks for it and the rest by a repeating tick. SpawnedHumans
 * owns the membership; the active and inactive lists are derived from it on each update and after
 * placements. Pedestrians switch themselves off when they die or fall too far behind, and the next
 * rebuild offers them to spawnhuman again.
 */
#include "traffic/ESSpawnHuman.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "traffic/PedestrianRandom.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"
#include "state/PedestrianDensity.h"
#include "traffic/TrafficTags.h"
#include "traffic/UCTMath.h"

namespace traffic {

namespace {
constexpr float SpawnReach = 300.0f;  // nodes this far from the player or more stay empty
}

void ESSpawnHuman::remapRefs(const engine::CloneMap& map) {
    for (auto& n : SpawnPoints) map.remap(n);
    for (auto& h : SpawnedHumans) map.remap(h);
    map.remap(player);
}

void ESSpawnHuman::start() {
    if (useStoredDensity) densityScale = state::densityScale(state::storedPedestrianDensity());
    player = scene().findWithTag(PlayerTag);
    SpawnPoints.clear();
    for (ESHumanNode* n : scene().findComponents<ESHumanNode>()) {
        SpawnPoints.emplace_back(n);
        n->object().layer = engine::layers::IgnoreRaycast;
        if (!n->getComponent<engine::SphereCollider>()) {
            auto& cage = n->object().addComponent<engine::SphereCollider>();
            cage.isTrigger = true;
            cage.radius = CageSize;
        }
    }
    engine::Object* parent = scene().find(WanderersName);
    if (!parent) parent = &scene().createObject(WanderersName);
    // A spawncount of 50 at scale 0.5 gives 25. Without a template, or with a negative result, the
    // pool is empty.
    const int count = human ? std::max(0, int(std::lround(float(spawncount) * densityScale))) : 0;
    for (int i = 0; i < count; ++i) {
        engine::Object& o = human(scene(), transform().position(), transform().rotation());
        o.setActive(false);
        o.setParent(parent);
        if (auto* p = o.getComponent<ESPedestrainCtrl>()) SpawnedHumans.emplace_back(p);
    }
    rebuildLists();
    if (SpawnedHumans.empty()) return;
    if (StartFill > 0.0f && !SpawnPoints.empty()) {
        const int fill = int(std::lround(float(SpawnedHumans.size()) * std::min(StartFill, 1.0f)));
        // The draws are capped because many can miss, and without a player all do: filling 25
        // places stops after 200 tries at the latest.
        for (int i = 0, tries = 0; i < fill && tries < fill * 8; ++tries) {
            ESHumanNode* node = SpawnPoints[size_t(pedestrianRandom().range(0, int(SpawnPoints.size())))].get();
            if (node && nearPlayer(*node) && placeAt(*SpawnedHumans[size_t(i)], *node)) ++i;
        }
        rebuildLists();
    }
    // Higher density shortens the tick: a delay of 2 s becomes 1 s at scale 2. The divisor is at
    // least 0.25, so low density stretches it to 8 s at most, and 0.05 s is the floor.
    invokeRepeating([this] { spawnhuman(); }, startime, std::max(delaytime / std::max(densityScale, 0.25f), 0.05f));
}

void ESSpawnHuman::rebuildLists() {
    ActiveSpawnedHumans.clear();
    InActiveSpawnedHumans.clear();
    for (auto& h : SpawnedHumans) {
        ESPedestrainCtrl* p = h.get();
        if (!p) continue;
        (p->object().activeSelf() ? ActiveSpawnedHumans : InActiveSpawnedHumans).push_back(p);
    }
}

void ESSpawnHuman::update() {
    rebuildLists();
    for (ESPedestrainCtrl* p : ActiveSpawnedHumans) p->DistApartFromPlayer = DistApartPlayer;
}

bool ESSpawnHuman::nearPlayer(const ESHumanNode& node) const {
    const engine::Object* p = player.get();
    // Both sides are squares, so 300 is compared as 90000. No player means no node is near.
    return p && UCTMath::CalculateVector3Distance(node.transform().position(), p->transform().position()) <
                    SpawnReach * SpawnReach;
}

bool ESSpawnHuman::placeAt(ESPedestrainCtrl& p, ESHumanNode& node) {
    if (p.object().activeSelf()) return false;
    // Position and target are set before switching on, so the pedestrian's first step already has
    // a node to walk to.
    p.object().transform().setPosition(node.transform().position());
    p.target = node.object();
    p.object().setActive(true);
    return true;
}

// Makes one random draw per tick; an occupied or distant node simply leaves the spawn to a later
// tick.
void ESSpawnHuman::spawnhuman() {
    if (InActiveSpawnedHumans.empty() || SpawnPoints.empty()) return;
    ESHumanNode* node = SpawnPoints[size_t(pedestrianRandom().range(0, int(SpawnPoints.size())))].get();
    ESPedestrainCtrl* p = InActiveSpawnedHumans[size_t(pedestrianRandom().range(0, int(InActiveSpawnedHumans.size())))];
    if (!node || !node->CanSpawn) return;
    if (!player) player = scene().findWithTag(PlayerTag);
    if (!player) {
        if (!warnedNoPlayer_) engine::log::warn("traffic", "Player Transform Is Missng ");
        warnedNoPlayer_ = true;
        return;
    }
    if (!nearPlayer(*node)) return;
    if (placeAt(*p, *node)) rebuildLists();
}

}  // namespace traffic
