#pragma once
// One loaded scene: its object trees, the registry of its components in creation order,
// its routines and timers, and its systems (the physics world, for one). The engine
// drives it through the frame phases; structural changes wait for safe points.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/PhaseLists.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

// A per-scene service stepped by the engine after each round of fixedUpdate().
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void fixedStep(float dt) {}
    // Called when the scene's frame ends, after destroyed objects are gone.
    virtual void endFrame() {}
};

class Scene {
public:
    explicit Scene(std::string name = "scene", int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    int buildIndex;

    Object& createObject(std::string objectName, Object* parent = nullptr);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    // First active object with the name (or tag), searched depth-first from the roots.
    Object* find(std::string_view objectName) const;
    Object* findWithTag(std::string_view objectTag) const;
    std::vector<Object*> findAllWithTag(std::string_view objectTag) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const;

    RoutineScheduler& routines() { return routines_; }

    template <class S>
    S& system();
    template <class S>
    S* findSystem() const;

    // A scene built in the background stays asleep (no awake/onEnable) until activated.
    bool live() const { return live_; }
    void activate();

    // Frame phases, in the engine's order.
    void runStarts();
    void dispatchFixedUpdate();
    void stepSystems(float dt);
    void dispatchUpdate();
    void tickRoutines();
    void dispatchLateUpdate();
    void tickEndOfFrame();
    void processDestroys();

    size_t componentCount() const;
    // How many components the phase calls each frame (the started, enabled ones that
    // override its hook).
    size_t phaseCount(PhaseLists::Phase p) const { return phaseLists_.size(p); }

    // Moves the roots kept across loads (Object::dontDestroyOnLoad) into the next scene.
    void moveKeptObjectsTo(Scene& next);

private:
    friend class Object;
    friend class Component;
    void registerComponent(Component* c);
    // The component's onEnable-ran flag changed.
    void enableChanged(Component* c);
    void startComponent(Component* c);
    void unregisterComponent(Component* c);
    void scheduleDestroy(Object* o, float delay);
    void scheduleDestroy(Component* c);
    void wake(Object& o);
    void teardown(Object& o);
    void teardownComponent(Component& c);
    void removeFromParent(Object& o);
    void mergeAdded();
    void rehome(Object& o, Scene& next);

    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    std::vector<Component*> added_;       // created since the last merge
    size_t holes_ = 0;
    uint64_t nextOrder_ = 1;
    PhaseLists phaseLists_;
    // Not started yet and possibly ready to: created or enabled since the last starts.
    std::vector<Component*> startQueue_;
    struct DelayedDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<Component*> componentDestroyQueue_;
    RoutineScheduler routines_;
    std::map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    bool live_ = false;
    bool tearingDown_ = false;
};

template <class T>
T* Scene::findComponent(bool includeInactive) const {
    for (auto& r : roots_)
        if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& r : roots_)
        for (T* t : r->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class S>
S& Scene::system() {
    auto it = systems_.find(typeid(S));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    systemOrder_.push_back(s.get());
    systems_.emplace(typeid(S), std::move(s));
    return ref;
}

template <class S>
S* Scene::findSystem() const {
    auto it = systems_.find(typeid(S));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
}

}  // namespace engine
