/*
 * Creates the garage screen and the tuning card that opens over it, and stores the texts, bars and
 * blocks that change in the GarageMenu. Purchases and section changes go from the buttons to that
 * menu, while the browse arrows go straight to the DisplayCar, which also receives the car name
 * label. Small helpers build the repeated pieces: swatch grids, stat bars and stage cards. The
 * menu component has to exist before the helpers run, since they fill its fields and bind clicks
 * to it. The caller gets both panel animators and the menu.
 */
#include "scenes/GaragePanel.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "menus/CarColorGenerator.h"
#include "menus/DisplayCar.h"
#include "menus/GarageMenu.h"
#include "menus/MainMenuAnimations.h"
#include "scenes/MenuWidgets.h"
#include "scenes/hud/HudParts.h"
#include "state/Format.h"

namespace scenes {

using namespace engine;
using namespace engine::ui;
using namespace menuui;

namespace {

constexpr Color Track = rgba8(48, 52, 66);
// The second tab row starts at 16 + 60 = 76 and is 52 high, so it ends at 128 and leaves 16 units
// before the content.
constexpr float ContentY = 144.0f;  // below the two rows of section tabs

// Makes a menu button whose click runs `fn` on the garage menu. `fn` takes a GarageMenu reference
// and is copied into the callback, so whatever it captures must outlive this call: capture indices
// by value.
template <class Fn>
Button& garageButton(Object& parent, const std::string& name, const Place& place, const std::string& text, Color plate,
                     float size, menus::GarageMenu& menu, Fn fn, bool strip = false) {
    Button& b = menuButton(parent, name, place, text, plate, size, strip);
    // The callback keeps a Ref instead of the plain reference, so a click after the menu is gone
    // does nothing.
    Ref<menus::GarageMenu> ref(&menu);
    b.onClick.add([ref, fn] {
        if (ref) fn(*ref);
    });
    return b;
}

// The paint and rim swatches: the fifteen palette colours and the buy button.
Object& colourSection(Object& card, menus::GarageMenu& menu) {
    Object& section = createRect(card, "Colours", topLeft(0, 0, 540, 470)).object();
    const auto& palette = menus::CarColorGenerator::shared().colours;
    // The palette must hold at least `count` colours, since it is indexed without a check.
    for (int i = 0; i < menus::CarColorGenerator::count; ++i) {
        const engine::Vec4& c = palette[size_t(i)];
        // Five swatches to a row: i = 7 lands in column 2, row 1, at x = 224 and y = 208. The
        // third row ends at 144 + 128 + 52 = 324, just above the buy button at 336, so a fourth
        // row would run into it.
        const Place place = topLeft(24.0f + float(i % 5) * 100.0f, ContentY + float(i / 5) * 64.0f, 88, 52);
        // Alpha is forced to 1, so a swatch is opaque whatever the palette's fourth component
        // holds.
        Button& swatch = createButton(section, "Colour " + std::to_string(i), place, "", Color(c.r, c.g, c.b, 1.0f));
        Ref<menus::GarageMenu> ref(&menu);
        // A swatch only passes its palette index to the menu; buying is a separate click on the
        // button below.
        swatch.onClick.add([ref, i] {
            if (ref) ref->setColor(i);
        });
    }
    garageButton(section, "BuyColour", topLeft(24, ContentY + 192, 240, 56),
                 "BUY  " + fmt::grouped0(menus::PaintPrice), Go, 24.0f, menu, [](menus::GarageMenu& m) { m.buyColor(); });
    return section;
}

// The five window tints, each with its price, and the buy button.
Object& tintSection(Object& card, menus::GarageMenu& menu) {
    Object& section = createRect(card, "Tints", topLeft(0, 0, 540, 470)).object();
    for (int i = 0; i < menus::TintCount; ++i) {
        const float x = 24.0f + float(i) * 100.0f;
        // A light plate lies behind each swatch because the tint keeps its own alpha: the paler
        // the plate shows through, the weaker the tint. It ignores the pointer.
        createImage(section, "Tint Back " + std::to_string(i), topLeft(x, ContentY, 88, 88), rgba8(200, 210, 220))
            .raycastTarget = false;
        const engine::Vec4 c = menus::tintColour(i);
        Button& swatch = createButton(section, "Tint " + std::to_string(i), topLeft(x, ContentY, 88, 88), "",
                                      Color(c.r, c.g, c.b, c.a));
        Ref<menus::GarageMenu> ref(&menu);
        swatch.onClick.add([ref, i] {
            if (ref) ref->setTint(i);
        });
        // The price is formatted once, when the panel is built, and sits 8 units under the 88 unit
        // swatch.
        label(section, "Tint Price " + std::to_string(i), topLeft(x, ContentY + 96, 88, 30),
              fmt::grouped0(menus::GarageMenu::tintPrice(i)), 18.0f, TextAlign::MiddleCenter, White, true);
    }
    garageButton(section, "BuyTint", topLeft(24, ContentY + 192, 240, 56), "BUY TINT", Go, 24.0f, menu,
                 [](menus::GarageMenu& m) { m.buyTint(); });
    return section;
}

// "HORSEPOWER  [=====     ]  365"
Image& statRow(Object& card, const char* name, float y, Ref<Text>& value) {
    // The caption, value and bar names derive from `name`, so each row on a card needs its own.
    label(card, std::string(name) + " Caption", topLeft(24, y, 160, 30), name, 20.0f, TextAlign::MiddleLeft, Muted,
          true);
    // The value label goes out through the reference parameter and the bar through the return
    // value, so the caller can store both in the menu. Its right edge, 300 + 96 = 396, lines up
    // with the end of the bar.
    value = label(card, std::string(name) + " Value", topLeft(300, y, 96, 30), "0", 22.0f, TextAlign::MiddleRight,
                  White, true);
    createImage(card, std::string(name) + " Track", topLeft(24, y + 32, 372, 8), Track).raycastTarget = false;
    // The fill has the same rectangle as the track and is made after it, so it covers the track
    // from the left as far as its fill amount reaches.
    Image& fill = createImage(card, std::string(name) + " Fill", topLeft(24, y + 32, 372, 8), Accent);
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = FillOrigin::Left;
    fill.raycastTarget = false;
    return fill;
}

// One stage card of the tuning menu: title, effect, price and its BUY button.
void stageCard(Object& parent, menus::GarageMenu& menu, int k) {
    // Cards are 156 wide at a step of 168, leaving gaps of 12. The last one, k = 2, starts at 360
    // and ends at 516, which keeps the 24 unit margin of the 540 wide card.
    const float x = 24.0f + float(k) * 168.0f;
    Image& card = createImage(parent, "Stage " + std::to_string(k + 1), topLeft(x, ContentY, 156, 220), ButtonDark);
    Object& c = card.object();
    // The texts start empty and go into slot k of the menu's arrays. The same three cards serve
    // several sections, so nothing about a particular upgrade is written here.
    menu.stageTitle[size_t(k)] = label(c, "Title", at(Vec2(0.5f, 0.0f), 0, 14, 150, 34), "", 22.0f,
                                       TextAlign::MiddleCenter, White, true);
    menu.stageInfo[size_t(k)] = label(c, "Info", at(Vec2(0.5f, 0.0f), 0, 56, 150, 30), "", 15.0f,
                                      TextAlign::MiddleCenter, Accent, true);
    menu.stageCost[size_t(k)] = label(c, "Cost", at(Vec2(0.5f, 0.0f), 0, 96, 150, 30), "", 22.0f,
                                      TextAlign::MiddleCenter, White);
    Button& buy = menuButton(c, "Buy Stage " + std::to_string(k + 1), at(Vec2(0.5f, 1.0f), 0, -14, 128, 52), "BUY",
                             Go, 22.0f);
    Ref<menus::GarageMenu> ref(&menu);
    // `k` counts from 0 although the object names count from 1: "Buy Stage 1" calls buyTune(0).
    buy.onClick.add([ref, k] {
        if (ref) ref->buyTune(k);
    });
    menu.stages[size_t(k)] = c;
}

}  // namespace

GaragePanel buildGaragePanel(Object& root, menus::MainMenuAnimations& anim, menus::DisplayCar& display) {
    GaragePanel out;
    Object& panel = fullPanel(root, "GarageMenu");
    out.panel = &makePanel(panel, PanelMotion::SlideAndFade, Vec2(1280.0f, 0.0f), false);
    auto& menu = panel.addComponent<menus::GarageMenu>();
    out.menu = &menu;
    menu.anim = anim;
    // The click sound is taken over at this moment, so anim.click has to be set before the garage
    // is built.
    menu.click = anim.click;
    // The till for cars, stages and tints, the spray can for paint and rims.
    menu.cash = hud::addSound(panel, "cash");
    menu.spray = hud::addSound(panel, "spray");

    label(panel, "Title", topLeft(60, 26, 500, 70), "GARAGE", 56.0f, TextAlign::MiddleLeft, White, true);
    createImage(panel, "TitleBar", topLeft(64, 96, 110, 6), Accent).raycastTarget = false;

    // Top bar: coins, experience, level.
    Image& bar = createImage(panel, "TopBar", at(Vec2(1.0f, 0.0f), -40, 30, 520, 64), PanelDark);
    const char* captions[] = {"COINS", "XP", "LEVEL"};
    // The four arrays run in parallel, one entry for each figure. The pointers let the loop store
    // each new label directly in the menu: XP has its caption at x = 230 and its value at 230 + 40
    // = 270.
    Ref<Text>* values[] = {&menu.coinsText, &menu.xpText, &menu.levelText};
    const float xs[] = {20, 230, 370}, gaps[] = {74, 40, 74};
    for (int i = 0; i < 3; ++i) {
        label(bar.object(), std::string(captions[i]) + " Caption", topLeft(xs[i], 8, 80, 48), captions[i], 18.0f,
              TextAlign::MiddleLeft, Accent, true);
        *values[i] = label(bar.object(), captions[i], topLeft(xs[i] + gaps[i], 8, 110, 48), "0", 24.0f,
                           TextAlign::MiddleLeft, White, true);
    }

    // The shown car: name, performance and price or fuel.
    Image& info = createImage(panel, "CarInfo", topLeft(60, 120, 420, 440), PanelDark);
    Object& c = info.object();
    createImage(c, "Strip", topLeft(0, 0, 420, 4), Accent);
    // The name label belongs to the turntable's DisplayCar, not to the garage menu, because
    // browsing changes the car there.
    display.garageLabel = label(c, "CarName", topLeft(24, 16, 372, 50), "", 34.0f, TextAlign::MiddleLeft, White, true);
    menu.hpFill = statRow(c, "HORSEPOWER", 80, menu.carHpText);
    menu.tqFill = statRow(c, "TORQUE", 140, menu.carTqText);
    menu.BrakeFill = statRow(c, "BRAKES", 200, menu.carBrakeText);
    menu.GripFill = statRow(c, "GRIP", 260, menu.carGripText);
    Object& price = createRect(c, "PriceBlock", topLeft(24, 330, 372, 90)).object();
    label(price, "Price Caption", topLeft(0, 0, 180, 40), "PRICE", 20.0f, TextAlign::MiddleLeft, Muted, true);
    menu.carPriceText = label(price, "Price", topLeft(180, 0, 192, 40), "0", 28.0f, TextAlign::MiddleRight, Accent, true);
    label(price, "Xp Caption", topLeft(0, 46, 180, 40), "XP NEEDED", 20.0f, TextAlign::MiddleLeft, Muted, true);
    menu.carPriceXpText = label(price, "PriceXp", topLeft(180, 46, 192, 40), "0", 28.0f, TextAlign::MiddleRight, White,
                                true);
    // Fuel takes the same rectangle as the price block, so only one of the two can be shown at a
    // time without overlap.
    Object& fuel = createRect(c, "FuelBlock", topLeft(24, 330, 372, 90)).object();
    label(fuel, "Fuel Caption", topLeft(0, 0, 180, 40), "FUEL", 20.0f, TextAlign::MiddleLeft, Muted, true);
    menu.carFuelText = label(fuel, "Fuel", topLeft(180, 0, 192, 40), "0%", 28.0f, TextAlign::MiddleRight, White, true);
    // The order counts for code that picks a block by index: price is 0 and fuel is 1.
    menu.carBuyStats = {Ref<Object>(price), Ref<Object>(fuel)};

    // Browse arrows either side of the turntable, buy or select and tuning under it.
    Ref<menus::DisplayCar> shown(&display);
    // Clear of the tuning card, which reaches to x = 580.
    Button& prev = menuButton(panel, "PrevCar", at(Vec2(0.5f, 0.5f), 0, 20, 72, 96), "◀", ButtonDark, 34.0f);
    // The arrows pass a step of -1 or +1, not a car index, so the range of cars is left to
    // browse().
    prev.onClick.add([shown] {
        if (shown) shown->browse(-1);
    });
    Button& next = menuButton(panel, "NextCar", at(Vec2(1.0f, 0.5f), -40, 20, 72, 96), "▶", ButtonDark, 34.0f);
    next.onClick.add([shown] {
        if (shown) shown->browse(+1);
    });
    Button& buy = menuButton(panel, "BuyCar", at(Vec2(1.0f, 1.0f), -300, -40, 300, 80), "BUY", Go, 34.0f);
    // buyButton refers to the button's label, not to the button, so the menu can change its
    // wording. The label is found by its child name "Text"; if that name changes, the field is
    // silently left unset.
    if (Object* t = buy.object().findChild("Text")) menu.buyButton = t->getComponent<Text>();
    onClick(buy, menu, &menus::GarageMenu::BuySelCar);
    Button& tune = menuButton(panel, "TuneCar", at(Vec2(1.0f, 1.0f), -40, -40, 240, 80), "TUNING", ButtonDark, 30.0f,
                              true);
    onClick(tune, menu, &menus::GarageMenu::tuneMenuOpen);
    menu.tuneBTN = tune.object();
    Button& back = menuButton(panel, "GarageMenuBack", at(Vec2(0.0f, 1.0f), 60, -40, 220, 80), "BACK", ButtonDark,
                              30.0f, true);
    // The two targets are tested separately, so the turntable is still reset if the menu is gone.
    back.onClick.add([r = Ref<menus::GarageMenu>(&menu), shown] {
        if (r) r->goBack();
        if (shown) shown->showDriven();  // the turntable shows the car you drive again
    });

    // Why a purchase was refused: over the garage, its tuning card and the coin shop it opens.
    Text& why = label(root, "RefusalText", at(Vec2(0.5f, 0.0f), 0, 4, 1000, 44), "", 28.0f, TextAlign::MiddleCenter,
                      rgba8(255, 110, 84), true);
    // The line sits under `root` instead of the garage panel, so hiding that panel does not hide
    // it. It starts inactive and empty.
    why.object().setActive(false);
    menu.refusalText = why;

    // The tuning menu over the turntable: engine, brakes and tyres, three stages each.
    Object& tuning = fullPanel(root, "TuningMenu");
    out.tuning = &makePanel(tuning, PanelMotion::SlideAndFade, Vec2(1280.0f, 0.0f), false);
    // The menu animations get the tuning panel's animator, so this must follow makePanel.
    anim.customMenu = out.tuning;
    // Over the car's figures on the left, so the car on the turntable shows the preview.
    Image& tcard = createImage(tuning, "Card", topLeft(40, 104, 540, 490), CardDark);
    Object& t = tcard.object();
    createImage(t, "Strip", topLeft(0, 0, 540, 4), Accent);
    // A tab's position is the number given to tuneSelect, from 0 for ENGINE to 5 for RIMS, so
    // reordering the names alone would open the wrong sections. The grid has three tabs to a row:
    // TINT, s = 4, lands at x = 192, y = 76.
    const char* tabs[] = {"ENGINE", "BRAKES", "TYRES", "PAINT", "TINT", "RIMS"};
    for (int s = 0; s < 6; ++s)
        garageButton(t, tabs[s], topLeft(24.0f + float(s % 3) * 168.0f, 16.0f + float(s / 3) * 60.0f, 156, 52),
                     tabs[s], ButtonDark, 22.0f, menu, [s](menus::GarageMenu& m) { m.tuneSelect(s); }, true);
    // Cards and locks share this parent, so switching tuneInfo on or off moves them together.
    Object& stagesRoot = createRect(t, "Stages", topLeft(0, 0, 540, 440)).object();
    menu.tuneInfo = stagesRoot;
    for (int k = 0; k < 3; ++k) stageCard(stagesRoot, menu, k);
    // Locks over the later stages until the one before is bought.
    for (int k = 1; k < 3; ++k) {
        // Each lock copies its card's rectangle and is made after the cards, so it lies on top.
        // Unlike the decorations it keeps its raycast target, which keeps the pointer from the BUY
        // button below.
        Image& lock = createImage(stagesRoot, "Lock " + std::to_string(k + 1),
                                  topLeft(24.0f + float(k) * 168.0f, ContentY, 156, 220), rgba8(8, 10, 16, 225));
        Text& word = label(lock.object(), "Text", {}, "LOCKED", 22.0f, TextAlign::MiddleCenter, Muted, true);
        rectOf(word.object()).stretch();
        // The first stage has no lock, so the slots shift by one: stage 2 uses slot 0 and stage 3
        // uses slot 1.
        menu.stageLocks[size_t(k - 1)] = lock.object();
    }
    menu.colorInfo = colourSection(t, menu);
    menu.windowInfo = tintSection(t, menu);
    // The three section roots overlap on the card, so only the stages are left active at the
    // start.
    menu.colorInfo->setActive(false);
    menu.windowInfo->setActive(false);
    Button& close = menuButton(t, "TuningClose", at(Vec2(0.5f, 1.0f), 0, -16, 220, 64), "DONE", ButtonDark, 26.0f);
    // DONE calls the same method as the TUNING button, so a change to tuneMenuOpen affects both
    // opening and closing.
    onClick(close, menu, &menus::GarageMenu::tuneMenuOpen);
    return out;
}

}  // namespace scenes
