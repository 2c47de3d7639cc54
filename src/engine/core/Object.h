#pragma once
// A scene object: name, tag, layer, active flag, a transform, components and children.
// Created, destroyed, cloned and reparented through its scene, which defers structural
// changes that would disturb the frame's lists.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

// Maps originals to copies during clone(); components use it to remap their references.
class CloneMap {
public:
    void add(const void* original, void* copy) { map_[original] = copy; }
    template <class T>
    T* find(const T* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Points a reference at the copy when its target was copied too.
    template <class T>
    void remap(Ref<T>& r) const {
        if (T* c = find(r.get())) r.reset(c);
    }

private:
    std::map<const void*, void*> map_;
};

class Object : public Lifetime {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag;
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Object* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Moves the object under another parent (nullptr: to the scene root).
    void setParent(Object* newParent, bool worldPositionStays = true);
    // Moves the object to the end of its parent's children: UI siblings draw in that order.
    void setAsLastSibling();
    Object& createChild(std::string childName);
    // Child by name, or by a path of names separated by '/'.
    Object* findChild(std::string_view path) const;
    bool isChildOf(const Object* ancestor) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void destroyComponent(Component* c);

    // Destroyed at the end of the frame (or after `delay` game seconds).
    void destroy(float delay = 0.0f);
    bool destroyPending() const { return destroyPending_; }

    // Keeps this object (moved to the scene root) alive across scene switches: it moves into
    // each new scene with its components and routines. For logic objects: parts that live
    // in a scene's systems (colliders, widgets) stay behind with their scene.
    void dontDestroyOnLoad();
    bool keptAcrossLoads() const { return keep_; }

    // Deep copy of this tree into the same scene, under `newParent` (nullptr: root).
    Object& clone(Object* newParent = nullptr) const;

private:
    friend class Scene;
    friend class Component;
    Object(Scene* scene, std::string n);

    void addComponentInternal(std::unique_ptr<Component> c);
    void refreshHierarchy(bool parentActive);
    void cloneInto(Object& target, CloneMap& map) const;

    Scene* scene_;
    Object* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Object>> children_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool keep_ = false;
};

// Destroys an object that may already be gone.
inline void destroy(Object* o, float delay = 0.0f) {
    if (o) o->destroy(delay);
}

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    c->phases_ = detail::hookMask<T>();
    if constexpr (std::is_copy_constructible_v<T>) {
        c->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(src));
        };
    }
    addComponentInternal(std::move(c));
    return ref;
}

template <class T>
T* Object::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (auto& ch : children_)
        for (T* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* Object::getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
