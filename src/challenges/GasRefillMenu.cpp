/*
 * Sells a full tank for the current car in one purchase. Opening the panel reads the car number
 * and its fuel level from the store and fixes totalCost, which the pay button later charges.
 * Payment sets off two separate things: the fillUp routine fills the stored tank at once, while
 * the fillTank flag lets lateUpdate raise the gauge on screen and blocks a second payment until
 * the gauge is full.
 */
#include "challenges/GasRefillMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace challenges {
namespace {

constexpr float FullTank = 10.0f;  // tenths of a tank

}  // namespace

// A level of 37.5 gives 37.5 * -10 + 1000 = 625 coins; a full tank costs 0, and a non-finite level
// is priced as an empty one.
int GasRefillMenu::priceFor(float percent) {
    // A level outside the tank (a damaged save) must neither pay the player nor overcharge.
    const float p = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0.0f;
    return int(fmt::roundHalfEven(p * -10.0f + FullTankPrice));
}

void GasRefillMenu::play(engine::AudioSource* s) {
    if (s) s->play();
}

void GasRefillMenu::OnOpenGasMenu() {
    play(click.get());
    auto& store = engine::prefs();
    car = store.getInt(keys::Car);
    const float level = store.getFloat(keys::fuelCar(car));
    // The store keeps tenths of a tank, so 3.75 becomes 37.5 percent.
    totalGas = level * 10.0f;
    if (!std::isfinite(totalGas) || totalGas < 0.0f || totalGas > 100.0f) {
        engine::log::warn("gas", "tank of car " + std::to_string(car) + " reads " + std::to_string(level) +
                                     " tenths; showing it clamped to the tank");
        totalGas = std::isfinite(totalGas) ? std::clamp(totalGas, 0.0f, 100.0f) : 0.0f;
    }
    if (gasFillValue) gasFillValue->text = fmt::grouped0(totalGas) + "%";
    if (gasFill) gasFill->setFillAmount(totalGas / 100.0f);
    totalCost = priceFor(totalGas);
    if (gasPrice) gasPrice->text = fmt::grouped0(totalCost);
    engine::ui::togglePanel(gasAnim.get());
}

void GasRefillMenu::clickRefill() {
    // The tank is already paid for and full while the gauge rises; a second tap must not
    // charge the same price again.
    if (fillTank) return;
    auto& store = engine::prefs();
    const float coins = store.getFloat(keys::Coins);
    if (coins >= float(totalCost)) {
        play(cash.get());
        store.setFloat(keys::Coins, coins - float(totalCost));
        fillTank = true;
        startRoutine(fillUp());
    } else {
        play(click.get());
        fillTank = false;
        if (gasFillValue) gasFillValue->text = "Not enough coins, check pause menu";
    }
}

engine::Routine GasRefillMenu::fillUp() {
    auto& store = engine::prefs();
    const keys::KeyName tank = keys::fuelCar(car);
    while (true) {
        // The first pass raises the flag and fills the tank; a frame later the tank reads full and
        // the flag drops. If the level has changed in between, the tank is filled again and the
        // flag stays up another frame.
        if (store.getFloat(tank) == FullTank) {
            store.setInt(keys::GasRefill, 0);
            co_return;
        }
        store.setInt(keys::GasRefill, 1);
        store.setFloat(tank, FullTank);
        co_await engine::nextFrame();
    }
}

void GasRefillMenu::fill() {
    // Without a gauge nothing else would end the animation, and a flag left set would make
    // clickRefill ignore later taps.
    if (!gasFill) {
        fillTank = false;
        return;
    }
    gasFill->setFillAmount(gasFill->fillAmount() + GaugeFillRate * engine::Time::deltaTime());
    if (gasFill->fillAmount() < 1.0f) {
        if (gasFillValue) gasFillValue->text = "Filling up...";
        return;
    }
    if (gasFillValue) gasFillValue->text = "FULL";
    // The panel may still be open, so another tap must not charge the old price.
    totalCost = 0;
    if (gasPrice) gasPrice->text = fmt::grouped0(0);
    fillTank = false;
}

void GasRefillMenu::lateUpdate() {
    if (fillTank) fill();
}

void GasRefillMenu::remapRefs(const engine::CloneMap& map) {
    map.remap(gasFill);
    map.remap(gasFillValue);
    map.remap(gasPrice);
    map.remap(gasAnim);
    map.remap(click);
    map.remap(cash);
}

}  // namespace challenges
