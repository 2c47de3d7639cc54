#pragma once
// The drive selector panel: D, R, sport mode, cruise control and the handbrake. It writes
// the driver's choice to the key store for the input bridge and the car, lights the panel's
// lamps, and resets the drive keys when a driving scene starts (after the pedal panel's
// reset, which runs when the panel is created, so the scene always begins in D).
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
namespace ui {
class Image;
}
}  // namespace engine

namespace vehicle {

class Gearbox : public engine::Component {
public:
    std::array<engine::Ref<engine::ui::Image>, 3> Gears;  // [0] sport lamp, [1] R, [2] D
    engine::Ref<engine::ui::Image> CruiseControl;
    engine::Ref<engine::AudioSource> gearChange;
    engine::Ref<engine::AudioSource> handBrSound;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    void Drive();
    void Reverse();
    void Sport();
    // The cruise button passes 0 (toggle); every other caller passes 1 (switch off).
    void CruiseC(int off);
    void HandB(int Press);
    void DeleteKeys();

private:
    // Key-down flags last one frame, while a frame may hold no physics step or several:
    // presses are latched once per frame and each one is spent by exactly one step.
    void latchKeys();
    uint64_t latchedFrame_ = ~uint64_t(0);
    int pendingReverse_ = 0;
    int pendingDrive_ = 0;
    int pendingSport_ = 0;
};

}  // namespace vehicle
