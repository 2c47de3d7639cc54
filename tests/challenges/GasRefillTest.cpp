// The gas-station panel on the real store and UI: the price of the tank the driven car
// has, paying (or not), the tank filled at once and the gauge that rises to "FULL".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "challenges/GasRefillMenu.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "scenes/hud/GasStationHud.h"
#include "state/Keys.h"
#include "support/TestStore.h"

namespace {

using challenges::GasRefillMenu;

// Runs the gas-station panel against a test store and checks what it shows, charges and fills. The
// fixture puts the menu and its HUD in one scene, and open() writes tank and wallet before it
// toggles the panel, since the price comes from the stored level. A paid refill has two speeds:
// the click itself empties the wallet by the price and fills the stored tank, while the gauge and
// label catch up over later frames. The tests therefore read the store right after clickRefill()
// and run the engine before they expect "FULL".
class GasStation : public ::testing::Test {
protected:
    static constexpr int CarIndex = 4;

    GasStation() {
        store->setInt(keys::Car, CarIndex);
        auto s = std::make_unique<engine::Scene>("gas");
        menu = &s->createObject("Gas Station").addComponent<GasRefillMenu>();
        hud = scenes::hud::buildGasStationHud(*s, *menu);
        // Moving the unique_ptr leaves the scene at the same address, so menu and the HUD pointers
        // stay valid.
        eng.scenes().setActive(std::move(s));
        eng.runFrames(1);
    }

    // Call this with the panel closed: OnOpenGasMenu() toggles, so a second call would close it.
    void open(float tenths, float coins) {
        store->setFloat(keys::fuelCar(CarIndex), tenths);
        store->setFloat(keys::Coins, coins);
        menu->OnOpenGasMenu();
        eng.runFrames(1);
    }
    std::string level() const { return hud.level->text; }
    std::string price() const { return hud.price->text; }
    float tank() { return store->getFloat(keys::fuelCar(CarIndex)); }
    float coins() { return store->getFloat(keys::Coins); }

    // Members are destroyed in reverse order, so the store outlives the engine and its scene.
    test_support::TestStore store{"gas"};
    engine::Engine eng;
    GasRefillMenu* menu = nullptr;
    scenes::hud::GasStationHud hud;
};

struct PriceCase {
    float tenths;
    const char* shown;
    int price;
    const char* priceText;
    float gauge;
};

class GasPrice : public GasStation, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(GasPrice, OpensWithTheLevelAndPriceOfTheDrivenCarsTank) {
    const PriceCase c = GetParam();
    open(c.tenths, 0.0f);
    EXPECT_TRUE(hud.panel->isOn());
    EXPECT_EQ(level(), c.shown);
    EXPECT_EQ(menu->totalCost, c.price);
    EXPECT_EQ(price(), c.priceText);
    EXPECT_NEAR(hud.gauge->fillAmount(), c.gauge, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Levels, GasPrice,
                         ::testing::Values(PriceCase{0.0f, "0%", 1000, "1,000", 0.0f},
                                           PriceCase{4.567f, "46%", 543, "543", 0.4567f},
                                           PriceCase{10.0f, "100%", 0, "0", 1.0f},
                                           // half a coin rounds to the even neighbour: 995.5 -> 996, 994.5 -> 994
                                           PriceCase{0.045f, "0%", 996, "996", 0.0045f},
                                           PriceCase{0.055f, "1%", 994, "994", 0.0055f},
                                           // a damaged save outside the tank neither pays nor overcharges
                                           PriceCase{14.0f, "100%", 0, "0", 1.0f},
                                           PriceCase{-2.0f, "0%", 1000, "1,000", 0.0f}));

TEST_F(GasStation, PayingExactlyThePriceEmptiesTheWalletAndFillsTheTankAtOnce) {
    open(2.5f, 750.0f);
    ASSERT_EQ(menu->totalCost, 750);
    menu->clickRefill();
    EXPECT_FLOAT_EQ(coins(), 0.0f);
    EXPECT_FLOAT_EQ(tank(), 10.0f);
    EXPECT_EQ(store->getInt(keys::GasRefill), 1) << "the dashboard is told until the next frame";
    eng.runFrames(1);
    EXPECT_EQ(store->getInt(keys::GasRefill), 0);
    EXPECT_FLOAT_EQ(tank(), 10.0f);
    EXPECT_EQ(level(), "Filling up...");
}

TEST_F(GasStation, NotEnoughCoinsChargesNothingAndAddsNoFuel) {
    // One coin short of the 750 that 7.5 missing tenths cost.
    open(2.5f, 749.0f);
    menu->clickRefill();
    eng.runFrames(3);
    EXPECT_FLOAT_EQ(coins(), 749.0f);
    EXPECT_FLOAT_EQ(tank(), 2.5f);
    EXPECT_EQ(store->getInt(keys::GasRefill), 0);
    EXPECT_EQ(level(), "Not enough coins, check pause menu");
    EXPECT_FALSE(menu->fillTank);
}

TEST_F(GasStation, AFullTankIsFreeAndReadsFullAtOnce) {
    open(10.0f, 0.0f);
    menu->clickRefill();
    eng.runFrames(1);
    EXPECT_FLOAT_EQ(coins(), 0.0f);
    EXPECT_EQ(level(), "FULL");
    EXPECT_EQ(price(), "0");
}

TEST_F(GasStation, TheGaugeTakesTenSecondsFromEmptyWhileTheTankIsFullAtOnce) {
    open(0.0f, 5000.0f);
    menu->clickRefill();
    EXPECT_FLOAT_EQ(coins(), 4000.0f);
    eng.runFor(0.1);
    EXPECT_FLOAT_EQ(tank(), 10.0f);
    // The gauge gains one tenth of the tank a second, so 9.8 s in it stands at 0.98 and the old
    // price is still shown.
    eng.runFor(9.7);
    EXPECT_EQ(level(), "Filling up...");
    EXPECT_EQ(price(), "1,000");
    EXPECT_NEAR(hud.gauge->fillAmount(), 0.98f, 0.01f);
    eng.runFor(0.3);
    EXPECT_EQ(level(), "FULL");
    EXPECT_EQ(menu->totalCost, 0);
    EXPECT_EQ(price(), "0");
    EXPECT_FALSE(menu->fillTank);
}

TEST_F(GasStation, TappingPayAgainWhileTheGaugeRisesChargesOnce) {
    // The wallet could cover all three taps at 500 each, so a repeated charge would show as 1000
    // or 500 instead of being hidden by a lack of coins.
    open(5.0f, 2000.0f);
    menu->clickRefill();
    eng.runFor(1.0);
    menu->clickRefill();
    menu->clickRefill();
    EXPECT_FLOAT_EQ(coins(), 1500.0f);
    eng.runFor(6.0);
    EXPECT_EQ(level(), "FULL");
    menu->clickRefill();  // a full tank after the fill costs nothing
    EXPECT_FLOAT_EQ(coins(), 1500.0f);
}

TEST_F(GasStation, TheCloseButtonClosesAndTheNextOpenShowsTheNewTank) {
    open(5.0f, 0.0f);
    ASSERT_TRUE(hud.panel->isOn());
    menu->OnOpenGasMenu();  // the close button
    EXPECT_FALSE(hud.panel->isOn());
    store->setFloat(keys::fuelCar(CarIndex), 9.0f);
    // No frame runs after this call, so opening must itself refresh the texts: one missing tenth
    // costs 100.
    menu->OnOpenGasMenu();
    EXPECT_TRUE(hud.panel->isOn());
    EXPECT_EQ(level(), "90%");
    EXPECT_EQ(price(), "100");
}

}  // namespace
