#include "menus/DisplayCar.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "vehicle/CarData.h"
#include "vehicle/CarTemplates.h"

namespace menus {

void DisplayCar::start() {
    int stored = engine::prefs().getInt(keys::Car);
    int index = std::clamp(stored, 0, vehicle::CarCatalogueSize - 1);
    engine::Object& car = vehicle::displayCarTemplate(index)(scene(), transform().position(), transform().rotation());
    car.setParent(&object(), true);
    shown_.reset(&car);
    if (engine::ui::Text* t = carLabel.get()) t->text = vehicle::catalogueCar(index).name;
}

}  // namespace menus
