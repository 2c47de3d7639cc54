/*
 * Assembles the challenge and parking panels on one canvas and connects them to the
 * ChallengesManager in both directions. Button listeners call the manager, and the manager
 * receives the panels, texts and buttons it has to show, hide or fill. After building, this code
 * keeps no state of its own: the returned struct only points at objects that live in the scene.
 * Zone prompts are made separately, on whichever canvas the caller passes.
 */
#include "scenes/hud/ChallengeHud.h"

#include "challenges/ChallengeNames.h"
#include "challenges/ChallengesManager.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"
#include "scenes/LoadingOverlay.h"
#include "scenes/hud/HudParts.h"

namespace scenes::hud {

using engine::Object;
using engine::Vec2;
using namespace engine::ui;

// Indexed by code minus one, so entry 0 is code 1. The pointers go straight to createButton as C
// strings, so the text behind challengeName() must be null-terminated and outlive this array.
const std::array<const char*, 6> ChallengeNames = {
    challenges::challengeName(1).data(), challenges::challengeName(2).data(), challenges::challengeName(3).data(),
    challenges::challengeName(4).data(), challenges::challengeName(5).data(), challenges::challengeName(6).data(),
};

// Same order as ChallengeNames. Moving an entry in one array without the other would show the
// wrong text for a challenge.
const std::array<const char*, 6> ChallengeDescriptions = {
    "Drive through every checkpoint and finish the laps as fast as you can.",
    "Line up against an opponent and beat him to the finish line.",
    "Drive as economically as you can: the lowest average consumption wins.",
    "Burn as much fuel as you can: the highest average consumption wins.",
    "Cover as much distance as you can before the clock runs out.",
    "Cover as much distance as you can before the clock runs out without touching any traffic.",
};

namespace {

const Color ButtonColour = rgba8(230, 230, 230);

// The listener holds a Ref instead of a plain reference, so a click that comes after the manager
// is gone does nothing. The function is stored by copy and receives the manager as its argument,
// so callers need not capture it.
template <class Fn>
void onClick(Button& b, challenges::ChallengesManager& m, Fn fn) {
    engine::Ref<challenges::ChallengesManager> ref(&m);
    b.onClick.add([ref, fn] {
        if (ref) fn(*ref);
    });
}

}  // namespace

// The manager's fields are filled before this returns, so it should be called before the manager
// is asked to open a menu. The pointers in the result are not owned and are valid only as long as
// the scene keeps the objects.
ChallengeHud buildChallengeHud(engine::Scene& scene, challenges::ChallengesManager& manager, int sortOrder) {
    ChallengeHud hud;
    Canvas& canvas = createCanvas(scene, "Challenge HUD", sortOrder);
    hud.canvas = &canvas;
    Object& root = canvas.object();

    // Challenge menu: the six buttons in two columns, the description and start below.
    Object& menu = createImage(root, "Challenge Menu", {Vec2(0.5f), Vec2(0.0f), Vec2(720, 520)}, PanelColour).object();
    hud.menu = &modalPanel(menu);
    createText(menu, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(680, 50)}, "CHALLENGES", 38.0f,
               TextAlign::MiddleCenter, AccentColour);
    for (int i = 0; i < 6; ++i) {
        const float x = i % 2 == 0 ? -170.0f : 170.0f;
        // Integer division gives the row and the remainder the column: i = 3 lands in the right
        // column at y = 90 + 72 = 162. The step of 72 leaves 12 between buttons 60 high.
        const float y = 90.0f + float(i / 2) * 72.0f;
        Button& b = createButton(menu, ChallengeNames[size_t(i)], {Vec2(0.5f, 0.0f), Vec2(x, y), Vec2(320, 60)},
                                 ChallengeNames[size_t(i)], ButtonColour);
        // Codes count from 1 while the arrays count from 0. The listener captures this copy by
        // value, because the loop variable is gone by the time of a click.
        const int code = i + 1;
        onClick(b, manager, [code](challenges::ChallengesManager& m) { m.pressChallenge(code); });
        hud.challenge[size_t(i)] = &b;
        manager.challenges[size_t(i)] = b.object();
    }
    // Starts empty; the manager gets this text as infoText together with the six descriptions. At
    // y = 315 it clears the last row of buttons, which ends at 294.
    Text& info = createText(menu, "Info", {Vec2(0.5f, 0.0f), Vec2(0, 315), Vec2(660, 90)}, "", 22.0f,
                            TextAlign::MiddleCenter);
    info.wordWrap = true;
    hud.info = &info;
    Button& start = createButton(menu, "Start", {Vec2(0.5f, 1.0f), Vec2(-130, -24), Vec2(220, 64)}, "START",
                                 AccentColour);
    onClick(start, manager, [](challenges::ChallengesManager& m) { m.pressStart(); });
    // Hidden until a challenge has been picked; the manager can bring it back through goBtn.
    start.object().setActive(false);
    hud.start = &start;
    Button& close = createButton(menu, "Close", {Vec2(0.5f, 1.0f), Vec2(130, -24), Vec2(220, 64)}, "CLOSE");
    // The click leaves the panel itself alone and goes through the manager, so that the manager's
    // idea of which menu is open stays in step with the screen.
    onClick(close, manager, [](challenges::ChallengesManager& m) { m.openChallengeMenu(); });
    hud.close = &close;

    // Parking menu: one task, start or close.
    Object& park = createImage(root, "Parking Menu", {Vec2(0.5f), Vec2(0.0f), Vec2(600, 320)}, PanelColour).object();
    hud.parking = &modalPanel(park);
    createText(park, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(560, 50)}, "PARKING CHALLENGE", 34.0f,
               TextAlign::MiddleCenter, AccentColour);
    createText(park, "Info", {Vec2(0.5f, 0.0f), Vec2(0, 90), Vec2(540, 110)},
               "Park in as many marked spaces as you can before the time runs out.", 22.0f)
        .wordWrap = true;
    Button& parkStart = createButton(park, "Start", {Vec2(0.5f, 1.0f), Vec2(-120, -24), Vec2(200, 64)}, "START",
                                     AccentColour);
    onClick(parkStart, manager, [](challenges::ChallengesManager& m) { m.startPark(); });
    hud.parkStart = &parkStart;
    Button& parkClose = createButton(park, "Close", {Vec2(0.5f, 1.0f), Vec2(120, -24), Vec2(200, 64)}, "CLOSE");
    onClick(parkClose, manager, [](challenges::ChallengesManager& m) { m.openParkingMenu(); });
    hud.parkClose = &parkClose;

    // Loading overlay over everything, shown by the manager before a reload.
    hud.loading = &buildLoadingCanvas(scene, "Challenge Loading");

    // From here on the manager can reach the panels. Both menus go in as PanelAnimators, not as
    // bare objects, so they are opened and closed through their animation.
    manager.challengeMenu = hud.menu;
    manager.parkAnim = hud.parking;
    manager.infoText = hud.info;
    manager.goBtn = start.object();
    manager.loadMenu = hud.loading;
    for (int i = 0; i < 6; ++i) manager.challengesInfo[size_t(i)] = ChallengeDescriptions[size_t(i)];
    return hud;
}

// The prompt is returned inactive, and the caller has to hand it to the zone that will show it.
// The background takes no pointers, so a visible prompt does not swallow touches meant for what
// lies behind it.
engine::Object& addZonePrompt(Canvas& canvas, const std::string& name, const std::string& text) {
    Image& back = createImage(canvas.object(), name, {Vec2(0.5f, 0.0f), Vec2(0, 90), Vec2(560, 52)},
                              rgba8(0, 0, 0, 160));
    createText(back.object(), "Text", {Vec2(0.5f), Vec2(0.0f), Vec2(540, 44)}, text, 24.0f);
    back.raycastTarget = false;
    back.object().setActive(false);
    return back.object();
}

}  // namespace scenes::hud
