#pragma once
// The pedal panel: throttle and brake as on/off buttons or analog sliders, on the side
// opposite the steering. It turns presses into driving intent in the key store, refuses
// throttle with an empty tank or during a countdown, and drops cruise control whenever
// the driver touches a pedal. It resets the pedal keys as soon as it is created, so the
// drive selector's own start-up (which selects D) always comes after it.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
namespace ui {
class Slider;
}
}  // namespace engine

namespace vehicle {

class Gearbox;

class Pedals : public engine::Component {
public:
    // [0] buttons for steering on the right, [1] buttons for steering on the left,
    // [2] sliders for steering on the left, [3] sliders for steering on the right.
    std::array<engine::Ref<engine::Object>, 4> Pedal;
    engine::Ref<Gearbox> gb;
    std::array<engine::Ref<engine::ui::Slider>, 2> acc;
    std::array<engine::Ref<engine::ui::Slider>, 2> brk;

    // The layout shown for a side ("LR") and pedal type ("Pedals").
    static int layoutFor(int lr, int pedals);

    void awake() override;
    void update() override;

    void Acc(int Press);
    void Break(int Press);
    void accFill(float Press);
    void brkFill(float value);
    void releaseAcc(int ok);
    void releaseBrk(int ok);
    void deleteKeys();

private:
    void chooseLayout();
    void padPedals();
    void cruiseOff();
    bool locked() const;

    float padThrottle_ = 0.0f;  // the pad's pedals as last passed on
    float padBrake_ = 0.0f;
};

}  // namespace vehicle
