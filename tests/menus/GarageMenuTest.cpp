// The garage of the menu scene as built for the game: browsing the catalogue on the
// turntable, buying and selecting cars, the tuning stages with their prices and effects,
// and paint and tint purchases, through the panel's buttons where the panel has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string_view>
#include <vector>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"
#include "menus/DisplayCar.h"
#include "menus/GarageMenu.h"
#include "menus/MenuFixture.h"
#include "scenes/MenuScene.h"
#include "state/Keys.h"
#include "state/Starter.h"

namespace {

namespace names = scenes::menunames;
using menus::GarageMenu;
namespace sections = menus::sections;

// Runs on the real menu scene, not a bare panel, so the tests go through its own buttons and
// labels. A test usually writes its keys to the store first and then calls openGarage, because the
// scene is built from what the store holds at that point.
class GarageMenuTest : public menustest::MenuTest {
protected:
    // The first start fills the store with the starting state: car 0 owned and selected, 15,000
    // coins. It runs before the test body, so whatever a test writes afterwards replaces these
    // values.
    void SetUp() override { ASSERT_TRUE(state::runFirstStart(engine::prefs())); }
    void openGarage() {
        start(scenes::buildMenu);
        eng.runFor(0.5);  // the button column slides in
        tap(names::GarageButton);
        // A failed ASSERT here only leaves this helper, and the calling test carries on.
        ASSERT_TRUE(panel("GarageMenu").isOn());
    }
    // Dereferences the looked-up panel without a check, so openGarage must have run first.
    GarageMenu& garage() { return *object("GarageMenu").getComponent<GarageMenu>(); }
    std::string text(const engine::Ref<engine::ui::Text>& t) { return t ? t->text : "<none>"; }
    // Browses to car `index` with the arrows.
    void browseTo(int index) {
        while (engine::prefs().getInt(keys::CurrentCar) != index) tap("NextCar", 0.0);
        // The loop above ends only once CurrentCar equals the index, so the index must be one the
        // arrows can reach, 0 to 8.
        eng.runFrames(2);  // the labels show what the frame before fetched
    }
};

TEST_F(GarageMenuTest, TheFirstCarIsOwnedAndTheOthersAreForSale) {
    openGarage();
    GarageMenu& g = garage();
    EXPECT_EQ(text(g.buyButton), "SELECTED");
    EXPECT_TRUE(g.tuneBTN->activeSelf());
    EXPECT_EQ(text(g.carFuelText), "80%");
    EXPECT_EQ(text(g.carHpText), "365");
    EXPECT_EQ(text(g.coinsText), "15,000");
    tap("NextCar", 0.0);
    eng.runFrames(2);  // the labels show what the frame before fetched
    EXPECT_EQ(store->getInt(keys::CurrentCar), 1);
    EXPECT_EQ(text(g.buyButton), "BUY");
    // Tuning is offered for owned cars only, so the button goes as soon as an unowned car is
    // shown.
    EXPECT_FALSE(g.tuneBTN->activeSelf());
    EXPECT_EQ(text(g.carPriceText), "50,000");
    EXPECT_EQ(text(g.carPriceXpText), "250");
    EXPECT_EQ(object("DisplayCar").getComponent<menus::DisplayCar>()->index(), 1);
    // The first press goes from car 1 back to car 0, the second from car 0 round to car 8.
    tap("PrevCar", 0.0);
    tap("PrevCar", 0.0);  // wraps round to the last car
    EXPECT_EQ(store->getInt(keys::CurrentCar), 8);
}

// The player's coins and experience before trying to buy car 1, and the outcome. The reason is
// compared only after a refusal, so the bought cases leave it empty.
struct PurchaseCase {
    float coins, xp;
    bool bought;
    const char* why;  // what the garage says when it refuses
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as "49999 coins,
// 9000 XP" rather than as raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.coins << " coins, " << c.xp << " XP"; }

// Keeps the garage fixture's SetUp and helpers and adds GetParam, which TEST_P needs.
class GaragePurchase : public GarageMenuTest, public ::testing::WithParamInterface<PurchaseCase> {};

// Car 0 costs 30,000 and needs no experience; car 1 costs 50,000 and needs 250.
TEST_P(GaragePurchase, NeedsTheCoinsAndTheExperienceAndSpendsOnlyCoins) {
    const PurchaseCase c = GetParam();
    store->setFloat(keys::carBuy(0), 0.0f);  // car 0 for sale again
    store->setFloat(keys::Coins, c.coins);
    store->setFloat(keys::XP, c.xp);
    // The selected car starts as 5, which is neither the starter car nor the one being bought. A
    // purchase must change it to 1 and a refusal must leave it at 5, so both outcomes show.
    store->setInt(keys::Car, 5);
    openGarage();
    browseTo(1);
    tap("BuyCar", 0.5);
    GarageMenu& g = garage();
    if (c.bought) {
        EXPECT_EQ(store->getFloat(keys::carBuy(1)), state::OwnedMarker);
        EXPECT_EQ(store->getFloat(keys::Coins), c.coins - 50000.0f);
        EXPECT_EQ(store->getInt(keys::Car), 1);
        EXPECT_EQ(text(g.buyButton), "SELECTED");
        EXPECT_FALSE(panel("CoinShop").isOn());
    } else {
        // A refusal must write nothing: not the ownership, the coins or the selected car.
        EXPECT_NE(store->getFloat(keys::carBuy(1)), state::OwnedMarker);
        EXPECT_EQ(store->getFloat(keys::Coins), c.coins);
        EXPECT_EQ(store->getInt(keys::Car), 5);
        EXPECT_TRUE(panel("CoinShop").isOn()) << "too little: the coin shop opens";
        // ASSERT rather than EXPECT, because the following lines dereference the label.
        ASSERT_TRUE(g.refusalText);
        // activeInHierarchy also needs every parent to be active, so the reason is really on show.
        // The later check uses activeSelf, which proves the label itself was switched off and not
        // just a panel around it.
        EXPECT_TRUE(g.refusalText->object().activeInHierarchy());
        EXPECT_EQ(g.refusalText->text, c.why);
        eng.runFor(GarageMenu::RefusalSeconds);
        EXPECT_FALSE(g.refusalText->object().activeSelf()) << "the reason goes after a few seconds";
    }
    EXPECT_EQ(store->getFloat(keys::XP), c.xp) << "experience is never spent";
}

// The first three cases sit on the limits: exactly enough of both, one experience point short, one
// coin short. With 10,000 coins the shortfall is 50,000 - 10,000 = 40,000, and both reasons appear
// in one line, coins first. The last case must leave 30,000 coins, which shows that the price is
// subtracted and the balance not just emptied.
INSTANTIATE_TEST_SUITE_P(Cases, GaragePurchase,
                         ::testing::Values(PurchaseCase{50000.0f, 250.0f, true, ""},
                                           PurchaseCase{50000.0f, 249.0f, false, "LEVEL 2 NEEDED"},
                                           PurchaseCase{49999.0f, 9000.0f, false, "NOT ENOUGH COINS: 1 MORE"},
                                           PurchaseCase{10000.0f, 0.0f, false, "NOT ENOUGH COINS: 40,000 MORE  LEVEL 2 NEEDED"},
                                           PurchaseCase{80000.0f, 300.0f, true, ""}));

TEST_F(GarageMenuTest, SelectingAnOwnedCarMakesItTheDrivenOne) {
    store->setFloat(keys::carBuy(2), state::OwnedMarker);
    openGarage();
    browseTo(2);
    EXPECT_EQ(text(garage().buyButton), "SELECT");
    // The same button buys an unowned car and selects an owned one.
    tap("BuyCar", 0.0);
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(store->getInt(keys::Car), 2);
    EXPECT_EQ(text(garage().buyButton), "SELECTED");
    tap("GarageMenuBack");
    EXPECT_FALSE(panel("GarageMenu").isOn());
    EXPECT_TRUE(panel("MainMenuBg").isOn());
}

TEST_F(GarageMenuTest, StagePricesAndEffectsFollowTheCarsPrice) {
    store->setFloat(keys::carBuy(1), state::OwnedMarker);
    openGarage();
    browseTo(1);  // price 50,000
    GarageMenu& g = garage();
    // Car 1 costs 50,000, so the engine stages come to 5, 10 and 15 percent of its price, and the
    // brake and tyre stages to 3, 6 and 10 percent.
    const struct {
        int section;
        const char *cost[3], *info0, *title0;
    } cases[] = {
        {sections::Engine, {"2,500", "5,000", "7,500"}, "+48HP +64TQ", "Stage 1"},
        {sections::Brakes, {"1,500", "3,000", "5,000"}, "+10Brake", "Brakes 1"},
        {sections::Tyres, {"1,500", "3,000", "5,000"}, "+10Grip", "Tires 1"},
    };
    for (const auto& c : cases) {
        g.tuneSelect(c.section);
        // The labels are refreshed by a frame, not by tuneSelect itself, so one has to run before
        // they are read.
        eng.frame(1.0f / 60.0f);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(text(g.stageCost[size_t(k)]), c.cost[k]) << c.section << " stage " << k + 1;
        EXPECT_EQ(text(g.stageInfo[0]), c.info0);
        EXPECT_EQ(text(g.stageTitle[0]), c.title0);
    }
}

TEST_F(GarageMenuTest, HalfwayStageEffectsRoundToEven) {
    openGarage();  // car 0: 365 HP, 550 TQ
    garage().tuneSelect(sections::Engine);
    eng.frame(1.0f / 60.0f);
    // A tenth of 365 is 36.5, which goes to the even 36; rounding halves up would give 37. A tenth
    // of 550 is exactly 55.
    EXPECT_EQ(text(garage().stageInfo[0]), "+36HP +55TQ");
}

TEST_F(GarageMenuTest, EngineStagesInOrderRaiseTheShownFiguresAndTheTorque) {
    store->setFloat(keys::Coins, 1e6f);
    openGarage();
    tap("TuneCar");
    ASSERT_TRUE(panel("TuningMenu").isOn());
    tap("ENGINE", 0.0);
    GarageMenu& g = garage();
    // Read before any stage is bought, as the baseline for the rise checked below.
    const float torque = store->getFloat(keys::carHp(0));
    tap("Buy Stage 3", 0.0);  // under its lock: nothing
    // buyTune counts stages from 0, so 2 is the third stage.
    g.buyTune(2);             // out of order, even when called directly
    EXPECT_EQ(store->getInt(keys::engineUpgrade(0)), 0);
    EXPECT_EQ(store->getFloat(keys::Coins), 1e6f);
    for (const char* stage : {"Buy Stage 1", "Buy Stage 2", "Buy Stage 3"}) {
        tap(stage, 0.0);
        // Each purchase gets a frame before the next tap, so the panel can show the new state of
        // the stages.
        eng.frame(1.0f / 60.0f);
    }
    EXPECT_EQ(store->getInt(keys::engineUpgrade(0)), 3);
    // Car 0 costs 30,000, so the stages cost 5, 10 and 15 percent of that, 9,000 in all.
    EXPECT_EQ(store->getFloat(keys::Coins), 1e6f - (1500.0f + 3000.0f + 4500.0f));
    // The stored torque rises by 320, while the shown figure goes from 550 to 880, a rise of 330.
    // The two are separate values, so a change to one needs its own check on the other.
    EXPECT_EQ(store->getFloat(keys::carHp(0)), torque + 320.0f);
    EXPECT_EQ(text(g.carHpText), "584");
    EXPECT_EQ(text(g.carTqText), "880");
    for (const char* stage : {"Stage 1", "Stage 2", "Stage 3"}) EXPECT_FALSE(scene().find(stage)) << stage;
}

TEST_F(GarageMenuTest, BrakeStageTwoAddsTwentyAndFillsTheBar) {
    // Written straight to the store, so the panel has to work out the figures from the saved
    // stage, without a purchase.
    store->setInt(keys::brakeUpgrade(0), 2);
    openGarage();
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(text(garage().carBrakeText), "40");
    // The bar is filled on a scale of 100, so 40 gives 0.4.
    EXPECT_FLOAT_EQ(garage().BrakeFill->fillAmount(), 0.4f);
    garage().tuneSelect(sections::Brakes);
    eng.frame(1.0f / 60.0f);
    EXPECT_FALSE(scene().find("Stage 1"));
    EXPECT_FALSE(scene().find("Stage 2"));
    EXPECT_TRUE(scene().find("Stage 3"));
    // With stage 2 owned, stage 3 is next in order and so has no lock.
    EXPECT_FALSE(scene().find("Lock 3"));
}

TEST_F(GarageMenuTest, PaintAndTintPricesAndPreviews) {
    store->setFloat(keys::Coins, 5000.0f);
    openGarage();
    GarageMenu& g = garage();
    g.tuneSelect(sections::Paint);
    g.setColor(7);
    // setColor changes only the previewed colour; carColor changes when buyColor is called.
    EXPECT_EQ(store->getInt(keys::viewColor(0)), 7);
    g.buyColor();
    g.buyColor();  // the same colour again costs again
    EXPECT_EQ(store->getInt(keys::carColor(0)), 7);
    // Two purchases at 1,000 each: 5,000 - 2,000 = 3,000.
    EXPECT_EQ(store->getFloat(keys::Coins), 3000.0f);
    // The lowest and highest tints used here, and an index outside the range, which is priced at
    // 0.
    const struct {
        int tint;
        float price;
    } tints[] = {{0, 300.0f}, {4, 2000.0f}, {9, 0.0f}};
    for (const auto& t : tints) EXPECT_EQ(GarageMenu::tintPrice(t.tint), t.price) << t.tint;
    g.setTint(0);
    g.buyTint();
    // Tint 0 is a purchase like the others and costs 300, so 3,000 becomes 2,700.
    EXPECT_EQ(store->getFloat(keys::Coins), 2700.0f);
    EXPECT_EQ(store->getInt(keys::carTint(0)), 0);
    // Leaving resets the previews to what the car owns.
    g.setColor(3);
    g.goBack();
    // The preview stood at 3, so this 7 can only come from the bought colour.
    EXPECT_EQ(store->getInt(keys::viewColor(0)), 7);
}

struct SoundCase {
    const char* name;
    // The fixture first opens the tuning menu, or browses to car 1 for the "car" case, so the taps
    // start from there.
    std::vector<const char*> taps;  // through the garage's own buttons, the buy last
    const char* clip;               // the sound the purchase plays
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class GarageSound : public GarageMenuTest, public ::testing::WithParamInterface<SoundCase> {
protected:
    static size_t started(std::string_view clip) {
        // The list holds every clip started since it was last cleared, button clicks included, so
        // only the named clip is counted.
        const auto& list = engine::AudioMixer::startedClips();
        return size_t(std::count(list.begin(), list.end(), clip));
    }
    void buy(float coins) {
        store->setFloat(keys::Coins, coins);
        // Ample experience, so that too few coins is the only possible reason for a refusal.
        store->setFloat(keys::XP, 1e6f);
        openGarage();
        const SoundCase& c = GetParam();
        // Compared as a string_view, since == on two const char pointers would compare addresses
        // and not text.
        if (std::string_view(c.name) == "car") {
            browseTo(1);
        } else {
            tap("TuneCar");
        }
        for (const char* t : c.taps) tap(t, 0.1);
    }
};

// Every purchase is heard: the till for cars, stages and tints, the spray can for paint
// and rims; a purchase refused for want of coins plays neither.
TEST_P(GarageSound, APurchasePlaysItsSound) {
    const SoundCase& c = GetParam();
    // Cleared before the garage opens, so sounds from earlier tests are not counted.
    engine::AudioMixer::clearStartedClips();
    buy(1e6f);
    EXPECT_LT(store->getFloat(keys::Coins), 1e6f) << "nothing was bought";
    EXPECT_EQ(started(c.clip), 1u);
    // Checks the other of the two clips, so a purchase that plays both fails.
    EXPECT_EQ(started(std::string_view(c.clip) == "cash" ? "spray" : "cash"), 0u);
}

TEST_P(GarageSound, ARefusedPurchaseIsSilent) {
    engine::AudioMixer::clearStartedClips();
    buy(0.0f);
    EXPECT_TRUE(panel("CoinShop").isOn()) << "too few coins: the coin shop";
    EXPECT_EQ(started("cash"), 0u);
    EXPECT_EQ(started("spray"), 0u);
}

// The last argument names each case after its purchase, such as "car". GoogleTest needs these
// names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Purchases, GarageSound,
    ::testing::Values(SoundCase{"car", {"BuyCar"}, "cash"}, SoundCase{"stage", {"ENGINE", "Buy Stage 1"}, "cash"},
                      SoundCase{"paint", {"PAINT", "Colour 3", "BuyColour"}, "spray"},
                      SoundCase{"rims", {"RIMS", "Colour 5", "BuyColour"}, "spray"},
                      SoundCase{"tint", {"TINT", "Tint 2", "BuyTint"}, "cash"}),
    [](const ::testing::TestParamInfo<SoundCase>& i) { return std::string(i.param.name); });

}  // namespace
