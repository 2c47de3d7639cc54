#pragma once
// The scene's physics world: a Bullet discrete dynamics world stepped once per fixed step
// (wheels first, then one Bullet substep of exactly dt), followed by trigger and collision
// events gathered during the step. Also answers ray, sphere and overlap queries.
// Made on demand by scene.system<engine::PhysicsWorld>().
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace detail {
struct WorldImpl;
}

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // Layer collision matrix (all pairs collide by default). Also decides which layers a
    // wheel of a body on layer `a` can stand on.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // A layer whose colliders meet moving bodies only, never static colliders (a wide
    // trigger that watches for cars need not touch every road and wall it sweeps over).
    void setMovingOnly(int layer, bool on);
    bool movingOnly(int layer) const;
    uint32_t collisionMask(int layer) const;

    // Casts return the nearest hit along `direction` (normalised inside) within maxDistance.
    // Colliders on layers outside `layerMask` are skipped, triggers unless hitTriggers, and
    // every collider of `ignoreBody` (a car's sensors must not see the car itself).
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = layers::DefaultCastMask, bool hitTriggers = false) const;
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                    uint32_t layerMask = layers::DefaultCastMask, bool hitTriggers = false,
                    const RigidBody* ignoreBody = nullptr) const;
    // Every collider the swept sphere touches, nearest first, one hit per collider.
    std::vector<RaycastHit> sphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                          uint32_t layerMask = layers::DefaultCastMask,
                                          bool hitTriggers = false, const RigidBody* ignoreBody = nullptr) const;
    // Colliders touching or inside the sphere.
    std::vector<Collider*> overlapSphere(const Vec3& centre, float radius, uint32_t layerMask = layers::All,
                                         bool hitTriggers = false, const RigidBody* ignoreBody = nullptr) const;

    uint64_t stepCount() const;
    Scene& scene() const { return scene_; }

    // Module side (components and the wheel solver); not for game code.
    detail::WorldImpl& impl() const { return *impl_; }

private:
    Scene& scene_;
    std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace engine
