/*
 * Crossfades two looping sources by the car's height above a remembered level. addAmbience()
 * creates both silent; update() then eases one share towards its target and derives both volumes
 * from it.
 */
#include "camera/Ambience.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace camera {
namespace {

constexpr const char* PlayerTag = "Player";
constexpr float Follow = 1.5f;  // seconds: the bed changes slowly, as a landscape does

engine::AudioSource& bed(engine::Object& o, const char* clip) {
    auto& s = o.addComponent<engine::AudioSource>();
    s.setClip(clip);
    s.loop = true;
    s.volume = 0.0f;
    s.playOnAwake = true;
    s.bus = engine::AudioMixer::Bus::Ambience;
    s.priority = 200;  // the first to give way
    return s;
}

}  // namespace

Ambience& addAmbience(engine::Scene& scene) {
    engine::Object& o = scene.createObject("Ambience");
    auto& a = o.addComponent<Ambience>();
    a.town = bed(o, "townHum");
    a.nature = bed(o, "birds");
    return a;
}

void Ambience::update() {
    const float dt = engine::Time::deltaTime();
    if (!player) player = scene().findWithTag(PlayerTag);
    const engine::Object* car = player.get();
    // With no car or no elapsed time the share holds, and the volumes below keep their balance.
    if (car && dt > 0.0f) {
        const float y = car->transform().position().y;
        // The first height seen becomes the zero level and stays so, even if the player reference
        // changes later.
        if (!levelKnown_) {
            level_ = y;
            levelKnown_ = true;
        }
        // With level 2 and the defaults, a car at 24.5 gives (22.5 - 10) / 25 = 0.5. natureFull
        // must differ from natureFrom.
        const float target = std::clamp((y - level_ - natureFrom) / (natureFull - natureFrom), 0.0f, 1.0f);
        // The cap stops a frame longer than Follow from overshooting the target.
        share_ += (target - share_) * std::min(1.0f, dt / Follow);
    }
    // The town's hum carries a little up the hill; the birds keep to the mountain.
    if (engine::AudioSource* s = town.get()) s->volume = townVolume * (1.0f - 0.8f * share_);
    if (engine::AudioSource* s = nature.get()) s->volume = natureVolume * share_;
    for (engine::AudioSource* s : {town.get(), nature.get()})
        if (s && !s->isPlaying()) s->play();
}

void Ambience::remapRefs(const engine::CloneMap& map) {
    map.remap(town);
    map.remap(nature);
    map.remap(player);
}

}  // namespace camera
