/*
 * Mixes a car's road sounds from its physics. The two factories create the sources and hand over
 * the wheels; update then reads the body's velocity and the wheels' ground contacts and sets the
 * levels of whichever sources exist, so a traffic car with only a rumble runs the same code.
 * Landings and collisions play one-shots on the hits source.
 */
#include "vehicle/RoadSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelEffects.h"

namespace vehicle {
namespace {

constexpr const char* ObjectName = "Road Sound";
constexpr int TrafficTyrePriority = 170;  // after the traffic's engines

// Gain and pitch are factors on the rumble; cutoff is the value reached at full roll, falling to
// 60% of it at a standstill.
struct SurfaceTone {
    float gain, pitch, cutoff;
};
// Grass is soft and dull, a kerb's ribs buzz higher and louder than the asphalt.
constexpr SurfaceTone Tones[] = {{1.0f, 1.0f, 2200.0f}, {0.8f, 0.65f, 800.0f}, {1.5f, 1.35f, 6000.0f}};

engine::AudioSource& loopOn(engine::Object& o, const char* clip) {
    auto& s = o.addComponent<engine::AudioSource>();
    s.setClip(clip);
    s.loop = true;
    s.volume = 0.0f;
    s.playOnAwake = true;
    return s;
}

}  // namespace

RoadSound& RoadSound::addTo(engine::Object& car, CarController& controller) {
    engine::Object& at = car.createChild(ObjectName);
    auto& sound = car.addComponent<RoadSound>();
    sound.wheels = controller.m_WheelColliders;
    sound.slipLimit = controller.m_SlipLimit;
    sound.rumble = loopOn(at, "roadRumble");
    sound.wind = loopOn(at, "wind");
    sound.hits = at.addComponent<engine::AudioSource>();
    // The squeal sources are the ones found on the wheel effects' objects; update sets their
    // volume but does not start them.
    for (size_t i = 0; i < 4; ++i)
        if (WheelEffects* e = controller.m_WheelEffects[i].get()) sound.skids[i] = e->getComponent<engine::AudioSource>();
    return sound;
}

RoadSound& RoadSound::addToTraffic(engine::Object& car, const std::array<engine::WheelCollider*, 4>& wheels) {
    engine::Object& at = car.createChild(ObjectName);
    auto& sound = car.addComponent<RoadSound>();
    for (size_t i = 0; i < 4; ++i)
        if (wheels[i]) sound.wheels[i] = *wheels[i];
    auto& rumble = loopOn(at, "roadRumble");
    rumble.spatial = true;
    rumble.dopplerLevel = 1.0f;
    rumble.minDistance = 5.0f;
    rumble.maxDistance = 60.0f;
    rumble.priority = TrafficTyrePriority;
    sound.rumble = rumble;
    return sound;
}

void RoadSound::awake() {
    // Neither factory sets the body, so it is looked up on the car's own object unless one was
    // given beforehand.
    if (!body) body = getComponent<engine::RigidBody>();
}

void RoadSound::update() {
    const float dt = engine::Time::deltaTime();
    const engine::RigidBody* b = body.get();
    if (dt <= 0.0f || !b) return;
    sinceHit_ += dt;
    // The loops run for good (silent at a standstill); a car assembled in a running scene
    // or switched off and on again starts them here.
    for (engine::AudioSource* s : {rumble.get(), wind.get()})
        if (s && !s->isPlaying()) s->play();
    const engine::Vec3 velocity = b->velocity();
    const float v = glm::length(velocity);

    // The wheels on the ground: what they stand on, how hard they slide, who just landed.
    int grounded = 0;
    std::array<int, 3> on{};
    float slip = 0.0f;
    bool landed = false;
    for (size_t i = 0; i < 4; ++i) {
        const engine::WheelCollider* w = wheels[i].get();
        engine::WheelHit hit;
        if (!w || !w->getGroundHit(hit)) {
            airborne_[i] += dt;
            continue;
        }
        // Has to be read before the timer is cleared below. A wheel off the ground for less than
        // 0.15 s does not count as landing.
        landed = landed || airborne_[i] >= AirborneSeconds;
        airborne_[i] = 0.0f;
        ++grounded;
        // The enum's order indexes both this tally and Tones, so all three must change together.
        ++on[size_t(surfaceOf ? surfaceOf(hit.collider) : RoadSurface::Road)];
        slip = std::max({slip, std::abs(hit.forwardSlip), std::abs(hit.sidewaysSlip)});
    }
    // Keeps the peak downward speed while at least one wheel is off the ground, so it is still
    // known in the frame the wheels touch down.
    if (grounded < 4) fallSpeed_ = std::max(fallSpeed_, -velocity.y);
    // On a tie the first entry wins: two wheels on road and two on grass sound like road. With no
    // wheel down, the last surface stays.
    if (grounded > 0) surface_ = RoadSurface(std::max_element(on.begin(), on.end()) - on.begin());

    const SurfaceTone& tone = Tones[size_t(surface_)];
    if (engine::AudioSource* s = rumble.get()) {
        // Full at 25 m/s. At 12.5 m/s roll is about 0.57, so four wheels on road give a volume
        // near 0.13; two wheels give half that.
        const float roll = std::pow(std::clamp(v / 25.0f, 0.0f, 1.0f), 0.8f);
        s->volume = grounded > 0 ? 0.22f * tone.gain * roll * float(grounded) / 4.0f : 0.0f;
        s->pitch = tone.pitch * (0.6f + v / 35.0f);
        s->cutoff = tone.cutoff * (0.6f + 0.4f * roll);
    }
    if (engine::AudioSource* s = wind.get()) {
        // No wind up to 5 m/s, full at 60. At 32.5 m/s rush is 0.5 and the volume about 0.1.
        const float rush = std::clamp((v - 5.0f) / 55.0f, 0.0f, 1.0f);
        s->volume = 0.28f * std::pow(rush, 1.5f);
        s->pitch = 0.7f + v / 90.0f;
        s->cutoff = 700.0f + 70.0f * v;
    }
    // The squeal grows from a whisper at the slip limit to full at three times it.
    const float limit = std::max(0.01f, slipLimit);
    // With a limit of 0.4, a slip of 0.8 gives 0.5 and a volume of 0.525. The floor on the limit
    // keeps the division away from zero.
    const float squeal = std::clamp((slip - limit) / (2.0f * limit), 0.0f, 1.0f);
    for (auto& ref : skids)
        if (engine::AudioSource* s = ref.get()) s->volume = 0.25f + 0.55f * squeal;

    if (landed && fallSpeed_ >= LandingSpeed)
        if (engine::AudioSource* s = hits.get()) s->playOneShot("thump", std::clamp(fallSpeed_ / 8.0f, 0.3f, 1.0f));
    // Cleared only after the landing check has used it, and only with all four wheels down, so a
    // car coming down wheel by wheel keeps its peak.
    if (grounded == 4) fallSpeed_ = 0.0f;
}

void RoadSound::onCollisionEnter(const engine::Collision& c) {
    engine::AudioSource* s = hits.get();
    const float speed = glm::length(c.relativeVelocity);
    // A scrape fires contact after contact: one sound per knock.
    if (!s || speed < BumpSpeed || sinceHit_ < 0.15f) return;
    // Only a knock that is heard restarts the wait; contacts that are too soft or too soon do not
    // prolong it.
    sinceHit_ = 0.0f;
    if (speed >= CrunchSpeed)
        s->playOneShot("crunch", std::clamp(speed / 15.0f, 0.5f, 1.0f));
    else
        s->playOneShot("bump", std::clamp(speed / CrunchSpeed, 0.2f, 1.0f));
}

// A new reference to a part of the car has to be added here as well, so that a cloned car is
// pointed at its own parts.
void RoadSound::remapRefs(const engine::CloneMap& map) {
    for (auto& w : wheels) map.remap(w);
    map.remap(body);
    map.remap(rumble);
    map.remap(wind);
    map.remap(hits);
    for (auto& s : skids) map.remap(s);
}

}  // namespace vehicle
