#pragma once
// Puts the player's current car ("Car") on the menu's turntable when the menu starts, as a
// parked model without physics, and names it on an optional label; in the garage it is the
// car browser: previous and next wrap round the catalogue and store the car shown under
// "CurrentCar". The car is chosen at start rather than when the scene is built, because
// scenes build off the main thread and the key store is read on the main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "vehicle/CarTemplate.h"

namespace menus {

class DisplayCar : public engine::Component {
public:
    engine::Ref<engine::ui::Text> carLabel;
    engine::Ref<engine::ui::Text> garageLabel;  // the garage's own name label
    // One parked-model template and one name per car index, given by the scene.
    std::vector<vehicle::CarTemplate> cars;
    std::vector<std::string> names;

    void start() override;
    // Shows the next (+1) or previous (-1) car, wrapping round.
    void browse(int step);
    // Shows the car the player drives again (leaving the garage).
    void showDriven();
    void show(int index);
    int index() const { return index_; }
    // The car model now on display (empty before start).
    engine::Object* shown() const { return shown_.get(); }

private:
    engine::Ref<engine::Object> shown_;
    int index_ = 0;
};

}  // namespace menus
