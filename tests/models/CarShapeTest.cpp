// The body geometry: faces turned the right way (a flipped face is culled and leaves a
// hole), every style distinct, and no broken data that can break the model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "models/ModelTestSupport.h"
#include "scenes/models/CarBodyShape.h"
#include "scenes/models/CarCabinMeshes.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/CarPartMeshes.h"
#include "scenes/models/CarStyle.h"

namespace {

using engine::Mesh;
using engine::Vec3;
using namespace scenes;

vehicle::CarSpec specOfStyle(const std::string& style) {
    vehicle::CarSpec carSpec;
    carSpec.look.style = style;
    return carSpec;
}

Vec3 faceNormal(const Mesh& m, size_t t) {
    const Vec3& a = m.vertices[m.indices[t]];
    const Vec3& b = m.vertices[m.indices[t + 1]];
    const Vec3& c = m.vertices[m.indices[t + 2]];
    return glm::cross(b - a, c - a);
}

Vec3 faceCentre(const Mesh& m, size_t t) {
    return (m.vertices[m.indices[t]] + m.vertices[m.indices[t + 1]] + m.vertices[m.indices[t + 2]]) / 3.0f;
}

// Sum of the area-weighted face normals: where a flat panel faces.
Vec3 facing(const Mesh& m) {
    Vec3 n(0.0f);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) n += faceNormal(m, t);
    return glm::length(n) > 0 ? glm::normalize(n) : n;
}

class StyleShape : public ::testing::TestWithParam<const char*> {};

TEST_P(StyleShape, HullFacesPointOutwards) {
    const CarBodyShape shape(specOfStyle(GetParam()), carStyle(GetParam()));
    auto hull = shape.hullMesh();
    ASSERT_TRUE(hull->validate("hull"));
    ASSERT_GT(hull->triangleCount(), 200u);
    // Outside faces look away from the hull's axis. Over the cockpit well nothing looks
    // out through the doors or down into the underbody; a pickup's cab wall looks back
    // over the bed.
    const CarBodyShape::Well& well = shape.well();
    int inward = 0, checked = 0, inWell = 0;
    for (size_t t = 0; t + 2 < hull->indices.size(); t += 3) {
        const Vec3 n = faceNormal(*hull, t);
        if (glm::length(n) < 1e-7f) continue;  // the sliver at an arch's sharp step
        const Vec3 u = glm::normalize(n);
        const Vec3 c = faceCentre(*hull, t);
        ++checked;
        // (A well's end wall leans over a few centimetres where stations crowd.)
        const bool overWell = c.z > well.rearZ - 0.05f && c.z < well.frontZ + 0.05f &&
                              std::fabs(c.x) < 0.9f * shape.halfWidth(c.z) && c.y > shape.bottom(c.z) + 0.03f;
        if (overWell) {
            ++inWell;
            if (u.x * c.x > 0.05f * std::fabs(c.x) || u.y < -0.15f) ++inward;
            continue;
        }
        if (shape.style().loadBed && std::fabs(c.z - shape.bedFrontZ()) < 0.004f) {
            if (std::fabs(c.x) < well.halfWidth && std::fabs(u.z) > 0.9f && u.z > 0.0f) ++inward;
            continue;
        }
        const float z = std::clamp(c.z, shape.rearZ() + 0.5f, shape.frontZ() - 0.5f);
        const Vec3 axis(0.0f, (shape.bottom(c.z) + shape.topCentre(c.z)) * 0.5f, z);
        if (glm::dot(n, c - axis) <= 0.0f) ++inward;
    }
    EXPECT_GT(checked, 200);
    EXPECT_GT(inWell, 20) << "the cockpit is open under the glass";
    EXPECT_EQ(inward, 0);
}

TEST_P(StyleShape, CabinPanelsFaceOutOfTheCabin) {
    const CarBodyShape shape(specOfStyle(GetParam()), carStyle(GetParam()));
    const CarCabinMeshes cabin = buildCabinMeshes(shape);
    EXPECT_GT(facing(*cabin.windscreen).z, 0.2f);
    EXPECT_GT(facing(*cabin.windscreen).y, 0.2f);
    if (shape.style().convertible) {
        // Open: a windscreen in its frame and nothing over the seats.
        for (const auto* m : {&cabin.rearWindow, &cabin.roof, &cabin.sideLeft, &cabin.sideRight})
            EXPECT_EQ((*m)->triangleCount(), 0u);
        EXPECT_GT(cabin.frames->triangleCount(), 0u);
    } else {
        EXPECT_LT(facing(*cabin.rearWindow).z, -0.2f);
        EXPECT_GT(facing(*cabin.roof).y, 0.95f);
        EXPECT_LT(facing(*cabin.sideLeft).x, -0.8f);
        EXPECT_GT(facing(*cabin.sideRight).x, 0.8f);
    }
    // Windscreen rakes back from its base to the roof.
    const CarBodyShape::Cabin& c = shape.cabin();
    EXPECT_LT(c.roofFront.z, c.screenBase.z);
    EXPECT_GT(c.roofRear.z, c.rearBase.z);
    EXPECT_LT(c.roofHalfWidth, c.screenBase.x);
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleShape,
                         ::testing::Values("sedan", "hatchback", "coupe", "supercar", "hypercar", "roadster", "suv", "wagon",
                                           "pickup"));

TEST(CarShape, StylesOfOneSizeKeepTheirOwnCharacter) {
    auto cabinOf = [](const char* style) { return CarBodyShape(specOfStyle(style), carStyle(style)).cabin(); };
    const auto sedan = cabinOf("sedan"), suv = cabinOf("suv"), supercar = cabinOf("supercar");
    // The SUV's roof runs almost to the tail; the supercar's cabin sits forward.
    EXPECT_LT(suv.roofRear.z, sedan.roofRear.z - 0.5f);
    EXPECT_GT(supercar.screenBase.z, sedan.screenBase.z + 0.2f);
    EXPECT_GT(supercar.roofRear.z, sedan.roofRear.z + 0.3f);
}

TEST(CarShape, WheelPartsFaceOutwards) {
    // Built for the right-hand side: the rim's face and the disc look along +x.
    EXPECT_GT(facing(*carparts::brakeDisc(0.34f, 0.24f)).x, 0.5f);
    auto tyre = carparts::tyre(0.34f, 0.24f);
    tyre->recalculateBounds();
    EXPECT_NEAR(tyre->bounds().size().y, 0.68f, 1e-3f);
    EXPECT_NEAR(tyre->bounds().size().x, 0.24f, 1e-3f);
    int inward = 0;
    for (size_t t = 0; t + 2 < tyre->indices.size(); t += 3) {
        const Vec3 c = faceCentre(*tyre, t);
        const Vec3 n = faceNormal(*tyre, t);
        const float radial = std::sqrt(c.y * c.y + c.z * c.z);
        // Tread faces away from the axle.
        if (radial > 0.335f && std::fabs(c.x) < 0.08f && glm::dot(n, Vec3(0, c.y, c.z)) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
}

TEST(CarShape, UnknownStyleBuildsASedanAndSaysSo) {
    engine::log::Capture logs;
    EXPECT_EQ(carStyle("spaceship").name, "sedan");
    EXPECT_TRUE(logs.contains("spaceship", "models"));
}

struct BadLook {
    const char* what;
    float length, width, height, radius, halfTrack;
};

class BadDimensions : public ::testing::TestWithParam<BadLook> {};

TEST_P(BadDimensions, StillGiveAFiniteModel) {
    const BadLook& bad = GetParam();
    vehicle::CarSpec carSpec;
    carSpec.name = bad.what;
    carSpec.look.length = bad.length;
    carSpec.look.width = bad.width;
    carSpec.look.height = bad.height;
    carSpec.wheels.radius = bad.radius;
    carSpec.wheels.halfTrack = bad.halfTrack;
    engine::log::Capture logs;
    modeltest::ModelScene world;
    engine::Object& car = world.scene().createObject("car");
    CarModel& model = CarModelBuilder(carSpec, 0).build(car);
    EXPECT_TRUE(logs.contains("no car has", "models"));
    ASSERT_NE(model.body.get(), nullptr);
    for (auto* r : modeltest::renderersUnder(car)) {
        ASSERT_NE(r->mesh(), nullptr) << r->object().name;
        EXPECT_TRUE(r->mesh()->validate(r->object().name.c_str()));
        for (const Vec3& v : r->mesh()->vertices) ASSERT_TRUE(std::isfinite(v.x + v.y + v.z)) << r->object().name;
        const engine::Bounds b = r->worldBounds();
        EXPECT_LT(glm::length(b.size()), 10.0f) << r->object().name;
    }
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Looks, BadDimensions,
                         ::testing::Values(BadLook{"zero", 0, 0, 0, 0, 0}, BadLook{"negative", -4, -2, -1, -0.3f, -0.8f},
                                           BadLook{"nan", NaN, NaN, NaN, NaN, NaN},
                                           BadLook{"huge", 1e6f, Inf, 1e9f, 50.0f, 1e5f}),
                         [](const ::testing::TestParamInfo<BadLook>& p) { return std::string(p.param.what); });

}  // namespace
