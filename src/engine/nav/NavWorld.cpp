/*
 * Moves the registered agents over the mesh with one Detour crowd. Agents enter through add, which
 * only marks them as waiting; fixedStep then joins the waiting ones, steps the crowd and copies
 * the new positions back to the objects' transforms. An agent's slot_ is its index in the current
 * crowd, or -1 when the crowd does not move it, so it must be reset whenever the crowd is
 * replaced. written_ holds the last position set from here and is how a move made by other code is
 * noticed.
 */
#include "engine/nav/NavWorld.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/nav/CrowdImpl.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshImpl.h"

namespace engine {

namespace {

constexpr int FirstCapacity = 64;
// A pedestrian's neighbourhood: who it steers round, how far ahead it straightens its path.
constexpr float QueryRangeRadii = 8.0f, OptimiseRangeRadii = 30.0f;
// Far enough to find the mesh under an agent standing on a kerb or a step.
const float JoinExtents[3] = {2.0f, 2.0f, 2.0f};
// An object moved by more than this between steps was put somewhere new by game code.
constexpr float TeleportDistance = 0.5f;

}  // namespace

NavWorld::NavWorld(Scene&) {}

// The agents are not owned here and may outlive this object, so their back pointers are cleared.
NavWorld::~NavWorld() {
    for (NavAgent* a : agents_) {
        a->world_ = nullptr;
        a->slot_ = -1;
    }
}

// A null mesh is allowed: the crowd goes away and the agents stay registered but idle.
void NavWorld::setMesh(std::unique_ptr<NavMesh> mesh) {
    mesh_ = std::move(mesh);
    crowd_.reset();
    for (NavAgent* a : agents_) a->slot_ = -1;
    if (mesh_) rebuildCrowd(std::max(FirstCapacity, int(agents_.size()) * 2));
}

int NavWorld::activeAgentCount() const {
    int n = 0;
    for (const NavAgent* a : agents_) n += a->slot_ >= 0 ? 1 : 0;
    return n;
}

// Slots index the old crowd, so they are cleared before it is replaced. Setting waiting_ on
// everyone lets agents be tried again later if the crowd cannot be made.
void NavWorld::rebuildCrowd(int capacity) {
    for (NavAgent* a : agents_) a->slot_ = -1;
    crowd_ = std::make_unique<detail::CrowdImpl>();
    crowd_->crowd = dtAllocCrowd();
    crowd_->capacity = capacity;
    for (NavAgent* a : agents_) a->waiting_ = true;
    // Detour sizes its neighbour grid and search box from the largest radius at init, so the radii
    // of the agents already registered are taken into account.
    float maxRadius = mesh_->settings().agentRadius;
    for (const NavAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
    if (!crowd_->crowd || !crowd_->crowd->init(capacity, std::max(maxRadius, 0.6f), mesh_->impl().mesh)) {
        log::error("nav", "could not make a crowd of " + std::to_string(capacity) + " agents");
        crowd_.reset();
        return;
    }
    // One cheap avoidance set-up: pedestrians on a pavement need little look-ahead.
    dtObstacleAvoidanceParams p = *crowd_->crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd_->crowd->setObstacleAvoidanceParams(0, &p);
    for (NavAgent* a : agents_) join(*a);
}

// The agent joins the crowd at the next step, so an object switched on and off again in
// the same frame (a pool being filled) never touches the crowd.
void NavWorld::add(NavAgent& a) {
    // Adding an agent twice keeps one entry but makes it join afresh.
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    a.world_ = this;
    a.slot_ = -1;
    a.waiting_ = true;
}

void NavWorld::remove(NavAgent& a) {
    if (crowd_ && a.slot_ >= 0) crowd_->crowd->removeAgent(a.slot_);
    a.slot_ = -1;
    a.world_ = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

// Finds the mesh near the object, registers the agent there and moves the object onto that point.
// Off the mesh, waiting_ goes back to true so the next step tries again, while warnedOffMesh_
// keeps the log to one warning.
void NavWorld::join(NavAgent& a) {
    a.slot_ = -1;
    if (!crowd_) return;
    a.waiting_ = false;
    const Vec3 p = a.object().transform().position();
    dtPolyRef ref = 0;
    float at[3] = {p.x, p.y, p.z}, nearest[3];
    const dtNavMeshQuery* q = crowd_->crowd->getNavMeshQuery();
    if (dtStatusFailed(q->findNearestPoly(at, JoinExtents, crowd_->crowd->getFilter(0), &ref, nearest)) || !ref) {
        if (!a.warnedOffMesh_)
            log::warn("nav", "'" + a.object().name + "' stands off the walkable area; it waits where it is");
        a.warnedOffMesh_ = true;
        a.waiting_ = true;
        return;
    }
    dtCrowdAgentParams params{};
    params.radius = a.radius;
    params.height = a.height;
    params.maxAcceleration = a.acceleration;
    params.maxSpeed = a.speed_;
    params.collisionQueryRange = a.radius * QueryRangeRadii;
    params.pathOptimizationRange = a.radius * OptimiseRangeRadii;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.separationWeight = 1.0f;
    a.slot_ = crowd_->crowd->addAgent(nearest, &params);
    if (a.slot_ < 0) {
        log::warn("nav", "the crowd is full; '" + a.object().name + "' waits where it is");
        return;
    }
    // Recorded before the next step compares positions; otherwise the snap onto the mesh could
    // look like a teleport.
    a.written_ = {nearest[0], nearest[1], nearest[2]};
    a.object().transform().setPosition(a.written_);
    a.pushParams();
    a.pushTarget();
}

void NavWorld::fixedStep(float dt) {
    if (!mesh_ || dt <= 0.0f) return;
    if (!crowd_ || int(agents_.size()) > crowd_->capacity)
        rebuildCrowd(std::max(FirstCapacity, crowd_ ? std::max(crowd_->capacity * 2, int(agents_.size())) : int(agents_.size()) * 2));
    if (!crowd_) return;
    dtCrowd& crowd = *crowd_->crowd;
    for (NavAgent* a : agents_) {
        if (a->waiting_) join(*a);
        if (a->slot_ < 0) continue;
        const Vec3 p = a->object().transform().position();
        // The crowd keeps its own position and would pull the object back, so a teleported agent
        // leaves and joins at the new place. Shorter moves are overwritten by the update below.
        if (glm::length(p - a->written_) > TeleportDistance) {
            crowd.removeAgent(a->slot_);
            join(*a);
        }
    }
    crowd.update(dt, nullptr);
    // Share of the remaining turn made in this step: about 0.17 at 60 steps a second, capped at 1
    // from dt = 0.1 so the slerp never overshoots.
    const float turn = std::min(1.0f, dt * 10.0f);
    for (NavAgent* a : agents_) {
        if (a->slot_ < 0) continue;
        const dtCrowdAgent* ag = crowd.getAgent(a->slot_);
        if (!ag || !ag->active) continue;
        Transform& t = a->object().transform();
        a->written_ = {ag->npos[0], ag->npos[1], ag->npos[2]};
        t.setPosition(a->written_);
        const Vec3 v(ag->vel[0], 0.0f, ag->vel[2]);
        // Compares squared speed, so below 0.1 m/s the object keeps its facing; this also avoids
        // normalising a zero vector.
        if (a->updateRotation && glm::dot(v, v) > 0.01f) {
            const Quat want = math::lookRotation(glm::normalize(v));
            t.setRotation(glm::slerp(t.rotation(), want, turn));
        }
    }
}

}  // namespace engine
