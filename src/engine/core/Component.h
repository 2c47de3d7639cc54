#pragma once
// Base of every behaviour: the engine calls its lifecycle hooks in the frame order
// (awake, onEnable, start once before the first update, update, fixedUpdate, lateUpdate,
// onDisable, onDestroy) and routes trigger and collision contacts to it.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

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
    // Rank among the scene's components by creation; the frame phases call them in this order.
    uint64_t creationOrder() const { return creationOrder_; }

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
    // Only components whose class overrides one of these are called for it each frame.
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
    // After clone(): point references into the copied tree at the copies.
    virtual void remapRefs(const CloneMap&) {}

private:
    friend class Object;
    friend class Scene;
    friend class PhaseLists;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    Object* object_ = nullptr;
    Cloner cloner_ = nullptr;
    // Sets the onEnable-ran flag and keeps the scene's phase lists in step with it.
    void setEnableCalled(bool on);

    size_t registryIndex_ = 0;
    uint64_t creationOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    bool listed_ = false;          // in the phase lists
    uint8_t phases_ = 0b111;       // bit per PhaseLists::Phase whose hook may be overridden
};

namespace detail {
// Whether T's hook is its own (or a base's below Component): the member pointer's class
// says where the nearest override lives. An override T keeps private is unreachable from
// here, which also counts as its own.
#define TARMAC_HOOK_TRAIT(Name, hook)                                                                      \
    template <class T, class = void>                                                                   \
    struct Name : std::true_type {};                                                                   \
    template <class T>                                                                                 \
    struct Name<T, std::enable_if_t<std::is_same_v<decltype(&T::hook), void (Component::*)()>>>        \
        : std::false_type {};
TARMAC_HOOK_TRAIT(OwnsFixedUpdate, fixedUpdate)
TARMAC_HOOK_TRAIT(OwnsUpdate, update)
TARMAC_HOOK_TRAIT(OwnsLateUpdate, lateUpdate)
#undef TARMAC_HOOK_TRAIT

// One bit per PhaseLists::Phase (fixed, update, late) that T overrides.
template <class T>
constexpr uint8_t hookMask() {
    return uint8_t((OwnsFixedUpdate<T>::value ? 1u : 0u) | (OwnsUpdate<T>::value ? 2u : 0u) |
                   (OwnsLateUpdate<T>::value ? 4u : 0u));
}
}  // namespace detail

}  // namespace engine

#include "engine/core/Object.h"

template <class T>
T* engine::Component::getComponent() const {
    return object_->getComponent<T>();
}
