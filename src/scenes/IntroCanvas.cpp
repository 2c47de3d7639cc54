/*
 * Builds the title screen from a stretched background and a card holding the title, bar and
 * subtitle. The card's group sets the opacity of all three at once, and the IntroTitle component
 * on the canvas root receives that group to drive the fade. The background stays outside the
 * group, so it remains solid throughout.
 */
#include "scenes/IntroCanvas.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiFactory.h"
#include "menus/IntroTitle.h"
#include "scenes/MapPictures.h"

namespace scenes {

void buildIntroCanvas(engine::Scene& scene) {
    using namespace engine;
    using namespace engine::ui;
    Canvas& canvas = createCanvas(scene, "IntroCanvas");
    Object& root = canvas.object();
    Image& bg = createImage(root, "Background", {}, rgba8(255, 255, 255));
    rectOf(bg.object()).stretch();
    // The image colour is white so that it does not tint the gradient, which is one pixel wide and
    // stretched across the screen.
    bg.image = gradientPicture(rgba8(8, 9, 14), rgba8(26, 28, 40), true);

    // Everything that fades sits under one group.
    Object& card = createRect(root, "TitleCard", {}).object();
    rectOf(card).stretch();
    CanvasGroup& group = card.addComponent<CanvasGroup>();
    // Starting at zero keeps the title from flashing up before the fade begins.
    group.alpha = 0.0f;
    Text& title = createText(card, "Title", {Vec2(0.5f), Vec2(0.0f, -30.0f), Vec2(1000.0f, 170.0f)}, "TARMAC", 150.0f,
                             TextAlign::MiddleCenter, rgba8(255, 255, 255));
    title.style = FontStyle::Bold;
    createImage(card, "Bar", {Vec2(0.5f), Vec2(0.0f, 62.0f), Vec2(220.0f, 8.0f)}, rgba8(255, 138, 0));
    Text& sub = createText(card, "Subtitle", {Vec2(0.5f), Vec2(0.0f, 104.0f), Vec2(800.0f, 40.0f)}, "OPEN ROAD DRIVING",
                           28.0f, TextAlign::MiddleCenter, rgba8(168, 176, 194));
    sub.style = FontStyle::Bold;

    root.addComponent<menus::IntroTitle>().group = &group;
}

}  // namespace scenes
