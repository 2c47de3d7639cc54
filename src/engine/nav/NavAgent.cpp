/*
 * Keeps an agent's settings and destination and passes them to its entry in the Detour crowd. The
 * setters store the value first and then push it through pushParams() or pushTarget(), which do
 * nothing while the agent has no crowd slot, so the stored values hold either way. NavWorld is the
 * way in and out of the crowd; velocity() and reached() read back how the walk is going.
 */
#include "engine/nav/NavAgent.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/nav/CrowdImpl.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

// How far from a requested destination the mesh is searched.
const float TargetExtents[3] = {3.0f, 3.0f, 3.0f};

// Null when either the world or its crowd is not there; callers check for it.
dtCrowd* crowdOf(NavWorld* w) {
    return w && w->crowd() ? w->crowd()->crowd : nullptr;
}

}  // namespace

// Settings and destination are copied, but world_ and slot_ are not: two agents must not share one
// crowd entry.
NavAgent::NavAgent(const NavAgent& o)
    : Component(o),
      radius(o.radius),
      height(o.height),
      acceleration(o.acceleration),
      stoppingDistance(o.stoppingDistance),
      updateRotation(o.updateRotation),
      target_(o.target_),
      hasTarget_(o.hasTarget_),
      stopped_(o.stopped_),
      speed_(o.speed_),
      priority_(o.priority_) {}

NavAgent::~NavAgent() {
    if (world_) world_->remove(*this);
}

void NavAgent::onEnable() { scene().system<NavWorld>().add(*this); }

void NavAgent::onDisable() {
    if (world_) world_->remove(*this);
}

void NavAgent::setSpeed(float v) {
    // NaN, infinite and negative speeds become 0.
    v = std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
    if (v == speed_) return;
    speed_ = v;
    pushParams();
}

void NavAgent::setAvoidancePriority(int p) {
    if (p == priority_) return;
    priority_ = p;
    pushParams();
}

bool NavAgent::setDestination(const Vec3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    // Within 1 cm of the present target nothing is sent, and the old target stays.
    if (hasTarget_ && glm::length(p - target_) < 0.01f) return true;
    target_ = p;
    hasTarget_ = true;
    // Cleared before the push, so reached() does not measure to the previous goal.
    headingKnown_ = false;
    pushTarget();
    return true;
}

void NavAgent::setStopped(bool s) {
    if (s == stopped_) return;
    stopped_ = s;
    pushTarget();
}

Vec3 NavAgent::velocity() const {
    dtCrowd* c = crowdOf(world_);
    if (!c || slot_ < 0) return Vec3(0.0f);
    const dtCrowdAgent* a = c->getAgent(slot_);
    return a && a->active ? Vec3(a->vel[0], a->vel[1], a->vel[2]) : Vec3(0.0f);
}

bool NavAgent::reached() const {
    if (!hasTarget_) return true;
    const Vec3 p = object().transform().position();
    const Vec3 goal = headingKnown_ ? heading_ : target_;
    const float dx = p.x - goal.x, dz = p.z - goal.z;
    const float d = std::sqrt(dx * dx + dz * dz), stop = std::max(stoppingDistance, 0.05f);
    // A goal by the edge of the walkable area lies inside the room an agent keeps from the
    // edge: standing as close as it can get counts.
    return d <= stop || (d <= stop + radius + 0.1f && glm::length(velocity()) < 0.05f);
}

void NavAgent::warp(const Vec3& p) {
    object().transform().setPosition(p);
    // Leaving and joining again makes the crowd start afresh from the new place.
    if (world_ && slot_ >= 0) {
        if (dtCrowd* c = crowdOf(world_)) c->removeAgent(slot_);
        world_->join(*this);
    }
}

void NavAgent::pushParams() {
    dtCrowd* c = crowdOf(world_);
    if (!c || slot_ < 0) return;
    const dtCrowdAgent* a = c->getAgent(slot_);
    if (!a) return;
    // Starting from the current parameters keeps the fields not set here. Priority 0 gives weight
    // 1, 10 gives 2, and from 20 on it stays at 3.
    dtCrowdAgentParams params = a->params;
    params.maxSpeed = speed_;
    params.maxAcceleration = acceleration;
    // Detour has no priorities; an agent keeps further from its neighbours the less it
    // matters, so the important ones hold their line.
    params.separationWeight = std::clamp(1.0f + 0.1f * float(priority_), 0.0f, 3.0f);
    c->updateAgentParameters(slot_, &params);
}

void NavAgent::pushTarget() {
    dtCrowd* c = crowdOf(world_);
    if (!c || slot_ < 0) return;
    if (stopped_ || !hasTarget_) {
        // A zero velocity request replaces the move target, so going on needs a new
        // requestMoveTarget().
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        c->requestMoveVelocity(slot_, zero);
        return;
    }
    dtPolyRef ref = 0;
    const float at[3] = {target_.x, target_.y, target_.z};
    float nearest[3];
    // The search can succeed and still find no polygon, leaving ref 0, so both are checked.
    if (dtStatusFailed(c->getNavMeshQuery()->findNearestPoly(at, TargetExtents, c->getFilter(0), &ref, nearest)) ||
        !ref) {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        c->requestMoveVelocity(slot_, zero);
        return;
    }
    heading_ = {nearest[0], nearest[1], nearest[2]};
    headingKnown_ = true;
    c->requestMoveTarget(slot_, ref, nearest);
}

}  // namespace engine
