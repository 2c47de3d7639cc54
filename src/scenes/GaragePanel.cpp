#include "scenes/GaragePanel.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "menus/DisplayCar.h"
#include "menus/GarageMenu.h"
#include "menus/MainMenuAnimations.h"
#include "scenes/MenuWidgets.h"

namespace scenes {

using namespace engine;
using namespace engine::ui;
using namespace menuui;

namespace {

constexpr Color Track = rgba8(48, 52, 66);

// "HORSEPOWER  [=====     ]  365"
Image& statRow(Object& card, const char* name, float y, Ref<Text>& value) {
    label(card, std::string(name) + " Caption", topLeft(24, y, 160, 30), name, 20.0f, TextAlign::MiddleLeft, Muted,
          true);
    value = label(card, std::string(name) + " Value", topLeft(300, y, 96, 30), "0", 22.0f, TextAlign::MiddleRight,
                  White, true);
    createImage(card, std::string(name) + " Track", topLeft(24, y + 32, 372, 8), Track).raycastTarget = false;
    Image& fill = createImage(card, std::string(name) + " Fill", topLeft(24, y + 32, 372, 8), Accent);
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = FillOrigin::Left;
    fill.raycastTarget = false;
    return fill;
}

// One stage card of the tuning menu: title, effect, price and its BUY button.
void stageCard(Object& parent, menus::GarageMenu& menu, int k) {
    const float x = 24.0f + float(k) * 168.0f;
    Image& card = createImage(parent, "Stage " + std::to_string(k + 1), topLeft(x, 80, 156, 220), ButtonDark);
    Object& c = card.object();
    menu.stageTitle[size_t(k)] = label(c, "Title", at(Vec2(0.5f, 0.0f), 0, 14, 150, 34), "", 22.0f,
                                       TextAlign::MiddleCenter, White, true);
    menu.stageInfo[size_t(k)] = label(c, "Info", at(Vec2(0.5f, 0.0f), 0, 56, 150, 30), "", 15.0f,
                                      TextAlign::MiddleCenter, Accent, true);
    menu.stageCost[size_t(k)] = label(c, "Cost", at(Vec2(0.5f, 0.0f), 0, 96, 150, 30), "", 22.0f,
                                      TextAlign::MiddleCenter, White);
    Button& buy = menuButton(c, "Buy Stage " + std::to_string(k + 1), at(Vec2(0.5f, 1.0f), 0, -14, 128, 52), "BUY",
                             Go, 22.0f);
    Ref<menus::GarageMenu> ref(&menu);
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
    menu.click = anim.click;

    label(panel, "Title", topLeft(60, 26, 500, 70), "GARAGE", 56.0f, TextAlign::MiddleLeft, White, true);
    createImage(panel, "TitleBar", topLeft(64, 96, 110, 6), Accent).raycastTarget = false;

    // Top bar: coins, experience, level.
    Image& bar = createImage(panel, "TopBar", at(Vec2(1.0f, 0.0f), -40, 30, 520, 64), PanelDark);
    const char* captions[] = {"COINS", "XP", "LEVEL"};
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
    Object& fuel = createRect(c, "FuelBlock", topLeft(24, 330, 372, 90)).object();
    label(fuel, "Fuel Caption", topLeft(0, 0, 180, 40), "FUEL", 20.0f, TextAlign::MiddleLeft, Muted, true);
    menu.carFuelText = label(fuel, "Fuel", topLeft(180, 0, 192, 40), "0%", 28.0f, TextAlign::MiddleRight, White, true);
    menu.carBuyStats = {Ref<Object>(price), Ref<Object>(fuel)};

    // Browse arrows either side of the turntable, buy or select and tuning under it.
    Ref<menus::DisplayCar> shown(&display);
    Button& prev = menuButton(panel, "PrevCar", at(Vec2(0.5f, 0.5f), -80, 20, 72, 96), "◀", ButtonDark, 34.0f);
    prev.onClick.add([shown] {
        if (shown) shown->browse(-1);
    });
    Button& next = menuButton(panel, "NextCar", at(Vec2(1.0f, 0.5f), -40, 20, 72, 96), "▶", ButtonDark, 34.0f);
    next.onClick.add([shown] {
        if (shown) shown->browse(+1);
    });
    Button& buy = menuButton(panel, "BuyCar", at(Vec2(1.0f, 1.0f), -300, -40, 300, 80), "BUY", Go, 34.0f);
    if (Object* t = buy.object().findChild("Text")) menu.buyButton = t->getComponent<Text>();
    onClick(buy, menu, &menus::GarageMenu::BuySelCar);
    Button& tune = menuButton(panel, "TuneCar", at(Vec2(1.0f, 1.0f), -40, -40, 240, 80), "TUNING", ButtonDark, 30.0f,
                              true);
    onClick(tune, menu, &menus::GarageMenu::tuneMenuOpen);
    menu.tuneBTN = tune.object();
    Button& back = menuButton(panel, "GarageMenuBack", at(Vec2(0.0f, 1.0f), 60, -40, 220, 80), "BACK", ButtonDark,
                              30.0f, true);
    back.onClick.add([r = Ref<menus::GarageMenu>(&menu), shown] {
        if (r) r->goBack();
        if (shown) shown->showDriven();  // the turntable shows the car you drive again
    });

    // The tuning menu over the turntable: engine, brakes and tyres, three stages each.
    Object& tuning = fullPanel(root, "TuningMenu");
    out.tuning = &makePanel(tuning, PanelMotion::SlideAndFade, Vec2(1280.0f, 0.0f), false);
    anim.customMenu = out.tuning;
    Image& tcard = createImage(tuning, "Card", at(Vec2(1.0f, 0.0f), -40, 120, 540, 440), rgba8(12, 14, 22, 248));
    Object& t = tcard.object();
    createImage(t, "Strip", topLeft(0, 0, 540, 4), Accent);
    const char* tabs[] = {"ENGINE", "BRAKES", "TYRES"};
    for (int s = 0; s < 3; ++s) {
        Button& tab = menuButton(t, tabs[s], topLeft(24.0f + float(s) * 168.0f, 16, 156, 52), tabs[s], ButtonDark,
                                 22.0f, true);
        Ref<menus::GarageMenu> ref(&menu);
        tab.onClick.add([ref, s] {
            if (ref) ref->tuneSelect(s);
        });
    }
    Object& stagesRoot = createRect(t, "Stages", topLeft(0, 0, 540, 440)).object();
    menu.tuneInfo = stagesRoot;
    for (int k = 0; k < 3; ++k) stageCard(stagesRoot, menu, k);
    // Locks over the later stages until the one before is bought.
    for (int k = 1; k < 3; ++k) {
        Image& lock = createImage(stagesRoot, "Lock " + std::to_string(k + 1),
                                  topLeft(24.0f + float(k) * 168.0f, 80, 156, 220), rgba8(8, 10, 16, 225));
        Text& word = label(lock.object(), "Text", {}, "LOCKED", 22.0f, TextAlign::MiddleCenter, Muted, true);
        rectOf(word.object()).stretch();
        menu.stageLocks[size_t(k - 1)] = lock.object();
    }
    Button& close = menuButton(t, "TuningClose", at(Vec2(0.5f, 1.0f), 0, -24, 220, 64), "DONE", ButtonDark, 26.0f);
    onClick(close, menu, &menus::GarageMenu::tuneMenuOpen);
    return out;
}

}  // namespace scenes
