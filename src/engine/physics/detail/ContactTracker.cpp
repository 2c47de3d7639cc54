/*
 * Compares the collider pairs touching in this step with a table kept from earlier steps and turns
 * the difference into enter, stay and exit callbacks. collect() updates the table and queues
 * sorted events, and dispatch() then raises them, so game code does not run while manifolds are
 * being read. forget() cuts across both: it removes a collider's pairs at once, blanks its queued
 * events and raises the exits itself. Callbacks may re-enter forget(), which is why events hold
 * their own Refs and contact copies and are checked again before use.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/SafeCall.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {

namespace {
// Solid contacts count while within 1 cm, so a resting body does not flicker between
// enter and exit; trigger overlap needs real penetration.
constexpr float SolidContactDistance = 0.01f;
constexpr float TriggerContactDistance = 0.0f;

// Velocity of the collider's body at world point p, as linear velocity plus spin cross lever arm.
// Spinning at 2 rad/s about +y, a point 3 m along +x from the centre of mass moves at (0, 0, -6).
// A collider without a body counts as at rest.
btVector3 velocityAt(const Collider* c, const btVector3& p) {
    const BodyImpl* b = c->impl() ? c->impl()->body : nullptr;
    if (!b || !b->body) return {0, 0, 0};
    return b->stepLinVel + b->stepAngVel.cross(p - b->stepCom);
}
}  // namespace

// The step number must be non-zero and differ from call to call: a fresh pair has seen == 0, and
// an equal number means the pair was already met in this step.
void ContactTracker::collect(btDispatcher& dispatcher, const WorldImpl& world, uint64_t step) {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        Proxy* p0 = WorldImpl::proxyOf(o0);
        Proxy* p1 = WorldImpl::proxyOf(o1);
        if (!p0 || !p1) continue;
        bool trigger = p0->trigger || p1->trigger;
        float limit = trigger ? TriggerContactDistance : SolidContactDistance;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            Collider* c0 = world.colliderOf(o0, pt.m_index0);
            Collider* c1 = world.colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Bullet may report the two bodies in either order, so the lower address goes first
            // and a pair keeps one key from step to step.
            bool swap = c1 < c0;
            Key key{swap ? c1 : c0, swap ? c0 : c1};
            Pair& pair = pairs_[key];
            // The first contact of the step resets the pair; later ones, even from another
            // manifold, only add to its contact list.
            if (pair.seen != step) {
                if (!pair.a) {
                    pair.a.reset(const_cast<Collider*>(key.a));
                    pair.b.reset(const_cast<Collider*>(key.b));
                    pair.isNew = true;
                } else {
                    pair.isNew = false;
                }
                pair.seen = step;
                pair.trigger = trigger;
                pair.contacts.clear();
                btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                // Sampled at the step's first accepted contact only. An exit has no contact to
                // sample, so it reports the value of the last step that touched.
                btVector3 rel = velocityAt(key.b, at) - velocityAt(key.a, at);
                pair.relVel = toGlm(rel);
            }
            // Bullet's normal points from body 1 to body 0; store it from b towards a.
            btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            pair.contacts.push_back({toGlm(at), toGlm(normal), pt.getDistance()});
        }
    }
    events_.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        // A side that no longer exists cannot be called, so the pair goes without an exit event.
        if (!p.a || !p.b) {
            it = pairs_.erase(it);
            continue;
        }
        if (p.seen != step) {
            events_.push_back({Kind::Exit, p.trigger, p.a, p.b, {}, p.relVel});
            it = pairs_.erase(it);
            continue;
        }
        events_.push_back({p.isNew ? Kind::Enter : Kind::Stay, p.trigger, p.a, p.b, p.contacts, p.relVel});
        ++it;
    }
    // The pair table is ordered by address; the events go out in the colliders' creation
    // order, so the same scene gives the same run every time.
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        // Both Refs can be dereferenced here because the loop above queued only pairs with both
        // sides set. Serials (7, 2) and (3, 5) compare as (2, 7) and (3, 5), so the first pair
        // goes out first.
        const uint64_t xa = x.a->serial(), xb = x.b->serial(), ya = y.a->serial(), yb = y.b->serial();
        const uint64_t x0 = std::min(xa, xb), x1 = std::max(xa, xb), y0 = std::min(ya, yb), y1 = std::max(ya, yb);
        return x0 != y0 ? x0 < y0 : x1 < y1;
    });
}

void ContactTracker::dispatch(uint64_t) {
    // Swap into a reused buffer: a callback may cause forget() on events_ meanwhile.
    dispatching_.swap(events_);
    events_.clear();
    for (const Event& e : dispatching_) {
        // A callback may have switched one side off (its exit then already went out).
        if (!e.a || !e.b) continue;
        // Enter and stay need both sides still in the world, as an earlier callback in this loop
        // may have removed one.
        if (e.kind != Kind::Exit && (!e.a->inWorld() || !e.b->inWorld())) continue;
        raise(e);
    }
    dispatching_.clear();
}

// c must still be a live object, since it is handed to the other side's callbacks. Its pairs leave
// the table before any callback runs, so a nested call does not disturb the loop or raise the same
// exit twice.
void ContactTracker::forget(Collider* c) {
    std::vector<Event> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a == c || it->first.b == c) {
            Pair& p = it->second;
            Event e{Kind::Exit, p.trigger, p.a, p.b, {}, p.relVel};
            // Only the side that stays in the world hears about it.
            if (it->first.a == c) e.a.reset();
            else e.b.reset();
            exits.push_back(std::move(e));
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    // Entries are blanked rather than erased because dispatch() may be in the middle of its loop
    // over dispatching_.
    for (auto* list : {&events_, &dispatching_})
        for (auto& e : *list)
            if (e.a == c || e.b == c) e.a.reset();  // dropped by dispatch()
    for (const Event& e : exits) {
        Collider* removed = c;
        if (e.a) raiseSide(*e.a, *removed, e, false);
        if (e.b) raiseSide(*e.b, *removed, e, true);
    }
}

void ContactTracker::raise(const Event& e) {
    raiseSide(*e.a, *e.b, e, false);
    // The first side's callback may have removed a collider, and forget() blanks this very event,
    // so both Refs are tested again.
    if (e.a && e.b) raiseSide(*e.b, *e.a, e, true);
}

void ContactTracker::raiseSide(Collider& self, Collider& other, const Event& e, bool flip) {
    // Every component of the collider's object hears it, and of the body's object above it.
    Object* objects[2] = {&self.object(), nullptr};
    // The body's object is added only when it differs from the collider's own, otherwise its
    // components would hear the event twice.
    if (RigidBody* body = self.attachedRigidbody(); body && &body->object() != &self.object())
        objects[1] = &body->object();

    Collision col;
    if (!e.trigger) {
        col.collider = &other;
        col.thisCollider = &self;
        col.rigidbody = other.attachedRigidbody();
        col.contacts = e.contacts;
        // Each side gets the other's velocity minus its own, and normals pointing towards itself.
        // If b moves at (3, 0, 0) and a rests, a is given (3, 0, 0) and b is given (-3, 0, 0).
        col.relativeVelocity = flip ? -e.relVel : e.relVel;
        if (flip)
            for (auto& c : col.contacts) c.normal = -c.normal;
    }
    Ref<Collider> otherRef(&other);
    for (Object* o : objects) {
        if (!o) continue;
        const auto& comps = o->components();
        // Indexing with a fresh size() on each turn keeps the loop valid when a callback adds a
        // component.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            // otherRef is tested before each call because an earlier component may have destroyed
            // the other collider.
            if (!comp->isActiveAndEnabled() || !otherRef) continue;
            safeCall("physics event", o->name, [&] {
                if (e.trigger) {
                    switch (e.kind) {
                        case Kind::Enter: comp->onTriggerEnter(other); break;
                        case Kind::Stay: comp->onTriggerStay(other); break;
                        case Kind::Exit: comp->onTriggerExit(other); break;
                    }
                } else {
                    switch (e.kind) {
                        case Kind::Enter: comp->onCollisionEnter(col); break;
                        case Kind::Stay: comp->onCollisionStay(col); break;
                        case Kind::Exit: comp->onCollisionExit(col); break;
                    }
                }
            });
        }
    }
}

}  // namespace engine::detail
