/*
 * Moves a pooled pedestrian through its nav agent. A walking physics step heads for the current
 * node, lets giving way or fleeing replace that destination, then runs the car sensor. The trigger
 * callbacks supply the state this works from: the crossing volume sets HTF, while watchEnter and
 * watchExit maintain other, trafficNear_ and CallSensor. Once the sensor sets Terminated, the
 * physics steps stop and update hands each frame to Die, which waits out the countdown, switches
 * the object off and clears the state that would otherwise follow it into its next life.
 */
#include "traffic/ESPedestrainCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "traffic/PedestrianRandom.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "traffic/ESHumanNode.h"
#include "traffic/ES_H_traffcsystem.h"
#include "traffic/TrafficTags.h"
#include "traffic/UCTMath.h"

namespace traffic {

namespace {

constexpr float DeathSpeed = 0.1f;   // a player's car slower than this hurts no one
constexpr float RunFromSpeed = 3.0f; // a player's car faster than this makes pedestrians run
constexpr float AvoidReach = 2.0f;   // an avoid point counts as reached within this
constexpr float FallSeconds = 0.6f;  // the body tips over in this long

// Height is left out, so a node set above or below the pedestrian's origin can still be reached.
float flatDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The collider that was hit may sit on a child of the car, so the parents are searched too. With
// no body at all the object counts as standing still.
float bodySpeed(const engine::Object& o) {
    const auto* body = o.getComponent<engine::RigidBody>();
    if (!body) body = o.getComponentInParent<engine::RigidBody>();
    return body ? glm::length(body->velocity()) : 0.0f;
}

// Traffic cars are told apart by the name of their root object, so a car moved out from under the
// pool's root no longer counts as one.
bool isTrafficCar(engine::Object& o) { return rootOf(o).name == PoolName; }

}  // namespace

void ESPedestrainCtrl::remapRefs(const engine::CloneMap& map) {
    map.remap(target);
    map.remap(other);
    map.remap(HTF);
    map.remap(Player);
    map.remap(Parent_AI);
    map.remap(agent);
    map.remap(anim);
    map.remap(model);
}

void ESPedestrainCtrl::start() {
    agent = getComponent<engine::NavAgent>();
    anim = getComponent<engine::Animator>();
    if (!Player) Player = scene().findWithTag(PlayerTag);
    // f keeps the normal walking pace, because speed itself drops to 0 at a signal and has to be
    // restored from somewhere.
    f = speed;
    Parent_AI = scene().find(WanderersName);
    if (!Parent_AI) Parent_AI = scene().createObject(WanderersName);
    if (engine::NavAgent* a = agent.get())
        a->setAvoidancePriority(pedestrianRandom().range(-RandomPriorityRange, RandomPriorityRange));
    invokeRepeating([this] { PriorityShuffle(); }, 0.1f, 0.5f);
}

// A pedestrian back from its pool starts afresh: no signal, no car, standing straight.
void ESPedestrainCtrl::onEnable() {
    // The old signal is told before the reference is dropped; afterwards there would be no way to
    // reach it.
    if (HTF) HTF->crossing(object(), false);
    HTF.reset();
    crossing_ = false;
    other.reset();
    CallSensor = false;
    trafficNear_ = 0;
    // Before start has run, f still holds its default and not the configured pace, so copying it
    // back then would overwrite speed.
    if (started()) speed = f;
    if (engine::Object* m = model.get()) m->transform().localRotation = engine::Quat(1, 0, 0, 0);
}

void ESPedestrainCtrl::PriorityShuffle() {
    if (engine::NavAgent* a = agent.get())
        a->setAvoidancePriority(pedestrianRandom().range(-RandomPriorityRange, RandomPriorityRange));
}

// The agent gets moveSpeed before the signal is looked at, so a change the signal makes to speed
// reaches the agent on a later call. A wait therefore takes hold one step after it is seen.
void ESPedestrainCtrl::MoveCharacter(const engine::Vec3& point, float moveSpeed) {
    engine::NavAgent* a = agent.get();
    if (!a) return;
    a->setSpeed(moveSpeed);
    a->setDestination(point);
    if (ES_H_traffcsystem* signal = HTF.get()) {
        // Once over the kerb on the walk phase a pedestrian goes on to the far side: the
        // walk phase is shorter than the walk across, and no one should wait on the road.
        if (signal->go) {
            speed = f;
            if (!crossing_) signal->crossing(object(), true);
            crossing_ = true;
        } else if (signal->wait && !crossing_) {
            speed = 0.0f;
        }
    }
    if (_humantype == ESHumanType::Wonder && Parent_AI && object().parent() != Parent_AI.get())
        object().setParent(Parent_AI.get());
}

// Walks the node chain back and forth. With nodes A, B, C: at C there is no next node, so the
// reverse flag is set and B becomes the target; at B the flag picks A; at A there is no previous
// node, so the flag clears and B follows again. A node with neither link stays the target.
void ESPedestrainCtrl::UpdateTarget() {
    engine::Object* t = target.get();
    if (!t) return;
    const engine::Vec3 here = transform().position();
    if (_humantype == ESHumanType::Wonder)
        if (auto* node = t->getComponent<ESHumanNode>(); node && flatDistance(here, t->transform().position()) <= updatedist) {
            ESHumanNode* next = nullptr;
            if (!node->NextNode) {
                ReverseUpdateTarget = true;
                next = node->PreviousNode.get();
            } else if (!node->PreviousNode) {
                ReverseUpdateTarget = false;
                next = node->NextNode.get();
            } else {
                next = ReverseUpdateTarget ? node->PreviousNode.get() : node->NextNode.get();
            }
            if (next) target = next->object();
            t = target.get();
        }
    // Without a player the walk goes on and the warning is logged once. With one, the limit is
    // squared because the distance is treated as a square: 600 is compared as 360000. Beyond it
    // the pedestrian switches itself off, which frees it for the pool.
    if (!Player) {
        if (!warnedNoPlayer_) engine::log::warn("traffic", "Player Character is not Created");
        warnedNoPlayer_ = true;
    } else if (UCTMath::CalculateVector3Distance(here, Player->transform().position()) >
               DistApartFromPlayer * DistApartFromPlayer) {
        object().setActive(false);
        return;
    }
    MoveCharacter(t->transform().position(), speed);
}

// Order matters here: each MoveCharacter call replaces the agent's destination, so the last one
// wins. Fleeing a vehicle overrides giving way, and both override the walk to the node.
void ESPedestrainCtrl::fixedUpdate() {
    if (Terminated) return;
    engine::NavAgent* a = agent.get();
    if (StopUpdateTarget) {
        if (a) {
            a->setSpeed(0.0f);
            a->setStopped(true);
        }
        // The sensor still runs for a standing pedestrian, so it can be knocked down, or startled
        // into running, which clears StopUpdateTarget.
        bodySensor();
        animate();
        return;
    }
    if (a) a->setStopped(false);
    UpdateTarget();
    // UpdateTarget may just have switched the object off for being too far from the player;
    // nothing more should be done with it in this step.
    if (!object().activeInHierarchy()) return;
    const engine::Vec3 here = transform().position();
    if (GiveWayOnCloseContact) {
        MoveCharacter(AvoidPoint, speed);
        if (flatDistance(here, AvoidPoint) < AvoidReach) {
            if (engine::Object* t = target.get())
                if (auto* node = t->getComponent<ESHumanNode>(); node && node->NextNode) target = node->NextNode->object();
            other.reset();
            GiveWayOnCloseContact = false;
        }
    }
    if (AvoidIncomingVehicle) {
        MoveCharacter(AvoidPoint, AvoidSpeed);
        if (flatDistance(here, AvoidPoint) < AvoidReach) AvoidIncomingVehicle = false;
    }
    bodySensor();
    animate();
}

// The avoid point: a step to the side away from the car's line plus a random spread, so
// the pedestrian never runs into the path of the car it runs from.
engine::Vec3 ESPedestrainCtrl::avoidPointFrom(const engine::Object& car) const {
    const engine::Vec3 here = transform().position();
    engine::Vec3 side = transform().right();
    side.y = 0.0f;
    const engine::Vec3 carPos = car.transform().position();
    engine::Vec3 carDir = car.transform().forward();
    // Above 0.5 the direction of travel replaces the facing, which matters for a car that reverses
    // or slides.
    if (const auto* body = car.getComponent<engine::RigidBody>(); body && glm::length(body->velocity()) > 0.5f)
        carDir = body->velocity();
    carDir.y = 0.0f;
    if (glm::dot(carDir, carDir) > 1e-4f) {
        carDir = glm::normalize(carDir);
        engine::Vec3 away = here - carPos;
        away.y = 0.0f;
        away -= carDir * glm::dot(away, carDir);  // across the car's line
        // Needed when the pedestrian stands on the car's line and away has no length: of the two
        // perpendiculars, the one nearer its own right is taken.
        const engine::Vec3 across(carDir.z, 0.0f, -carDir.x);
        side = glm::dot(away, away) > 1e-4f ? glm::normalize(away) : (glm::dot(across, side) >= 0.0f ? across : -across);
    }
    if (glm::dot(side, side) < 1e-4f) side = {1.0f, 0.0f, 0.0f};
    side = glm::normalize(side);
    engine::Vec3 spread;
    // Draws outside the unit circle are repeated, so after scaling the spread is at most
    // RandomAvoidDist long.
    do {
        spread = {pedestrianRandom().range(-1.0f, 1.0f), 0.0f, pedestrianRandom().range(-1.0f, 1.0f)};
    } while (glm::dot(spread, spread) > 1.0f);
    spread *= RandomAvoidDist;
    // Subtracting the sideways part twice mirrors the spread across the car's direction and keeps
    // its length.
    if (glm::dot(spread, side) < 0.0f) spread -= 2.0f * glm::dot(spread, side) * side;
    return here + side + spread;
}

// Looks first for a body touching the pedestrian, then for a reason to run. The sweep is made only
// while CallSensor is armed, and a death found there skips the second part.
void ESPedestrainCtrl::bodySensor() {
    if (CallSensor) {
        auto* world = scene().findSystem<engine::PhysicsWorld>();
        // From just clear of the ground up through the body: the pavement under the feet is
        // no car.
        const engine::Vec3 from = transform().position() + engine::Vec3(0.0f, sphereRadius + 0.05f, 0.0f);
        const uint32_t mask = engine::layers::bit(engine::layers::Default) | engine::layers::bit(layers::Body);
        if (world)
            for (const engine::RaycastHit& hit :
                 world->sphereCastAll(from, sphereRadius, {0.0f, 1.0f, 0.0f}, distance, mask)) {
                engine::Object& o = hit.collider->object();
                if (hasTag(o, PlayerTag)) {
                    if (bodySpeed(o) > DeathSpeed) {
                        Terminated = true;
                        other.reset();
                    }
                    CallSensor = false;
                    break;
                }
                // A traffic car standing still (waiting at the crossing) hurts no one either.
                if (isTrafficCar(o) && bodySpeed(o) > DeathSpeed) {
                    Terminated = true;
                    CallSensor = false;
                    break;
                }
            }
    }
    if (Terminated) return;
    // Only watchEnter fills other, and only with an object tagged as the player's, so traffic cars
    // never start a run.
    if (engine::Object* car = other.get(); car && bodySpeed(*car) > RunFromSpeed) {
        // The point is picked once per run and kept until reached; a new random point on every
        // step would make the pedestrian jitter.
        if (!AvoidIncomingVehicle) AvoidPoint = avoidPointFrom(*car);
        if (engine::Object* t = target.get()) AvoidPoint.y = t->transform().position().y;
        AvoidIncomingVehicle = true;
        StopUpdateTarget = false;
    }
}

void ESPedestrainCtrl::animate() {
    engine::Animator* an = anim.get();
    if (!an) return;
    engine::NavAgent* a = agent.get();
    an->setFloat("speed", a ? glm::length(a->velocity()) : 0.0f);
    an->setBool("Run", AvoidIncomingVehicle);
}

// The fall and countdown run on frame time, since fixedUpdate returns at once while Terminated is
// set.
void ESPedestrainCtrl::update() {
    if (Terminated) Die();
}

void ESPedestrainCtrl::Die() {
    if (engine::Animator* an = anim.get()) an->setEnabled(false);
    if (engine::NavAgent* a = agent.get()) {
        a->setSpeed(0.0f);
        a->setStopped(true);
    }
    count += engine::Time::deltaTime();
    // Tip over sideways onto the ground.
    if (engine::Object* m = model.get()) {
        const float t = std::min(count / FallSeconds, 1.0f);
        // Squaring t makes the fall gather speed: after 0.3 s t is 0.5 and the angle -22, after
        // 0.6 s it reaches -88 and stays there.
        m->transform().localRotation = engine::math::angleAxis(-88.0f * t * t, {0.0f, 0.0f, 1.0f});
    }
    // onEnable does not touch Terminated or count, so they are cleared here. Left set, they would
    // send the pedestrian straight back into Die when the pool next switched it on.
    if (count > CountDownToReSpawn) {
        object().setActive(false);
        if (engine::NavAgent* a = agent.get()) {
            a->setEnabled(true);
            a->setStopped(false);
        }
        if (engine::Animator* an = anim.get()) an->setEnabled(true);
        if (engine::Object* m = model.get()) m->transform().localRotation = engine::Quat(1, 0, 0, 0);
        StopUpdateTarget = false;
        AvoidIncomingVehicle = false;
        Terminated = false;
        count = 0.0f;
    }
}

void ESPedestrainCtrl::onTriggerEnter(engine::Collider& c) {
    engine::Object& o = c.object();
    if (hasTag(o, CrossingTag)) {
        // One signal is held at a time. A new one takes over after the old is told of the leaving,
        // and crossing_ restarts so that the new signal's wait is obeyed.
        if (auto* signal = o.getComponent<ES_H_traffcsystem>(); signal && signal != HTF.get()) {
            if (HTF) HTF->crossing(object(), false);
            HTF = signal;
            crossing_ = false;
        }
    }
}

// Leaving the crossing leaves its signal behind, and the pedestrian walks at its own pace.
void ESPedestrainCtrl::onTriggerExit(engine::Collider& c) {
    engine::Object& o = c.object();
    // Where two crossings overlap, entering B replaces A; the later exit from A must not drop B.
    if (!hasTag(o, CrossingTag) || !HTF || o.getComponent<ES_H_traffcsystem>() != HTF.get()) return;
    HTF->crossing(object(), false);
    HTF.reset();
    crossing_ = false;
    speed = f;
}

void ESPedestrainCtrl::watchEnter(engine::Collider& c) {
    engine::Object& o = c.object();
    if (hasTag(o, PlayerTag)) {
        other = o;
        CallSensor = true;
    } else if (hasTag(o, TrafficCarTag) && isTrafficCar(o)) {
        // Traffic does not brake for people; a traffic car that comes this close arms the
        // sensor, so it knocks the pedestrian down rather than driving through.
        ++trafficNear_;
        CallSensor = true;
    }
}

void ESPedestrainCtrl::watchExit(engine::Collider& c) {
    engine::Object& o = c.object();
    if (hasTag(o, PlayerTag)) {
        other.reset();
        StopUpdateTarget = false;
        CallSensor = false;
        AvoidIncomingVehicle = false;
    } else if (hasTag(o, TrafficCarTag) && isTrafficCar(o)) {
        // onEnable zeroes the count, so an exit can arrive for a car no longer counted; the clamp
        // keeps it from going negative.
        trafficNear_ = std::max(trafficNear_ - 1, 0);
        // The sensor stays armed while another traffic car or the player's is still inside the
        // volume.
        if (trafficNear_ == 0 && !other) CallSensor = false;
    }
}

}  // namespace traffic
