#pragma once
// Turns Bullet's contact manifolds into trigger and collision events per collider pair:
// enter the first step a pair touches, stay every step it still does, exit the step it
// stops (or at once when one side leaves the world). Module-internal.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

class btDispatcher;

namespace engine::detail {

struct WorldImpl;

class ContactTracker {
public:
    // Reads the manifolds of the step just taken.
    void collect(btDispatcher& dispatcher, const WorldImpl& world, uint64_t step);
    // Raises the events found by the last collect().
    void dispatch(uint64_t step);
    // A collider leaves the world: the other side of each of its pairs gets its exit now.
    void forget(Collider* c);
    size_t pairCount() const { return pairs_.size(); }

private:
    struct Key {
        const Collider* a;
        const Collider* b;
        bool operator==(const Key& o) const { return a == o.a && b == o.b; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
        }
    };
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        bool isNew = true;
        uint64_t seen = 0;
        std::vector<ContactPoint> contacts;  // normals from b towards a
        Vec3 relVel{0.0f};                   // b's velocity minus a's
    };
    enum class Kind { Enter, Stay, Exit };
    struct Event {
        Kind kind;
        bool trigger;
        Ref<Collider> a, b;
        std::vector<ContactPoint> contacts;
        Vec3 relVel{0.0f};
    };

    static void raise(const Event& e);
    static void raiseSide(Collider& self, Collider& other, const Event& e, bool flip);

    std::unordered_map<Key, Pair, KeyHash> pairs_;
    std::vector<Event> events_;
    std::vector<Event> dispatching_;
};

}  // namespace engine::detail
