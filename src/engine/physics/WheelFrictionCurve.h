#pragma once
// Tyre friction against slip: the force coefficient rises from 0 to `extremumValue` at
// `extremumSlip`, falls to `asymptoteValue` at `asymptoteSlip` and stays there. The result
// is multiplied by `stiffness` (game code changes it freely, e.g. every frame).
namespace engine {

struct WheelFrictionCurve {
    float extremumSlip = 0.2f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;

    // Coefficient (force per newton of load) at slip magnitude |slip|, stiffness included.
    float evaluate(float slip) const;
    // The peak coefficient, stiffness included.
    float peak() const;

    // Road tyre defaults. Forward slip is the slip ratio (wheel surface speed minus ground
    // speed, over ground speed); sideways slip is the tangent of the slip angle. Peak grip
    // 1.0 (about 1 g), sliding grip 0.75 (a locked or spinning tyre on dry asphalt).
    static WheelFrictionCurve forwardDefault() { return {0.2f, 1.0f, 0.8f, 0.75f, 1.0f}; }
    static WheelFrictionCurve sidewaysDefault() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
};

}  // namespace engine
