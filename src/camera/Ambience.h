#pragma once
// The quiet bed under a map's sounds: the distant hum of traffic while the player is down
// in town, birds and a breeze once the car climbs the mountain road, crossfaded by how far
// the car is above the level it started at. On the ambience bus, so its own slider sets it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Object;
class Scene;
}  // namespace engine

namespace camera {

class Ambience : public engine::Component {
public:
    engine::Ref<engine::AudioSource> town, nature;
    engine::Ref<engine::Object> player;  // found by its tag when not set
    float townVolume = 0.10f;
    float natureVolume = 0.14f;
    // Metres above the start level where the birds begin to take over, and where they have.
    float natureFrom = 10.0f;
    float natureFull = 35.0f;

    // The share of the birds now, 0 in town .. 1 up the mountain.
    float natureShare() const { return share_; }

    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

private:
    bool levelKnown_ = false;
    float level_ = 0.0f;
    float share_ = 0.0f;
};

// Adds "Ambience" with its two beds to a map scene.
Ambience& addAmbience(engine::Scene& scene);

}  // namespace camera
