/*
 * Assembles the banner on its own canvas and hands its parts to a CarMenuEffects component on that
 * canvas's object. The builder plays nothing itself: the component gets the animator, the title,
 * the bar and the sound. The returned struct points at the same parts, except the sound.
 */
#include "scenes/hud/NearMissHud.h"

#include "challenges/CarMenuEffects.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"
#include "scenes/hud/HudParts.h"

namespace scenes::hud {

using engine::Object;
using engine::Vec2;
using namespace engine::ui;

namespace {

// The height also sets how far the hidden banner is lifted: 112 + 78 + 20 = 210 units, leaving its
// lower edge 20 units above the screen's top.
constexpr float BannerW = 440.0f, BannerH = 78.0f;
// Below the top row of buttons, above the road ahead.
constexpr float BannerTop = 112.0f;
constexpr float BarH = 8.0f, BarInset = 18.0f;

}  // namespace

NearMissHud buildNearMissHud(engine::Scene& scene, int sortOrder) {
    NearMissHud hud;
    Canvas& canvas = createCanvas(scene, "Near Miss HUD", sortOrder);
    hud.canvas = &canvas;

    Image& plate = createImage(canvas.object(), "Near Miss Banner",
                               {Vec2(0.5f, 0.0f), Vec2(0, BannerTop), Vec2(BannerW, BannerH)}, PanelColour);
    plate.raycastTarget = false;  // it never takes a tap meant for the road controls
    Object& banner = plate.object();
    hud.banner = &slideAndFadePanel(banner);
    // Drops in from above the screen rather than sliding across it.
    hud.banner->hiddenOffset = {0.0f, -(BannerTop + BannerH + 20.0f)};

    createImage(banner, "Strip", {Vec2(0.5f, 0.0f), Vec2(0, 0), Vec2(BannerW, 4)}, AccentColour).raycastTarget = false;
    hud.title = &createText(banner, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 8), Vec2(BannerW - 20, 44)}, "NEAR MISS +4XP",
                            34.0f, TextAlign::MiddleCenter, AccentColour);
    hud.title->style = engine::FontStyle::Bold;
    createImage(banner, "Bar Track", {Vec2(0.5f, 1.0f), Vec2(0, -14), Vec2(BannerW - 2 * BarInset, BarH)},
                rgba8(60, 64, 74))
        .raycastTarget = false;
    // Same place and size as the track and created after it, so it covers the track, which shows
    // again as the bar empties from the right. Both are 440 - 2 * 18 = 404 wide.
    Image& fill = createImage(banner, "Bar", {Vec2(0.5f, 1.0f), Vec2(0, -14), Vec2(BannerW - 2 * BarInset, BarH)},
                              AccentColour);
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = FillOrigin::Left;
    fill.raycastTarget = false;
    hud.fill = &fill;

    auto& effects = canvas.object().addComponent<challenges::CarMenuEffects>();
    effects.title = hud.title;
    effects.fill = hud.fill;
    effects.nearMissAnim = hud.banner;
    effects.nearMissSound = addSound(canvas.object(), NearMissClip);
    hud.effects = &effects;
    return hud;
}

}  // namespace scenes::hud
