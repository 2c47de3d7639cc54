/*
 * Builds the main menu scene: a 3D showroom with a car on a turntable, and the menu panels laid
 * over it. The helpers for the showroom, the main menu and the map selection hand back pointers to
 * what they made, and buildMenu wires these to the components that act on them. Order counts in
 * two ways: a component must exist before a button is bound to it, and later siblings on a canvas
 * are drawn over earlier ones. Three canvases stack the scene: the orbit area at -10, the menus at
 * the default order and the loading overlay at 10.
 */
#include "scenes/MenuScene.h"

#include <optional>
#include <string>
#include <vector>

#include "camera/DisplayCameraTouchMove.h"
#include "challenges/ChallengeNames.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"
#include "menus/DisplayCar.h"
#include "scenes/CarTemplates.h"
#include "scenes/LoadingOverlay.h"
#include "scenes/hud/HudParts.h"
#include "menus/DriveMenu.h"
#include "menus/LoadingMenu.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuAnimations.h"
#include "menus/ScreenshotGallery.h"
#include "menus/Turntable.h"
#include "scenes/MapPictures.h"
#include "scenes/MenuWidgets.h"
#include "scenes/ServicePanels.h"
#include "scenes/AboutPanel.h"
#include "scenes/GalleryPanel.h"
#include "scenes/GaragePanel.h"
#include "scenes/OptionsPanel.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"
#include "state/Starter.h"

namespace scenes {

namespace {

using namespace engine;
using namespace engine::ui;
using namespace menuui;

// ---- 3D showroom ---------------------------------------------------------------------------

// A drag on the showroom, off every button, swings the camera round the turntable: the
// camera rides on a pivot at the plate's centre, turned by the display orbit while the
// orbit area (a clear canvas under the menus) is held.
void addShowroomOrbit(Scene& scene, Object& cameraObject) {
    Object& pivot = scene.createObject("Showroom Orbit");
    auto& orbit = pivot.addComponent<camera::DisplayCameraTouchMove>();
    // The camera must have its final pose before this call, since that pose relative to the pivot
    // is where the orbit starts. buildShowroom therefore calls this helper last.
    cameraObject.setParent(&pivot, true);
    // A finger left on a map's orbit area must not turn the showroom.
    engine::prefs().deleteKey(keys::Touch);
    Canvas& area = createCanvas(scene, "Showroom Orbit Area", -10);
    Button& b = createButton(area.object(), "Orbit Area", {}, "", engine::ui::Color(0.0f, 0.0f, 0.0f, 0.0f),
                             engine::ui::Color(0.0f));
    // With no size of its own, the button is stretched over the canvas, so a press that no menu
    // element above takes lands here, wherever it falls.
    rectOf(b.object()).stretch();
    b.normalColor = b.pressedColor = engine::ui::Color(0.0f, 0.0f, 0.0f, 0.0f);  // never seen
    // The callbacks hold a Ref by value, not the local reference, and test it on each event, so a
    // press or release that arrives after the orbit component is gone does nothing.
    const engine::Ref<camera::DisplayCameraTouchMove> ref(&orbit);
    b.onPress.add([ref] {
        if (auto* o = ref.get()) o->Touched(1);
    });
    b.onRelease.add([ref] {
        if (auto* o = ref.get()) o->Touched(0);
    });
}

// Sets up light, fog, turntable, car and camera, and returns the car's component through display.
// buildMenu dereferences that pointer without a test, so it has to be set on the way through here.
void buildShowroom(Scene& scene, menus::DisplayCar*& display) {
    RenderSettings& rs = RenderSettings::of(scene);
    rs.ambient = {0.42f, 0.42f, 0.50f};
    rs.fogMode = RenderSettings::FogMode::Linear;
    rs.fogColour = {0.16f, 0.17f, 0.24f};
    // The fog starts well behind the car: the camera stands about 9.9 units from the plate's
    // centre, so the paint stays clear, while the floor, which reaches 100 units out, has faded
    // fully by 90.
    rs.fogStart = 25.0f;
    rs.fogEnd = 90.0f;
    rs.sky.zenith = {0.06f, 0.07f, 0.14f};
    rs.sky.horizon = {0.20f, 0.20f, 0.30f};
    rs.sky.ground = {0.10f, 0.10f, 0.14f};
    rs.sky.sunSize = 0.0f;

    Object& sun = scene.createObject("Key Light");
    sun.transform().setLocalEulerAngles({42.0f, -140.0f, 0.0f});
    auto& key = sun.addComponent<Light>(Light::Type::Directional);
    key.intensity = 1.1f;
    key.colour = {1.0f, 0.95f, 0.88f};

    // Two warm spots from above give the paint its highlights.
    for (int side = -1; side <= 1; side += 2) {
        Object& spot = scene.createObject(side < 0 ? "Spot L" : "Spot R");
        // Position and yaw take opposite signs, so the two lamps mirror each other across the
        // plate: side -1 stands at x = -4 with a yaw of 30, side 1 at x = 4 with a yaw of -30.
        spot.transform().localPosition = {float(side) * 4.0f, 6.0f, -2.5f};
        spot.transform().setLocalEulerAngles({65.0f, float(-side) * 30.0f, 0.0f});
        auto& l = spot.addComponent<Light>(Light::Type::Spot);
        l.colour = {1.0f, 0.9f, 0.76f};
        l.intensity = 1.6f;
        l.range = 14.0f;
        l.spotAngle = 60.0f;
    }

    Object& floor = scene.createObject("Floor");
    floor.addComponent<MeshRenderer>(shapes::plane(200.0f, 200.0f), Material::opaque({0.11f, 0.11f, 0.14f, 1.0f}));
    Object& ring = scene.createObject("Turntable Ring");
    ring.transform().localPosition = {0.0f, 0.02f, 0.0f};
    // Slightly larger than the plate (3.45 against 3.3), so a thin glowing edge shows all round
    // it. Being emissive, it does not depend on the lights above.
    ring.addComponent<MeshRenderer>(shapes::cylinder(3.45f, 0.04f, 64), Material::emissive({0.7f, 0.34f, 0.0f}));
    Object& plate = scene.createObject("Turntable");
    // A height of 0.1 centred on 0.05 puts the plate's underside on the floor and its top at 0.1,
    // the height at which the car mount stands. Change the three numbers together.
    plate.transform().localPosition = {0.0f, 0.05f, 0.0f};
    plate.addComponent<MeshRenderer>(shapes::cylinder(3.3f, 0.1f, 64), Material::opaque({0.24f, 0.25f, 0.29f, 1.0f}));

    // The car sits on the plate and turns with it.
    Object& carMount = scene.createObject(menunames::DisplayCar);
    carMount.transform().localPosition = {0.0f, 0.1f, 0.0f};
    carMount.transform().setLocalEulerAngles({0.0f, 110.0f, 0.0f});
    // The turning is done by the mount alone; plate and ring carry just a renderer. The 110
    // degrees set above are the heading the car starts from.
    carMount.addComponent<menus::Turntable>().degreesPerSecond = 10.0f;
    display = &carMount.addComponent<menus::DisplayCar>();
    display->cars = displayCarTemplates();
    // names runs parallel to cars: entry i of both must be the same car, so this relies on
    // displayCarTemplates giving the cars in catalogue order. It has to follow the assignment of
    // cars, whose size sets the count.
    for (int i = 0; i < int(display->cars.size()); ++i) display->names.push_back(catalogueCar(i).name);

    Object& camObj = scene.createObject("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.addComponent<Camera>();
    cam.fieldOfView = 38.0f;
    cam.nearClip = 0.2f;
    cam.farClip = 200.0f;
    // At the starting pose the plate's far edge is at most 9.9 + 3.3 = 13.2 units away, inside the
    // 16. A larger plate or a camera further back needs a larger distance here, or shadows drop
    // out.
    cam.shadowDistance = 16.0f;  // the plate and the car, seen from the orbit's furthest point
    // A closed showroom: no sky, the floor fades into the same dark as the background.
    cam.clear = Camera::Clear::SolidColour;
    cam.backgroundColour = Vec4(rs.fogColour, 1.0f);
    // Off to the left of the car so it sits in the right half, beside the button column.
    const Vec3 eye{4.3f, 2.3f, -8.6f};
    const Vec3 look{-1.7f, 0.55f, 0.0f};
    camObj.transform().localPosition = eye;
    // look - eye comes to {-6.0, -1.75, 8.6}, so the camera looks slightly down and past the car
    // rather than at it. The aim point has to move along with the eye if the car is to keep its
    // place in the picture.
    camObj.transform().localRotation = math::lookRotation(glm::normalize(look - eye), Vec3(0.0f, 1.0f, 0.0f));
    addShowroomOrbit(scene, camObj);
}

// ---- main menu ----------------------------------------------------------------------------

struct MainMenuParts {
    // Filled by buildMainMenu and read once by buildMenu. The pointers own nothing: the widgets
    // belong to the scene, and this struct is gone when buildMenu returns.
    PanelAnimator* buttons = nullptr;
    PanelAnimator* bg = nullptr;
    Button* drive = nullptr;
    Button* garage = nullptr;
    Button* options = nullptr;
    Button* about = nullptr;
    Button* help = nullptr;
    Button* photos = nullptr;
    Text* name = nullptr;
    Text* xp = nullptr;
    Text* level = nullptr;
    Text* coins = nullptr;
    Button* quit = nullptr;
    Text* carName = nullptr;
    Object* instructions = nullptr;
};

// Makes two separately animated panels under root, the background with title and player card, and
// the button column, so one can fade while the other slides. The background comes first and so
// lies under the column. No button is bound here; buildMenu does that from the pointers in out.
void buildMainMenu(Object& root, MainMenuParts& out) {
    // Background layer: shading behind the column, the title and the player card.
    Object& bg = fullPanel(root, "MainMenuBg");
    out.bg = &makePanel(bg, PanelMotion::Fade, Vec2(0.0f), true);
    Image& shade = createImage(bg, "Shade", topLeft(0, 0, 760, 720), White);
    shade.image = gradientPicture(rgba8(6, 8, 14, 235), rgba8(6, 8, 14, 0), false);
    // The shading covers much of the showroom's left side. Were it a raycast target, it would take
    // the drags meant for the orbit area on the canvas below.
    shade.raycastTarget = false;
    Image& top = createImage(bg, "TopShade", at(Vec2(0.5f, 0.0f), 0, 0, 1280, 150), White);
    // Anchors from 0 to 1 with a sizeDelta of 0 across make the band follow the canvas width,
    // whatever it is. This replaces the fixed 1280 given when the image was created; the height
    // stays 150.
    rectOf(top.object()).anchorMin = {0.0f, 0.0f};
    rectOf(top.object()).anchorMax = {1.0f, 0.0f};
    rectOf(top.object()).sizeDelta = {0.0f, 150.0f};
    top.image = gradientPicture(rgba8(6, 8, 14, 160), rgba8(6, 8, 14, 0), true);
    top.raycastTarget = false;

    label(bg, "Title", topLeft(60, 34, 600, 110), "TARMAC", 104.0f, TextAlign::MiddleLeft, White, true);
    createImage(bg, "TitleBar", topLeft(64, 144, 130, 8), Accent).raycastTarget = false;
    label(bg, "Subtitle", topLeft(210, 134, 400, 28), "OPEN ROAD DRIVING", 22.0f, TextAlign::MiddleLeft, Muted, true);

    // Player card, top right.
    Image& card = createImage(bg, "PlayerCard", at(Vec2(1.0f, 0.0f), -40, 36, 380, 138), PanelDark);
    Object& c = card.object();
    createImage(c, "CardStrip", topLeft(0, 0, 380, 4), Accent);
    Image& badge = createImage(c, "LevelBadge", topLeft(16, 16, 76, 76), Accent);
    // The disc is white on transparent, so the Accent colour given to the image above tints it and
    // the square badge appears round.
    badge.image = discPicture(128);
    label(badge.object(), "LevelCaption", at(Vec2(0.5f, 0.0f), 0, 10, 76, 18), "LEVEL", 13.0f, TextAlign::MiddleCenter,
          rgba8(40, 20, 0), true);
    out.level = &label(badge.object(), "PlayerLevel", at(Vec2(0.5f, 0.0f), 0, 26, 76, 40), "0", 32.0f,
                       TextAlign::MiddleCenter, White, true);
    out.name = &label(c, "PlayerName", topLeft(108, 16, 260, 40), "Player", 30.0f, TextAlign::MiddleLeft, White, true);
    label(c, "XpCaption", topLeft(108, 60, 44, 30), "XP", 20.0f, TextAlign::MiddleLeft, Accent, true);
    out.xp = &label(c, "PlayerXP", topLeft(148, 60, 220, 30), "0", 24.0f, TextAlign::MiddleLeft, White);
    label(c, "CoinsCaption", topLeft(108, 96, 80, 30), "COINS", 20.0f, TextAlign::MiddleLeft, Accent, true);
    out.coins = &label(c, "PlayerCoins", topLeft(188, 96, 180, 30), "0", 24.0f, TextAlign::MiddleLeft, White);

    // Help button under the card.
    Button& help = menuButton(bg, menunames::HelpButton, at(Vec2(1.0f, 0.0f), -40, 190, 64, 64), "?", ButtonDark, 34.0f);
    out.help = &help;
    // Measured from the right edge, the help button takes 40 to 104, so starting at 116 leaves a
    // gap of 12 between the two.
    out.photos = &menuButton(bg, "PhotosButton", at(Vec2(1.0f, 0.0f), -116, 190, 140, 64), "PHOTOS", ButtonDark, 24.0f);

    // The car's name, under the turntable.
    out.carName = &label(bg, "CarName", at(Vec2(1.0f, 1.0f), -60, -44, 600, 50), "", 34.0f, TextAlign::MiddleRight,
                         White, true);
    label(bg, "CarCaption", at(Vec2(1.0f, 1.0f), -60, -92, 600, 26), "YOUR CAR", 18.0f, TextAlign::MiddleRight, Accent, true);

    // Button column; it slides in from the left when the menu starts.
    Object& column = createRect(root, "MainMenuButtons", topLeft(60, 236, 420, 470)).object();
    // The column's right edge is at 60 + 420 = 480, so an offset of -600 hides it completely
    // beyond the left edge before it slides in. A wider column needs a larger offset.
    out.buttons = &makePanel(column, PanelMotion::SlideAndFade, Vec2(-600.0f, 0.0f), false, 0.35f);
    Button& drive = menuButton(column, menunames::DriveButton, topLeft(0, 0, 420, 120), "DRIVE", Accent, 56.0f);
    createImage(drive.object(), "Shine", topLeft(0, 112, 420, 8), AccentDark).raycastTarget = false;
    label(drive.object(), "DriveArrow", at(Vec2(1.0f, 0.5f), -28, 0, 40, 60), "▶", 32.0f, TextAlign::MiddleRight, White);
    out.drive = &drive;
    // From here the buttons are 76 high and 84 apart, which leaves gaps of 8: 136, 220, 304 and
    // 388. The last one ends at 464 in a column of 470, so a further button needs a taller column.
    out.garage = &menuButton(column, menunames::GarageButton, topLeft(0, 136, 420, 76), "GARAGE", ButtonDark, 32.0f, true);
    out.options = &menuButton(column, menunames::OptionsButton, topLeft(0, 220, 420, 76), "OPTIONS", ButtonDark, 32.0f, true);
    out.about = &menuButton(column, menunames::AboutButton, topLeft(0, 304, 420, 76), "ABOUT", ButtonDark, 32.0f, true);
    // A desktop game closes from its own menu, not only from the window's cross.
    out.quit = &menuButton(column, menunames::QuitButton, topLeft(0, 388, 420, 76), "QUIT", ButtonDark, 32.0f, true);

    // Help overlay over the showroom, hidden until "?" is pressed.
    Image& help2 = createImage(root, menunames::Instructions, at(Vec2(1.0f, 0.5f), -40, 100, 620, 460), PanelDark);
    // The overlay hangs on root, not on the background panel, and is created after the column, so
    // it is drawn above both of them.
    Object& ins = help2.object();
    createImage(ins, "Strip", topLeft(0, 0, 620, 4), Accent);
    label(ins, "Title", topLeft(32, 22, 560, 50), "HOW TO DRIVE", 34.0f, TextAlign::MiddleLeft, White, true);
    // The player's own bindings, keyboard and pad, as the controls page set them.
    using state::Action;
    using Bindings = state::ControlBindings;
    struct Row {
        Action first;
        // Empty for a row about a single action; with a value, both bindings are shown, joined by
        // a slash.
        std::optional<Action> second;
        const char* does;
    };
    const Row rows[] = {{Action::Throttle, Action::Brake, "Throttle and brake"},
                        {Action::SteerLeft, Action::SteerRight, "Steer left and right"},
                        {Action::Drive, Action::Reverse, "Drive or reverse"},
                        {Action::Sport, std::nullopt, "Sport mode"},
                        {Action::Handbrake, std::nullopt, "Handbrake"},
                        {Action::Camera, std::nullopt, "Next camera view"},
                        {Action::Pause, std::nullopt, "Pause"}};
    // y is the running top of the next line. The headings move it from 86 to 116, seven rows of 38
    // bring it to 382, and the closing text then fills 390 to 450 of the panel's 460. An eighth
    // row would push that text out of the panel.
    float y = 86.0f;
    label(ins, "Keys Heading", topLeft(32, y, 120, 28), "KEYS", 18.0f, TextAlign::MiddleLeft, Muted, true);
    label(ins, "Pad Heading", topLeft(160, y, 200, 28), "GAMEPAD", 18.0f, TextAlign::MiddleLeft, Muted, true);
    y += 30.0f;
    for (const Row& r : rows) {
        // The steering row names the stick as a whole on the gamepad side instead of two separate
        // bindings. Its keyboard side is still put together from both keys like the other paired
        // rows.
        const bool sticks = r.first == Action::SteerLeft;
        std::string keys = Bindings::keyLabel(Bindings::key(r.first));
        std::string pad = sticks ? "LEFT STICK" : Bindings::padLabel(Bindings::pad(r.first));
        if (r.second) {
            keys += " / " + Bindings::keyLabel(Bindings::key(*r.second));
            if (!sticks) pad += " / " + Bindings::padLabel(Bindings::pad(*r.second));
        }
        // The first action's label also goes into the object names, so the three texts of a row
        // can be told apart from those of the other rows.
        const std::string name = Bindings::actionLabel(r.first);
        label(ins, "Key " + name, topLeft(32, y, 125, 34), keys, 21.0f, TextAlign::MiddleLeft, Accent, true);
        label(ins, "Pad " + name, topLeft(160, y, 210, 34), pad, 18.0f, TextAlign::MiddleLeft, Accent, true);
        label(ins, "Does " + name, topLeft(375, y, 235, 34), r.does, 19.0f, TextAlign::MiddleLeft, White);
        y += 38.0f;
    }
    Text& more = label(ins, "Challenges", topLeft(32, y + 8, 560, 60),
                       "Stop inside a glowing zone on the map to open its menu: purple for challenges, blue for "
                       "parking, green for fuel. The pause menu's map shows them all. Press ? again to close.",
                       19.0f,
                       TextAlign::UpperLeft, Muted);
    more.wordWrap = true;
    ins.setActive(false);
    out.instructions = &ins;
}

// "QUIT?" with YES and NO, over the whole menu.
PanelAnimator& buildQuitDialog(Object& root, menus::MainMenu& main) {
    Image& box = createImage(root, "QuitDialog", at(Vec2(0.5f), 0, 0, 460, 240), hud::PanelColour);
    PanelAnimator& panel = hud::modalPanel(box.object());
    label(box.object(), "Title", at(Vec2(0.5f, 0.0f), 0, 30, 400, 60), "QUIT?", 44.0f, TextAlign::MiddleCenter, White, true);
    Button& yes = menuButton(box.object(), menunames::QuitYes, at(Vec2(0.5f, 1.0f), -110, -36, 190, 70), "YES", Accent, 30.0f);
    Button& no = menuButton(box.object(), menunames::QuitNo, at(Vec2(0.5f, 1.0f), 110, -36, 190, 70), "NO", rgba8(58, 64, 82), 30.0f);
    onClick(yes, main, &menus::MainMenu::confirmQuit);
    onClick(no, main, &menus::MainMenu::cancelQuit);
    return panel;
}

// ---- map selection -------------------------------------------------------------------------

// Challenge kinds in tick order: the map selection's list.
const char* const ChallengeKinds[] = {
    challenges::challengeName(1).data(), challenges::challengeName(2).data(), challenges::challengeName(3).data(),
    challenges::challengeName(4).data(), challenges::challengeName(5).data(), challenges::challengeName(6).data(),
    challenges::challengeName(7).data()};

struct DriveParts {
    // Filled by buildDriveMenu for buildMenu, on the same terms as MainMenuParts: plain pointers
    // to widgets the scene owns.
    PanelAnimator* panel = nullptr;
    menus::DriveMenu* menu = nullptr;
    Button *next = nullptr, *prev = nullptr, *play = nullptr, *back = nullptr;
};

// Lays out the map selection and fills the DriveMenu component's own lists (maps, ticks, mapName,
// challanges) as it goes. The buttons, sounds and links to other menus are left to buildMenu, as
// these parts do not exist yet.
void buildDriveMenu(Object& root, DriveParts& out) {
    Object& panel = fullPanel(root, menunames::DriveMenu);
    out.panel = &makePanel(panel, PanelMotion::SlideAndFade, Vec2(1280.0f, 0.0f), false);
    Image& bg = createImage(panel, "Background", {}, White);
    rectOf(bg.object()).stretch();
    bg.image = gradientPicture(rgba8(10, 12, 20), rgba8(24, 28, 44), true);
    menus::DriveMenu& menu = panel.addComponent<menus::DriveMenu>();
    out.menu = &menu;

    label(panel, "Title", topLeft(80, 26, 700, 64), "SELECT MAP", 52.0f, TextAlign::MiddleLeft, White, true);
    createImage(panel, "TitleBar", topLeft(84, 92, 110, 6), Accent);

    // Preview frame with one picture per entry; entry 0 shows first.
    Image& frame = createImage(panel, "PreviewFrame", topLeft(76, 120, 664, 377), Accent);
    // The inset of 4 on each side leaves the frame's Accent colour showing as a border. The
    // remaining 656 by 369 is 16:9, the same shape as the 480 by 270 default of mapPicture, so the
    // pictures are not distorted.
    Object& previews = createRect(frame.object(), "Previews", topLeft(4, 4, 656, 369)).object();
    // Entries 0 to 3 are the four maps; entry 4 is the random drive. For 4, mapPicture has no map
    // and gives its dark backdrop, on which the question mark is set.
    for (int i = 0; i < 5; ++i) {
        Image& pic = createImage(previews, "Map " + std::to_string(i), {}, White);
        rectOf(pic.object()).stretch();
        pic.image = mapPicture(i);
        if (i == 4)
            label(pic.object(), "Question", at(Vec2(0.5f, 0.5f), 0, -10, 300, 240), "?", 220.0f, TextAlign::MiddleCenter,
                  rgba8(255, 138, 0, 230), true);
        pic.object().setActive(i == 0);
        // The position in maps is the entry number, so the pictures must be added in entry order.
        menu.maps.emplace_back(&pic.object());
    }
    Image& nameBar = createImage(panel, "NameBar", topLeft(76, 510, 664, 70), PanelDark);
    // The starting text belongs to entry 0, the one picture left active above. The width of 480
    // fits between the arrows, which take 86 at each end of the 664 bar and leave 492.
    menu.mapName = &label(nameBar.object(), "MapName", {Vec2(0.5f), Vec2(0.0f), Vec2(480, 70)}, "MOUNTAIN CITY", 40.0f,
                          TextAlign::MiddleCenter, White, true);
    out.prev = &menuButton(nameBar.object(), menunames::PrevMapButton, at(Vec2(0.0f, 0.5f), 6, 0, 80, 58), "◀",
                           ButtonDark, 30.0f);
    out.next = &menuButton(nameBar.object(), menunames::NextMapButton, at(Vec2(1.0f, 0.5f), -6, 0, 80, 58), "▶",
                           ButtonDark, 30.0f);

    // Challenge list: a dim dash on every row, the tick on top where the map offers it.
    // Behind the challenge list, seen when the random entry hides it.
    Text& hint = label(panel, "RandomHint", topLeft(800, 200, 380, 200),
                       "A surprise drive: one of MOUNTAIN CITY, HILL TOWN or LOOP TOWN, picked when you press PLAY.",
                       26.0f, TextAlign::UpperLeft, Muted, true);
    hint.wordWrap = true;
    // Created after the hint and covering its whole area (776 to 1204 across, 120 to 497 down), so
    // the hint is hidden for as long as the box is active. Moving the hint's creation below this
    // line would draw it over the list.
    Image& box = createImage(panel, "Challenges", topLeft(776, 120, 428, 377), rgba8(16, 18, 28));
    Object& b = box.object();
    createImage(b, "Strip", topLeft(0, 0, 428, 4), Accent);
    label(b, "Heading", topLeft(24, 12, 380, 40), "CHALLENGES", 26.0f, TextAlign::MiddleLeft, White, true);
    // Seven rows of 44 from 58 end at 366, just inside the box's 377.
    float y = 58.0f;
    for (int i = 0; i < 7; ++i) {
        // Row i stands for challenge code i + 1, since ChallengeKinds starts with code 1: row 0 is
        // the checkpoint race and row 6 the parking run.
        label(b, std::string("Kind ") + std::to_string(i), topLeft(64, y, 350, 44), ChallengeKinds[i], 20.0f,
              TextAlign::MiddleLeft, White, true);
        label(b, "Dash " + std::to_string(i), topLeft(22, y, 30, 44), "–", 26.0f, TextAlign::MiddleCenter, Muted);
        Image& tickBg = createImage(b, "Tick " + std::to_string(i), topLeft(22, y + 8, 28, 28), Go);
        Text& mark = label(tickBg.object(), "Mark", {}, "✓", 22.0f, TextAlign::MiddleCenter, White, true);
        // The mark is a child of the green square, so switching the square on or off takes the
        // mark with it.
        rectOf(mark.object()).stretch();
        // Added in row order, so ticks[i] belongs to code i + 1, as the names do. The dash below
        // stays in place and shows again when the tick is switched off.
        menu.ticks.emplace_back(&tickBg.object());
        y += 44.0f;
    }
    menu.challanges = &b;

    out.back = &menuButton(panel, menunames::DriveBackButton, at(Vec2(0.0f, 1.0f), 76, -36, 220, 70), "BACK", ButtonDark,
                           30.0f, true);
    // As wide as the challenge box and, on a 1280 canvas, flush with it: the right edge is at 1280
    // - 76 = 1204, which equals 776 + 428.
    out.play = &menuButton(panel, menunames::PlayButton, at(Vec2(1.0f, 1.0f), -76, -30, 428, 92), "PLAY", Go, 48.0f);
    label(out.play->object(), "PlayArrow", at(Vec2(1.0f, 0.5f), -28, 0, 40, 60), "▶", 30.0f, TextAlign::MiddleRight, White);
}

// ---- loading overlay -----------------------------------------------------------------------

menus::LoadingMenu& buildLoading(Scene& scene) {
    // A canvas of its own with order 10 puts the overlay above every panel on the menu canvas,
    // regardless of the order in which those were created.
    Canvas& canvas = createCanvas(scene, "LoadingCanvas", 10);
    return buildLoadingOverlay(canvas.object(), menunames::LoadingMenu);
}

// Prepares a source with its clip but plays nothing; buildMenu passes the Ref on to the components
// that use the sound.
Ref<AudioSource> sound(Scene& scene, const char* name, const char* clip) {
    Object& o = scene.createObject(name);
    AudioSource& s = o.addComponent<AudioSource>();
    s.setClip(clip);
    return Ref<AudioSource>(&s);
}

}  // namespace

// Works in three stages: the showroom and the plain widgets, then the components with the panels
// that need them, and last the button bindings. A new panel that takes anim or main belongs after
// the line that adds that component.
void buildMenu(Scene& scene) {
    // The menu started straight from the command line may be the first run of the game.
    scene.createObject("Starter").addComponent<state::Starter>();
    menus::DisplayCar* display = nullptr;
    // Must come before the garage panel and the car label below, which both use the display car it
    // returns.
    buildShowroom(scene, display);

    Ref<AudioSource> click = sound(scene, "Click Sound", "click");
    Ref<AudioSource> engineStart = sound(scene, "Engine Sound", "engine");

    Canvas& canvas = createCanvas(scene, "MenuCanvas");
    Object& root = canvas.object();

    MainMenuParts mm;
    buildMainMenu(root, mm);
    DriveParts drive;
    buildDriveMenu(root, drive);
    menus::LoadingMenu& loading = buildLoading(scene);

    display->carLabel = mm.carName;

    Object& menuObj = scene.createObject(menunames::MainMenu);
    // Added before the garage, options and about panels, because their builders take it as an
    // argument. Its sounds and first panels are set before those calls too.
    auto& anim = menuObj.addComponent<menus::MainMenuAnimations>();
    anim.click = click;
    anim.mainMenuButtons = mm.buttons;
    anim.mainMenuBg = mm.bg;
    anim.driveMenu = drive.panel;
    anim.garageMenu = buildGaragePanel(root, anim, *display).panel;
    anim.optionsMenu = buildOptionsPanel(root, anim).panel;
    anim.aboutMenu = buildAboutPanel(root, anim).panel;
    // The coin shop, over the main menu or the garage.
    const CoinShop shop = buildCoinShop(root, hud::modalPanel);
    anim.iapMenu = shop.panel;
    // The garage's reason for opening the shop shows over it.
    if (Object* why = root.findChild("RefusalText")) why->setAsLastSibling();
    // These buttons and the shop button below hang on the background panel and so fade with it.
    // They end at 270 + 110 = 380, which leaves 10 before the shop button at 390.
    buildGamesButtons(mm.bg->object(), at(Vec2(1.0f, 0.0f), -40, 270, 220, 110));
    Button& shopButton = menuButton(mm.bg->object(), "ShopButton", at(Vec2(1.0f, 0.0f), -40, 390, 220, 56),
                                    "COIN SHOP", AccentDark, 24.0f);
    onClick(shopButton, anim, &menus::MainMenuAnimations::iapOpen);
    auto& main = menuObj.addComponent<menus::MainMenu>();
    main.playerName = mm.name;
    main.playerXP = mm.xp;
    main.playerLevel = mm.level;
    main.playerCoins = mm.coins;
    // The dialog binds its buttons to main, so it can be built only now. Being a late child of
    // root, it also lies over the panels made before it.
    main.quitDialog = &buildQuitDialog(root, main);
    main.anim = &anim;
    main.instructions = mm.instructions;

    // From here on, each pointer in mm and drive is dereferenced without a test. A button added to
    // the structs must therefore be set in its builder before it is bound here.
    onClick(*mm.drive, main, &menus::MainMenu::clickDRIVE);
    onClick(*mm.garage, main, &menus::MainMenu::clickGARAGE);
    onClick(*mm.options, main, &menus::MainMenu::clickOPTIONS);
    onClick(*mm.about, main, &menus::MainMenu::clickABOUT);
    onClick(*mm.quit, main, &menus::MainMenu::clickQUIT);
    onClick(*mm.help, main, &menus::MainMenu::instr);

    menus::DriveMenu& dm = *drive.menu;
    dm.mm = &anim;
    // Lets the map selection reach the loading overlay, which lives on another canvas and so is
    // not found under root.
    dm.loadMenu = &loading.object();
    dm.click = click;
    dm.engine = engineStart;
    onClick(*drive.next, dm, &menus::DriveMenu::nextMap);
    onClick(*drive.prev, dm, &menus::DriveMenu::prewMap);
    onClick(*drive.play, dm, &menus::DriveMenu::playMap);
    onClick(*drive.back, dm, &menus::DriveMenu::goBack);

    // The close button calls the same method as the COIN SHOP button, so iapOpen serves both ways;
    // a change to it affects opening and closing.
    onClick(*shop.close, anim, &menus::MainMenuAnimations::iapOpen);
    // The photo gallery, opened from beside the help button.
    menus::ScreenshotGallery& gallery = buildGalleryPanel(root, menuObj);
    onClick(*mm.photos, gallery, &menus::ScreenshotGallery::openGallery);
    buildServiceOverlay(scene);
}

}  // namespace scenes
