/*
 * Builds a canvas holding one coloured strip with an empty label, and gives both to the banner
 * component that fills and shows them.
 */
#include "scenes/SaveBannerCanvas.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiFactory.h"
#include "menus/SaveBanner.h"

namespace scenes {

void buildSaveBanner(engine::Scene& scene) {
    using namespace engine;
    using namespace engine::ui;
    Canvas& canvas = createCanvas(scene, SaveBannerCanvas, 1000);  // over every other canvas
    Object& root = canvas.object();
    Image& strip = createImage(root, "Strip", {Vec2(0.5f, 0.0f), Vec2(0.0f, 22.0f), Vec2(1280.0f, 44.0f)},
                               rgba8(150, 24, 24, 230));
    RectTransform& rect = rectOf(strip.object());
    // The anchors span the parent's width, so a size of 0 across means full width, replacing the
    // 1280 given above; 44 stays the height.
    rect.anchorMin = Vec2(0.0f, 0.0f);
    rect.anchorMax = Vec2(1.0f, 0.0f);
    rect.sizeDelta = Vec2(0.0f, 44.0f);
    Text& label = createText(strip.object(), "Text", {}, "", 22.0f, TextAlign::MiddleCenter, rgba8(255, 255, 255));
    rectOf(label.object()).stretch(Vec2(16.0f, 0.0f), Vec2(16.0f, 0.0f));
    label.style = FontStyle::Bold;
    // Only the strip is switched off: the component sits on the canvas root and stays active to
    // bring it back.
    strip.object().setActive(false);

    menus::SaveBanner& banner = root.addComponent<menus::SaveBanner>();
    banner.strip = &strip.object();
    banner.label = &label;
}

}  // namespace scenes
