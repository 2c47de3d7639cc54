#pragma once
// A traffic car held up by the player's car now and then sounds its horn: two short toots
// once it has waited a few seconds behind the player, and again while it still waits.
// Whether a driver honks at all is a roll of the dice each time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace traffic {

class ESVehicleAI;

class TrafficHorn : public engine::Component {
public:
    static constexpr float FirstAfter = 3.0f;  // seconds held up before the first honk
    static constexpr float Again = 3.5f;       // and between honks while still held up
    static constexpr float TootSeconds = 0.18f;

    engine::Ref<ESVehicleAI> ai;
    engine::Ref<engine::AudioSource> horn;
    float chance = 0.6f;  // that a driver honks when the moment comes

    int honks() const { return honks_; }

    void awake() override;
    void onDisable() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    float nextAt_ = FirstAfter;
    float tootLeft_ = 0.0f;
    int toots_ = 0;
    int honks_ = 0;
};

}  // namespace traffic
