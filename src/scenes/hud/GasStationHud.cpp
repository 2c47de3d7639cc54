/*
 * Builds the refill panel on its own canvas and connects it to the menu in both directions: the
 * buttons call the menu, and the menu receives pointers to the widgets it drives. The same widgets
 * go back to the caller in a struct of plain pointers, which own nothing and are valid only while
 * the canvas's objects exist.
 */
#include "scenes/hud/GasStationHud.h"

#include "challenges/GasRefillMenu.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"
#include "scenes/hud/HudParts.h"

namespace scenes::hud {

using engine::Object;
using engine::Vec2;
using namespace engine::ui;

GasStationHud buildGasStationHud(engine::Scene& scene, challenges::GasRefillMenu& menu, int sortOrder) {
    GasStationHud hud;
    Canvas& canvas = createCanvas(scene, "Gas Station HUD", sortOrder);
    hud.canvas = &canvas;

    Object& panel = createImage(canvas.object(), "Gas Menu", {Vec2(0.5f), Vec2(0.0f), Vec2(560, 380)},
                                PanelColour)
                        .object();
    hud.panel = &modalPanel(panel);

    createText(panel, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 18), Vec2(520, 50)}, "GAS STATION", 38.0f,
               TextAlign::MiddleCenter, AccentColour);
    // The gauge: a dark track with the fill bar over it, growing from the left.
    createImage(panel, "Gauge Track", {Vec2(0.5f, 0.0f), Vec2(0, 96), Vec2(460, 46)}, rgba8(60, 64, 74));
    Image& gauge = createImage(panel, "Gauge", {Vec2(0.5f, 0.0f), Vec2(0, 96), Vec2(460, 46)}, rgba8(70, 200, 90));
    // Horizontal fill from the left reveals part of the bar without resizing it, so it stays
    // aligned with the track of the same position and size.
    gauge.fillMethod = FillMethod::Horizontal;
    gauge.fillOrigin = FillOrigin::Left;
    gauge.raycastTarget = false;
    hud.gauge = &gauge;
    hud.level = &createText(panel, "Level", {Vec2(0.5f, 0.0f), Vec2(0, 156), Vec2(520, 40)}, "0%", 28.0f);
    // Label and price are 200 wide and centred 110 either side of the middle, so the right-aligned
    // label ends at -10 and the left-aligned price starts at 10.
    createText(panel, "Price Label", {Vec2(0.5f, 0.0f), Vec2(-110, 210), Vec2(200, 40)}, "PRICE", 26.0f,
               TextAlign::MiddleRight, MutedColour);
    hud.price = &createText(panel, "Price", {Vec2(0.5f, 0.0f), Vec2(110, 210), Vec2(200, 40)}, "0", 30.0f,
                            TextAlign::MiddleLeft, AccentColour);

    engine::Ref<challenges::GasRefillMenu> ref(&menu);
    Button& pay = createButton(panel, "Pay", {Vec2(0.5f, 1.0f), Vec2(-120, -24), Vec2(200, 64)}, "REFILL",
                               AccentColour);
    pay.onClick.add([ref] {
        if (ref) ref->clickRefill();
    });
    hud.pay = &pay;
    Button& close = createButton(panel, "Close", {Vec2(0.5f, 1.0f), Vec2(120, -24), Vec2(200, 64)}, "CLOSE");
    // Closing goes through the menu instead of hiding the panel here, so the menu takes part in
    // it.
    close.onClick.add([ref] {
        if (ref) ref->OnOpenGasMenu();
    });
    hud.close = &close;

    // Runs last because it copies pointers that the steps above put into `hud`.
    menu.gasAnim = hud.panel;
    menu.gasFill = hud.gauge;
    menu.gasFillValue = hud.level;
    menu.gasPrice = hud.price;
    menu.click = addSound(panel, "click");
    menu.cash = addSound(panel, "cash");
    return hud;
}

}  // namespace scenes::hud
