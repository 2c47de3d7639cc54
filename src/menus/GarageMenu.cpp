/*
 * Sells cars, upgrades, paint and tint by moving amounts in the key store, and redraws the panel
 * on each update. update takes the browsed car from CurrentCar; the button handlers then act on
 * car, tune, col and tint as last set. Colour and tint handlers write only preview keys until a
 * buy handler stores the choice, and resetPreviews drops what was not bought. A purchase that
 * falls short goes to refuse, which explains it and opens the coin shop.
 */
#include "menus/GarageMenu.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "state/Progression.h"
#include "state/Starter.h"

namespace menus {

namespace {

// Shares of the car's price for stages 1 to 3: on a car of 100,000 coins, engine stages cost
// 5,000, 10,000 and 15,000, and brake or tyre stages 3,000, 6,000 and 10,000.
constexpr std::array<float, 3> EngineShares{0.05f, 0.10f, 0.15f};
constexpr std::array<float, 3> ChassisShares{0.03f, 0.06f, 0.10f};
constexpr std::array<float, 5> TintPrices{300.0f, 500.0f, 1000.0f, 1500.0f, 2000.0f};

engine::Prefs& store() { return engine::prefs(); }

using engine::ui::setText;
void setFill(const engine::Ref<engine::ui::Image>& i, float amount) {
    if (engine::ui::Image* img = i.get()) img->setFillAmount(amount);
}
void show(const GarageMenu::ObjectRef& o, bool on) {
    if (engine::Object* obj = o.get()) obj->setActive(on);
}

// The section's stage key for a car; sections 3 to 5 have none.
keys::KeyName stageKey(int section, int car) {
    // The empty default is not used by stagePanel or buyTune, which both turn away other sections
    // first.
    switch (section) {
    case sections::Engine: return keys::engineUpgrade(car);
    case sections::Brakes: return keys::brakeUpgrade(car);
    case sections::Tyres: return keys::gripUpgrade(car);
    default: return {};
    }
}

// Shown multiple of the base values for an engine stage: 1.0, 1.1, 1.3, 1.6 (stored values
// other than 0, 1 and 2 count as 3).
float engineFactor(int stage) {
    // These are running totals of the shares 0.1, 0.2 and 0.3 that stagePanel advertises, so the
    // two sets must change together.
    switch (stage) {
    case 0: return 1.0f;
    case 1: return 1.1f;
    case 2: return 1.3f;
    default: return 1.6f;
    }
}
// What a brake or tyre stage adds to the shown rating.
float chassisBonus(int stage) {
    switch (stage) {
    case 0: return 0.0f;
    case 1: return 10.0f;
    case 2: return 20.0f;
    default: return 30.0f;
    }
}

}  // namespace

// Compares exactly, since BuySelCar writes this same constant; any other value counts as not
// owned.
bool GarageMenu::owned() const { return store().getFloat(keys::carBuy(car)) == state::OwnedMarker; }

float GarageMenu::getLevel(float xp) { return progression::getLevel(xp); }

float GarageMenu::stagePrice(int section, int t, float price) {
    if (t < 0 || t > 2) return 0.0f;
    const auto& shares = section == sections::Engine ? EngineShares : ChassisShares;
    return fmt::roundHalfEven(price * shares[size_t(t)]);
}

float GarageMenu::tintPrice(int t) { return t >= 0 && t < int(TintPrices.size()) ? TintPrices[size_t(t)] : 0.0f; }

// Called after a failed check; both shortfalls can share one message. With 15,000 coins and a
// price of 50,000 it asks for 35,000 more. The default xpNeeded of 0 keeps the level part out for
// a player with no experience.
void GarageMenu::refuse(float price, float xpNeeded) {
    auto& s = store();
    std::string why;
    const float coins = s.getFloat(keys::Coins);
    if (coins < price) why = "NOT ENOUGH COINS: " + fmt::grouped0(price - coins) + " MORE";
    if (s.getFloat(keys::XP) < xpNeeded) {
        if (!why.empty()) why += "  ";
        why += "LEVEL " + fmt::grouped0(getLevel(xpNeeded)) + " NEEDED";
    }
    if (engine::ui::Text* t = refusalText.get()) {
        t->text = why;
        t->object().setActive(true);
    }
    refusalTimer = RefusalSeconds;
    openIAP();
}

void GarageMenu::update() {
    if (refusalTimer > 0.0f) {
        // Unscaled time lets the message run out even when the time scale is zero.
        refusalTimer -= engine::Time::unscaledDeltaTime();
        if (refusalTimer <= 0.0f)
            if (engine::ui::Text* t = refusalText.get()) t->object().setActive(false);
    }
    car = store().getInt(keys::CurrentCar);
    topBar();
    bottomInfo();
    fetch();
    show(tuneBTN, owned());
    stagePanel();
}

void GarageMenu::topBar() {
    setText(coinsText, fmt::grouped0(store().getFloat(keys::Coins)));
    setText(xpText, fmt::grouped0(store().getFloat(keys::XP)));
    setText(levelText, fmt::grouped0(getLevel(store().getFloat(keys::XP))));
}

void GarageMenu::bottomInfo() {
    const bool own = owned();
    show(carBuyStats[0], !own);
    show(carBuyStats[1], own);
    if (!own) {
        setText(buyButton, "BUY");
        setText(carPriceText, fmt::grouped0(carPrice));
        setText(carPriceXpText, fmt::grouped0(carPriceXp));
    } else {
        setText(buyButton, store().getInt(keys::Car) == car ? "SELECTED" : "SELECT");
        setText(carFuelText, fmt::general(carFuel) + "%");
    }
    const int engineStage = store().getInt(keys::engineUpgrade(car));
    // Stage 2 on a base of 600 HP gives 600 * 1.3 = 780, which fills 780 / 2400 = 0.325 of the
    // bar.
    const float factor = engineFactor(engineStage);
    const float hp = carHp * factor, tq = carTq * factor;
    setText(carHpText, fmt::grouped0(engineStage == 0 ? carHp : fmt::roundHalfEven(hp)));
    setText(carTqText, fmt::grouped0(engineStage == 0 ? carTq : fmt::roundHalfEven(tq)));
    setFill(hpFill, hp / maxHp);
    setFill(tqFill, tq / maxTq);
    // A stage is worth ten points: a base of 70 at stage 2 shows 90 and fills 0.9 of the bar.
    const float brake = carBrake + chassisBonus(store().getInt(keys::brakeUpgrade(car)));
    const float grip = carGrip + chassisBonus(store().getInt(keys::gripUpgrade(car)));
    setText(carBrakeText, fmt::grouped0(brake));
    setText(carGripText, fmt::grouped0(grip));
    setFill(BrakeFill, brake / maxBrake);
    setFill(GripFill, grip / maxGrip);
}

void GarageMenu::fetch() {
    const auto& s = store();
    // The stored fuel is a tenth of the shown percentage: 7.5 reads as 75%.
    carFuel = fmt::roundHalfEven(s.getFloat(keys::fuelCar(car)) * 10.0f);
    carPrice = s.getFloat(keys::carPrice(car));
    carHp = s.getFloat(keys::carHpTxt(car));
    carTq = s.getFloat(keys::carTqTxt(car));
    carBrake = s.getFloat(keys::carBrk(car));
    carGrip = s.getFloat(keys::carGrip(car));
    carPriceXp = s.getFloat(keys::carPriceXp(car));
}

void GarageMenu::stagePanel() {
    if (tune < sections::Engine || tune > sections::Tyres) return;
    static const char* const titles[3][3] = {
        {"Stage 1", "Stage 2", "Stage 3"}, {"Brakes 1", "Brakes 2", "Brakes 3"}, {"Tires 1", "Tires 2", "Tires 3"}};
    // With a base of 500 HP the stages promise +50, +100 and +150, and bottomInfo shows 550, 650
    // and 800 as they are bought.
    constexpr float engineShare[3] = {0.1f, 0.2f, 0.3f};
    for (int k = 0; k < 3; ++k) {
        setText(stageTitle[size_t(k)], titles[tune][k]);
        std::string info;
        if (tune == sections::Engine)
            info = "+" + fmt::general(fmt::roundHalfEven(carHp * engineShare[k])) + "HP +" +
                   fmt::general(fmt::roundHalfEven(carTq * engineShare[k])) + "TQ";
        else
            info = tune == sections::Brakes ? "+10Brake" : "+10Grip";
        setText(stageInfo[size_t(k)], info);
        setText(stageCost[size_t(k)], fmt::grouped0(stagePrice(tune, k, carPrice)));
    }
    // Holds the stage bought in this section and hides the method owned() for the rest of the
    // function. stageLocks[0] belongs to stage 2 and stageLocks[1] to stage 3, so with 1 stored,
    // stage 1 disappears, stage 2 is open and stage 3 stays locked.
    const int owned = store().getInt(stageKey(tune, car));
    switch (owned) {
    case 0:
        for (auto& s : stages) show(s, true);
        show(stageLocks[0], true);
        show(stageLocks[1], true);
        break;
    case 1:
        show(stages[0], false);
        show(stages[1], true);
        show(stages[2], true);
        show(stageLocks[0], false);
        show(stageLocks[1], true);
        break;
    case 2:
        show(stages[0], false);
        show(stages[1], false);
        show(stages[2], true);
        show(stageLocks[0], false);
        show(stageLocks[1], false);
        break;
    default:
        for (auto& s : stages) show(s, false);
        break;
    }
}

void GarageMenu::play(engine::Ref<engine::AudioSource>& s) {
    if (engine::AudioSource* a = s.get()) a->play();
}

void GarageMenu::openIAP() {
    if (MainMenuAnimations* a = anim.get()) a->iapOpen();
}

void GarageMenu::BuySelCar() {
    auto& s = store();
    if (owned()) {
        s.setInt(keys::Car, car);
        return;
    }
    // Experience is a threshold and is not spent; only the coins go down. Having exactly the price
    // is enough, and the new car becomes the driven one at once.
    if (s.getFloat(keys::Coins) >= carPrice && s.getFloat(keys::XP) >= carPriceXp) {
        play(cash);
        s.setFloat(keys::Coins, s.getFloat(keys::Coins) - carPrice);
        s.setFloat(keys::carBuy(car), state::OwnedMarker);
        s.setInt(keys::Car, car);
        return;
    }
    refuse(carPrice, carPriceXp);
}

void GarageMenu::buyTune(int t) {
    if (t < 0 || t > 2 || tune < sections::Engine || tune > sections::Tyres) return;
    auto& s = store();
    const keys::KeyName key = stageKey(tune, car);
    const int current = s.getInt(key);
    // Stages are bought in order: stage 2 needs exactly stage 1, stage 3 exactly stage 2.
    if (t > 0 && current != t) return;
    const float price = stagePrice(tune, t, carPrice);
    if (s.getFloat(keys::Coins) < price) {
        refuse(price);
        return;
    }
    play(cash);
    s.setFloat(keys::Coins, s.getFloat(keys::Coins) - price);
    // t counts from 0 while the key holds the stage number, so buying t = 1 stores 2.
    s.setInt(key, t + 1);
    // Adds to the stored value, so the three stages in order total 80 + 80 + 160 = 320. The HP and
    // TQ labels do not read this key; they come from carHpTxt and carTqTxt, scaled by
    // engineFactor.
    if (tune == sections::Engine) s.setFloat(keys::carHp(car), s.getFloat(keys::carHp(car)) + EngineTorqueGain[size_t(t)]);
}

void GarageMenu::tuneSelect(int t) {
    play(click);
    tune = t;
    const bool colours = t == sections::Paint || t == sections::Rims;
    const bool tints = t == sections::Tint;
    // Exactly one of the three blocks is on; a section that is neither colour nor tint falls to
    // the stage block.
    show(tuneInfo, !colours && !tints);
    show(colorInfo, colours);
    show(windowInfo, tints);
}

void GarageMenu::setColor(int c) {
    play(click);
    col = c;
    // Only a preview key changes here; CarColor reads it every frame on the display car, and
    // buyColor later stores col.
    if (tune == sections::Rims) store().setInt(keys::viewRimColor(car), c);
    else if (tune == sections::Paint) store().setInt(keys::viewColor(car), c);
}

void GarageMenu::buyColor() {
    if (tune != sections::Paint && tune != sections::Rims) return;
    auto& s = store();
    if (s.getFloat(keys::Coins) < PaintPrice) {
        refuse(PaintPrice);
        return;
    }
    play(spray);
    s.setFloat(keys::Coins, s.getFloat(keys::Coins) - PaintPrice);
    s.setInt(tune == sections::Rims ? keys::rimColor(car) : keys::carColor(car), col);
}

void GarageMenu::setTint(int t) {
    play(click);
    tint = t;
    store().setInt(keys::viewTint(car), t);
}

void GarageMenu::buyTint() {
    auto& s = store();
    const float price = tintPrice(tint);
    if (s.getFloat(keys::Coins) < price) {
        refuse(price);
        return;
    }
    play(cash);
    s.setFloat(keys::Coins, s.getFloat(keys::Coins) - price);
    s.setInt(keys::carTint(car), tint);
}

void GarageMenu::resetPreviews() {
    auto& s = store();
    // Copies the saved choices over the previews of this car, so the display car goes back to what
    // was paid for.
    s.setInt(keys::viewColor(car), s.getInt(keys::carColor(car)));
    s.setInt(keys::viewTint(car), s.getInt(keys::carTint(car)));
    s.setInt(keys::viewRimColor(car), s.getInt(keys::rimColor(car)));
}

void GarageMenu::tuneMenuOpen() {
    if (MainMenuAnimations* a = anim.get()) a->customMenuAnim();
    resetPreviews();
}

void GarageMenu::goBack() {
    if (MainMenuAnimations* a = anim.get()) {
        a->garageAnim();
        a->ButtonsMain();
        a->bgMain();
    }
    resetPreviews();
}

// The Ref members are all listed here; one added to the class needs a line too, or a clone would
// keep the reference it was copied with.
void GarageMenu::remapRefs(const engine::CloneMap& map) {
    map.remap(anim);
    for (Label* l : {&coinsText, &xpText, &levelText, &buyButton, &refusalText, &carPriceText, &carPriceXpText, &carFuelText,
                     &carHpText, &carTqText, &carBrakeText, &carGripText})
        map.remap(*l);
    for (auto* arr : {&stageTitle, &stageInfo, &stageCost})
        for (auto& l : *arr) map.remap(l);
    for (auto& o : carBuyStats) map.remap(o);
    for (auto& o : stages) map.remap(o);
    for (auto& o : stageLocks) map.remap(o);
    for (ObjectRef* o : {&tuneBTN, &tuneInfo, &colorInfo, &windowInfo}) map.remap(*o);
    for (auto* i : {&hpFill, &tqFill, &BrakeFill, &GripFill}) map.remap(*i);
    map.remap(click);
    map.remap(cash);
    map.remap(spray);
}

}  // namespace menus
