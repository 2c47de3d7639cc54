#pragma once
// Decides when the on-screen interface is visible: the dashboard hides while the interior
// camera shows the car's own gauges, and screenshot mode (entered from the pause menu)
// hides every control. It also restarts the game clock and sound at scene start, since
// every challenge end and the pause menu freeze both.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dashboard {

class CarUIControls : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::Object>;

    std::vector<ObjectRef> fullSpeedo;  // the on-screen dashboard
    std::vector<ObjectRef> allUI;       // every control and panel screenshot mode hides

    void start() override;
    void update() override;

    // Only from the paused state (screenshot mode is reached from the pause menu).
    void closeUI();
    void openUI();
};

}  // namespace dashboard
