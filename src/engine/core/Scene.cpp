/*
 * Carries the objects and components of one scene from creation through awake, onEnable, start and
 * the frame phases to their destruction. A new component waits in added_ until mergeAdded() gives
 * it a registry slot and a place in the start queue, and runStarts() then starts it and enters it
 * in the phase lists. Destruction is queued by scheduleDestroy() and carried out in
 * processDestroys(). Component callbacks go through safeCall(), so one that throws is logged and
 * the rest still run.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/SafeCall.h"
#include "engine/core/Time.h"

namespace engine {

Scene::Scene(std::string n, int index) : name(std::move(n)), buildIndex(index) {}

Scene::~Scene() {
    tearingDown_ = true;
    // A scene that was never activated has woken nothing, so its objects are freed without
    // callbacks. The loop goes by index because a callback may add a root and make the vector
    // reallocate.
    if (live_)
        for (size_t i = 0; i < roots_.size(); ++i) teardown(*roots_[i]);
    roots_.clear();
    // Systems go last: components release their handles in them while being torn down.
    systems_.clear();
    systemOrder_.clear();
}

// The parent, or roots_ when there is none, owns the object. The returned reference survives
// growth of that vector, since the vector holds pointers and the object itself does not move.
Object& Scene::createObject(std::string objectName, Object* parent) {
    std::unique_ptr<Object> o(new Object(this, std::move(objectName)));
    Object& ref = *o;
    if (parent) {
        ref.parent_ = parent;
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(o));
    } else {
        roots_.push_back(std::move(o));
    }
    return ref;
}

// An inactive or doomed object hides its whole subtree. Each object is tested before its children,
// and those before its next sibling.
static Object* findIn(const std::vector<std::unique_ptr<Object>>& list, const auto& match) {
    for (auto& o : list) {
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        if (match(*o)) return o.get();
        if (Object* r = findIn(o->children(), match)) return r;
    }
    return nullptr;
}

Object* Scene::find(std::string_view n) const {
    return findIn(roots_, [&](const Object& o) { return o.name == n; });
}

Object* Scene::findWithTag(std::string_view t) const {
    return findIn(roots_, [&](const Object& o) { return o.tag == t; });
}

std::vector<Object*> Scene::findAllWithTag(std::string_view t) const {
    std::vector<Object*> out;
    std::vector<Object*> stack;
    // Pushed in reverse so that the first root is popped first, which gives the same order as
    // findIn(). With roots A and B and a child C under A, the result is A, C, B.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        if (o->tag == t) out.push_back(o);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

void Scene::activate() {
    if (live_) return;
    // Set before waking, so a callback that asks live() already sees true; a second activate()
    // does nothing.
    live_ = true;
    for (size_t i = 0; i < roots_.size(); ++i) wake(*roots_[i]);
}

// Every component of the object gets awake() before the first onEnable(), and children follow
// their parent. The flags are set ahead of each callback, so a nested wake() does not repeat it.
void Scene::wake(Object& o) {
    if (!o.activeInHierarchy_ || o.destroyPending_) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->destroyed_ || c->awoken_) continue;
        c->awoken_ = true;
        detail::safeCall("awake", o.name, [&] { c->awake(); });
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // activeInHierarchy_ is read again for each component because an earlier callback may have
        // switched the object off.
        if (c->destroyed_ || !c->enabled_ || c->enableCalled_ || !o.activeInHierarchy_) continue;
        c->setEnableCalled(true);
        detail::safeCall("onEnable", o.name, [&] { c->onEnable(); });
    }
    for (size_t i = 0; i < o.children_.size(); ++i) wake(*o.children_[i]);
}

void Scene::registerComponent(Component* c) {
    c->creationOrder_ = nextOrder_++;
    added_.push_back(c);
}

void Scene::unregisterComponent(Component* c) {
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
    // The stored index counts only if that slot really holds this component; otherwise it is still
    // waiting in added_. The slot is nulled instead of erased, which keeps the other components'
    // indices valid.
    if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c) {
        components_[c->registryIndex_] = nullptr;
        ++holes_;
    } else {
        added_.erase(std::remove(added_.begin(), added_.end(), c), added_.end());
    }
}

void Scene::enableChanged(Component* c) {
    // This can queue a component that mergeAdded() queues as well; runStarts() removes the
    // duplicate.
    if (c->enableCalled_ && !c->started_ && !c->destroyed_) startQueue_.push_back(c);
    phaseLists_.sync(c);
}

void Scene::mergeAdded() {
    for (Component* c : added_) {
        if (c->destroyed_) continue;
        c->registryIndex_ = components_.size();
        components_.push_back(c);
        startQueue_.push_back(c);
    }
    added_.clear();
}

void Scene::startComponent(Component* c) {
    // Marked started before the call, so a start() that throws is not tried again.
    c->started_ = true;
    phaseLists_.sync(c);
    detail::safeCall("start", c->object_->name, [&] { c->start(); });
}

void Scene::runStarts() {
    // In creation order; components created or enabled inside start() also start before
    // this frame's updates. Disabled ones wait until they are enabled.
    for (int round = 0; round < 8; ++round) {
        // Eight rounds at most, so a start() that keeps creating components cannot hang the frame.
        // What is left stays in added_ or startQueue_ for the next call.
        mergeAdded();
        if (startQueue_.empty()) break;
        // Taken out first, because start() may change startQueue_ while this list is being walked.
        std::vector<Component*> due = std::move(startQueue_);
        startQueue_.clear();
        // Sorting also puts duplicates side by side, as std::unique needs: orders 5, 3, 5 become
        // 3, 5, 5 and then 3, 5.
        std::sort(due.begin(), due.end(),
                  [](const Component* a, const Component* b) { return a->creationOrder_ < b->creationOrder_; });
        due.erase(std::unique(due.begin(), due.end()), due.end());
        for (Component* c : due) {
            // A start() earlier in this round may have destroyed it (then it left the queue
            // copy only) or disabled it.
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            startComponent(c);
        }
    }
}

template <class F>
static void dispatch(PhaseLists& lists, PhaseLists::Phase p, const char* what, F f) {
    lists.run(p, [&](Component* c) {
        // Checked at the moment of the call, so a component disabled by an earlier one in the same
        // pass is skipped.
        if (!c->isActiveAndEnabled()) return;
        detail::safeCall(what, c->object().name, [&] { f(c); });
    });
}

void Scene::dispatchFixedUpdate() {
    runStarts();
    dispatch(phaseLists_, PhaseLists::Fixed, "fixedUpdate", [](Component* c) { c->fixedUpdate(); });
}

void Scene::stepSystems(float dt) {
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->fixedStep(dt);
}

void Scene::dispatchUpdate() {
    runStarts();
    dispatch(phaseLists_, PhaseLists::Update, "update", [](Component* c) { c->update(); });
}

void Scene::tickRoutines() { routines_.tick(); }

// No starts run first here, so a component still waiting in added_ or startQueue_ is left for the
// next runStarts().
void Scene::dispatchLateUpdate() {
    dispatch(phaseLists_, PhaseLists::Late, "lateUpdate", [](Component* c) { c->lateUpdate(); });
}

void Scene::tickEndOfFrame() { routines_.tickEndOfFrame(); }

// A positive delay counts in scaled game time, so a pause holds it: 2 seconds asked at time 10
// fall due at 12. Otherwise the object is flagged at once, which hides it from the find functions
// before it is freed.
void Scene::scheduleDestroy(Object* o, float delay) {
    if (!o || o->destroyPending_) return;
    if (delay > 0.0f) {
        delayed_.push_back({Ref<Object>(o), Time::time() + double(delay)});
        return;
    }
    o->destroyPending_ = true;
    destroyQueue_.emplace_back(o);
}

void Scene::scheduleDestroy(Component* c) {
    // Each component may be queued once only, because processDestroys() frees it at its first
    // entry.
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), c) == componentDestroyQueue_.end())
        componentDestroyQueue_.push_back(c);
}

// onDisable() runs only if onEnable() did, and onDestroy() only after awake(). Both come before
// the component leaves the lists and loses its routines, and a repeated call returns at once.
void Scene::teardownComponent(Component& c) {
    if (c.destroyed_) return;
    if (live_ && c.enableCalled_) {
        c.setEnableCalled(false);
        detail::safeCall("onDisable", c.object_->name, [&] { c.onDisable(); });
    }
    if (live_ && c.awoken_) detail::safeCall("onDestroy", c.object_->name, [&] { c.onDestroy(); });
    c.destroyed_ = true;
    phaseLists_.sync(&c);
    routines_.stopOwner(&c);
    routines_.cancelInvokes(&c);
    unregisterComponent(&c);
    c.endLifetime();
}

// For a parent P with a child C the order is P onDisable, C onDisable, C onDestroy, P onDestroy.
// Clearing the enable flag here keeps teardownComponent() from calling onDisable() twice. No
// memory is freed yet.
void Scene::teardown(Object& o) {
    o.destroyPending_ = true;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (live_ && c->enableCalled_) {
            c->setEnableCalled(false);
            detail::safeCall("onDisable", o.name, [&] { c->onDisable(); });
        }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) teardown(*o.children_[i]);
    for (size_t i = 0; i < o.components_.size(); ++i) teardownComponent(*o.components_[i]);
    o.endLifetime();
}

void Scene::removeFromParent(Object& o) {
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Object>& p) { return p.get() == &o; });
    if (it != list.end()) list.erase(it);  // frees the whole subtree
}

void Scene::processDestroys() {
    // Entries that have fallen due move to destroyQueue_ with their flag set; the erase below then
    // drops them, together with those whose object is already gone.
    for (auto& d : delayed_)
        if (Object* o = d.object.get(); o && Time::time() >= d.at && !o->destroyPending_) {
            o->destroyPending_ = true;
            destroyQueue_.emplace_back(o);
        }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](const DelayedDestroy& d) { return !d.object || d.object->destroyPending(); }),
                   delayed_.end());

    // onDestroy may destroy more objects; keep going until the queues are empty.
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        // Both queues are moved out before use, so whatever a callback destroys lands in the
        // emptied queue and is handled in the next round.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            Object& owner = *c->object_;
            teardownComponent(*c);
            auto& list = owner.components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                       list.end());
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        std::vector<Object*> doomed;
        for (auto& r : objs)
            if (Object* o = r.get()) doomed.push_back(o);
        // A child whose ancestor is also doomed goes with the ancestor.
        std::vector<Ref<Object>> tops;
        // The whole parent chain is searched, not just the direct parent. With A over B over C and
        // only A and C doomed, C is still left to A.
        for (Object* o : doomed) {
            bool underDoomed = false;
            for (Object* p = o->parent_; p; p = p->parent_)
                if (std::find(doomed.begin(), doomed.end(), p) != doomed.end()) underDoomed = true;
            if (!underDoomed) tops.emplace_back(o);
        }
        std::vector<Object*> tornDown;
        for (auto& t : tops)
            if (Object* o = t.get()) {
                teardown(*o);
                tornDown.push_back(o);
            }
        // Freed only after every top object is torn down, so one object's onDestroy() can still
        // touch the memory of another.
        for (Object* o : tornDown) removeFromParent(*o);
    }
    // Packs the registry when over 64 slots and over a quarter of it are empty. 100 holes in 300
    // slots shrink it to 200, while 100 in 500 are left alone. Order is kept and each index
    // rewritten.
    if (holes_ > 64 && holes_ * 4 > components_.size()) {
        std::vector<Component*> packed;
        packed.reserve(components_.size() - holes_);
        for (Component* c : components_)
            if (c) {
                c->registryIndex_ = packed.size();
                packed.push_back(c);
            }
        components_ = std::move(packed);
        holes_ = 0;
    }
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->endFrame();
}

// With 10 slots of which 2 are null, and 3 components not yet merged, the count is 11.
size_t Scene::componentCount() const { return components_.size() - holes_ + added_.size(); }

void Scene::rehome(Object& o, Scene& next) {
    o.scene_ = &next;
    for (auto& c : o.components_) {
        if (c->destroyed_) continue;
        unregisterComponent(c.get());
        // The component takes a new order number from the next scene, so it sorts after what that
        // scene's builder created.
        next.registerComponent(c.get());
        routines_.transferOwner(c.get(), next.routines_);
    }
    for (auto& ch : o.children_) rehome(*ch, next);
}

void Scene::moveKeptObjectsTo(Scene& next) {
    for (size_t i = 0; i < roots_.size();) {
        Object& o = *roots_[i];
        if (!o.keep_ || o.destroyPending_) {
            ++i;
            continue;
        }
        rehome(o, next);
        next.roots_.push_back(std::move(roots_[i]));
        // i stays put because the erase slides the following root into its place.
        roots_.erase(roots_.begin() + long(i));
    }
}

}  // namespace engine
