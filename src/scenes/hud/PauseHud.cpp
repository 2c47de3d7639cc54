/*
 * Lays out the pause menu's widgets and connects them to one PauseMenuREAL on the canvas object.
 * The controller is added first because the click handlers need it; the texts, panels and objects
 * it works with are assigned to its fields as they are made or at the end. Clicks go through the
 * button helper to the controller's methods, and the map travels from a camera through a shared
 * render texture to an image in the panel.
 */
#include "scenes/hud/PauseHud.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTextureImage.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/LoadingOverlay.h"
#include "scenes/ServicePanels.h"
#include "scenes/hud/HudParts.h"
#include "state/Format.h"

namespace scenes::hud {

using engine::Object;
using engine::Vec2;
using namespace engine::ui;

namespace {

const Color Accent = AccentColour;
const Color Muted = MutedColour;
const Color ResumeColour = rgba8(40, 180, 90);

constexpr int MapWidth = 512, MapHeight = 440;

// Creates a button whose click passes the menu to `fn`. The handler holds a Ref rather than the
// plain reference and tests it on each click, so a click with an empty Ref does nothing.
template <class Fn>
Button& button(Object& parent, const char* name, const Place& place, const std::string& label,
               menus::PauseMenuREAL& menu, Fn fn, Color colour = rgba8(230, 230, 230)) {
    Button& b = createButton(parent, name, place, label, colour);
    engine::Ref<menus::PauseMenuREAL> ref(&menu);
    b.onClick.add([ref, fn] {
        if (ref) fn(*ref);
    });
    return b;
}

// A label and its value on one row of the progress block.
Text& statRow(Object& panel, const char* name, const char* label, float y) {
    // The caption gets its own object name, "XP Label" for the row "XP", so the value alone
    // carries the plain name. The caption's box ends at 600 + 200 = 800, where the value's begins.
    createText(panel, std::string(name) + " Label", {Vec2(0.0f), Vec2(600, y), Vec2(200, 40)}, label, 26.0f,
               TextAlign::MiddleLeft, Muted);
    return createText(panel, name, {Vec2(0.0f), Vec2(800, y), Vec2(260, 40)}, "0", 30.0f, TextAlign::MiddleRight,
                      Accent);
}

// The top-down map: its own orthographic camera, drawing only while the panel shows it.
engine::Camera& mapCamera(engine::Scene& scene, const std::shared_ptr<engine::RenderTexture>& target) {
    // Only the rotation is set here; the position stays as created, and the controller receives
    // the camera later as mapCam.
    Object& o = scene.createObject("Pause Map Camera");
    o.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});  // straight down, north up
    auto& cam = o.addComponent<engine::Camera>();
    cam.projection = engine::Camera::Projection::Orthographic;
    cam.orthographicSize = 450.0f;
    cam.nearClip = 1.0f;
    cam.farClip = menus::MapCameraHeight + 400.0f;
    cam.clear = engine::Camera::Clear::SolidColour;
    cam.backgroundColour = {0.1f, 0.12f, 0.1f, 1.0f};
    cam.depth = -10.0f;
    cam.targetTexture = target;
    cam.onlyWhenShown = true;
    cam.fog = false;
    return cam;
}

}  // namespace

PauseHud buildPauseHud(engine::Scene& scene, int sortOrder) {
    PauseHud hud;
    Canvas& canvas = createCanvas(scene, "Pause HUD", sortOrder);
    hud.canvas = &canvas;
    Object& root = canvas.object();
    auto& menu = root.addComponent<menus::PauseMenuREAL>();
    hud.menu = &menu;

    // One button for both directions: the state is read at click time, so it opens the menu while
    // driving and closes it while paused.
    hud.pause = &button(root, "Pause", {Vec2(0.0f), Vec2(20, 20), Vec2(84, 64)}, "II", menu,
                        [](menus::PauseMenuREAL& m) { m.openPause(!m.isPause); });

    Object& panel = createImage(root, "Pause Menu", {Vec2(0.5f), Vec2(0.0f), Vec2(1120, 620)}, PanelColour).object();
    hud.panel = &modalPanel(panel);
    createText(panel, "Title", {Vec2(0.5f, 0.0f), Vec2(0, 18), Vec2(600, 56)}, "PAUSED", 44.0f,
               TextAlign::MiddleCenter, Accent);

    // The map on the left, its zoom under it.
    auto target = std::make_shared<engine::RenderTexture>(MapWidth, MapHeight);
    // The camera draws into `target` and the RenderTextureImage below shows it; both must get the
    // same texture or the picture stays without the map.
    hud.mapCamera = &mapCamera(scene, target);
    createImage(panel, "Map Frame", {Vec2(0.0f), Vec2(36, 86), Vec2(MapWidth + 8, MapHeight + 8)}, rgba8(70, 74, 82));
    // White: the picture shows as drawn (until its first frame the frame under it shows).
    Image& map = createImage(panel, "Map", {Vec2(0.0f), Vec2(40, 90), Vec2(MapWidth, MapHeight)});
    hud.map = &map;
    // The camera stands over the car, so the car is the middle of the picture.
    createImage(map.object(), "Car Ring", {Vec2(0.5f), Vec2(0.0f), Vec2(22, 22)}, rgba8(20, 20, 20)).raycastTarget =
        false;
    createImage(map.object(), "Car", {Vec2(0.5f), Vec2(0.0f), Vec2(14, 14)}, Accent).raycastTarget = false;
    auto& show = map.object().addComponent<engine::RenderTextureImage>();
    show.image = map;
    show.texture = target;
    hud.zoom = &button(panel, "Zoom", {Vec2(0.0f, 1.0f), Vec2(40, -24), Vec2(200, 56)}, "ZOOM", menu,
                       [](menus::PauseMenuREAL& m) { m.switchMap(); });

    // Progress and the buttons on the right.
    menu.coinsText = statRow(panel, "Coins", "COINS", 96);
    menu.xpText = statRow(panel, "XP", "XP", 140);
    menu.levelText = statRow(panel, "Level", "LEVEL", 184);
    const Vec2 size{220, 60};
    // Positions on the button grid, for example at(1, 2) = (600 + 240, 250 + 2 * 76) = (840, 402).
    // Buttons of 220 by 60 leave gaps of 20 across and 16 down.
    auto at = [](int column, int row) { return Vec2(600.0f + float(column) * 240.0f, 250.0f + float(row) * 76.0f); };
    hud.resume = &button(panel, "Resume", {Vec2(0.0f), at(0, 0), size}, "RESUME", menu,
                         [](menus::PauseMenuREAL& m) { m.openPause(false); }, ResumeColour);
    hud.retry = &button(panel, "Retry", {Vec2(0.0f), at(1, 0), size}, "RETRY", menu,
                        [](menus::PauseMenuREAL& m) { m.retryScene(true); });
    hud.rescue = &button(panel, "Rescue", {Vec2(0.0f), at(0, 1), size},
                         "SOS  " + fmt::grouped0(menus::RescuePrice), menu, [](menus::PauseMenuREAL& m) { m.SOS(); });
    hud.shop = &button(panel, "Shop", {Vec2(0.0f), at(1, 1), size}, "COIN SHOP", menu,
                       [](menus::PauseMenuREAL& m) { m.openIAP(); });
    // Leaving a challenge reloads the map in free driving.
    hud.leaveChallenge = &button(panel, "Leave Challenge", {Vec2(0.0f), at(0, 2), size}, "FREE DRIVE", menu,
                                 [](menus::PauseMenuREAL& m) {
                                     // The same pair of calls, in the same order, as the Free
                                     // Drive button on a run's end panel; change both together.
                                     m.retryScene(false);
                                     m.delChal();
                                 });
    hud.mainMenu = &button(panel, "Main Menu", {Vec2(0.0f), at(1, 2), size}, "MAIN MENU", menu,
                           [](menus::PauseMenuREAL& m) { m.goToMenu(); });
    hud.photo = &button(panel, "Photo", {Vec2(0.0f), at(0, 3), size}, "PHOTO MODE", menu,
                        [](menus::PauseMenuREAL& m) { m.openScreenshot(); });

    // Photo mode: only the shutter and the way back show.
    Button& shutter = button(root, "Shutter", {Vec2(1.0f, 0.5f), Vec2(-40, 0), Vec2(150, 150)}, "SNAP", menu,
                             [](menus::PauseMenuREAL& m) { m.takeScreenshot(); }, Accent);
    // Sits in the same corner as the pause button, which ends up as the last sibling and would
    // cover it, so the two should not be active together.
    Button& photoBack = button(root, "Photo Back", {Vec2(0.0f), Vec2(20, 20), Vec2(160, 64)}, "BACK", menu,
                               [](menus::PauseMenuREAL& m) { m.closeScreenshot(); });
    // Both start inactive and go into screenshotElements, which gives the controller the objects
    // to switch for photo mode.
    for (Button* b : {&shutter, &photoBack}) {
        b->object().setActive(false);
        menu.screenshotElements.emplace_back(&b->object());
    }

    // The coin shop over the pause menu.
    const CoinShop shop = buildCoinShop(root, modalPanel);
    hud.shopPanel = shop.panel;
    hud.shopClose = shop.close;
    engine::Ref<menus::PauseMenuREAL> ref(&menu);
    // Closing calls openIAP as well, the method the COIN SHOP button uses to open the shop, so
    // that method has to serve both directions.
    shop.close->onClick.add([ref] {
        if (ref) ref->openIAP();
    });

    // The pause button over the panels' backdrops, so it closes what it opened.
    hud.pause->object().setAsLastSibling();
    hud.loading = &buildLoadingCanvas(scene, "Pause Loading");

    // The component has existed since the start of this function, but these fields are filled only
    // here; code that runs as the component is added cannot count on them.
    menu.pauseMenu = hud.panel;
    menu.mapCam = *hud.mapCamera;
    menu.iapAnim = hud.shopPanel;
    menu.loadMenu = hud.loading;
    menu.pauseBtn = hud.pause->object();
    menu.leaveChallengeBtn = hud.leaveChallenge->object();
    menu.click = addSound(root, "click");
    return hud;
}

}  // namespace scenes::hud
