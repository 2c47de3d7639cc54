/*
 * Creates a canvas whose root object carries the DistanceChallenge component, then stores in that
 * component the texts and the end panel's animator. The values themselves are not updated here.
 * The end panel's buttons bypass the component and call the pause menu directly. The returned
 * reference is to the component on the canvas object, so it must not outlive that object.
 */
#include "scenes/hud/DistanceHud.h"

#include <string>

#include "challenges/DistanceChallenge.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiFactory.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/hud/HudParts.h"

namespace scenes::hud {

using engine::Object;
using engine::Vec2;
using namespace engine::ui;

namespace {

const Color PanelColour = rgba8(20, 26, 38, 250);
const Color Accent = rgba8(255, 196, 40);
const Color Muted = rgba8(170, 170, 180);

// The caption spans x 60 to 300 and the value 300 to 560, which leaves 60 units free at both edges
// of the 620-wide panel. Callers step `y` by 50, so rows 44 high stay 6 apart.
engine::Ref<Text> row(Object& panel, const char* name, const char* caption, float y) {
    createText(panel, std::string(name) + " Caption", {Vec2(0.0f), Vec2(60, y), Vec2(240, 44)}, caption, 26.0f,
               TextAlign::MiddleLeft, Muted);
    return createText(panel, name, {Vec2(0.0f), Vec2(300, y), Vec2(260, 44)}, "", 30.0f, TextAlign::MiddleRight, Accent);
}

}  // namespace

challenges::DistanceChallenge& buildDistanceHud(engine::Scene& scene, menus::PauseMenuREAL& pause, int sortOrder) {
    Canvas& canvas = createCanvas(scene, "Distance Challenge", sortOrder);
    Object& root = canvas.object();
    auto& run = root.addComponent<challenges::DistanceChallenge>();

    Image& top = createImage(root, "Run Info", {Vec2(0.0f), Vec2(20, 100), Vec2(260, 96)}, rgba8(0, 0, 0, 150));
    top.raycastTarget = false;
    run.timeText = createText(top.object(), "Time", {Vec2(0.0f), Vec2(16, 8), Vec2(228, 40)}, "3:20:0", 32.0f,
                              TextAlign::MiddleLeft, Accent);
    run.distanceText = createText(top.object(), "Distance", {Vec2(0.0f), Vec2(16, 50), Vec2(228, 38)}, "0.0 km", 28.0f,
                                  TextAlign::MiddleLeft);

    Object& panel = createImage(root, "Distance End", {Vec2(0.5f), Vec2(0.0f), Vec2(620, 460)}, PanelColour).object();
    run.distAnim = slideAndFadePanel(panel);
    createText(panel, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 24), Vec2(560, 56)}, "DISTANCE RUN", 40.0f,
               TextAlign::MiddleCenter, Accent);
    run.endDistanceText = row(panel, "End Distance", "DISTANCE", 100);
    run.highScoreText = row(panel, "Best", "BEST", 150);
    run.endCoinsText = row(panel, "Coins", "COINS", 200);
    run.endXpText = row(panel, "XP", "XP", 250);

    engine::Ref<menus::PauseMenuREAL> ref(&pause);
    // The click handler outlives this function, so it holds its own copies of `ref` and `fn` and
    // captures nothing by reference. A click does nothing when `ref` tests false.
    auto button = [&](const char* name, const char* label, float x, auto fn) {
        Button& b = createButton(panel, name, {Vec2(0.5f, 1.0f), Vec2(x, -30), Vec2(180, 60)}, label);
        b.onClick.add([ref, fn] {
            if (ref) fn(*ref);
        });
    };
    button("Retry", "RETRY", -195, [](menus::PauseMenuREAL& m) { m.retryScene(true); });
    // One test of `ref` covers both calls, so the menu has to outlast `retryScene`.
    button("Free Drive", "FREE DRIVE", 0, [](menus::PauseMenuREAL& m) {
        m.retryScene(false);
        m.delChal();
    });
    button("Main Menu", "MAIN MENU", 195, [](menus::PauseMenuREAL& m) { m.goToMenu(); });
    return run;
}

}  // namespace scenes::hud
