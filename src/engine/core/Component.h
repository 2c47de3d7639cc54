#pragma once
// Base of every behaviour: the engine calls its lifecycle hooks in the frame order
// (awake, onEnable, start once before the first update, update, fixedUpdate, lateUpdate,
// onDisable, onDestroy) and routes trigger and collision contacts to it.
#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

class Object;
class Scene;
class Transform;
class Collider;
struct Collision;
class CloneMap;

class Component : public Lifetime {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    template <class T>
    T* getComponent() const;

    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;
    // Calls fn once after `delay` game seconds.
    RoutineId invoke(std::function<void()> fn, float delay);
    // Calls fn after `first` game seconds, then every `every` seconds while the object is active.
    RoutineId invokeRepeating(std::function<void()> fn, float first, float every);
    void cancelInvoke();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    // After clone(): every Ref member is already pointed at the copies (see Ref); this is
    // for anything else a component keeps that names part of the copied tree.
    virtual void remapRefs(const CloneMap&) {}

private:
    friend class Object;
    friend class Scene;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    Object* object_ = nullptr;
    Cloner cloner_ = nullptr;
    size_t registryIndex_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace engine

#include "engine/core/Object.h"

template <class T>
T* engine::Component::getComponent() const {
    return object_->getComponent<T>();
}
