/*
 * Copies the preset fields into the preference store: the whole set once at start, then the paint
 * again each frame under whatever CurrentCar holds by then. AIApply and setFuel work without
 * Apply.
 */
#include "vehicle/helper.h"

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace vehicle {

void helper::start() {
    auto& store = engine::prefs();
    if (Apply) {
        store.setInt(keys::Car, CurrentCar);
        store.setFloat(keys::fuelCar(CurrentCar), CarFuel);
        store.setInt(keys::carColor(CurrentCar), CarPaint);
        // Nested under Apply, so PowerApply alone writes nothing.
        if (PowerApply) {
            store.setFloat(keys::carHp(CurrentCar), CarHorsePower);
            store.setFloat(keys::carDownF(CurrentCar), CarDownForce);
            store.setFloat(keys::carTop(CurrentCar), CarTopSpeed);
        }
        store.setInt(keys::Metrics, Metrics);
    }
    if (AIApply) store.setInt(keys::OpCar, Aicar);
    if (setFuel) store.setInt(keys::Fuel, 1);
}

void helper::update() {
    if (Apply) engine::prefs().setInt(keys::carColor(CurrentCar), CarPaint);
}

}  // namespace vehicle
