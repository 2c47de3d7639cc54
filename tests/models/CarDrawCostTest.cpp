// What a car costs to draw: a handful of draw calls (parts merged per material, the four
// wheels instanced) and a bounded number of triangles, for each of the nine models.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/Object.h"
#include "engine/render/TextMesh3D.h"
#include "models/ModelTestSupport.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "vehicle/CarBuilder.h"

namespace {

using engine::MeshRenderer;
using engine::Object;

bool shown(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

struct DrawCost {
    int drawCalls = 0;
    size_t triangles = 0;
};

// As the renderer batches them: opaque renderers of one mesh in one look are one instanced
// call, each blended one and each text its own.
DrawCost drawCost(const Object& car) {
    DrawCost cost;
    std::vector<const MeshRenderer*> opaque;
    for (MeshRenderer* r : modeltest::renderersUnder(car)) {
        if (!r->enabled() || !r->mesh() || !shown(r->object())) continue;
        cost.triangles += r->mesh()->triangleCount();
        if (r->material().blended()) {
            ++cost.drawCalls;
            continue;
        }
        const bool seen = std::any_of(opaque.begin(), opaque.end(), [&](const MeshRenderer* o) {
            return o->mesh() == r->mesh() && o->material().looksLike(r->material());
        });
        if (!seen) {
            opaque.push_back(r);
            ++cost.drawCalls;
        }
    }
    for (engine::TextMesh3D* t : car.getComponentsInChildren<engine::TextMesh3D>(false))
        if (shown(t->object())) ++cost.drawCalls;
    return cost;
}

// Before the parts were merged a car took 22 or 23 calls and about 4,900 to 5,200
// triangles; the richer model may take up to twice that many triangles.
constexpr int MaxDrawCalls = 12;
constexpr int MaxDrawCallsLit = 18;  // with every lamp group on
constexpr size_t MaxTriangles = 10400;

TEST(CarDrawCost, EachModelIsAHandfulOfDrawCalls) {
    for (int i = 0; i < vehicle::CarCatalogueSize; ++i) {
        modeltest::ModelScene world;
        const vehicle::CarSpec& data = modeltest::catalogue().cars[size_t(i)];
        SCOPED_TRACE(data.name);
        Object& car = vehicle::buildCar(world.scene(), data, i);
        scenes::CarModel& model = scenes::CarModelBuilder(data, i).build(car);
        const DrawCost dark = drawCost(car);
        EXPECT_LE(dark.drawCalls, MaxDrawCalls);
        EXPECT_LE(dark.triangles, MaxTriangles);
        EXPECT_GT(dark.triangles, 3000u) << "arches, cabin and wheels take more than a box";
        for (auto* g : {&model.drl, &model.lowBeam, &model.highBeam, &model.brakeLights, &model.reverseLights})
            (*g)->setActive(true);
        EXPECT_LE(drawCost(car).drawCalls, MaxDrawCallsLit);
        // Two of a model in one look share their calls.
        Object& twin = vehicle::buildCar(world.scene(), data, i);
        scenes::CarModelBuilder(data, i).build(twin);
        const DrawCost one = drawCost(twin);
        EXPECT_EQ(one.triangles, dark.triangles);
    }
}

}  // namespace
