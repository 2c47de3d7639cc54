/*
 * Loads the car catalogue once and shares it, measures groups of renderers, and holds a scene that
 * tests fill before the engine runs it. The scene starts out owned by ModelScene; the first run
 * hands it to the engine, while scene() keeps working through a plain pointer.
 */
#include "models/ModelTestSupport.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace modeltest {

const vehicle::CarCatalogue& catalogue() {
    static const std::optional<vehicle::CarCatalogue> cat = vehicle::loadCarCatalogue(vehicle::defaultCarCataloguePath());
    if (!cat) {
        ADD_FAILURE() << "assets/cars.json does not load";
        static const vehicle::CarCatalogue fallback{};
        return fallback;
    }
    return *cat;
}

std::vector<engine::MeshRenderer*> renderersUnder(const engine::Object& root) {
    std::vector<engine::MeshRenderer*> out = root.getComponents<engine::MeshRenderer>();
    // The find keeps a renderer returned by both queries from being listed, and its triangles
    // counted, twice.
    for (auto* r : root.getComponentsInChildren<engine::MeshRenderer>(true))
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    return out;
}

engine::Bounds unionBounds(const std::vector<engine::MeshRenderer*>& renderers) {
    engine::Bounds b;
    bool first = true;
    for (auto* r : renderers) {
        const engine::Bounds rb = r->worldBounds();
        // Starting from the first box keeps the default box out of the union.
        if (first) b = rb;
        b.min = glm::min(b.min, rb.min);
        b.max = glm::max(b.max, rb.max);
        first = false;
    }
    return b;
}

float restGround(const vehicle::CarSpec& carSpec) {
    const vehicle::WheelSpec& w = carSpec.wheels;
    return w.mountHeight - w.travel * (1.0f - w.target) - w.radius;
}

ModelScene::ModelScene() {
    pending_ = std::make_unique<engine::Scene>("models test");
    scene_ = pending_.get();
    scene_->system<engine::PhysicsWorld>();
}

ModelScene::~ModelScene() { engine_.shutdown(); }

void ModelScene::activate() {
    // Once handed over, pending_ is empty, so later runs continue the same scene.
    if (pending_) engine_.scenes().setActive(std::move(pending_));
}

void ModelScene::run(double seconds) {
    activate();
    engine_.runFor(seconds);
}

}  // namespace modeltest
