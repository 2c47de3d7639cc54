#pragma once
// The camera switcher: a list of view objects of which one is shown, cycled by the switch
// button or the C key, plus the touch orbit of those views and the double tap that sends
// the chase rig back behind the car. It talks to the rigs only through the key store.
// A finger that goes down on the screen outside every widget is the orbit finger.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace engine {
class Object;
namespace ui {
class Text;
}
}  // namespace engine

namespace camera {

class SimpleActivatorMenu : public engine::Component {
public:
    // Name of the view that puts the player in the driver's seat.
    static constexpr const char* InsideViewName = "2";

    engine::Ref<engine::ui::Text> camSwitchButton;  // optional: shows the active view's name
    std::vector<engine::Ref<engine::Object>> objects;
    int m_CurrentActiveObject = 0;
    std::vector<float> rotY;
    float rotSpeed = 0.1f;
    float dir = 1.0f;
    engine::Ref<engine::Object> car;
    std::optional<engine::Touch> initTouch;
    float timer = 0.6f;
    int times = 0;
    bool touched = false;

    void start() override;
    void onEnable() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    void NextCamera();
    // The orbit area was pressed (1) or released (0).
    void Touch(int Touched);
    void TouchOnOff(int touch);
    void ResetCams();

private:
    void touchOrbit();
    void orbitBy(float dx);
    void alignViews();
    void checkDoubleTap();
    void showName(int index);
};

}  // namespace camera
