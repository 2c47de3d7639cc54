#pragma once
// The scene's drawable components that are enabled in active objects: mesh renderers, 3D
// texts, particle emitters, lights and cameras, each list in creation order. They enter in
// onEnable and leave in onDisable, so the renderer reads its lists each frame instead of
// walking the whole scene and testing the type of every component.
#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleEmitter;
class TextMesh3D;

class RenderList : public SceneSystem {
public:
    explicit RenderList(Scene&) {}

    template <class T>
    static void enter(T* c) {
        auto& list = c->scene().template system<RenderList>().listFor(c);
        auto earlier = [](const Component* a, const Component* b) { return a->creationOrder() < b->creationOrder(); };
        if (std::find(list.begin(), list.end(), c) == list.end())
            list.insert(std::upper_bound(list.begin(), list.end(), c, earlier), c);
    }
    template <class T>
    static void leave(T* c) {
        if (RenderList* l = c->scene().template findSystem<RenderList>()) {
            auto& list = l->listFor(c);
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
        }
    }

    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<TextMesh3D*>& texts() const { return texts_; }
    const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }

private:
    std::vector<MeshRenderer*>& listFor(MeshRenderer*) { return renderers_; }
    std::vector<TextMesh3D*>& listFor(TextMesh3D*) { return texts_; }
    std::vector<ParticleEmitter*>& listFor(ParticleEmitter*) { return emitters_; }
    std::vector<Light*>& listFor(Light*) { return lights_; }
    std::vector<Camera*>& listFor(Camera*) { return cameras_; }

    std::vector<MeshRenderer*> renderers_;
    std::vector<TextMesh3D*> texts_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
};

}  // namespace engine
