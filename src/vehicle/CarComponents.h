#pragma once
// Showroom effect for a parked display car: a timed sequence switches its front and brake
// lights, and a value that climbs while the front lights are on (falls while off) sweeps the
// needles, steering wheel, front wheels and the speed and RPM readouts. No keys, no physics.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace vehicle {

class CarComponents : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::Object>;

    ObjectRef speedNeedle, rpmNeedle, steeringWheel, frontWheelLeft, frontWheelRight;
    engine::Ref<engine::ui::Text> speedText, rpmText;
    engine::Ref<engine::ui::Slider> speedSlider, rpmSlider;
    std::vector<ObjectRef> frontLightEffects, brakeLightEffects;

    bool frontLight = false;
    bool brakeLight = false;
    float value = 0.0f;  // 0..1, grows by the frame time while frontLight is on

    // How far each part turns at value 1, degrees.
    float needleSweep = 240.0f;
    float steeringWheelTurn = 180.0f;
    float wheelSteer = 30.0f;

    // The sequence, in seconds: dark, then lights on, then braking with the lights off.
    float darkSeconds = 1.5f;
    float lightsSeconds = 2.5f;
    float brakeSeconds = 1.5f;

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    engine::Routine showSequence();

private:
    void turn(const ObjectRef& part, size_t slot, const engine::Vec3& eulerAtFull);

    std::array<engine::Quat, 5> rest_{};  // each part's rotation at value 0
};

}  // namespace vehicle
