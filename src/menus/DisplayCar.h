#pragma once
// Puts the player's current car ("Car") on the menu's turntable when the menu starts, as a
// parked model without physics, and names it on an optional label. The car is chosen at
// start rather than when the scene is built, because scenes build off the main thread and
// the key store is read on the main thread only.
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
    // One parked-model template and one name per car index, given by the scene.
    std::vector<vehicle::CarTemplate> cars;
    std::vector<std::string> names;

    void start() override;
    // The car model now on display (empty before start).
    engine::Object* shown() const { return shown_.get(); }

private:
    engine::Ref<engine::Object> shown_;
};

}  // namespace menus
