/*
 * Steers one car along a chain of nodes and turns what it meets into a speed cap and brake flags.
 * Each frame update() moves the target node on, then Behaviour() sets topspeed from the angles,
 * distance and speed that the traffic job wrote into the car. Each physics step fixedUpdate()
 * turns the target and flags into steer angle, drag, brake torque and lamps, and Avoid() may take
 * over from Behaviour() for an overtake. The sensor callbacks feed both by setting TriggerObject,
 * trafficlightctrl and triggerobjectbraking.
 */
#include "traffic/ESVehicleAI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "traffic/TrafficTags.h"
#include "traffic/UCTMath.h"

namespace traffic {

using engine::Vec3;

namespace {

constexpr float ReturnDelay = 1.5f;         // seconds of restore calls before the cap comes back
constexpr float ObstacleReach = 20.0f;      // an obstacle farther than this no longer holds the car
constexpr float NodeLookAhead = 50.0f;      // the next node is chosen within this distance
constexpr float DeadEndReach = 5.0f;
constexpr float BrakingDrag = 500.0f;
constexpr float OvertakeWait = 9.5f;        // blocked this long before the car looks around
constexpr float OvertakeScanEnd = 10.0f;
constexpr float ScanRadius = 50.0f;
constexpr float EvasiveSteer = 45.0f;
constexpr float StandstillWait = 2.0f;   // seconds an obstacle out of the sensor may hold the car
constexpr float StandstillSide = 35.0f;  // degrees off the nose at which a car counts as beside
constexpr float IgnoreFor = 3.0f;
constexpr float PassedAngle = 100.0f;   // degrees off the nose: the node is behind the car
constexpr float PassedReach = 15.0f;

// Turns a limit in metres into the squared form the measured distances have: the 20 m obstacle
// reach is compared as 400.
float sq(float v) { return v * v; }

// The light a zone tagged "TrafficLight" belongs to: on the zone's object, its root or its
// parent, the last one found winning.
ESTrafficLghtCtrl* lightOf(engine::Object& zone) {
    if (!hasTag(zone, LightTag)) return nullptr;
    ESTrafficLghtCtrl* found = nullptr;
    for (engine::Object* holder : {&zone, &rootOf(zone), zone.parent()})
        if (holder)
            if (auto* light = holder->getComponent<ESTrafficLghtCtrl>()) found = light;
    return found;
}

bool isHuman(const engine::Collider& c) {
    return hasTag(c.object(), HumansTag);
}

}  // namespace

ESVehicleAI::ESVehicleAI() = default;

// topspeed must hold its final setting by now: this copy is the base that ReturnTopseed()
// restores, so a later change to topspeed alone is undone.
void ESVehicleAI::awake() { backuptopspeed = topspeed; }

void ESVehicleAI::onEnable() {
    if (!CarRb) CarRb = getComponent<engine::RigidBody>();
    findPlayer();
}

void ESVehicleAI::findPlayer() {
    if (!player) player = scene().findWithTag(PlayerTag);
}

void ESVehicleAI::remapRefs(const engine::CloneMap& map) {
    for (auto& w : frontwheel) map.remap(w);
    for (auto& w : rearwheel) map.remap(w);
    for (auto& m : frontwheelmeshes) map.remap(m);
    for (auto& m : rearwheelmeshes) map.remap(m);
    for (auto& b : brakeL) map.remap(b);
    map.remap(CarRb);
    map.remap(TriggerObject);
}

// The wait is the sum of deltaTime over the calls, not clock time: two calls in a 0.02 s frame add
// 0.04 s. Time gathered so far is kept when the cap is lowered again and goes back to zero only
// after a restore.
void ESVehicleAI::ReturnTopseed() {
    if (topspeed == backuptopspeed) return;
    returnspeedrout += engine::Time::deltaTime();
    if (returnspeedrout >= ReturnDelay) {
        topspeed = backuptopspeed;
        returnspeedrout = 0.0f;
    }
}

void ESVehicleAI::switchOff() {
    // Structural changes wait for the frame's safe point; the car stops driving at once.
    object().setActive(false);
}

// ---------------------------------------------------------------- each frame

void ESVehicleAI::update() {
    if (ignoreFor_ > 0.0f) ignoreFor_ -= engine::Time::deltaTime();
    if (!TargetNode) return;
    CheckDist();
    Behaviour();
}

void ESVehicleAI::CheckDist() {
    ESNodeManager* target = TargetNode.get();
    if (!target) return;
    // A node counts as reached close by, or once the car has gone past it near enough (a
    // car pushed off its line must not circle back for the node it missed).
    const bool passed = tempangle > PassedAngle && checkfirstdist < sq(PassedReach);
    // With DistanceApart 10 a node counts as reached below 100, the squared distance. A node 12 m
    // away at 120 degrees gives 144, which is under 225, so it counts as passed.
    if (checkfirstdist < sq(DistanceApart) || passed) {
        if (target->isJunction()) {
            if (NextTarget) TargetNode = NextTarget;
        } else if (target->NextNode) {
            TargetNode = target->NextNode;
        }
    }
    if (checkfirstdist < sq(NodeLookAhead)) {
        // TargetNode may have just changed while checkfirstdist still belongs to the old node, so
        // the branch beyond the new node is drawn in this same call.
        target = TargetNode.get();
        if (!target) return;
        const int n = int(target->ConnectedNode.size());
        // The draw has one more outcome than there are branches: with two, 0 and 1 pick a branch
        // and 2 picks NextNode, or the last branch if NextNode is empty. It repeats each frame
        // within 50 m, so NextTarget can change until the car moves on.
        const int a = engine::Random::range(0, n + 1);
        if (a == n) {
            if (target->NextNode) NextTarget = target->NextNode;
            else if (n > 0) NextTarget = target->ConnectedNode.back();
        } else {
            NextTarget = target->ConnectedNode[size_t(a)];
        }
    }
}

// At 25 degrees and speed 30 the default settings cut the cap to 15. A later call that finds no
// need clears SpeedClamped, but the cap itself rises only when the restore wait has run out.
void ESVehicleAI::corneringRule(float a) {
    if (!(a > 5.0f && currentspeed > smoothtargetspeed && !increasedistcheck)) AngleBraking = false;
    if (a > CautiosAngle && currentspeed > CautiosSpeed && !increasedistcheck) {
        SpeedClamped = true;
        topspeed = CautiosSpeed;
    } else if (SpeedClamped) {
        ReturnTopseed();
        SpeedClamped = false;
    }
}

void ESVehicleAI::Behaviour() {
    // During an overtake Avoid() restores the cap itself; running these rules too would set it
    // back to zero for the very car being passed.
    if (AvoidObject) return;
    ESNodeManager* target = TargetNode.get();
    if (target && target->NextNode && NextTarget) corneringRule(checksharpang);
    if (target) {
        corneringRule(tempangle);
        // Junctions are taken at the cautious speed.
        if (target->isJunction() && currentspeed > CautiosSpeed && !increasedistcheck) {
            SpeedClamped = true;
            topspeed = CautiosSpeed;
        } else {
            if (SpeedClamped) {
                ReturnTopseed();
                SpeedClamped = false;
            }
            // This restore can run on nearly every frame, even while an obstacle or a light holds
            // the car. The steps below set the cap to zero again afterwards, so they must stay
            // after it.
            if (currentspeed != backuptopspeed) ReturnTopseed();
        }
        if (SmartDelect && target->isDeadEnd() &&
            UCTMath::CalculateVector3Distance(transform().position(), target->transform().position()) <
                sq(DeadEndReach)) {
            switchOff();
            return;
        }
        // Obstacles: another car's body tag only says "traffic"; its obstacle volume or the
        // player's car is what a car brakes for.
        // Nor does an obstacle that has been switched off (a crossing people have left).
        if (TriggerObject && (hasTag(*TriggerObject, TrafficCarTag) || !TriggerObject->activeInHierarchy())) {
            TriggerObject.reset();
            returntriggerstay = false;
        }
        if (engine::Object* obstacle = TriggerObject.get()) {
            engine::Object& root = rootOf(*obstacle);
            if (root.name == PoolName || hasTag(root, PlayerTag) || hasTag(*obstacle, ObstacleTag)) {
                topspeed = 0.0f;
                forcereturnspeed = true;
                triggerobjectbraking = true;
                releaseStaleObstacle(*obstacle);
            }
            if (UCTMath::CalculateVector3Distance(obstacle->transform().position(), transform().position()) >
                sq(ObstacleReach))
                TriggerObject.reset();
        }
        if (!TriggerObject) {
            obstacleWait_ = 0.0f;
            if (forcereturnspeed) {
                triggerobjectbraking = false;
                ReturnTopseed();
                if (topspeed == backuptopspeed) forcereturnspeed = false;
            }
            triggerobjectbraking = false;
        }
    }
    // Red light.
    if (Stop) topspeed = 0.0f;
    // When the light is neither red nor green, Stop keeps its value: a waiting car goes on waiting
    // and a moving one is not stopped. Red first seen here zeroes the cap on the next frame, while
    // the brakes follow Stop itself.
    if (ESTrafficLghtCtrl* light = trafficlightctrl.get()) {
        if (light->red) {
            Stop = true;
        } else if (light->green) {
            ReturnTopseed();
            Stop = false;
        }
    }
}

// Only a traffic car can be let go here: for other obstacles the lookup gives null and the wait
// restarts. A sensor contact within the last 0.1 s restarts it too.
void ESVehicleAI::releaseStaleObstacle(engine::Object& obstacle) {
    auto* other = obstacle.getComponentInParent<ESVehicleAI>();
    const bool inSensor = engine::Time::time() - obstacleSeenAt_ < 0.1;
    if (!other || other == this || inSensor) {
        obstacleWait_ = 0.0f;
        return;
    }
    obstacleWait_ += engine::Time::deltaTime();
    if (obstacleWait_ < StandstillWait) return;
    // A car ahead in the lane is a queue: wait for it to pull away.
    const Vec3 to = other->transform().position() - transform().position();
    // A car 3 m ahead and 4 m aside stands at about 53 degrees and is let go; one 10 m ahead and 1
    // m aside is at about 6 degrees and holds. The wait is not reset here, so release follows as
    // soon as the angle opens.
    if (engine::math::angle(transform().forward(), to) < StandstillSide) return;
    ignoredCar_ = other->object();
    ignoreFor_ = IgnoreFor;
    obstacleWait_ = 0.0f;
    TriggerObject.reset();
    triggerobjectbraking = false;
    returntriggerstay = false;
}

// Climbs from the obstacle to its car, the object just below the pool, or to the root for anything
// outside the pool. Contact with any part of that car then renews the time.
void ESVehicleAI::noteSensorContact(const engine::Object& o) {
    const engine::Object* obstacle = TriggerObject.get();
    if (!obstacle) return;
    const engine::Object* car = obstacle;
    while (car->parent() && car->parent()->name != PoolName) car = car->parent();
    for (const engine::Object* p = &o; p; p = p->parent())
        if (p == car) {
            obstacleSeenAt_ = engine::Time::time();
            return;
        }
}

bool ESVehicleAI::ignores(const engine::Object& o) const {
    if (ignoreFor_ <= 0.0f) return false;
    const engine::Object* car = ignoredCar_.get();
    if (!car) return false;
    for (const engine::Object* p = &o; p; p = p->parent())
        if (p == car) return true;
    return false;
}

// ---------------------------------------------------------------- each physics step

void ESVehicleAI::steer(float dt) {
    if (SphereIsAvoiding || Sides1Isavoiding) {
        for (auto& w : frontwheel)
            if (w) w->steerAngle = avoidmul * EvasiveSteer;
        return;
    }
    // Capped at 1 because the lerp is unclamped and would overshoot: 0.02 s times turnspeed 100
    // gives 2, so with these values the wheels take the angle in one step.
    const float t = std::min(dt * turnspeed, 1.0f);
    for (auto& w : frontwheel)
        if (w) w->steerAngle = engine::math::lerpUnclamped(w->steerAngle, targetangle, t);
    if (ESNodeManager* target = TargetNode.get()) {
        // Only the sideways part of the unit direction steers. A node 3 m to the right and 4 m
        // ahead gives 0.6, so 21 of 35 degrees. The wheels were already turned above and use it on
        // the next step.
        Vec3 local = transform().inverseTransformPoint(target->transform().position());
        const float len = glm::length(local);
        if (len > 1e-6f) local /= len;
        targetangle = local.x * maxsteerangle;
    }
}

// Turns the velocity by part of the yaw gained since the last step: from 30 to 32 degrees with
// factor 0.5 it turns by 1 degree. A jump of 10 degrees or more, such as the wrap from 359 to 1,
// is only stored.
void ESVehicleAI::steerBalance() {
    engine::RigidBody* body = CarRb.get();
    if (!body) return;
    engine::WheelHit hit;
    for (auto* list : {&frontwheel, &rearwheel})
        for (auto& w : *list) {
            if (!w) continue;
            w->getGroundHit(hit);
            if (hit.normal == Vec3(0.0f)) return;  // a wheel in the air: leave the heading alone
        }
    const float yaw = transform().eulerAngles().y;
    if (std::abs(OldRot - yaw) < 10.0f) {
        const engine::Quat turn = engine::math::angleAxis((yaw - OldRot) * SteerBalanceFactor, engine::math::up());
        body->setVelocity(turn * body->velocity());
    }
    OldRot = yaw;
}

void ESVehicleAI::poseWheels(float speed) const {
    if (speed < 0.09f) return;
    const std::vector<engine::Ref<engine::WheelCollider>>* wheels[2] = {&frontwheel, &rearwheel};
    const std::vector<engine::Ref<engine::Object>>* meshes[2] = {&frontwheelmeshes, &rearwheelmeshes};
    for (int axle = 0; axle < 2; ++axle)
        for (size_t i = 0; i < wheels[axle]->size(); ++i) {
            engine::WheelCollider* w = (*wheels[axle])[i].get();
            engine::Object* mesh = i < meshes[axle]->size() ? (*meshes[axle])[i].get() : nullptr;
            if (!mesh) return;
            if (!w) continue;
            Vec3 pos;
            engine::Quat rot;
            w->getWorldPose(pos, rot);
            mesh->transform().setPosition(pos);
            mesh->transform().setRotation(rot);
        }
}

void ESVehicleAI::setBrakeLamps(bool on) {
    if (on == lampsOn_) return;
    lampsOn_ = on;
    for (auto& b : brakeL)
        if (b) b->setActive(on);
}

void ESVehicleAI::fixedUpdate() {
    if (!TargetNode) return;
    const float dt = engine::Time::fixedDeltaTime();
    steer(dt);
    steerBalance();
    // Brakemul was set later in the previous step, so the torque follows the brake flags one step
    // late.
    for (auto* list : {&frontwheel, &rearwheel})
        for (auto& w : *list)
            if (w) w->brakeTorque = Brakemul * Brakefroce;
    if (engine::Object* p = player.get();
        p && UCTMath::CalculateVector3Distance(p->transform().position(), transform().position()) > sq(SpawnDistance)) {
        switchOff();
        return;
    }
    // Must come before the flags are read: during an overtake Avoid() clears them, and the drag
    // below is then released in this same step.
    if (EnableAvoid) Avoid();
    engine::RigidBody* body = CarRb.get();
    if (triggerobjectbraking || AngleBraking || Stop) {
        if (body) body->setDrag(BrakingDrag);
        Brakemul = 1.0f;
    } else {
        if (body) body->setDrag(0.0f);
        Brakemul = 0.0f;
        // A cap still at zero with no reason to brake sets the flag that keeps Behaviour()
        // restoring it, and the lamps stay lit meanwhile.
        if (topspeed == 0.0f) forcereturnspeed = true;
        returnmotor = false;
    }
    if (hasBrakeLights)
        setBrakeLamps(triggerobjectbraking || AngleBraking || Stop || returntriggerstay || returnmotor ||
                      forcereturnspeed);
    for (auto* list : {&frontwheel, &rearwheel})
        for (auto& w : *list)
            if (w) w->motorTorque = returnmotor ? 0.0f : EngineTorque;
    if (!AvoidObject) SphereIsAvoiding = Sides1Isavoiding = false;
}

// ---------------------------------------------------------------- overtaking

void ESVehicleAI::Avoid() {
    ESNodeManager* target = TargetNode.get();
    ESNodeManager* next = target ? target->NextNode.get() : nullptr;
    // Only on a plain stretch: no light zone, no junction at the next two nodes.
    if (trafficlightctrl || !target || !next || target->isJunction() || !next->NextNode || next->isJunction()) {
        AvoidObject = false;
        return;
    }
    engine::Object* obstacle = TriggerObject.get();
    if (!obstacle || !hasTag(rootOf(*obstacle), PlayerTag)) {
        CallSensorTimer = 0.0f;
        AvoidObject = false;
        return;
    }
    const Vec3 pos = transform().position();
    const float dt = engine::Time::fixedDeltaTime();
    bool scan = CheckSurronding;
    // The scan repeats on each step while the wait lies between 9.5 and 10 s, about 25 steps at
    // 0.02 s, unless its result resets the wait.
    if (!CheckSurronding && CallSensorTimer < OvertakeScanEnd) {
        CallSensorTimer += dt;
        if (CallSensorTimer > OvertakeWait) CheckSurronding = scan = true;
    }
    engine::PhysicsWorld* world = scene().findSystem<engine::PhysicsWorld>();
    if (scan && world) {
        nearbyvehicles.clear();
        bool lightNear = false;
        for (engine::Collider* c : world->overlapSphere(pos, ScanRadius, engine::layers::DefaultCastMask, false, CarRb.get())) {
            engine::Object& o = c->object();
            if (hasTag(o, LightTag)) {
                lightNear = true;
                break;
            }
            if (!hasTag(o, PlayerTag) && !hasTag(o, TrafficCarTag)) continue;
            if (&o == obstacle || &o == &object()) continue;
            // A vehicle more than 20 m away calls the overtake off: at 30 m the squared distance
            // 900 is above 400.
            if (UCTMath::CalculateVector3Distance(o.transform().position(), pos) > sq(ObstacleReach))
                nearbyvehicles.emplace_back(&o);
        }
        if (lightNear) {
            nearbyvehicles.clear();
            CallSensorTimer = 0.0f;
            AvoidObject = false;
            CheckSurronding = false;
            return;
        }
        if (!nearbyvehicles.empty()) {
            CallSensorTimer = 0.0f;
            AvoidObject = false;
        } else {
            // The scan may repeat during one overtake, so only the change from off to on is
            // counted and re-arms the log line.
            if (!AvoidObject) {
                ++overtakes_;
                loggedSideHit_ = false;
            }
            AvoidObject = true;
            if (!SpeedClamped && currentspeed != backuptopspeed) ReturnTopseed();
        }
        CheckSurronding = false;
    }
    if (UCTMath::CalculateVector3Distance(obstacle->transform().position(), pos) > sq(ObstacleReach)) {
        CallSensorTimer = 0.0f;
        AvoidObject = false;
        TriggerObject.reset();
        return;
    }
    if (!AvoidObject) return;
    // Behaviour() is idle during an overtake, so without this call the cap would stay at the zero
    // set for the obstacle.
    if (!SpeedClamped && currentspeed != backuptopspeed) ReturnTopseed();

    const Vec3 right = transform().right(), forward = transform().forward(), up = transform().up();
    // Positive means the obstacle lies to the right, so avoidmul becomes -1 and steers left. At
    // exactly zero the last side is kept.
    sidedot = glm::dot(right, obstacle->transform().position() - pos);
    if (sidedot > 0.0f) avoidmul = -1.0f;
    else if (sidedot < 0.0f) avoidmul = 1.0f;

    if (world) {
        engine::RaycastHit hit;
        const engine::RigidBody* self = CarRb.get();
        SphereIsAvoiding = world->sphereCast(pos + center, sensorsize, forward, fowardDist, hit,
                                             engine::layers::DefaultCastMask, false, self) &&
                           !isHuman(*hit.collider);
        // Any side sensor that sees something other than a person counts.
        bool side = false;
        // With the defaults, three spheres per side start 0, 3.3 and 6.6 m ahead of the car's
        // position. They only decide whether the evasive turn is held; its side comes from
        // avoidmul.
        for (int dir = 0; dir < 2; ++dir) {
            const Vec3 along = dir == 0 ? right : -right;
            for (int k = 0; k < SphereCount; ++k) {
                const Vec3 origin = pos + up * Height + forward * (StartSensorPosition + Spacing * float(k));
                if (!world->sphereCast(origin, SideSensorSize, along, SideDist, hit, engine::layers::DefaultCastMask,
                                       false, self))
                    continue;
                if (dir == 1 && k == 0 && !loggedSideHit_) {
                    loggedSideHit_ = true;
                    engine::log::info("traffic", "'" + object().name + "' passes beside '" + hit.collider->object().name + "'");
                }
                if (!isHuman(*hit.collider)) side = true;
            }
        }
        Sides1Isavoiding = side;
    }
    // Releases the brakes so the car can pull out. The sensor callbacks do not set
    // triggerobjectbraking again while AvoidObject is true.
    if (triggerobjectbraking || AngleBraking || Stop) triggerobjectbraking = AngleBraking = Stop = false;
}

// ---------------------------------------------------------------- sensor zone

void ESVehicleAI::sensorEnter(engine::Collider& other) {
    engine::Object& o = other.object();
    if (ESTrafficLghtCtrl* light = lightOf(o)) trafficlightctrl = light;
    engine::Object& root = rootOf(o);
    if (isTagged(o) && (root.name == PoolName || hasTag(root, PlayerTag) || hasTag(o, ObstacleTag)) && !AvoidObject &&
        !ignores(o)) {
        triggerobjectbraking = true;
        TriggerObject = o;
    }
    noteSensorContact(o);
}

void ESVehicleAI::sensorStay(engine::Collider& other) {
    // Comes before the early return, because the contact time must be renewed even when an
    // obstacle has already been taken.
    noteSensorContact(other.object());
    if (returntriggerstay) return;
    engine::Object& o = other.object();
    engine::Object& root = rootOf(o);
    if (!o.getComponent<engine::SphereCollider>() &&
        (root.name == PoolName || hasTag(root, PlayerTag) || hasTag(o, ObstacleTag)) && !AvoidObject && !ignores(o)) {
        triggerobjectbraking = true;
        TriggerObject = o;
        returntriggerstay = true;
    }
}

void ESVehicleAI::sensorExit(engine::Collider& other) {
    // Any contact ending lets sensorStay() pick an obstacle again. TriggerObject itself stays set,
    // and Behaviour() lets it go by distance or by its other rules.
    returntriggerstay = false;
    // Only the light's own zone leaving ends the stop: any other contact ending (a node, the
    // car ahead) must not let the car run the red.
    if (ESTrafficLghtCtrl* light = trafficlightctrl.get()) {
        if (lightOf(other.object()) == light) {
            light->LastVeh = object();
            trafficlightctrl.reset();
            Stop = false;
        }
    }
    ReturnTopseed();
}

void ESVehicleSensor::onTriggerEnter(engine::Collider& o) {
    if (ESVehicleAI* a = ai.get()) a->sensorEnter(o);
}
void ESVehicleSensor::onTriggerStay(engine::Collider& o) {
    if (ESVehicleAI* a = ai.get()) a->sensorStay(o);
}
void ESVehicleSensor::onTriggerExit(engine::Collider& o) {
    if (ESVehicleAI* a = ai.get()) a->sensorExit(o);
}

}  // namespace traffic
