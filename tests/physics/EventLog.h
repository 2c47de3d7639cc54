/*
 * Turns each callback into an entry, in order of arrival, so that a test can count events by name,
 * find the first of a kind and compare step numbers. The overrides all pass through add(), which
 * asks the scene's PhysicsWorld for the current step.
 */
#pragma once
// Records the trigger and collision callbacks an object receives, with the physics step.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

class EventLog : public engine::Component {
public:
    struct Entry {
        std::string what;
        // Not owned, so it must not be followed once that collider's object has been destroyed.
        engine::Collider* other;
        uint64_t step;
        // Left empty for trigger events, which carry only the other collider.
        engine::Collision collision;
    };
    std::vector<Entry> entries;

    size_t count(const std::string& what) const {
        size_t n = 0;
        for (auto& e : entries) n += e.what == what;
        return n;
    }
    // Points into entries, so a later event may invalidate it; null if no such event came.
    const Entry* first(const std::string& what) const {
        for (auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }

    void onTriggerEnter(engine::Collider& c) override { add("triggerEnter", &c, {}); }
    void onTriggerStay(engine::Collider& c) override { add("triggerStay", &c, {}); }
    void onTriggerExit(engine::Collider& c) override { add("triggerExit", &c, {}); }
    void onCollisionEnter(const engine::Collision& c) override { add("collisionEnter", c.collider, c); }
    void onCollisionStay(const engine::Collision& c) override { add("collisionStay", c.collider, c); }
    void onCollisionExit(const engine::Collision& c) override { add("collisionExit", c.collider, c); }

private:
    void add(const std::string& what, engine::Collider* other, const engine::Collision& c) {
        entries.push_back({what, other, scene().system<engine::PhysicsWorld>().stepCount(), c});
    }
};

}  // namespace physics_test
