/*
 * Fills a new save with the car catalogue and the player's opening money, experience and texts,
 * guarded by the Start key. Starter runs this when it starts and then applies the sound settings,
 * whether or not the set-up was needed.
 */
#include "state/Starter.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/SoundSettings.h"

namespace state {

bool runFirstStart(engine::Prefs& store) {
    if (store.getInt(keys::Start) != 0) return false;
    writeFirstStart(store);
    engine::log::info("state", "first start: catalogue and starting state written");
    return true;
}

void writeFirstStart(engine::Prefs& store) {
    // Each family in turn, in the order the catalogue is laid out.
    auto writeFamily = [&](auto keyOf, float CatalogueRow::*field) {
        // keyOf builds the key for a car index and field picks the column, so one call writes a
        // single figure for all nine cars.
        for (int i = 0; i < CarCount; ++i) store.setFloat(keyOf(i), Catalogue[size_t(i)].*field);
    };
    writeFamily(keys::carHpTxt, &CatalogueRow::hpTxt);
    writeFamily(keys::carTqTxt, &CatalogueRow::tqTxt);
    writeFamily(keys::carHp, &CatalogueRow::hp);
    writeFamily(keys::carBrk, &CatalogueRow::brk);
    writeFamily(keys::carGrip, &CatalogueRow::grip);
    writeFamily(keys::fuelCar, &CatalogueRow::fuel);
    writeFamily(keys::carPrice, &CatalogueRow::price);

    // Ownership is cleared for every car before car 0 gets the marker, so a repeated set-up leaves
    // just the first car owned.
    for (int i = 0; i < CarCount; ++i) store.deleteKey(keys::carBuy(i));
    store.setFloat(keys::carBuy(0), OwnedMarker);

    writeFamily(keys::carPriceXp, &CatalogueRow::priceXp);

    store.deleteKey(keys::Coins);
    store.setFloat(keys::Coins, 15000.0f);
    store.deleteKey(keys::XP);
    store.setFloat(keys::XP, 100.0f);

    store.setString(keys::Name, "Player");
    store.setFloat(keys::steeringSensitivity, 50.0f);
    store.setString(keys::Plate, "Player");

    store.setInt(keys::Start, 1);
}

void Starter::start() {
    runFirstStart(engine::prefs());
    applySoundSettings();
}

}  // namespace state
