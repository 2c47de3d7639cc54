/*
 * Builds the options card under a root object and connects its widgets to one OptionsMenu
 * component. Rows are created first into the menu's fields and then wired, so the handlers and the
 * widgets they work on meet in that component. The two setting pages occupy the same rectangle on
 * the card, with the page, controls and back buttons below them. The click sound reference in the
 * animations object has to be set before the build, because it is copied to the menu and handed on
 * to the controls panel and sound page.
 */
#include "scenes/OptionsPanel.h"

#include <array>
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "menus/MainMenuAnimations.h"
#include "menus/ControlsMenu.h"
#include "menus/OptionsMenu.h"
#include "scenes/ControlsPanel.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SoundOptionsPage.h"
#include "state/PlayerText.h"
#include "state/TrafficDensity.h"

namespace scenes {

namespace {

using namespace engine;
using namespace engine::ui;
using namespace menuui;

// The value column ends at 340 + 480 = 820, inside the 900 wide card.
constexpr float CardW = 900.0f, CardH = 560.0f;
constexpr float RowX = 60.0f, ValueX = 340.0f, ValueW = 480.0f, RowH = 64.0f;
// Up to five rows a page, the same pitch on both pages.
constexpr float RowStep = 72.0f;

// A caption on the left of a row.
void caption(Object& page, const char* name, float y) {
    // The suffix keeps the caption's object name apart from the row's widget, which carries the
    // plain name under the same page.
    label(page, std::string(name) + " Caption", topLeft(RowX, y, 260, RowH), name, 26.0f, TextAlign::MiddleLeft, Muted,
          true);
}

// A row whose button cycles through choices: one label per choice, the stored one shown.
template <size_t N>
Button& choiceRow(Object& page, const char* name, float y, const std::array<const char*, N>& choices,
                  std::array<Ref<Object>, N>& icons) {
    caption(page, name, y);
    // The button's own text stays empty because the choice labels stacked on it supply the
    // wording.
    Button& b = menuButton(page, name, topLeft(ValueX, y, ValueW, RowH), "", ButtonDark, 26.0f, true);
    for (size_t i = 0; i < N; ++i) {
        Text& t = label(b.object(), std::string(name) + " " + std::to_string(i), {}, choices[i], 26.0f,
                        TextAlign::MiddleCenter, White, true);
        rectOf(t.object()).stretch();
        // Only choice 0 starts visible; showing a stored choice means switching the objects handed
        // out through icons, whose index matches the position in choices.
        t.object().setActive(i == 0);
        icons[i] = t.object();
    }
    label(b.object(), "Next", at(Vec2(1.0f, 0.5f), -20, 0, 40, RowH), "▶", 22.0f, TextAlign::MiddleRight, Accent);
    return b;
}

// The limits passed in come from the player text constants, so changing a length there changes the
// field too.
InputField& textRow(Object& page, const char* name, float y, size_t limit) {
    caption(page, name, y);
    InputField& f = createInputField(page, name, topLeft(ValueX, y, ValueW, RowH), "", 28.0f);
    f.characterLimit = limit;
    return f;
}

}  // namespace

OptionsPanel buildOptionsPanel(Object& root, menus::MainMenuAnimations& anim) {
    OptionsPanel out;
    Object& panel = fullPanel(root, "OptionsMenu");
    out.panel = &makePanel(panel, PanelMotion::SlideAndFade, Vec2(1280.0f, 0.0f), false);
    auto& menu = panel.addComponent<menus::OptionsMenu>();
    out.menu = &menu;
    // Both are copied at this point, so replacing the click reference in anim later does not reach
    // this menu.
    menu.anim = anim;
    menu.click = anim.click;

    // Nearly opaque: the main menu's title and player card stay behind it.
    Image& card = createImage(panel, "Card", at(Vec2(0.5f), 0, 0, CardW, CardH), CardDark);
    Object& c = card.object();
    createImage(c, "Strip", topLeft(0, 0, CardW, 4), Accent);
    label(c, "Title", topLeft(RowX, 24, 500, 64), "OPTIONS", 48.0f, TextAlign::MiddleLeft, White, true);

    // Page one: how the car is driven, and among how much traffic.
    Object& drive = createRect(c, "Page Controls", topLeft(0, 110, CardW, 5 * RowStep)).object();
    // choiceRow fills menu.steering while the arguments are evaluated, so the icons are in place
    // before the click is wired. Reordering the texts changes what each index shows.
    onClick(choiceRow<6>(drive, "STEERING", 0,
                         {"WHEEL, LEFT", "WHEEL, RIGHT", "ARROWS, LEFT", "ARROWS, RIGHT", "TILT, LEFT", "TILT, RIGHT"},
                         menu.steering),
            menu, &menus::OptionsMenu::steerSelect);
    caption(drive, "SENSITIVITY", RowStep);
    // A 20 high slider offset by 22 sits centred in the 64 high row. It ends at 340 + 370 = 710,
    // leaving 20 before the value text at 730.
    Slider& slider = createSlider(drive, "Sensitivity", topLeft(ValueX, RowStep + 22, ValueW - 110, 20));
    menu.sensit = slider;
    menu.sensitivityFill = label(drive, "Sensitivity Value", topLeft(ValueX + ValueW - 90, RowStep, 90, RowH), "50%", 28.0f,
                                 TextAlign::MiddleRight, White, true);
    // The slider passes a float, which onClick cannot forward, so the handler is wired by hand. It
    // holds a Ref and tests it, so a slider event after the menu is gone does nothing.
    Ref<menus::OptionsMenu> ref(&menu);
    slider.onValueChanged.add([ref](float v) {
        if (ref) ref->fillUpdate(v);
    });
    onClick(choiceRow<2>(drive, "PEDALS", 2 * RowStep, {"BUTTONS", "SLIDERS"}, menu.pedals), menu,
            &menus::OptionsMenu::setPedals);
    using state::TrafficDensity;
    // Traffic and pedestrians share this list, so index 0 is Off and index 3 is High in both rows.
    const std::array<const char*, 4> densities{
        state::trafficDensityLabel(TrafficDensity::Off), state::trafficDensityLabel(TrafficDensity::Low),
        state::trafficDensityLabel(TrafficDensity::Normal), state::trafficDensityLabel(TrafficDensity::High)};
    onClick(choiceRow<4>(drive, "TRAFFIC", 3 * RowStep, densities, menu.traffic), menu,
            &menus::OptionsMenu::trafficSelect);
    onClick(choiceRow<4>(drive, "PEDESTRIANS", 4 * RowStep, densities, menu.pedestrians), menu,
            &menus::OptionsMenu::pedestrianSelect);

    // Page two: the look of the game and the player.
    Object& game = createRect(c, "Page Game", topLeft(0, 110, CardW, 5 * RowStep)).object();
    onClick(choiceRow<3>(game, "GRAPHICS", 0, {"BALANCED", "BEST LOOKING", "FASTEST"}, menu.resolution), menu,
            &menus::OptionsMenu::resolutionsSelect);
    onClick(choiceRow<2>(game, "UNITS", RowStep, {"METRIC  KM/H", "IMPERIAL  MPH"}, menu.units), menu,
            &menus::OptionsMenu::unitSelect);
    menu.nicknameInput = textRow(game, "NAME", 2 * RowStep, state::NameLength);
    menu.plateInput = textRow(game, "PLATE", 3 * RowStep, state::PlateLength);
    onClick(choiceRow<2>(game, "FRAME STATS", 4 * RowStep, {"OFF", "ON  (F3)"}, menu.perfOverlay), menu,
            &menus::OptionsMenu::perfSelect);
    // The order here gives the driving page index 0 and the game page index 1. Nothing in this
    // function hides either page, though they overlap.
    menu.pages = {Ref<Object>(drive), Ref<Object>(game)};

    // Under the fifth row of either page, clear of it.
    Button& page = menuButton(c, "OptionsMenuPage", at(Vec2(0.0f, 1.0f), RowX, -22, 300, 72),
                              menus::OptionsMenu::MorePage, ButtonDark, 26.0f, true);
    // The text component is kept so the caption can change with the page; without a "Text" child,
    // pageLabel stays unset.
    if (Object* t = page.object().findChild("Text")) menu.pageLabel = t->getComponent<Text>();
    onClick(page, menu, &menus::OptionsMenu::pageSwitch);
    // The key and gamepad bindings, on a page of their own over this one.
    menus::ControlsMenu& controls = buildControlsPanel(root, anim.click.get());
    // The three bottom buttons take 300 + 190 + 260 = 750 of the 900 width, and the 60 margins
    // leave only 30 for the gaps, so widening one means narrowing another.
    onClick(menuButton(c, "OptionsMenuControls", at(Vec2(0.5f, 1.0f), 10, -22, 190, 72), "CONTROLS", ButtonDark, 24.0f,
                       true),
            controls, &menus::ControlsMenu::open);
    onClick(menuButton(c, "OptionsMenuBack", at(Vec2(1.0f, 1.0f), -RowX, -22, 260, 72), "BACK", ButtonDark, 30.0f),
            menu, &menus::OptionsMenu::goBack);
    buildSoundOptionsPage(c, menu.click.get(), 110, CardW, 340);
    return out;
}

}  // namespace scenes
