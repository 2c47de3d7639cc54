/*
 * Drives the map in two stages. A routine started in awake resolves the tagged objects and sorts
 * out which camera draws what, then raises FoundPlayer; until then update returns at once. After
 * that, each update reads the player's position and heading once and applies them to the rig, the
 * arrow and the markers, while the opponent's arrow follows the opponent's own position and
 * heading.
 */
#include "dashboard/GPS.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "state/Keys.h"

namespace dashboard {

std::shared_ptr<engine::RenderTexture> GPS::texture() const {
    if (auto* cam = object().getComponentInChildren<engine::Camera>(true)) return cam->targetTexture;
    return nullptr;
}

void GPS::awake() { startRoutine(FindPlayer()); }

engine::Routine GPS::FindPlayer() {
    // The spawner creates the car during the scene's first frames.
    co_await engine::waitSeconds(0.5f);
    engine::prefs().setInt(keys::Drive, 1);
    Player.reset(scene().findWithTag("Player"));
    if (opponentToo) {
        // An empty tag skips the search and counts as no opponent.
        Opponent.reset(opponentTag.empty() ? nullptr : scene().findWithTag(opponentTag));
        if (!Opponent) {
            // Looked for once: a map without the opponent never shows its arrow.
            if (engine::Object* a = opponentArrow.get()) a->setActive(false);
            opponentToo = false;
        }
    }
    engine::Camera* own = object().getComponentInChildren<engine::Camera>(true);
    // The arrow lies over the car, longer and wider than it: the car's parts need no draws.
    if (own && Player) own->hiddenObjects = {Player};
    // The range check keeps the shift inside the 32-bit mask: layer 9 clears bit 9 (512). The
    // rig's own camera is skipped, so it goes on drawing the layer.
    if (mapLayer >= 0 && mapLayer < 32) {
        for (engine::Camera* cam : scene().findComponents<engine::Camera>(true))
            if (cam != own) cam->cullingMask &= ~(1u << unsigned(mapLayer));
    }
    FoundPlayer = 1;
}

float GPS::headingOf(const engine::Object& o) { return o.transform().eulerAngles().y; }

void GPS::update() {
    if (FoundPlayer != 1) return;
    engine::Object* player = Player.get();
    if (!player) return;  // the car has gone: the map stays where it was

    const engine::Vec3 at = player->transform().position();
    const float heading = headingOf(*player);

    engine::Transform& rig = transform();
    rig.setPosition(at + engine::Vec3(0.0f, RigHeight, 0.0f));
    // Only the heading is taken from the car, so its pitch and roll on a slope never tilt the map.
    rig.setRotation(engine::math::fromEuler({0.0f, heading, 0.0f}));

    if (engine::Object* arrow = Arrow.get()) {
        arrow->transform().setPosition(at + engine::Vec3(0.0f, ArrowHeight, 0.0f));
        arrow->transform().setRotation(engine::math::fromEuler({ArrowTilt, heading, 0.0f}));
    }

    if (opponentToo)
        if (engine::Object* opponent = Opponent.get())
            if (engine::Object* arrow = opponentArrow.get()) {
                arrow->transform().setPosition(opponent->transform().position() +
                                               engine::Vec3(0.0f, OpponentArrowHeight, 0.0f));
                arrow->transform().setRotation(engine::math::fromEuler({ArrowTilt, headingOf(*opponent), 0.0f}));
            }

    if (markers)
        for (const ObjectRef& m : marker)
            if (engine::Object* o = m.get()) o->transform().setRotation(engine::math::fromEuler({MarkerTilt, heading, 0.0f}));
}

}  // namespace dashboard
