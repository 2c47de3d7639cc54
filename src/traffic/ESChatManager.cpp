/*
 * Stands a randomly chosen pedestrian on each free place of a group and brings it back after it
 * has gone. The manager's start makes the pedestrians and ties place, pedestrian and manager
 * together; from then on each place's update watches its own pedestrian. A pedestrian that has
 * gone is an inactive object that gets moved and switched on again, not a new one. Places read the
 * player and the distance limit from their manager.
 */
#include "traffic/ESChatManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "traffic/PedestrianRandom.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "traffic/ESChatSpawnPoint.h"
#include "traffic/TrafficTags.h"

namespace traffic {

namespace {

// Turns the object about the vertical only, so a point higher or lower does not tilt it. Within a
// millimetre of the point the old rotation stays, as a zero vector has no direction to normalise.
void faceFlat(engine::Object& o, const engine::Vec3& point) {
    engine::Vec3 d = point - o.transform().position();
    d.y = 0.0f;
    if (glm::dot(d, d) > 1e-6f) o.transform().setRotation(engine::math::lookRotation(glm::normalize(d)));
}

}  // namespace

void ESChatManager::remapRefs(const engine::CloneMap& map) {
    map.remap(Player);
    map.remap(FocusNode);
    for (auto& p : SpawnPoints) map.remap(p);
    for (auto& h : ListSpawnedHumans) map.remap(h);
}

void ESChatManager::start() {
    if (!Player) Player = scene().findWithTag(PlayerTag);
    if (!Player) engine::log::warn("traffic", "Player is missing");
    // Hides the meshes that mark the group's places but spares those belonging to a pedestrian. It
    // runs before the new pedestrians become children of this object.
    for (engine::MeshRenderer* r : object().getComponentsInChildren<engine::MeshRenderer>(true))
        if (!r->object().getComponentInParent<ESPedestrainCtrl>()) r->setEnabled(false);
    // A list filled beforehand wins; the search through the children is only for an empty one.
    if (SpawnPoints.empty())
        for (ESChatSpawnPoint* p : object().getComponentsInChildren<ESChatSpawnPoint>(true)) SpawnPoints.emplace_back(p);
    if (humans.empty()) return;
    engine::Object* focus = FocusNode ? FocusNode.get() : &object();
    for (auto& ref : SpawnPoints) {
        ESChatSpawnPoint* place = ref.get();
        // A place that already has its pedestrian keeps it, so nobody is made twice.
        if (!place || place->SpawnedHuman) continue;
        const HumanTemplate& make = humans[size_t(pedestrianRandom().range(0, int(humans.size())))];
        if (!make) continue;
        engine::Object& o = make(scene(), place->transform().position(), engine::Quat(1, 0, 0, 0));
        o.setParent(&object());
        auto* p = o.getComponent<ESPedestrainCtrl>();
        if (!p) continue;
        p->_humantype = ESHumanType::Chatty;
        p->target = *focus;
        p->StopUpdateTarget = true;
        faceFlat(o, focus->transform().position());
        place->SpawnedHuman = p;
        place->manager = this;
        ListSpawnedHumans.emplace_back(p);
    }
}

void ESChatSpawnPoint::remapRefs(const engine::CloneMap& map) {
    map.remap(SpawnedHuman);
    map.remap(manager);
}

void ESChatSpawnPoint::start() {
    // Places filled by the manager's start have this set there; the search upwards serves the
    // rest.
    if (!manager) manager = object().getComponentInParent<ESChatManager>();
}

void ESChatSpawnPoint::update() {
    ESPedestrainCtrl* p = SpawnedHuman.get();
    ESChatManager* group = manager.get();
    // A pedestrian still active needs nothing, and a place without one stays empty.
    if (!p || p->object().activeSelf() || !group) return;
    if (!group->Player) group->Player = scene().findWithTag(PlayerTag);
    const engine::Object* player = group->Player.get();
    if (!player) return;
    // The check is in metres: a chatter killed in front of the player comes back only
    // once the player has gone well out of sight of the place.
    const engine::Vec3 d = player->transform().position() - transform().position();
    // Both sides are squares, which saves a root: with a limit of 100.6 m the bound is about
    // 10120, so a player 100 m away (10000) still holds the return back.
    if (glm::dot(d, d) < group->SpawnDistanceCheck * group->SpawnDistanceCheck) return;
    // Position and heading are set while the pedestrian is still switched off, so it never shows
    // at the spot where it vanished.
    p->object().transform().setPosition(transform().position());
    if (engine::Object* parent = object().parent()) faceFlat(p->object(), parent->transform().position());
    p->StopUpdateTarget = true;
    p->object().setActive(true);
}

}  // namespace traffic
