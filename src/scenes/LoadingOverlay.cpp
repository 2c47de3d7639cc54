/*
 * Builds a full-screen cover and fills a LoadingMenu with the pictures and tips it can show. One
 * function places the cover under any parent, and the other gives it a canvas and works out the
 * map from the scene's build index. Layers are created from back to front: black, pictures, a dark
 * foot, then the text. The cover is left inactive for the caller to show.
 */
#include "scenes/LoadingOverlay.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiFactory.h"
#include "menus/LoadingMenu.h"
#include "scenes/MapPictures.h"
#include "scenes/MenuWidgets.h"

namespace scenes {

using engine::Object;
using engine::Vec2;
using namespace engine::ui;
using namespace menuui;

menus::LoadingMenu& buildLoadingOverlay(Object& parent, const char* name, int map) {
    Object& overlay = fullPanel(parent, name);
    // Catches every pointer, so nothing under it can be pressed while the scene loads.
    Image& black = createImage(overlay, "Black", {}, rgba8(0, 0, 0));
    rectOf(black.object()).stretch();
    menus::LoadingMenu& loading = overlay.addComponent<menus::LoadingMenu>();
    // A valid map narrows the loop to one pass: map = 2 runs from 2 to 2. Any other value, such as
    // the default -1, runs through all the pictures.
    const bool one = map >= 0 && map < MapPictureCount;
    for (int i = one ? map : 0; i < (one ? map + 1 : MapPictureCount); ++i) {
        Image& pic = createImage(overlay, "Picture " + std::to_string(i), {}, rgba8(200, 200, 200));
        rectOf(pic.object()).stretch();
        pic.image = mapPicture(i, 640, 360);
        pic.raycastTarget = false;
        pic.object().setActive(false);
        // With a single map the list has one entry, so a position in it is not a map number.
        loading.images.emplace_back(&pic.object());
    }
    Image& foot = createImage(overlay, "Foot", at(Vec2(0.5f, 1.0f), 0, 0, 1280, 240), White);
    // These three lines replace the fixed width: the anchors span the parent's bottom edge and a
    // width delta of 0 adds nothing, so the foot follows the screen width and stays 240 high.
    rectOf(foot.object()).anchorMin = {0.0f, 1.0f};
    rectOf(foot.object()).anchorMax = {1.0f, 1.0f};
    rectOf(foot.object()).sizeDelta = {0.0f, 240.0f};
    foot.image = gradientPicture(rgba8(0, 0, 0, 0), rgba8(0, 0, 0, 230), true);
    foot.raycastTarget = false;
    label(overlay, "Loading", at(Vec2(1.0f, 1.0f), -60, -48, 400, 60), "LOADING…", 44.0f, TextAlign::MiddleRight, White,
          true);
    createImage(overlay, "Bar", at(Vec2(1.0f, 1.0f), -60, -40, 120, 6), Accent).raycastTarget = false;
    Text& tip = label(overlay, "Tip", at(Vec2(0.0f, 1.0f), 60, -44, 720, 90), "", 24.0f, TextAlign::LowerLeft, White);
    tip.wordWrap = true;
    loading.tipTxt = &tip;
    loading.tips = {
        "Stop inside a glowing zone for a moment to open its menu: purple for challenges, blue for parking, "
        "green for fuel.",
        "Gas stations refill your tank for coins. With an empty tank the throttle stops working.",
        "Sport mode (G) holds the gears longer for quicker acceleration.",
        "Near misses with traffic at high speed earn bonus experience.",
        "Engine, brake and tyre stages from the garage make any car quicker.",
        "Cruise control holds your speed on long roads and saves fuel.",
        "Drive safe!",  // never drawn: the last line of the list is not picked
    };
    overlay.setActive(false);
    return loading;
}

Object& buildLoadingCanvas(engine::Scene& scene, const char* name, int sortOrder) {
    // The index is read here, so scene.buildIndex must already be set. Scene 5 gives map 3, while
    // scene 0 gives -2, which is out of range and selects all the pictures.
    Canvas& canvas = createCanvas(scene, name, sortOrder);
    // Maps are scenes 2 to 5; any other scene shows every picture.
    return buildLoadingOverlay(canvas.object(), "Loading", scene.buildIndex - 2).object();
}

}  // namespace scenes
