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
    const int stored = engine::prefs().getInt(keys::Car);
    const int index = std::clamp(stored, 0, int(cars.size()) - 1);
    engine::Object& car = cars[size_t(index)](scene(), transform().position(), transform().rotation());
    car.setParent(&object(), true);
    shown_.reset(&car);
    if (engine::ui::Text* t = carLabel.get(); t && size_t(index) < names.size()) t->text = names[size_t(index)];
}

}  // namespace menus
