#include "engine/physics/detail/WheelSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/ExactRay.h"
#include "engine/physics/detail/WheelState.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {

namespace {

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Nearest solid hit below the wheel, skipping the car itself and triggers.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to, const WorldImpl& w, const BodyImpl* self, uint32_t m)
        : ClosestRayResultCallback(from, to), world(w), ignore(self), mask(m) {
        // GJK casts stay exact against large boxes, where the default drifts by centimetres.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    const WorldImpl& world;
    const BodyImpl* ignore;
    uint32_t mask;
    Collider* collider = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Proxy* p = WorldImpl::proxyOf(o);
        if (!p || p->trigger || (p->body && p->body == ignore)) return false;
        if ((mask & layers::bit(p->layer)) == 0) return false;
        ExactRayHit exact;
        exact.fraction = m_closestHitFraction;
        if (!exactRayTest(*o, m_rayFromWorld, m_rayToWorld, exact)) return true;
        if (exact.hit) {
            auto* self = const_cast<WheelRay*>(this);
            self->m_closestHitFraction = exact.fraction;
            self->m_collisionObject = o;
            self->m_hitNormalWorld = exact.normal;
            self->m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, exact.fraction);
            self->collider = world.colliderOf(o, exact.child);
        }
        return false;  // done here
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        collider = world.colliderOf(r.m_collisionObject, child);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// The body's velocity as the wheels see it during their solve.
struct BodyVel {
    btVector3 v, w;
    float invM = 0;
    btMatrix3x3 invI;
    void apply(const btVector3& dir, const btVector3& invIAng, float impulse) {
        v += dir * (impulse * invM);
        w += invIAng * impulse;
    }
    btVector3 at(const btVector3& r) const { return v + w.cross(r); }
};

bool locked(const WheelState& s) { return s.omega == 0.0f && s.bMax > 0.0f && std::fabs(s.b) < s.bMax; }

// A longitudinal tyre impulse: it pushes the body and, through the contact, turns the
// wheel back; a locked wheel's brake takes that torque as far as it can.
void applyLong(WheelState& s, BodyVel& bv, float impulse, bool isLocked) {
    bv.apply(s.fwd, s.invIangF, impulse);
    float torque = impulse * s.r;
    if (isLocked) {
        float want = s.b + torque;
        float held = std::clamp(want, -s.bMax, s.bMax);
        s.b = held;
        s.omega -= (want - held) / s.inertia;
    } else {
        s.omega -= torque / s.inertia;
    }
}

void iterate(WheelState& s, BodyVel& bv) {
    // Brake: stop the spin with at most the brake's torque.
    float wantB = s.b - s.omega * s.inertia;
    float newB = std::clamp(wantB, -s.bMax, s.bMax);
    if (newB == wantB) s.omega = 0.0f;  // held: exactly still, not a rounding residue
    else s.omega += (newB - s.b) / s.inertia;
    s.b = newB;
    bool isLocked = locked(s);

    // Longitudinal: drive the slip velocity (wheel surface minus ground) to zero within
    // friction. A free wheel's inertia shares the impulse with the body; a wheel held by
    // its brake is part of the body, so the tyre works on the body alone (a stiff chain
    // of body, light wheel and brake would otherwise converge far too slowly to hold a
    // parked car).
    btVector3 vc = bv.at(s.rApp) - s.vGround;
    float slipVel = s.omega * s.r - vc.dot(s.fwd);
    float kLong = isLocked ? s.kF : s.r * s.r / s.inertia + s.kF;
    float newP = std::clamp(s.p + slipVel / kLong, -s.pMax, s.pMax);
    applyLong(s, bv, newP - s.p, isLocked);
    s.p = newP;

    // Lateral: cancel the sideways contact velocity within the lateral friction.
    vc = bv.at(s.rApp) - s.vGround;
    float newQ = std::clamp(s.q - vc.dot(s.side) / s.kS, -s.qMax, s.qMax);
    bv.apply(s.side, s.invIangS, newQ - s.q);
    s.q = newQ;

    // Combined grip: the tyre's force stays inside the friction ellipse of its peaks; a
    // locked or spinning tyre therefore also loses sideways grip.
    if (s.pLimit > 0.0f && s.qLimit > 0.0f) {
        float e = (s.p / s.pLimit) * (s.p / s.pLimit) + (s.q / s.qLimit) * (s.q / s.qLimit);
        if (e > 1.0f) {
            float k = 1.0f / std::sqrt(e);
            applyLong(s, bv, s.p * k - s.p, locked(s));
            bv.apply(s.side, s.invIangS, s.q * k - s.q);
            s.p *= k;
            s.q *= k;
        }
    }
}

void brakeFree(WheelState& s) {
    float lim = s.bMax / s.inertia;
    if (std::fabs(s.omega) <= lim) s.omega = 0.0f;
    else s.omega -= std::copysign(lim, s.omega);
}

}  // namespace

void WheelSolver::refreshMount(BodyImpl& body, WheelState& s, WheelCollider& w) {
    Transform& t = w.transform();
    Object* parent = w.object().parent();
    if (!s.mountDirty && parent == s.cachedParent && t.localPosition == s.cachedLocalPos &&
        t.localRotation == s.cachedLocalRot)
        return;
    const Transform& bt = body.owner->object().transform();
    Quat inv = glm::inverse(bt.rotation());
    s.mountPos = toBt(inv * (t.position() - bt.position()));
    s.mountBasis = btMatrix3x3(toBt(inv * t.rotation()));
    s.cachedParent = parent;
    s.cachedLocalPos = t.localPosition;
    s.cachedLocalRot = t.localRotation;
    s.mountDirty = false;
    body.sprungDirty = true;
}

void WheelSolver::updateSprungMasses(BodyImpl& body) {
    body.sprungDirty = false;
    size_t n = body.wheels.size();
    if (n == 0) return;
    float mass = body.owner->mass();
    // Static balance about the centre of mass: the loads sum to the weight and put no
    // moment on the body; of all such splits take the smallest (least squares).
    double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
    std::vector<double> xs(n), zs(n);
    for (size_t i = 0; i < n; ++i) {
        const WheelState& s = body.wheels[i]->state();
        xs[i] = double(s.mountPos.x()) - body.com.x;
        zs[i] = double(s.mountPos.z()) - body.com.z;
        sx += xs[i];
        sz += zs[i];
        sxx += xs[i] * xs[i];
        szz += zs[i] * zs[i];
        sxz += xs[i] * zs[i];
    }
    double a[3][3] = {{double(n), sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    std::vector<double> m(n, double(mass) / double(n));
    if (std::fabs(det) > 1e-9) {
        // y = A^-1 (M, 0, 0): only the first column of the inverse is needed.
        double c0 = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
        double c1 = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]) / det;
        double c2 = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
        double total = 0;
        for (size_t i = 0; i < n; ++i) {
            m[i] = std::max(0.0, double(mass) * (c0 + c1 * xs[i] + c2 * zs[i]));
            total += m[i];
        }
        if (total > 0)
            for (auto& v : m) v *= double(mass) / total;
        else
            std::fill(m.begin(), m.end(), double(mass) / double(n));
    }
    for (size_t i = 0; i < n; ++i) body.wheels[i]->state().sprungMass = float(m[i]);
}

void WheelSolver::stepBody(WorldImpl& world, BodyImpl& b, float dt) {
    if (b.wheels.empty() || !b.body) return;
    btRigidBody& rb = *b.body;
    for (WheelCollider* w : b.wheels) refreshMount(b, w->state(), *w);
    float g = world.world->getGravity().length();
    if (b.sprungDirty) updateSprungMasses(b);

    bool dynamic = !rb.isStaticOrKinematicObject();
    const btTransform& T = rb.getWorldTransform();
    const btVector3 c = T.getOrigin();
    const btMatrix3x3& R = T.getBasis();
    const btVector3 com(b.com.x, b.com.y, b.com.z);
    BodyVel bv;
    bv.invM = rb.getInvMass();
    bv.invI = rb.getInvInertiaTensorWorld();
    // Solve against the velocity the body will have after this step's gravity and forces,
    // so static friction cancels them exactly (a parked car does not creep).
    btVector3 dv(0, 0, 0), dw(0, 0, 0);
    if (dynamic) {
        dv = (rb.getTotalForce() * bv.invM + rb.getGravity()) * dt;
        dw = bv.invI * rb.getTotalTorque() * dt;
    }
    const btVector3 v0 = rb.getLinearVelocity(), w0 = rb.getAngularVelocity();
    bv.v = v0 + dv;
    bv.w = w0 + dw;
    uint32_t mask = world.self.collisionMask(b.owner->object().layer);

    bool anyGrounded = false;
    for (WheelCollider* wc : b.wheels) {
        WheelState& s = wc->state();
        float radius = std::max(finiteOr(wc->radius, 0.3f), 0.01f);
        float travel = std::max(finiteOr(wc->suspensionDistance, 0.0f), 0.0f);
        float wheelMass = finiteOr(wc->mass, 20.0f) > 0.0f ? finiteOr(wc->mass, 20.0f) : 20.0f;
        s.r = radius;
        s.inertia = std::max(0.5f * wheelMass * radius * radius, 0.01f);
        float brake = wc->brakeTorque > 0.0f ? std::min(wc->brakeTorque, 1e30f) : 0.0f;  // NaN and negatives: no brake
        s.bMax = brake * dt;
        s.omega += finiteOr(wc->motorTorque, 0.0f) * dt / s.inertia;
        s.p = s.q = s.b = 0.0f;
        s.pMax = s.qMax = s.pLimit = s.qLimit = 0.0f;
        s.ground = nullptr;

        btVector3 mount = T * (s.mountPos - com);
        btMatrix3x3 basis = R * s.mountBasis;
        btVector3 up = basis.getColumn(1), fwdM = basis.getColumn(2), rightM = basis.getColumn(0);
        float steer = finiteOr(wc->steerAngle, 0.0f) * math::Deg2Rad;
        btVector3 fwd = fwdM * std::cos(steer) + rightM * std::sin(steer);
        float len = travel + radius;
        btVector3 end = mount - up * len;
        WheelRay ray(mount, end, world, &b, mask);
        world.world->rayTest(mount, end, ray);
        if (!ray.hasHit() || !ray.collider) {
            s.grounded = false;
            s.compression = 0.0f;
            s.hit = WheelHit{};
            s.load = 0.0f;
            brakeFree(s);
            continue;
        }
        float comp = len - ray.m_closestHitFraction * len;
        float over = std::max(comp - travel, 0.0f);
        comp = std::min(comp, travel);
        btVector3 n = ray.m_hitNormalWorld.normalized();
        if (n.dot(up) < 0.0f) n = -n;  // a back face seen from below still holds the wheel up
        btVector3 point = ray.m_hitPointWorld;
        s.vGround = btVector3(0, 0, 0);
        if (const btRigidBody* gb = btRigidBody::upcast(ray.m_collisionObject)) {
            s.vGround = gb->getVelocityInLocalPoint(point - gb->getCenterOfMassPosition());
            if (!gb->isStaticOrKinematicObject()) s.ground = const_cast<btRigidBody*>(gb);
        }

        // Spring and damper along the contact normal. The spring carries the wheel's share
        // of the car's weight at targetPosition; it pushes but never pulls.
        // Compression rate: how fast the mount approaches the ground plane, measured along
        // the normal (a pitched car gliding over flat ground does not compress). The damper
        // sees the body's motion at the start of the step: neither the gravity folded in
        // above nor the other wheels' pushes this step.
        btVector3 rm = mount - c;
        float upDotN = std::max(up.dot(n), 0.2f);
        float rate = -(v0 + w0.cross(rm) - s.vGround).dot(n) / upDotN;
        float target = std::clamp(finiteOr(wc->targetPosition, 0.5f), 0.0f, 1.0f) * travel;
        float spring = std::max(finiteOr(wc->spring, 0.0f), 0.0f);
        float force = s.sprungMass * g + spring * (comp - target) + std::max(finiteOr(wc->damper, 0.0f), 0.0f) * rate +
                      over * spring * BumpStopFactor;
        force = std::isfinite(force) ? std::max(force, 0.0f) : 0.0f;
        if (dynamic) bv.apply(n, bv.invI * (point - c).cross(n), force * dt);

        s.grounded = true;
        anyGrounded = true;
        s.compression = comp;
        s.load = force;
        s.point = point;
        s.normal = n;
        btVector3 f = fwd - n * n.dot(fwd);
        if (f.length2() < 1e-8f) f = rightM.cross(n);
        s.fwd = f.normalized();
        s.side = n.cross(s.fwd);
        s.rApp = point + n * finiteOr(wc->forceAppPointDistance, 0.0f) - c;
        s.angF = s.rApp.cross(s.fwd);
        s.angS = s.rApp.cross(s.side);
        s.invIangF = bv.invI * s.angF;
        s.invIangS = bv.invI * s.angS;
        s.kF = bv.invM + s.invIangF.dot(s.angF);
        s.kS = bv.invM + s.invIangS.dot(s.angS);
        s.hit.collider = ray.collider;
        if (!dynamic) continue;

        btVector3 vc = bv.at(s.rApp) - s.vGround;
        float vLong = vc.dot(s.fwd), vLat = vc.dot(s.side);
        float latSlip = vLat / std::max(std::fabs(vLong), SlipSpeedFloor);
        float hold = 1.0f - std::clamp(std::sqrt(vLong * vLong + vLat * vLat) / HoldSpeed, 0.0f, 1.0f);
        float sidePeak = wc->sidewaysFriction.peak(), fwdPeak = wc->forwardFriction.peak();
        s.qLimit = force * dt * sidePeak;
        s.pLimit = force * dt * fwdPeak;
        s.qMax = force * dt * std::max(wc->sidewaysFriction.evaluate(latSlip), hold * sidePeak);
        s.pMax = s.pLimit;
    }

    if (dynamic && anyGrounded) {
        for (int it = 0; it < Iterations; ++it)
            for (WheelCollider* wc : b.wheels)
                if (WheelState& s = wc->state(); s.grounded) iterate(s, bv);
        // Tyres that slide past the curve's extremum lose grip down the curve; the
        // surviving grip is settled in a few more passes.
        bool sliding = false;
        for (WheelCollider* wc : b.wheels) {
            WheelState& s = wc->state();
            if (!s.grounded || s.pMax <= 0.0f || std::fabs(s.p) < 0.98f * s.pMax) continue;
            float vLong = (bv.at(s.rApp) - s.vGround).dot(s.fwd);
            float slip = (s.omega * s.r - vLong) / std::max(std::fabs(vLong), SlipSpeedFloor);
            if (std::fabs(slip) <= wc->forwardFriction.extremumSlip) continue;
            s.pMax = s.load * dt * wc->forwardFriction.evaluate(slip);
            sliding = true;
        }
        if (sliding)
            for (int it = 0; it < SlideIterations; ++it)
                for (WheelCollider* wc : b.wheels)
                    if (WheelState& s = wc->state(); s.grounded) iterate(s, bv);
    }

    for (WheelCollider* wc : b.wheels) {
        WheelState& s = wc->state();
        if (s.grounded) {
            btVector3 vc = bv.at(s.rApp) - s.vGround;
            float vLong = vc.dot(s.fwd), vLat = vc.dot(s.side);
            float den = std::max(std::fabs(vLong), SlipSpeedFloor);
            Collider* col = s.hit.collider;
            s.hit.point = toGlm(s.point);
            s.hit.normal = toGlm(s.normal);
            s.hit.forwardDir = toGlm(s.fwd);
            s.hit.sidewaysDir = toGlm(s.side);
            s.hit.force = s.load;
            s.hit.forwardSlip = (s.omega * s.r - vLong) / den;
            s.hit.sidewaysSlip = vLat / den;
            s.hit.collider = col;
            if (s.ground) {
                btVector3 j = s.normal * (s.load * dt) + s.fwd * s.p + s.side * s.q;
                s.ground->applyImpulse(-j, s.point - s.ground->getCenterOfMassPosition());
                s.ground->activate();
            }
        }
        s.omega = std::clamp(finiteOr(s.omega, 0.0f), -MaxSpin, MaxSpin);
        s.spinDeg = std::fmod(s.spinDeg + s.omega * dt * math::Rad2Deg, 360.0f);
    }
    if (dynamic) {
        rb.setLinearVelocity(bv.v - dv);
        rb.setAngularVelocity(bv.w - dw);
    }
}

}  // namespace engine::detail
