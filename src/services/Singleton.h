#pragma once
// One instance of a component for the whole game: `Instance()` returns it, finding it in the
// loaded scene or creating an object named after the type when there is none. The first
// instance created wins; with `dontDestroy` it moves to the scene root and is kept across
// scene loads. A later instance removes its own object.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace services {

template <class T>
class Singleton : public engine::Component {
public:
    bool dontDestroy = false;

    static T* Instance() {
        if (T* t = instance().get()) return t;
        if (!engine::Engine::exists()) return nullptr;
        engine::Scene* scene = engine::Engine::get().scene();
        if (!scene) return nullptr;
        if (T* found = scene->findComponent<T>(true)) {
            instance().reset(found);
            return found;
        }
        return &scene->createObject(T::TypeName).template addComponent<T>();
    }
    static bool HasInstance() { return instance().get() != nullptr; }

    void awake() override {
        if (T* current = instance().get(); current && current != this) {
            object().destroy();
            return;
        }
        instance().reset(static_cast<T*>(this));
        if (dontDestroy) object().dontDestroyOnLoad();
    }

protected:
    bool isTheInstance() const { return instance().get() == this; }

private:
    static engine::Ref<T>& instance() {
        static engine::Ref<T> ref;
        return ref;
    }
};

}  // namespace services
