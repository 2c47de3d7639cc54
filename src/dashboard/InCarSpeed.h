#pragma once
// The speed in large digits while the driver's-seat view is on: from the seat the steering
// wheel hides the cluster's dials, and a driver must always be able to read the speed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace camera {
class CarCam;
}

namespace engine::ui {
class Text;
}

namespace dashboard {

class InCarSpeed : public engine::Component {
public:
    engine::Ref<engine::ui::Text> label;  // e.g. "52 KM/H"; hidden outside the seat view

    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Whether a driver's-seat view is the one showing.
    bool seatViewShowing();

private:
    std::vector<engine::Ref<camera::CarCam>> seats_;  // the seat-view rigs, found once they exist
};

}  // namespace dashboard
