#pragma once
// Builds the driving HUD's controls canvas in code, laid out like a phone driving game at
// 1280x720: pedals at the bottom on the side opposite the steering, the drive selector
// column beside them, the steering wheel or arrows at the bottom of the chosen side and
// the horn and light buttons at the top. Every widget's own events are wired to its
// panel's handlers; the panels decide at scene start which layout stays visible.
#include <array>

namespace engine {
class Object;
class Scene;
namespace ui {
class Button;
class Canvas;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace vehicle {
class Gearbox;
class MiscControls;
class Pedals;
class SmoothSteering;
class SteeringWheelControl;
}  // namespace vehicle

namespace scenes::hud {

class TouchLayout;

struct PedalLayout {
    engine::Object* panel = nullptr;
    engine::ui::Button* throttle = nullptr;  // button layouts
    engine::ui::Button* brake = nullptr;
    engine::ui::Slider* throttleSlider = nullptr;  // slider layouts
    engine::ui::Slider* brakeSlider = nullptr;
};

struct ControlsHud {
    engine::ui::Canvas* canvas = nullptr;
    vehicle::Pedals* pedals = nullptr;
    std::array<PedalLayout, 4> pedal;  // in the pedal panel's `Pedal` order

    vehicle::Gearbox* gearbox = nullptr;
    engine::ui::Button* drive = nullptr;
    engine::ui::Button* reverse = nullptr;
    engine::ui::Button* sport = nullptr;
    engine::ui::Button* cruise = nullptr;
    engine::ui::Button* handbrake = nullptr;

    vehicle::SmoothSteering* steering = nullptr;
    std::array<vehicle::SteeringWheelControl*, 2> wheel{};  // [0] left side, [1] right side
    std::array<engine::ui::Button*, 2> leftArrow{};         // per side, like `wheel`
    std::array<engine::ui::Button*, 2> rightArrow{};

    vehicle::MiscControls* misc = nullptr;
    engine::ui::Button* horn = nullptr;
    engine::ui::Button* lights = nullptr;
    engine::ui::Button* highBeam = nullptr;
    engine::ui::Button* camera = nullptr;    // next camera view
    engine::ui::Text* cameraView = nullptr;  // the active view's name, on the camera button
    engine::Object* miscButtons = nullptr;   // the row of horn, headlights and high beam

    TouchLayout* layout = nullptr;  // the player's placements of these controls
};

// Builds the canvas "Controls HUD" in `scene`. The selector column is placed beside the
// pedals of the side "LR" holds now; build it before the scene starts.
ControlsHud buildControlsHud(engine::Scene& scene, int sortOrder = 10);

}  // namespace scenes::hud
