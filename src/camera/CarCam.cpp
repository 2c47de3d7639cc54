#include "camera/CarCam.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"

namespace camera {

using engine::prefs;

void CarCam::awake() {
    if (!rootNode) rootNode = &object();
    if (!carPhysics && car) carPhysics = car->getComponent<engine::RigidBody>();
}

void CarCam::start() {
    if (engine::Object* rig = rootNode.get()) rig->setParent(nullptr);
    Ok = 0;
    stopCountdown();
    timeLeft = 0;
    prefs().setInt(keys::CamTouched, 0);
}

void CarCam::fixedUpdate() {
    if (prefs().getInt(keys::CamRes) == 1) {
        timeLeft = 0;
        prefs().setInt(keys::CamRes, 0);
    }

    if (prefs().getInt(keys::Touch) == 1) {
        stopCountdown();
        timeLeft = secBack;
        Ok = 0;
    } else if (Ok == 0) {
        countdown_ = startRoutine(LoseTime());
        Ok = 1;
    }

    engine::Object* rig = rootNode.get();
    engine::Object* carObject = car.get();
    if (!rig || !carObject) return;  // nothing to follow: the view stays where it is

    if (timeLeft <= 0) {
        timeLeft = 0;
        prefs().setInt(keys::CamTouched, 0);
        if (!insideCam) ResetCam();
        else sitInside(*rig, *carObject);
    } else {
        // The orbited view rides with the car until the hold runs out.
        rig->setParent(carObject);
    }
}

// The engine ends the countdown with the object; a hidden view must start it afresh when
// shown again, or a hold left over from before would never run out.
void CarCam::onDisable() {
    Ok = 0;
    countdown_ = 0;
}

void CarCam::sitInside(engine::Object& rig, engine::Object& carObject) {
    rig.setParent(&carObject);
    rig.transform().localPosition = insidePosition;
    rig.transform().setRotation(engine::math::lookRotation(carObject.transform().forward(), carObject.transform().up()));
}

void CarCam::ResetCam() {
    engine::Object* rig = rootNode.get();
    engine::Object* carObject = car.get();
    if (!rig || !carObject) return;
    rig->setParent(nullptr);
    engine::Transform& t = rig->transform();
    const engine::Transform& target = carObject->transform();
    const float dt = engine::Time::deltaTime();

    t.setPosition(engine::math::lerp(t.position(), target.position(), cameraStickiness * dt));

    // At a crawl the velocity is mostly noise (suspension settling, a nudge): use the heading.
    engine::Vec3 look = target.forward();
    if (engine::RigidBody* body = carPhysics.get()) {
        const engine::Vec3 v = body->velocity();
        if (glm::length(v) >= rotationThreshold) look = glm::normalize(v);
    }
    const float turn = engine::math::clamp01(cameraRotationSpeed * dt);
    t.setRotation(glm::slerp(t.rotation(), engine::math::lookRotation(look), turn));
    prefs().setInt(keys::CamTouched, 0);
}

void CarCam::Refresh() {
    if (engine::Object* rig = rootNode.get()) rig->setParent(nullptr);
    stopCountdown();
    timeLeft = 0;
}

engine::Routine CarCam::LoseTime() {
    co_await engine::waitSeconds(1.0f);
    for (;;) {
        timeLeft -= 1;
        co_await engine::waitSeconds(1.0f);
    }
}

void CarCam::stopCountdown() {
    if (countdown_ != 0) stopRoutine(countdown_);
    countdown_ = 0;
}

void CarCam::remapRefs(const engine::CloneMap& map) {
    map.remap(rootNode);
    map.remap(car);
    map.remap(carPhysics);
}

}  // namespace camera
