#pragma once
// An animation controller with named float and bool parameters that drives a procedural
// gait: each limb pivot swings about its axis with a phase that advances with the speed
// parameter, wider when the run parameter is set, and the body bobs with the steps.
// Disabling the controller freezes the pose where it is.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;

class Animator : public Component {
public:
    struct Limb {
        Ref<Object> pivot;
        Vec3 axis{1.0f, 0.0f, 0.0f};  // in the pivot's parent frame
        float walkSwing = 25.0f;      // degrees either way at walking speed
        float runSwing = 55.0f;
        float phase = 0.0f;           // radians; opposite limbs differ by pi
        Quat rest{1, 0, 0, 0};        // taken when the controller starts
    };

    std::vector<Limb> limbs;
    Ref<Object> body;                 // bobs up and down with the steps (optional)
    float bobHeight = 0.04f;
    // Names of the parameters that drive the gait.
    std::string speedParameter = "speed";
    std::string runParameter = "Run";
    // Metres covered by one full cycle (two steps) walking and running.
    float walkStride = 1.4f, runStride = 2.6f;
    // Below this speed the limbs go back to rest.
    float standSpeed = 0.1f;

    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    float cyclePhase() const { return phase_; }

    void remapRefs(const CloneMap& map) override;
    void start() override;
    void update() override;

private:
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    float phase_ = 0.0f;
    float weight_ = 0.0f;  // eases the swing in and out as the speed comes and goes
    Vec3 bodyRest_{0.0f};
    bool rested_ = false;
};

}  // namespace engine
