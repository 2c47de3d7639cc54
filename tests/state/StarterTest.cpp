// First-run set-up on a real store: the catalogue on a fresh install, nothing on later starts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "state/Keys.h"
#include "state/Starter.h"
#include "support/TestStore.h"

namespace {

// Turns the whole store into one line of text per key, built from its type and value. Comparing
// two such maps finds added, removed, retyped and changed entries at once.
std::map<std::string, std::string> snapshot(const engine::Prefs& p) {
    std::map<std::string, std::string> out;
    p.forEachSorted([&](std::string_view k, engine::Prefs::Type t, int i, float f, const std::string& s) {
        // The key is copied into a string, so the map does not depend on the store after the walk.
        out[std::string(k)] = engine::formatPrefLine(k, t, i, f, s);
    });
    return out;
}

}  // namespace

TEST(Starter, FreshInstallGetsCatalogueAndStartingState) {
    test_support::TestStore store("starter");
    EXPECT_TRUE(state::runFirstStart(*store));
    EXPECT_EQ(store->getInt(keys::Start), 1);
    EXPECT_EQ(store->getFloat(keys::Coins), 15000.0f);
    EXPECT_EQ(store->getFloat(keys::XP), 100.0f);
    EXPECT_EQ(store->getString(keys::Name), "Player");
    EXPECT_EQ(store->getString(keys::Plate), "Player");
    EXPECT_EQ(store->getFloat(keys::steeringSensitivity), 50.0f);
    EXPECT_EQ(store->getFloat(keys::carBuy(0)), 69420.0f);
    // Rows of the catalogue as the garage and the physics read them.
    struct Row {
        // Names follow the meaning, not the key: torque is what carHp holds, while hp and tq are
        // the figures under the Txt keys. For car 0 these are 2500, 365 and 550.
        int car;
        float hp, tq, torque, brk, grip, price, xp;
    };
    for (Row r : {Row{0, 365, 550, 2500, 20, 10, 30000, 0}, Row{6, 1500, 1600, 4150, 70, 50, 700000, 6500},
                  Row{8, 610, 560, 3200, 60, 60, 155000, 3000}}) {
        SCOPED_TRACE(r.car);
        EXPECT_EQ(store->getFloat(keys::carHpTxt(r.car)), r.hp);
        EXPECT_EQ(store->getFloat(keys::carTqTxt(r.car)), r.tq);
        EXPECT_EQ(store->getFloat(keys::carHp(r.car)), r.torque);
        EXPECT_EQ(store->getFloat(keys::carBrk(r.car)), r.brk);
        EXPECT_EQ(store->getFloat(keys::carGrip(r.car)), r.grip);
        EXPECT_EQ(store->getFloat(keys::carPrice(r.car)), r.price);
        EXPECT_EQ(store->getFloat(keys::carPriceXp(r.car)), r.xp);
    }
    // Fuel is set for the whole catalogue, but a purchase entry may exist for car 0 alone.
    for (int i = 0; i < state::CarCount; ++i) {
        EXPECT_EQ(store->getFloat(keys::fuelCar(i)), 8.0f) << "car " << i;
        if (i > 0) {
            EXPECT_FALSE(store->hasKey(keys::carBuy(i))) << "only car 0 is owned";
        }
    }
    // Settings the first run leaves alone read as their defaults.
    EXPECT_FALSE(store->hasKey(keys::Metrics));
    EXPECT_FALSE(store->hasKey(keys::Resolution));
}

TEST(Starter, SecondStartChangesNothingEvenAfterSpendingAndTuning) {
    test_support::TestStore store("starter2");
    state::runFirstStart(*store);
    // These values differ from what a first run writes (15000 coins, 2500 for carHp(0), no
    // purchase of car 3), so running the set-up again would show in the snapshot.
    store->setFloat(keys::Coins, 120.0f);
    store->setFloat(keys::carHp(0), 2900.0f);
    store->setFloat(keys::carBuy(3), 69420.0f);
    store->deleteKey(keys::carPrice(4));  // a damaged catalogue is not repaired
    // Reopening stands for a program restart, so the set-up has to recognise an earlier run from
    // what was stored. The snapshot is taken afterwards, leaving only runFirstStart between the
    // two.
    store.reopen();
    auto before = snapshot(*store);
    EXPECT_FALSE(state::runFirstStart(*store));
    EXPECT_EQ(snapshot(*store), before);
    // A deleted price reads as 0 and stays that way.
    EXPECT_EQ(store->getFloat(keys::carPrice(4)), 0.0f);
}
