/*
 * Keeps one car model on the turntable, built from the template at index_. start, browse and
 * showDriven all go through show, which removes the old model, builds the new one and stores its
 * index for the garage to read.
 */
#include "menus/DisplayCar.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace menus {

void DisplayCar::start() {
    if (cars.empty()) {
        engine::log::warn("menu", "the display car has no car templates; the turntable stays empty");
        return;
    }
    showDriven();
}

void DisplayCar::showDriven() { show(engine::prefs().getInt(keys::Car)); }

void DisplayCar::browse(int step) {
    const int count = int(cars.size());
    if (count == 0) return;
    // The second modulo handles stepping below zero: with 5 cars, index 0 and step -1 give -1,
    // then 4.
    show(((index_ + step) % count + count) % count);
}

void DisplayCar::show(int index) {
    if (cars.empty()) return;
    index = std::clamp(index, 0, int(cars.size()) - 1);
    if (engine::Object* old = shown_.get()) {
        old->setActive(false);
        old->destroy();
    }
    engine::Object& car = cars[size_t(index)](scene(), transform().position(), transform().rotation());
    car.setParent(&object(), true);
    shown_.reset(&car);
    index_ = index;
    engine::prefs().setInt(keys::CurrentCar, index);
    if (size_t(index) < names.size())
        for (engine::ui::Text* t : {carLabel.get(), garageLabel.get()})
            if (t) t->text = names[size_t(index)];
}

}  // namespace menus
