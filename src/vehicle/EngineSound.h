#pragma once
// The engine note of a car: three looping layers (idle, low and high revs) synthesised from
// the car's own engine (cylinders, firing intervals, exhaust character), crossfaded by the
// revs and pitched to follow them, brighter and louder under throttle. It starts with the
// starter motor when the car appears, dips audibly on a gear change, stutters on the rev
// limiter and falls silent while the tank is empty. On the player's or the drag opponent's
// car it reads the controller's revs, throttle and gear; on a traffic car, which has no
// controller, it runs a gearbox of its own from the body's speed.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "vehicle/CarData.h"

namespace engine {
class AudioClip;
class AudioSource;
class Object;
class RigidBody;
}  // namespace engine

namespace vehicle {

class CarController;

class EngineSound : public engine::Component {
public:
    static constexpr int Layers = 3;  // idle, low, high
    // Where each layer sits between idle (0) and the limiter (1); it is recorded there.
    static constexpr std::array<float, Layers> LayerAt{0.0f, 0.35f, 0.8f};
    static constexpr float CrankSeconds = 0.6f;    // the starter turns this long before the engine catches
    static constexpr float ShiftSeconds = 0.14f;   // the power cut of a gear change
    static constexpr float LimiterRevs = 0.985f;   // revs at which the limiter cuts in
    static constexpr float LimiterHz = 12.0f;      // its stutter
    // A traffic car's own gearbox: gears and the speed at the top of the last one, m/s.
    static constexpr int TrafficGears = 5;
    static constexpr float TrafficTopSpeed = 22.0f;

    EngineVoice sound;
    int carIndex = 0;
    engine::Ref<CarController> controller;  // revs, throttle and gear from here when set
    engine::Ref<engine::RigidBody> body;    // otherwise the speed from here
    bool readsFuel = false;                  // the player's car: silent while "Fuel" is 0
    bool cranks = true;                      // the starter turns before the engine runs (not for traffic, already driving)
    float volume = 0.5f;
    std::array<engine::Ref<engine::AudioSource>, Layers> layers;
    engine::Ref<engine::AudioSource> starter;

    // Adds the layers (on a child "Engine Sound" at the front of the car) and the component.
    // `spatial` for every car but the player's: the note then fades with distance and
    // shifts with the Doppler effect.
    static EngineSound& addTo(engine::Object& car, const CarSpec& data, int carIndex, bool spatial);
    // The looping layer clip of an engine, made once and kept in the clip library.
    static std::shared_ptr<const engine::AudioClip> layerClip(const EngineVoice& engineVoice, int layer);
    // The engine speed a layer was recorded at (a whole number of cycles a second).
    static float layerRpm(const EngineVoice& engineVoice, int layer);

    // The engine speed the note plays now, and whether the engine runs.
    float rpm() const { return rpm_; }
    bool running() const { return running_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    struct Drive {
        float revs = 0.0f, throttle = 0.0f;
        int gear = 0;
    };
    Drive readDrive(float dt);
    bool fuelled() const;
    void ignite();
    void setLayers(float load, float gain);

    bool running_ = false;
    bool started_ = false;
    float sinceStart_ = 0.0f;
    float rpm_ = 0.0f;
    float load_ = 0.0f;
    float gain_ = 0.0f;
    float shiftLeft_ = 0.0f;
    float limiterPhase_ = 0.0f;
    int lastGear_ = 0;
    // A traffic car's gearbox.
    int ownGear_ = 0;
    float lastSpeed_ = 0.0f;
};

}  // namespace vehicle
