/*
 * Fills in which physics layers may meet, and answers questions about an object's tag and the top
 * of its tree.
 */
#include "traffic/TrafficTags.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"

namespace traffic {

void setupTrafficLayers(engine::PhysicsWorld& world) {
    for (int l = 0; l < engine::layers::Count; ++l) {
        // Both allowed and forbidden pairs are written, so whatever was set for these layers
        // before is replaced.
        world.setLayerCollision(layers::Obstacle, l, l == layers::Sensor);
        world.setLayerCollision(layers::NearMiss, l, l == layers::Body);
    }
    world.setLayerCollision(layers::Sensor, layers::Sensor, false);
    world.setLayerCollision(layers::Sensor, layers::Body, false);
}

void setupPedestrianLayers(engine::PhysicsWorld& world) {
    for (int l = 0; l < engine::layers::Count; ++l) {
        world.setLayerCollision(layers::PedestrianBody, l, l == engine::layers::IgnoreRaycast);
        world.setLayerCollision(layers::PedestrianWatch, l, l == engine::layers::Default || l == layers::Body);
    }
    world.setMovingOnly(layers::PedestrianWatch, true);
}

bool isTagged(const engine::Object& o) { return !o.tag.empty() && o.tag != "Untagged"; }

// A plain comparison: asking for "Untagged" matches an object with that tag, although isTagged
// says no for it.
bool hasTag(const engine::Object& o, std::string_view tag) { return o.tag == tag; }

// Climbs the parents until there is none, so a top-level object comes back as itself.
engine::Object& rootOf(engine::Object& o) {
    engine::Object* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

}  // namespace traffic
