#include "vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynthesis.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "vehicle/CarController.h"

namespace vehicle {
namespace {

constexpr const char* ObjectName = "Engine Sound";
constexpr float RpmFollow = 0.04f;    // seconds: the note trails the revs this little
constexpr float LoadFollow = 0.08f;
constexpr float GainFollow = 0.035f;
constexpr int TrafficPriority = 160;  // the player's own sounds matter more

float follow(float value, float target, float dt, float tau) { return value + (target - value) * std::min(1.0f, dt / tau); }

float revsToRpm(const EngineVoice& s, float revs) { return s.idleRpm + std::clamp(revs, 0.0f, 1.0f) * (s.limiterRpm - s.idleRpm); }

// A name that changes with anything that changes the sound, so two engines never share a clip.
std::string clipName(const EngineVoice& s, int layer) {
    std::string key = std::to_string(s.cylinders);
    for (float f : s.firing) key += "," + std::to_string(f);
    for (float f : {s.idleRpm, s.limiterRpm, s.rasp, s.rumble, s.intake}) key += ";" + std::to_string(f);
    char name[64];
    std::snprintf(name, sizeof name, "engine.%016zx.%d", std::hash<std::string>{}(key), layer);
    return name;
}

}  // namespace

float EngineSound::layerRpm(const EngineVoice& engineVoice, int layer) {
    const float rpm = revsToRpm(engineVoice, LayerAt[size_t(std::clamp(layer, 0, Layers - 1))]);
    return std::max(1.0f, std::round(rpm / 120.0f)) * 120.0f;
}

std::shared_ptr<const engine::AudioClip> EngineSound::layerClip(const EngineVoice& engineVoice, int layer) {
    const std::string name = clipName(engineVoice, layer);
    if (engine::AudioClips::has(name)) return engine::AudioClips::get(name);
    engine::synth::EngineVoice voice;
    voice.cylinders = engineVoice.cylinders;
    voice.firing = engineVoice.firing;
    voice.rasp = engineVoice.rasp;
    voice.rumble = engineVoice.rumble;
    voice.intake = engineVoice.intake;
    auto clip = engine::AudioClip::make(name, engine::synth::engineLayer(voice, int(layerRpm(engineVoice, layer) / 120.0f),
                                                                         unsigned(layer + 1)));
    engine::AudioClips::add(clip);
    return clip;
}

EngineSound& EngineSound::addTo(engine::Object& car, const CarSpec& data, int carIndex, bool spatial) {
    engine::Object& at = car.createChild(ObjectName);
    at.transform().localPosition = {0.0f, data.bodyCentre.y, data.wheels.frontAxleZ};
    auto& sound = car.addComponent<EngineSound>();
    sound.sound = data.sound;
    sound.carIndex = carIndex;
    // The clips are made here, while the scene is assembled (off the main thread when it is
    // loaded in the background), not when the car starts: a town's nine engines take a
    // good tenth of a second to make.
    for (int i = 0; i < Layers; ++i) {
        auto& layer = sound.layers[size_t(i)];
        auto& src = at.addComponent<engine::AudioSource>();
        src.clip = layerClip(data.sound, i);
        src.loop = true;
        src.volume = 0.0f;
        src.spatial = spatial;
        if (spatial) {
            src.dopplerLevel = 1.0f;
            src.minDistance = 6.0f;
            src.maxDistance = 140.0f;
            src.priority = TrafficPriority;
        }
        layer = src;
    }
    auto& crank = at.addComponent<engine::AudioSource>();
    crank.setClip("starter");
    crank.spatial = spatial;
    crank.minDistance = 6.0f;
    crank.maxDistance = 80.0f;
    if (spatial) crank.priority = TrafficPriority;
    sound.starter = crank;
    return sound;
}

void EngineSound::awake() {
    if (!controller) controller = getComponent<CarController>();
    if (!body) body = getComponent<engine::RigidBody>();
}

void EngineSound::start() {
    // Layers set up by hand rather than by addTo get their clips now.
    for (int i = 0; i < Layers; ++i)
        if (engine::AudioSource* s = layers[size_t(i)].get(); s && !s->clip) s->clip = layerClip(sound, i);
    started_ = true;
    if (fuelled()) ignite();
}

void EngineSound::ignite() {
    running_ = true;
    // Without the starter the engine is simply running, at idle, from the first frame.
    sinceStart_ = cranks ? 0.0f : CrankSeconds + 1.0f;
    rpm_ = cranks ? 0.0f : sound.idleRpm;
    gain_ = cranks ? 0.0f : 1.0f;
    for (auto& ref : layers)
        if (engine::AudioSource* s = ref.get()) {
            s->volume = 0.0f;
            if (!s->isPlaying()) s->play();
        }
    if (engine::AudioSource* s = starter.get(); s && cranks) s->play();
}

void EngineSound::onDisable() {
    // A pooled traffic car starts again when it comes back.
    running_ = false;
    for (auto& ref : layers)
        if (engine::AudioSource* s = ref.get()) s->stop();
}

bool EngineSound::fuelled() const {
    if (!readsFuel) return true;
    const auto& store = engine::prefs();
    return !store.hasKey(keys::Fuel) || store.getInt(keys::Fuel) != 0;
}

EngineSound::Drive EngineSound::readDrive(float dt) {
    Drive d;
    if (const CarController* c = controller.get()) {
        d.revs = c->Revs();
        d.throttle = c->AccelInput();
        d.gear = c->GearNum();
        return d;
    }
    const engine::RigidBody* b = body.get();
    const float v = b ? glm::length(b->velocity()) : 0.0f;
    const float f = std::clamp(v / TrafficTopSpeed, 0.0f, 1.0f);
    const float n = float(TrafficGears);
    // Up and down with a little hysteresis, so a steady speed at a boundary does not hunt.
    if (ownGear_ < TrafficGears - 1 && f > (float(ownGear_) + 1.0f) / n + 0.02f) ++ownGear_;
    if (ownGear_ > 0 && f < float(ownGear_) / n - 0.02f) --ownGear_;
    const float g = float(ownGear_) / n;
    const float within = std::clamp((f - g) * n, 0.0f, 1.0f);
    d.revs = (0.08f + 0.3f * g) + within * (0.47f + 0.05f * g);
    const float accel = dt > 0.0f ? (v - lastSpeed_) / dt : 0.0f;
    lastSpeed_ = v;
    d.throttle = accel > 0.4f ? 1.0f : (accel < -0.5f ? 0.0f : 0.35f);
    d.gear = ownGear_;
    return d;
}

void EngineSound::update() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0.0f) return;  // paused: the mix is silent and nothing moves
    const bool fuel = fuelled();
    if (!running_ && fuel && started_) ignite();
    if (running_ && !fuel) running_ = false;  // the engine dies; the note runs down below

    const Drive d = readDrive(dt);
    sinceStart_ += dt;
    const bool caught = sinceStart_ >= CrankSeconds;
    float targetRpm = 0.0f;
    float gain = 1.0f;
    if (running_ && caught) {
        targetRpm = revsToRpm(sound, d.revs);
        // It catches with a short flare above idle.
        const float flare = std::max(0.0f, 1.0f - (sinceStart_ - CrankSeconds) / 0.8f);
        targetRpm = std::max(targetRpm, sound.idleRpm * (1.0f + 0.7f * flare));
    }
    float load = running_ ? d.throttle : 0.0f;
    if (d.gear != lastGear_) {
        shiftLeft_ = ShiftSeconds;
        lastGear_ = d.gear;
    }
    if (shiftLeft_ > 0.0f) {
        // The clutch is out: power off, the note drops back before the next gear pulls.
        shiftLeft_ -= dt;
        load = 0.0f;
        gain *= 0.55f;
    }
    limiterPhase_ = std::fmod(limiterPhase_ + dt * LimiterHz, 1.0f);
    if (running_ && d.revs >= LimiterRevs && d.throttle > 0.5f && limiterPhase_ < 0.5f) {
        gain *= 0.3f;
        load = 0.0f;
    }
    rpm_ = follow(rpm_, targetRpm, dt, running_ ? RpmFollow : 0.35f);
    load_ = follow(load_, load, dt, LoadFollow);
    if (!running_ && rpm_ < 0.5f * sound.idleRpm) gain = 0.0f;  // stalled
    if (running_ && !caught) gain = 0.0f;                        // still cranking
    // A dip shaped over a few milliseconds, never a step: a step in the level is a click.
    gain_ = follow(gain_, gain, dt, GainFollow);
    setLayers(load_, gain_);
}

void EngineSound::setLayers(float load, float gain) {
    const float range = std::max(1.0f, sound.limiterRpm - sound.idleRpm);
    const float x = std::clamp((rpm_ - sound.idleRpm) / range, 0.0f, 1.0f);
    // Equal-power crossfade between the two layers either side of the revs; the others are
    // exactly silent, so they cost no mixing.
    std::array<float, Layers> w{};
    int below = 0;
    while (below + 1 < Layers && x >= LayerAt[size_t(below + 1)]) ++below;
    if (below + 1 >= Layers) {
        w[size_t(below)] = 1.0f;
    } else {
        const float t = (x - LayerAt[size_t(below)]) / (LayerAt[size_t(below + 1)] - LayerAt[size_t(below)]);
        w[size_t(below)] = std::cos(t * 1.5707963f);
        w[size_t(below + 1)] = std::sin(t * 1.5707963f);
    }
    // Louder and brighter under load and with the revs.
    const float loud = volume * gain * (0.5f + 0.5f * load) * (0.75f + 0.25f * x);
    const float cutoff = (900.0f + 3500.0f * x) * (1.0f + 2.0f * load);
    for (int i = 0; i < Layers; ++i) {
        engine::AudioSource* s = layers[size_t(i)].get();
        if (!s) continue;
        s->volume = w[size_t(i)] > 1e-3f ? loud * w[size_t(i)] : 0.0f;
        s->pitch = std::max(0.05f, rpm_) / layerRpm(sound, i);
        s->cutoff = cutoff;
    }
}

void EngineSound::remapRefs(const engine::CloneMap& map) {
    map.remap(controller);
    map.remap(body);
    for (auto& l : layers) map.remap(l);
    map.remap(starter);
}

}  // namespace vehicle
