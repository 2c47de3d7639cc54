#pragma once
// Per-wheel skid effects of a car: tyre smoke while the wheel slips, the skid sound (which
// also lights the dashboard's skid lamp through "Skid") and a skid trail that is left on
// the road, under one shared holder object, when the wheel grips again.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "vehicle/EffectHooks.h"

namespace engine {
class Object;
class Scene;
class WheelCollider;
}  // namespace engine

namespace vehicle {

class WheelEffects : public engine::Component {
public:
    // The scene object that keeps finished trails until they fade.
    static constexpr const char* DetachedTrailsName = "Skid Trails - Detached";
    // Seconds a finished trail stays on the road.
    static constexpr float TrailLifetime = 10.0f;

    bool hasSkid = true;
    std::function<engine::Object&(engine::Scene&)> SkidTrailPrefab;
    std::shared_ptr<SmokeEmitter> skidParticles;
    bool skidding = false;
    bool PlayingAudio = false;
    std::shared_ptr<SoundHook> m_AudioSource;
    engine::Ref<engine::Object> m_SkidTrail;
    engine::Ref<engine::WheelCollider> m_WheelCollider;

    void start() override;
    void remapRefs(const engine::CloneMap& map) override;

    void EmitTyreSmoke();
    void PlayAudio();
    void StopAudio();
    void EndSkidTrail();

private:
    void StartSkidTrail();
    void layMark();
    float wheelRadius() const;

    engine::Ref<engine::Object> detachedTrails_;
};

}  // namespace vehicle
