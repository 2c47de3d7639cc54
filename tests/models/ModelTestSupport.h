#pragma once
// Shared helpers of the model tests: the shipped catalogue, the bounds of a group of
// renderers, and a headless scene with the real physics world and key store.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestStore.h"
#include "vehicle/CarData.h"

namespace modeltest {

const vehicle::CarCatalogue& catalogue();

// Every renderer under `root`, hidden ones included.
std::vector<engine::MeshRenderer*> renderersUnder(const engine::Object& root);
// World box around the renderers (empty box for none).
engine::Bounds unionBounds(const std::vector<engine::MeshRenderer*>& renderers);

// Ground height under the wheels at rest, in the car's frame, from the physics data.
float restGround(const vehicle::CarSpec& carSpec);

class ModelScene {
public:
    ModelScene();
    ~ModelScene();
    engine::Scene& scene() { return *scene_; }
    engine::Engine& engine() { return engine_; }
    void activate();
    void run(double seconds);

private:
    test_support::TestStore store_{"models"};
    engine::Engine engine_;
    std::unique_ptr<engine::Scene> pending_;
    engine::Scene* scene_ = nullptr;
};

}  // namespace modeltest
