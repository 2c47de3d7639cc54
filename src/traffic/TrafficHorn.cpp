/*
 * Honks are timed from the waiting time that ESVehicleAI keeps in CallSensorTimer. In a frame,
 * update first advances a honk already under way and only then looks for a new one, so a honk once
 * begun plays out even if the wait ends halfway.
 */
#include "traffic/TrafficHorn.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "traffic/ESVehicleAI.h"

namespace traffic {
namespace {
constexpr float TootGap = 0.12f;
}

void TrafficHorn::awake() {
    if (!ai) ai = getComponent<ESVehicleAI>();
}

void TrafficHorn::onDisable() {
    if (engine::AudioSource* h = horn.get()) h->stop();
    nextAt_ = FirstAfter;
    tootLeft_ = 0.0f;
    toots_ = 0;
}

void TrafficHorn::update() {
    const float dt = engine::Time::deltaTime();
    engine::AudioSource* h = horn.get();
    const ESVehicleAI* car = ai.get();
    if (!h || !car || dt <= 0.0f) return;
    // Two toots: on, off, on, off.
    if (toots_ > 0 && (tootLeft_ -= dt) <= 0.0f) {
        --toots_;
        if (h->isPlaying()) {
            h->stop();
            tootLeft_ = TootGap;
        } else {
            h->play();
            tootLeft_ = TootSeconds;
        }
    }
    // How long the car has waited behind the player; 0 once it is not held up.
    const float waited = car->CallSensorTimer;
    if (waited < FirstAfter) {
        nextAt_ = FirstAfter;
        return;
    }
    if (waited < nextAt_) return;
    // The next moment moves on before the dice are rolled, so a failed roll also costs the full
    // gap: the chances come at 3, 6.5 and 10 seconds of waiting.
    nextAt_ += Again;
    if (engine::Random::value() >= chance) return;
    ++honks_;
    h->play();
    tootLeft_ = TootSeconds;
    // Three switches are left after this play: off after 0.18 s, on after 0.12 s, off after
    // another 0.18 s.
    toots_ = 3;
}

void TrafficHorn::remapRefs(const engine::CloneMap& map) {
    map.remap(ai);
    map.remap(horn);
}

}  // namespace traffic
