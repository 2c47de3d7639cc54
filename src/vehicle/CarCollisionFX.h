#pragma once
// Sparks and dust at every contact point of the car's collisions, and the word to the
// no-hit distance run when the car touches a traffic car.
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace vehicle {

class CarCollisionFX : public engine::Component {
public:
    // Builds the contact effect at a point (the scene's template); empty: no effect.
    std::function<engine::Object&(engine::Scene&, const engine::Vec3&)> partSys;

    void onCollisionEnter(const engine::Collision& c) override;

    // A short burst of sparks and grit that removes itself.
    static engine::Object& sparks(engine::Scene& scene, const engine::Vec3& at);
};

}  // namespace vehicle
