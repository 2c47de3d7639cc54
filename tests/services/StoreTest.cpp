// The coin shop on the desktop's store: prices on the buttons, the confirm dialog, what each
// pack grants, cancelled and failed purchases, unknown products, a broken products file,
// and purchases that were not completed before the game stopped (even by SIGKILL).
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/PanelAnimator.h"
#include "scenes/hud/HudParts.h"
#include "services/IAPButton.h"
#include "services/IAPManager.h"
#include "services/ServicesFixture.h"
#include "state/Keys.h"
#include "state/Progression.h"

namespace servicestest {
namespace {

using services::IAPButton;

// Drives the coin shop from a tap on a pack to the balance saved in the store. A purchase goes
// through the confirm dialog, is granted to a saved key and is then completed, which empties the
// pending record. The tests stop that path at different points: cancelled, refused, left over from
// an earlier run, or killed halfway. Whatever the shop should find at its start has to be in the
// store before open(), which attaches the providers and builds the scene.
void shopScene(engine::Scene& s) {
    auto& canvas = engine::ui::createCanvas(s, "Shop Canvas");
    const scenes::CoinShop shop = scenes::buildCoinShop(canvas.object(), scenes::hud::slideAndFadePanel);
    shop.panel->setBool("on", true);
    // A price label designed empty shows the price alone.
    engine::Object& bare = canvas.object().createChild("Bare Button");
    auto& t = engine::ui::createText(bare, "Label", {}, "");
    auto& b = bare.addComponent<IAPButton>();
    b.itemType = IAPButton::ItemType::coins1;
    b.priceText = t;
}

class Store : public ServicesTest {
protected:
    // Options are passed through so that a test can swap the products file or hook into the
    // purchase.
    void open(services::LocalServices::Options o = quickOptions()) {
        begin(shopScene, o);
        wait(0.6);  // the panel slides in, the store answers
    }
    engine::Object& pack(const std::string& title) { return object("Pack " + title); }
    engine::Object& buyButton(const std::string& title) { return *pack(title).findChild("Buy"); }
    std::string buyLabel(const std::string& title) {
        return buyButton(title).findChild("Text")->getComponent<engine::ui::Text>()->text;
    }
    // Covers the whole successful path; tests that cancel or expect no dialog tap the Buy button
    // themselves.
    void buy(const std::string& title) {
        tapObject(buyButton(title), 0.05);
        ASSERT_TRUE(visible("Confirm Purchase")) << title;
        tap("Confirm Buy", 0.05);
    }
    // A member, so it is already listening when open() runs and catches what the store logs while
    // starting.
    engine::log::Capture log;
};

struct PackCase {
    const char* title;
    std::string_view key;
    // Compared for exact equality: whole numbers of this size fit a float without rounding.
    float before, after;
};

class StorePacks : public Store, public ::testing::WithParamInterface<PackCase> {};

TEST_P(StorePacks, BuyingThroughTheConfirmDialogGrantsThePackOnce) {
    const PackCase& c = GetParam();
    // Set before the shop opens, so the grant must add to an existing balance and not replace it:
    // 1,000 coins plus 250,000 gives 251,000.
    store->setFloat(c.key, c.before);
    open();
    buy(c.title);
    EXPECT_EQ(store->getFloat(c.key), c.after);
    EXPECT_FALSE(visible("Confirm Purchase"));
    EXPECT_EQ(store->getString(keys::IAPPending), "") << "completed";
    // Gives a second delivery time to show up as a doubled grant.
    wait(1.0);
    EXPECT_EQ(store->getFloat(c.key), c.after) << "delivered once";
    // Granted on disk before the purchase was completed: a restart keeps it.
    store.reopen();
    EXPECT_EQ(store->getFloat(c.key), c.after);
}

INSTANTIATE_TEST_SUITE_P(Packs, StorePacks,
                         ::testing::Values(PackCase{"250,000 COINS", keys::Coins, 1000.0f, 251000.0f},
                                           PackCase{"10,000 XP", keys::XP, 100.0f, 10100.0f},
                                           PackCase{"10,000 COINS", keys::Coins, 0.0f, 10000.0f}));

// 10,100 is what the XP pack case above ends with: 100 held plus 10,000 bought.
TEST_F(Store, TenThousandXpOnAHundredIsLevelOneHundredAndOne) {
    EXPECT_EQ(progression::getLevel(10100.0f), 101.0f);
}

TEST_F(Store, PricesFollowTheDesignedLabelOnceTheStoreIsReady) {
    // Uses begin() and not open(), whose wait would run past the 0.1 s storeDelay and miss the
    // label without a price.
    begin(shopScene);
    EXPECT_EQ(buyLabel("250,000 COINS"), "BUY") << "before the store answers";
    wait(0.6);
    EXPECT_EQ(buyLabel("250,000 COINS"), "BUY €4.99");
    EXPECT_EQ(buyLabel("NO ADS"), "BUY €2.49");
    EXPECT_EQ(object("Label").getComponent<engine::ui::Text>()->text, "€0.99");
    // An unknown product gives an empty price, not an error.
    EXPECT_EQ(services::IAPManager::Instance()->GetProductPriceFromStore("nothing"), "");
}

TEST_F(Store, CancellingBuysNothing) {
    open();
    const float coins = store->getFloat(keys::Coins);
    tapObject(buyButton("10,000 COINS"), 0.05);
    EXPECT_EQ(object("Question").getComponent<engine::ui::Text>()->text, "BUY 10,000 COINS FOR €0.99?");
    tap("Confirm Cancel", 0.05);
    EXPECT_FALSE(visible("Confirm Purchase"));
    EXPECT_EQ(store->getFloat(keys::Coins), coins);
    // A cancel arrives through the same failure callback as other failed purchases, with the
    // reason in the text.
    EXPECT_TRUE(log.contains("OnPurchaseFailed: FAIL. Product: 'coins1', PurchaseFailureReason: user cancelled"));
}

TEST_F(Store, NoAdsHidesEveryNoAdsButtonWithinAFrame) {
    open();
    buy("NO ADS");
    EXPECT_EQ(store->getInt(keys::ADS), 1);
    eng.frame(1.0f / 60.0f);
    EXPECT_FALSE(visible("Pack NO ADS"));
    // Only the bought-off pack goes; the rest of the shop stays.
    EXPECT_TRUE(visible("Pack 10,000 COINS"));
    // A shop built later (the next scene) never shows it.
    begin(shopScene);
    EXPECT_FALSE(visible("Pack NO ADS"));
}

TEST_F(Store, TheSubscriptionIsNotSoldInTheShop) {
    open();
    for (const char* t : {"DRIVER CLUB", "SUBSCRIPTION"}) EXPECT_EQ(scene().find(std::string("Pack ") + t), nullptr);
}

struct Unfinished {
    // Each entry is a transaction id, a colon and a product id, closed by a semicolon.
    const char* pending;
    // Transaction ids that were already paid out, each closed by a semicolon.
    const char* granted;
    float coins;  // coins gained at the start
    const char* logged;
};

class StoreRedelivery : public Store, public ::testing::WithParamInterface<Unfinished> {};

TEST_P(StoreRedelivery, UnfinishedPurchasesAreDeliveredAtTheNextStart) {
    const Unfinished& c = GetParam();
    // Both records stand in for what an earlier run left behind, so they are written before the
    // providers start.
    store->setString(keys::IAPPending, c.pending);
    store->setString(keys::IAPGranted, c.granted);
    const float coins = store->getFloat(keys::Coins), xp = store->getFloat(keys::XP);
    open();
    EXPECT_EQ(store->getFloat(keys::Coins), coins + c.coins);
    EXPECT_EQ(store->getFloat(keys::XP), xp);
    EXPECT_EQ(store->getString(keys::IAPPending), "") << "completed, granted or not";
    EXPECT_TRUE(log.contains(c.logged)) << c.logged;
}

// T5 pays 10,000 when it is not in the granted list and nothing when "T4;T5;" already holds it.
// Unknown products pay nothing but are still cleared, so they do not come back at every start. The
// damaged entry is dropped alone: T8 behind it still pays.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreRedelivery,
    ::testing::Values(Unfinished{"T5:coins1;", "", 10000.0f, "ProcessPurchase: PASS. Product: 'coins1'"},
                      Unfinished{"T5:coins1;", "T4;T5;", 0.0f, "was already granted"},
                      Unfinished{"T6:mystery;", "", 0.0f, "ProcessPurchase: FAIL. Unrecognized product: 'mystery'"},
                      Unfinished{"T7:subscription;", "", 0.0f,
                                 "ProcessPurchase: FAIL. Unrecognized product: 'subscription'"},
                      Unfinished{"garbage;T8:coins1;", "", 10000.0f, "dropping a damaged unfinished purchase"}));

// The parameter is the text of the products file, except "missing", which means that no file is
// written.
class StoreBrokenFile : public Store, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoreBrokenFile, InitialisationFailsAndBuyingOnlyLogs) {
    auto o = quickOptions();
    o.catalogue = store.dir() / "store.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // open() reads it.
    if (std::string(GetParam()) != "missing") std::ofstream(o.catalogue) << GetParam();
    const float coins = store->getFloat(keys::Coins);
    open(o);
    EXPECT_TRUE(log.contains("OnInitializeFailed InitializationFailureReason:"));
    EXPECT_EQ(buyLabel("10,000 COINS"), "BUY");
    tapObject(buyButton("10,000 COINS"), 0.05);
    EXPECT_FALSE(visible("Confirm Purchase"));
    EXPECT_TRUE(log.contains("BuyProductID FAIL. Not initialized."));
    EXPECT_EQ(store->getFloat(keys::Coins), coins);
}

// Runs from no file, through text that is not JSON, to valid JSON of the wrong shape: a list at
// the top, a number as id, and a product with nothing but its id.
INSTANTIATE_TEST_SUITE_P(Files, StoreBrokenFile,
                         ::testing::Values("missing", "{ not json", "[1, 2]", R"({"products": [{"id": 4}]})",
                                           R"({"products": [{"id": "coins1"}]})"));

TEST_F(Store, APurchaseKilledBetweenGrantAndCompletionIsGrantedExactlyOnceAfterRestart) {
    const float coins = store->getFloat(keys::Coins);
    // Closed before the fork so that parent and child never hold the store open together; the
    // parent opens it again only after waitpid.
    store->close();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The game, stopped dead right after the grant was saved.
        engine::prefs().open(store.dir());
        auto o = quickOptions();
        // The hook runs after the grant and before completion. SIGKILL cannot be caught, so no
        // destructor or late save runs and only what was already written survives.
        o.beforeComplete = [](const std::string&) { ::raise(SIGKILL); };
        open(o);
        buy("10,000 COINS");
        ::_exit(3);  // the hook never ran
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Proves that the child died in the hook; reaching the exit with code 3 would fail here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    ASSERT_TRUE(store->open(store.dir()));
    EXPECT_EQ(store->getFloat(keys::Coins), coins + 10000.0f) << "the grant was on disk";
    EXPECT_NE(store->getString(keys::IAPPending), "") << "the purchase was never completed";
    // This start finds the pending purchase and delivers it again. The transaction was recorded as
    // granted, so the balance stays at one pack, not 20,000 coins more.
    open();
    EXPECT_EQ(store->getFloat(keys::Coins), coins + 10000.0f) << "delivered again, granted once";
    EXPECT_EQ(store->getString(keys::IAPPending), "");
    // Reads everything back from disk, so the completion itself must have been saved too.
    store.reopen();
    EXPECT_EQ(store->getString(keys::IAPPending), "");
    EXPECT_EQ(store->getFloat(keys::Coins), coins + 10000.0f);
}

}  // namespace
}  // namespace servicestest
