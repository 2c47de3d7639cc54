#pragma once
// Module-internal state behind PhysicsWorld, RigidBody and Collider: the Bullet world,
// what each Bullet collision object stands for, and the registration of components.
// Components join lazily (flush() before each step and each query) and leave at once.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/ContactTracker.h"

namespace engine {
class WheelCollider;
}

namespace engine::detail {

struct BodyImpl;

// What a Bullet collision object stands for (its user pointer).
struct Proxy {
    Collider* collider = nullptr;  // set for objects that carry a single collider
    BodyImpl* body = nullptr;      // set for a body's compound, and for triggers riding a body
    int layer = 0;
    bool trigger = false;
    bool isStatic = false;  // never moves (no body)
};

struct ColliderImpl {
    Collider* owner = nullptr;
    PhysicsWorld* world = nullptr;
    BodyImpl* body = nullptr;  // attached body, if any
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own Bullet object: static colliders and triggers
    Proxy proxy;
    int layer = 0;
    bool trigger = false;
    int childIndex = -1;               // index in the body's compound
    btTransform localToBody;           // shape pose in the body object's unscaled frame
    Vec3 volumeCentre{0.0f};           // shape centre in that frame
    float volume = 0.0f;
    bool inWorld = false;
};

struct BodyImpl {
    RigidBody* owner = nullptr;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    Proxy proxy;
    std::vector<Collider*> shapes;    // solid colliders, in compound child order
    std::vector<Collider*> triggers;  // trigger colliders riding on the body
    std::vector<WheelCollider*> wheels;
    Vec3 com{0.0f};  // centre of mass in the object's unscaled frame
    Vec3 writtenPos{0.0f};
    Quat writtenRot{1, 0, 0, 0};
    btVector3 stepLinVel{0, 0, 0}, stepAngVel{0, 0, 0};  // at the start of the step, for collision events
    btVector3 stepCom{0, 0, 0};
    bool inWorld = false;
    bool sprungDirty = true;
    bool pendingVelocities = false;  // velocities to restore when the body comes back
    btVector3 initLinVel{0, 0, 0}, initAngVel{0, 0, 0};

    btTransform objectToCom() const { return btTransform(btQuaternion::getIdentity(), btVector3(com.x, com.y, com.z)); }
    // Object pose from the Bullet (centre of mass) transform, and back.
    void objectPose(Vec3& pos, Quat& rot) const;
    btTransform comTransformFor(const Vec3& pos, const Quat& rot) const;
    void applyMassProperties();
    void applyFlags();
};

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& w);
    ~WorldImpl();

    PhysicsWorld& self;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    uint32_t layerMasks[layers::Count];
    uint32_t movingOnlyLayers = 0;  // layers whose colliders never pair with static ones
    uint64_t steps = 0;

    std::vector<BodyImpl*> bodies;  // in the world
    std::vector<ColliderImpl*> colliders;  // in the world
    std::vector<WheelCollider*> wheels;  // enabled, waiting for or attached to a body
    std::vector<Ref<RigidBody>> pendingBodies;
    std::vector<Ref<Collider>> pendingColliders;
    bool dirty = false;
    ContactTracker contacts;
    bool dispatching = false;

    // Registration.
    void requestBody(RigidBody& b);
    void requestCollider(Collider& c);
    void removeBody(RigidBody& b);
    void removeCollider(Collider& c);
    void removeColliderQuietly(Collider& c);  // re-created at once: no exit events
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void flush();
    void rebuildBody(BodyImpl& b);

    void syncBeforeStep();
    void syncAfterStep();
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    static Proxy* proxyOf(const btCollisionObject* o) { return static_cast<Proxy*>(o->getUserPointer()); }
    bool passesFilter(const btCollisionObject* o, int childIndex, uint32_t mask, bool hitTriggers,
                      const BodyImpl* ignore) const;

private:
    void attachCollider(ColliderImpl& c);
    void detachCollider(ColliderImpl& c, bool raiseExits);
    void createBody(BodyImpl& b);
    void destroyBody(BodyImpl& b, bool raiseExits);
};

WorldImpl& worldOf(Scene& scene);

}  // namespace engine::detail
