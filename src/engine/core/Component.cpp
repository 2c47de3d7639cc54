/*
 * Runs the enable and disable half of a component's life and passes its timed work to the scene's
 * routine scheduler. Object attaches a component by setting object_; until then most calls here
 * have no scene to reach. setEnabled and Object's activation pass share enableCalled_, which keeps
 * onEnable and onDisable paired whichever of them acts first.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Scene.h"

namespace engine {

// object_, cloner_ and the lifecycle flags restart at their defaults, so a copy is unattached
// until Object::addComponentInternal takes it.
Component::Component(const Component& other) : Lifetime(other), enabled_(other.enabled_), phases_(other.phases_) {}

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Here only the flag changes; Object reads enabled_ when it next wakes or activates the
    // component.
    if (!object_ || destroyed_ || !object_->scene().live() || !object_->activeInHierarchy()) return;
    if (on && awoken_ && !enableCalled_) {
        // Set before the hook, so an onEnable that calls setEnabled(false) still gets its
        // onDisable.
        setEnableCalled(true);
        detail::safeCall("onEnable", object_->name, [&] { onEnable(); });
    } else if (!on && enableCalled_) {
        setEnableCalled(false);
        detail::safeCall("onDisable", object_->name, [&] { onDisable(); });
    }
}

void Component::setEnableCalled(bool on) {
    enableCalled_ = on;
    if (object_) object_->scene().enableChanged(this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!object_ || destroyed_ || !object_->activeInHierarchy()) {
        log::warn("engine", "routine not started: '" + (object_ ? object_->name : std::string("?")) +
                                "' is inactive");
        return 0;
    }
    return scene().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { scene().routines().stop(id); }
void Component::stopAllRoutines() { scene().routines().stopOwner(this); }
bool Component::isRoutineRunning(RoutineId id) const { return scene().routines().isRunning(id); }

RoutineId Component::invoke(std::function<void()> fn, float delay) {
    // An interval of 0 marks a single call.
    return scene().routines().invokeRepeating(this, std::move(fn), delay, 0.0f);
}

RoutineId Component::invokeRepeating(std::function<void()> fn, float first, float every) {
    return scene().routines().invokeRepeating(this, std::move(fn), first, every);
}

void Component::cancelInvoke() { scene().routines().cancelInvokes(this); }

}  // namespace engine
