/*
 * Keeps the object tree and carries activation through it. An object is active in the hierarchy
 * when its own flag and its parent's state both allow it; refreshHierarchy spreads changes
 * downwards and runs the component hooks on the way. Parents own their children and the scene owns
 * the roots, so setParent moves ownership as well as the link. Cloning builds a sleeping copy,
 * redirects its references, then wakes it through the same activation path.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Scene.h"

namespace engine {

Object::Object(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

Object::~Object() = default;

void Object::addComponentInternal(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    scene_->registerComponent(raw);
    // On an inactive object awake is put off until refreshHierarchy activates it.
    if (scene_->live() && activeInHierarchy_ && !destroyPending_) {
        raw->awoken_ = true;
        detail::safeCall("awake", name, [&] { raw->awake(); });
        // Tested again because awake may have disabled or destroyed the component, deactivated the
        // object, or already caused onEnable to run.
        if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy_ && !raw->enableCalled_) {
            raw->setEnableCalled(true);
            detail::safeCall("onEnable", name, [&] { raw->onEnable(); });
        }
    }
}

void Object::setActive(bool on) {
    if (on == activeSelf_) return;
    activeSelf_ = on;
    // A root has no parent to hold it back, so its own flag alone decides.
    refreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (scene_->live() && !destroyPending_) {
            // Index loops: a callback may add components or children.
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (c->destroyed_) continue;
                if (now) {
                    // A hook may have deactivated this object, and the nested call has then
                    // already disabled its components; going on would enable the rest of them on
                    // an inactive object.
                    if (!activeInHierarchy_) break;
                    if (!c->awoken_) {
                        c->awoken_ = true;
                        detail::safeCall("awake", name, [&] { c->awake(); });
                    }
                    if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_) {
                        c->setEnableCalled(true);
                        detail::safeCall("onEnable", name, [&] { c->onEnable(); });
                    }
                } else {
                    if (c->enableCalled_) {
                        // Cleared before the hook, so a nested disable cannot run onDisable twice.
                        c->setEnableCalled(false);
                        detail::safeCall("onDisable", name, [&] { c->onDisable(); });
                    }
                    // Outside the enableCalled_ test because startRoutine does not ask whether the
                    // component is enabled: a disabled one may own routines too.
                    scene_->routines().stopOwner(c);
                }
            }
        }
    }
    // Children are visited even if this object did not change; those whose state already matches
    // run no hooks and just pass the call down.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshHierarchy(activeInHierarchy_);
}

void Object::setAsLastSibling() {
    Object* parent = parent_;
    if (!parent) return;
    // Through the one path that moves objects between child lists, so whatever watches
    // the hierarchy sees this move like any other.
    setParent(nullptr, false);
    // Attaching appends to the child list, which makes this the last sibling. The detour through
    // no parent is needed because setParent ignores a call that names the current parent.
    setParent(parent, false);
}

void Object::setParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so it refuses the object as its own parent as well as
    // any descendant; either would make a cycle and the upward loops would never end.
    for (Object* p = newParent; p; p = p->parent_)
        if (p == this) {
            log::warn("engine", "cannot parent '" + name + "' under its own descendant");
            return;
        }
    if (newParent && newParent->scene_ != scene_) {
        log::warn("engine", "cannot parent '" + name + "' under an object of another scene");
        return;
    }
    // The world transform must be read before parent_ changes, since it is worked out through the
    // current parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    std::unique_ptr<Object> self;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            // Ownership is moved out first, so erase drops an empty pointer and does not delete
            // this object.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    if (!self) return;
    parent_ = newParent;
    (newParent ? newParent->children_ : scene_->roots_).push_back(std::move(self));

    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // A world scale of 2 under a parent scaled 4 gives a local scale of 0.5. An axis where the
        // parent's scale is 0 cannot be divided and takes the world value.
        Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1.0f);
        transform_.localScale = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                     ps.z != 0 ? scale.z / ps.z : scale.z);
    }
    // Runs last because it may call hooks, which should find the new parent and transform in
    // place.
    refreshHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

Object& Object::createChild(std::string childName) { return scene_->createObject(std::move(childName), this); }

// Descends one name per slash: for "a/b" it finds child a, then b among a's children. Among
// children of equal name the first not awaiting destruction wins, and there is no backtracking to
// a later one. An empty path gives null, not this object.
Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part && !c->destroyPending_) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

bool Object::isChildOf(const Object* ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void Object::destroyComponent(Component* c) {
    if (!c || c->object_ != this || c->destroyed_) return;
    scene_->scheduleDestroy(c);
}

void Object::destroy(float delay) { scene_->scheduleDestroy(this, delay); }

// Copies fields and components first, then recurses into the children, recording each original
// with its copy in map. References are left alone here, because they may point at an object not
// yet copied.
void Object::cloneInto(Object& target, CloneMap& map) const {
    map.add(this, &target);
    target.tag = tag;
    target.layer = layer;
    target.transform_.localPosition = transform_.localPosition;
    target.transform_.localRotation = transform_.localRotation;
    target.transform_.localScale = transform_.localScale;
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        if (!c->cloner_) {
            log::warn("engine", "a component of '" + name + "' cannot be copied and was left out of the clone");
            continue;
        }
        std::unique_ptr<Component> copy = c->cloner_(*c);
        // The copy constructor leaves cloner_ null; without this line a clone could not itself be
        // cloned.
        copy->cloner_ = c->cloner_;
        map.add(c.get(), copy.get());
        target.addComponentInternal(std::move(copy));
    }
    for (auto& ch : children_) {
        if (ch->destroyPending_) continue;
        Object& childCopy = scene_->createObject(ch->name, &target);
        childCopy.activeSelf_ = ch->activeSelf_;
        // Forced off so that addComponentInternal does not wake the components while the tree is
        // incomplete; activeSelf_ still holds the state to restore.
        childCopy.activeInHierarchy_ = false;
        ch->cloneInto(childCopy, map);
    }
}

Object& Object::clone(Object* newParent) const {
    Object& copy = scene_->createObject(name, newParent);
    // Built asleep, then switched on: awake and onEnable see the whole copied tree.
    copy.activeSelf_ = false;
    copy.activeInHierarchy_ = false;
    CloneMap map;
    cloneInto(copy, map);
    std::vector<Object*> stack{&copy};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Starts only once map is complete, so a reference to any copied object can be resolved
        // whatever the copying order.
        for (auto& c : o->components_) c->remapRefs(map);
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    // For an original that is switched off this changes nothing, and the copy stays asleep until
    // someone activates it.
    copy.setActive(activeSelf_);
    return copy;
}

void Object::dontDestroyOnLoad() {
    // Only a root is marked: a child is owned by its parent and would go with it, so it moves to
    // the scene's roots first.
    if (parent_) setParent(nullptr);
    keep_ = true;
}

}  // namespace engine
