/*
 * Runs the skid of one wheel. Each EmitTyreSmoke call puffs smoke, opens a trail if no skid is
 * running and moves it to the contact point; EndSkidTrail then hands the trail to the shared
 * holder. The sound is switched separately by PlayAudio and StopAudio, which also write the Skid
 * key, a single value shared by the instances.
 */
#include "vehicle/WheelEffects.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TrailRenderer.h"
#include "state/Keys.h"

namespace vehicle {

void WheelEffects::start() {
    engine::prefs().deleteKey(keys::Skid);
    if (!skidParticles)
        engine::log::warn("car", object().name + " no particle system found on car to generate smoke particles");
    else
        skidParticles->stop();
    if (!m_WheelCollider) m_WheelCollider = getComponent<engine::WheelCollider>();
    PlayingAudio = false;

    // One holder for the whole scene, shared by every wheel of every car.
    engine::Object* holder = scene().find(DetachedTrailsName);
    if (!holder) holder = &scene().createObject(DetachedTrailsName);
    detachedTrails_ = holder;
}

float WheelEffects::wheelRadius() const {
    engine::WheelCollider* w = m_WheelCollider.get();
    return w ? w->radius : 0.0f;
}

void WheelEffects::EmitTyreSmoke() {
    if (skidParticles) {
        // One wheel radius below this object along its own up axis; without a wheel the radius is
        // 0 and the smoke starts at the object itself.
        skidParticles->setPosition(transform().position() - transform().up() * wheelRadius());
        skidParticles->emit(1);
    }
    if (!skidding) StartSkidTrail();
    layMark();
}

void WheelEffects::layMark() {
    engine::Object* trail = m_SkidTrail.get();
    engine::WheelCollider* wheel = m_WheelCollider.get();
    if (!trail || !wheel) return;
    // The mark goes where the tyre touches the road (the mount is above it by the
    // suspension's length), on the road's slope.
    engine::WheelHit hit;
    // Without ground contact the trail is not placed on the road; as a child of this object it
    // goes on moving with it.
    if (!wheel->getGroundHit(hit)) return;
    trail->transform().setPosition(hit.point);
    if (auto* ribbon = trail->getComponent<engine::TrailRenderer>()) ribbon->groundNormal = hit.normal;
}

void WheelEffects::StartSkidTrail() {
    // Set before the early return, so a wheel that cannot make a trail still counts as skidding
    // and does not try again on every call.
    skidding = true;
    if (!hasSkid || !SkidTrailPrefab) return;
    engine::Object& trail = SkidTrailPrefab(scene());
    trail.setParent(&object(), false);
    // A starting place one radius down, which stands only if layMark finds no ground.
    trail.transform().localPosition = -engine::math::up() * wheelRadius();
    m_SkidTrail = trail;
    layMark();
}

void WheelEffects::PlayAudio() {
    if (m_AudioSource) m_AudioSource->play();
    PlayingAudio = true;
    engine::prefs().setInt(keys::Skid, 1);
}

void WheelEffects::StopAudio() {
    if (m_AudioSource) m_AudioSource->stop();
    PlayingAudio = false;
    engine::prefs().setInt(keys::Skid, 0);
}

void WheelEffects::EndSkidTrail() {
    if (hasSkid && skidding) {
        if (engine::Object* trail = m_SkidTrail.get()) {
            engine::Object* holder = detachedTrails_.get();
            if (!holder) {
                // Someone removed the holder; make a new one rather than lose the trail.
                holder = scene().find(DetachedTrailsName);
                if (!holder) holder = &scene().createObject(DetachedTrailsName);
                detachedTrails_ = holder;
            }
            if (auto* ribbon = trail->getComponent<engine::TrailRenderer>()) ribbon->stopEmitting();
            // Moved out from under the wheel so that the finished mark no longer follows the car,
            // then destroyed after TrailLifetime seconds.
            trail->setParent(holder, true);
            trail->destroy(TrailLifetime);
        }
        // Dropping the reference keeps layMark from moving the finished trail.
        m_SkidTrail.reset();
    }
    skidding = false;
}

// The holder is not remapped: it is one scene object shared by the cars, not a part of the one
// being cloned.
void WheelEffects::remapRefs(const engine::CloneMap& map) {
    map.remap(m_SkidTrail);
    map.remap(m_WheelCollider);
}

}  // namespace vehicle
