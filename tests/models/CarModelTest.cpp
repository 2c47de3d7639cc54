// The model of every catalogue car: named parts present and wired, sizes that match the
// car's data, and materials that belong to one part each.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/TextMesh3D.h"
#include "models/ModelTestSupport.h"
#include "scenes/models/CarBodyShape.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/CarStyle.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarController.h"

namespace {

using engine::MeshRenderer;
using engine::Object;
using engine::Vec3;
using namespace scenes;

// The pointers are borrowed from the scene the car was built in, so a BuiltCar is good only while
// its ModelScene lives. The controller comes from a component lookup and can be null, so tests
// assert it before use.
struct BuiltCar {
    Object* car = nullptr;
    CarModel* model = nullptr;
    vehicle::CarController* controller = nullptr;
};

// The order matters: buildCar first sets up the controller and its wheel mounts, then
// CarModelBuilder hangs the visuals on that same object. Both get the same index, so data, number
// plate and model belong to one catalogue entry.
BuiltCar buildCatalogueCar(engine::Scene& scene, int index) {
    const vehicle::CarSpec& carSpec = modeltest::catalogue().cars[size_t(index)];
    BuiltCar b;
    b.car = &vehicle::buildCar(scene, carSpec, index);
    b.model = &CarModelBuilder(carSpec, index).build(*b.car);
    b.controller = b.car->getComponent<vehicle::CarController>();
    return b;
}

// Comparing as sets ignores list order and also hides duplicates, which is why the tests check the
// size of a list separately.
std::set<MeshRenderer*> asSet(const std::vector<CarModel::RendererRef>& refs) {
    std::set<MeshRenderer*> s;
    for (auto& r : refs) s.insert(r.get());
    return s;
}

std::set<MeshRenderer*> asSet(const std::vector<MeshRenderer*>& v) { return {v.begin(), v.end()}; }

// GoogleTest makes a new fixture for each test and parameter, so each car is built in an empty
// scene of its own.
class CatalogueCarModel : public ::testing::TestWithParam<int> {
protected:
    const vehicle::CarSpec& carSpec() const { return modeltest::catalogue().cars[size_t(GetParam())]; }
    modeltest::ModelScene world;
};

TEST_P(CatalogueCarModel, HasEveryNamedPartWired) {
    BuiltCar b = buildCatalogueCar(world.scene(), GetParam());
    Object* model = b.car->findChild(carpart::Model);
    ASSERT_NE(model, nullptr);
    // The component must sit on the Model child itself, because a clone's model is looked up there
    // too.
    EXPECT_EQ(model->getComponent<CarModel>(), b.model);
    for (const char* path : {"Body", "Glass", "Trim", "DRL", "LowBeam", "LowBeam/TailLights", "HighBeam", "ReverseLights",
                             "BrakeLights", "NumberPlate", "NumberPlate/Plate Text", "NumberPlate Front", "SteeringWheel",
                             "Exhaust", "Exhaust/ExhaustFlame", "Shadow"})
        EXPECT_NE(model->findChild(path), nullptr) << path;

    // Light groups: hidden until switched on, lit by emission, headlamps shine.
    for (const char* group : {"DRL", "LowBeam", "HighBeam", "ReverseLights", "BrakeLights"}) {
        Object* g = model->findChild(group);
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->activeSelf()) << group;
        // The group is inactive at this point, so this works only because renderersUnder also
        // returns hidden renderers. For LowBeam the search takes in the nested TailLights as well.
        auto lenses = modeltest::renderersUnder(*g);
        ASSERT_FALSE(lenses.empty()) << group;
        for (auto* r : lenses) EXPECT_GT(glm::length(r->material().emission), 0.1f) << group;
    }
    for (const char* beam : {"LowBeam/Beam", "HighBeam/Beam"}) {
        Object* o = model->findChild(beam);
        ASSERT_NE(o, nullptr) << beam;
        ASSERT_NE(o->getComponent<engine::Light>(), nullptr);
        EXPECT_EQ(o->getComponent<engine::Light>()->type, engine::Light::Type::Spot);
        // The car's front is +z. A forward z above 0.9 allows the beam to dip or turn by about 25
        // degrees at most.
        EXPECT_GT(o->transform().forward().z, 0.9f) << beam << " shines forwards";
    }

    auto* plate = model->findChild("NumberPlate/Plate Text")->getComponent<engine::TextMesh3D>();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->text(), CarModelBuilder::plateText(GetParam()));
    // Without this check an empty plate would pass, as long as plateText returned an empty string
    // too.
    EXPECT_FALSE(plate->text().empty());

    // The backfire shows the model's flame, which starts hidden.
    ASSERT_NE(b.controller, nullptr);
    // Both references must lead to the same object, otherwise a backfire would switch on something
    // other than the flame on this model.
    EXPECT_EQ(b.controller->fire.get(), b.model->exhaustFlame.get());
    EXPECT_FALSE(b.model->exhaustFlame->activeSelf());

    // Wheel visuals ride on the controller's wheel meshes.
    for (int i = 0; i < 4; ++i) {
        // The controller's mounts, the model's wheels and WheelMeshNames all use one index order;
        // a swap in any of them fails the comparison below for that wheel.
        Object* mount = b.controller->m_WheelMeshes[size_t(i)].get();
        ASSERT_NE(mount, nullptr);
        Object* wheel = mount->findChild(carpart::Wheel);
        ASSERT_NE(wheel, nullptr) << vehicle::WheelMeshNames[i];
        EXPECT_EQ(b.model->wheels[size_t(i)].get(), wheel);
        // A missing part yields null and fails the expectation with the wheel's name, instead of
        // crashing on the component lookup.
        for (const char* part : {carpart::Tyre, carpart::Rim, carpart::BrakeDisc})
            EXPECT_NE(wheel->findChild(part) ? wheel->findChild(part)->getComponent<MeshRenderer>() : nullptr, nullptr)
                << vehicle::WheelMeshNames[i] << " " << part;
    }

    // The part lists match the named groups: one painted mesh and one of glass, each with
    // the whole of its part.
    EXPECT_EQ(asSet(b.model->paint), asSet(modeltest::renderersUnder(*model->findChild("Body"))));
    // This has to be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(b.model->paint.size(), 1u);
    EXPECT_GT(b.model->paint[0]->material().gloss, 0.5f) << "clear-coated paint";
    EXPECT_EQ(asSet(b.model->glass), asSet(modeltest::renderersUnder(*model->findChild("Glass"))));
    ASSERT_EQ(b.model->glass.size(), 1u);
    for (auto& g : b.model->glass) {
        EXPECT_TRUE(g->material().blended());
        EXPECT_GT(g->material().gloss, 0.5f) << "glass that reads as glass even untinted";
        // An open car has only its windscreen as glass, so 4 triangles are enough, while a closed
        // one has side and rear windows too and needs 12. A convertible flag left unset in the
        // data counts as closed here.
        EXPECT_GE(g->mesh()->triangleCount(), carSpec().look.shape.convertible.value_or(false) ? 4u : 12u);
    }
    ASSERT_EQ(b.model->rims.size(), 4u);
    ASSERT_EQ(b.model->brakeDiscs.size(), 4u);
    for (auto& r : b.model->rims) EXPECT_EQ(r->object().name, carpart::Rim);
    for (auto& d : b.model->brakeDiscs) EXPECT_EQ(d->object().name, carpart::BrakeDisc);
}

TEST_P(CatalogueCarModel, FitsTheCarsDimensions) {
    BuiltCar b = buildCatalogueCar(world.scene(), GetParam());
    const vehicle::CarLook& look = carSpec().look;
    // The scene is never run in this test, so the car stays in its built pose at the origin and
    // world bounds can be compared directly with sizes from the data. Only the height needs an
    // offset, and that is this rest ground.
    const float ground = modeltest::restGround(carSpec());

    const engine::Bounds body = modeltest::unionBounds(modeltest::renderersUnder(*b.model->body));
    // The tolerance grows with the car: a length of 4.5 m may be off by 4.5 cm.
    EXPECT_NEAR(body.size().z, look.length, 0.01f * look.length);
    EXPECT_GE(body.size().x, 0.97f * look.width);    // mirrors may stand out a little
    EXPECT_LE(body.size().x, 1.12f * look.width);
    // Roof rails, where a style has them, take the last few centimetres.
    EXPECT_LE(body.max.y - ground, look.height + 0.001f);
    // For a car 1.5 m high the painted body must end between 1.44 m and 1.501 m above the ground.
    // The gap below full height is left for roof rails, which are not part of the body group.
    EXPECT_GE(body.max.y - ground, 0.96f * look.height);
    EXPECT_GT(body.min.y - ground, 0.05f) << "the body clears the ground";
    EXPECT_NEAR(body.center().z, 0.0f, 0.02f);
    EXPECT_NEAR(body.center().x, 0.0f, 0.01f);

    // Every other visible part stays inside the car's envelope (plates and pipes may
    // stand a few centimetres proud of the bumpers).
    float top = -1e9f;
    // This walks the whole car and not just the model, because the wheel visuals hang on the
    // controller's mounts.
    for (auto* r : modeltest::renderersUnder(*b.car)) {
        const std::string& name = r->object().name;
        // The ground shadow and the flame are effects, not solid parts, so they may reach beyond
        // the envelope and must not count towards the highest point.
        if (name == "Shadow" || name == carpart::ExhaustFlame) continue;
        const engine::Bounds rb = r->worldBounds();
        // 0.56 on each side is half of the 1.12 allowed for the body's full width: a car 1.8 m
        // wide may reach 1.008 m from its centre line.
        EXPECT_GE(rb.min.x, -0.56f * look.width) << name;
        EXPECT_LE(rb.max.x, 0.56f * look.width) << name;
        EXPECT_GE(rb.min.y, ground - 0.01f) << name;
        EXPECT_LE(rb.max.y, ground + look.height + 0.01f) << name;
        EXPECT_GE(rb.min.z, -0.5f * look.length - 0.06f) << name;
        EXPECT_LE(rb.max.z, 0.5f * look.length + 0.06f) << name;
        top = std::max(top, rb.max.y);
    }
    // The loop only sets an upper limit on height. This adds the lower one: some part, be it roof
    // or rails, must really reach the height in the data.
    EXPECT_NEAR(top - ground, look.height, 0.01f * look.height);

    // Glass sits in the upper part of the body; the steering wheel is inside the cabin.
    const engine::Bounds glass = modeltest::unionBounds(modeltest::renderersUnder(*b.model->glassGroup));
    EXPECT_GT(glass.min.y - ground, 0.5f * look.height);
    EXPECT_LE(glass.max.y, body.max.y + 0.001f);
    const engine::Bounds wheel = modeltest::unionBounds(modeltest::renderersUnder(*b.model->steeringWheel));
    EXPECT_LT(wheel.max.y, body.max.y - 0.05f);
    // +x is the car's right, so a negative maximum puts the entire steering wheel left of the
    // centre line, not just its middle.
    EXPECT_LT(wheel.max.x, 0.0f) << "left-hand drive";
    // The built model does not expose its cockpit well, so the shape is worked out again from the
    // same spec and style to get the well's ends.
    const CarBodyShape shape(carSpec(), carStyle(look, carSpec().name));
    EXPECT_GT(wheel.min.z, shape.well().rearZ) << "in the cockpit";
    EXPECT_LT(wheel.max.z, shape.well().frontZ);
    EXPECT_LT(wheel.max.z, glass.max.z) << "behind the windscreen";

    // Tyres have the physics radius and stand on the ground at rest.
    for (int i = 0; i < 4; ++i) {
        Object* tyre = b.model->wheels[size_t(i)]->findChild(carpart::Tyre);
        const engine::Bounds tb = tyre->getComponent<MeshRenderer>()->worldBounds();
        EXPECT_NEAR(tb.size().y, 2.0f * carSpec().wheels.radius, 0.005f);
        EXPECT_NEAR(tb.min.y, ground, 0.005f);
        // Left wheels have a negative x, so the absolute value lets one check serve both sides.
        EXPECT_NEAR(std::fabs(tb.center().x), carSpec().wheels.halfTrack, 0.02f);
        // Rims face out of the car on both sides, the brake disc sits behind them.
        const float rimX = b.model->rims[size_t(i)]->worldBounds().center().x;
        const float discX = b.model->brakeDiscs[size_t(i)]->worldBounds().center().x;
        // Distance from the centre line is what counts: a wheel mounted without mirroring would
        // have its rim towards the car and its disc outside, and fail here.
        EXPECT_GT(std::fabs(rimX), std::fabs(discX)) << "wheel " << i;
        EXPECT_GT(std::fabs(rimX), std::fabs(tb.center().x)) << "wheel " << i;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
// The index in front keeps two equal names apart: index 2 with the name "GT-4 X" gives "2_GT_4_X".
// The cast to unsigned char is needed because isalnum is undefined for negative values.
std::string carName(const ::testing::TestParamInfo<int>& info) {
    std::string n = modeltest::catalogue().cars[size_t(info.param)].name;
    std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return std::to_string(info.param) + "_" + n;
}

// Range leaves out its end, so the last index is CarCatalogueSize - 1.
INSTANTIATE_TEST_SUITE_P(NineCars, CatalogueCarModel, ::testing::Range(0, vehicle::CarCatalogueSize), carName);

TEST(CarModel, EachPartHasItsOwnMaterial) {
    modeltest::ModelScene world;
    BuiltCar a = buildCatalogueCar(world.scene(), 0);
    // The second car has the same index on purpose: if materials were shared between cars of one
    // model, painting the first would show up on this one.
    BuiltCar b = buildCatalogueCar(world.scene(), 0);
    const engine::Vec4 rimBefore = a.model->rims[1]->material().colour;
    const engine::Vec4 glassBefore = a.model->glass[0]->material().colour;
    const engine::Vec4 paintBefore = a.model->paint[0]->material().colour;

    // Painting the body recolours nothing else, not even the twin car's body.
    a.model->paint[0]->material().colour = {1, 0, 0, 1};
    // The reference colour came from rim 1, so this also shows that all four rims started out
    // alike.
    for (auto& r : a.model->rims) EXPECT_EQ(r->material().colour, rimBefore);
    EXPECT_EQ(a.model->glass[0]->material().colour, glassBefore);
    EXPECT_EQ(b.model->paint[0]->material().colour, paintBefore);

    // Rims share one mesh but not their colour.
    EXPECT_EQ(a.model->rims[0]->mesh(), a.model->rims[1]->mesh());
    a.model->rims[0]->material().colour = {0, 1, 0, 1};
    EXPECT_EQ(a.model->rims[1]->material().colour, rimBefore);

    // The catalogue colour is the authored paint.
    const engine::Vec3 paint = modeltest::catalogue().cars[0].look.bodyColour;
    // Read from the second car, because the first one has been painted red by now.
    EXPECT_EQ(b.model->paint[0]->material().colour, engine::Vec4(paint, 1.0f));
}

TEST(CarModel, CloneListsTheCopysOwnParts) {
    modeltest::ModelScene world;
    BuiltCar a = buildCatalogueCar(world.scene(), 2);
    Object& copy = a.car->clone();
    auto* model = copy.findChild(carpart::Model)->getComponent<CarModel>();
    ASSERT_NE(model, nullptr);
    // If the lookup gave back the original's component, the checks below would be made on the
    // wrong car.
    ASSERT_NE(model, a.model);
    for (auto* list : {&model->paint, &model->glass, &model->rims, &model->brakeDiscs})
        for (auto& r : *list) {
            ASSERT_NE(r.get(), nullptr);
            // References copied as they stand would still lead to the original, and recolouring
            // the clone would then paint the car it came from.
            EXPECT_TRUE(r->object().isChildOf(&copy)) << r->object().name;
        }
    for (auto* ref : {&model->body, &model->lowBeam, &model->brakeLights, &model->steeringWheel, &model->exhaustFlame}) {
        ASSERT_NE(ref->get(), nullptr);
        EXPECT_TRUE((*ref)->isChildOf(&copy)) << (*ref)->name;
    }
    auto* controller = copy.getComponent<vehicle::CarController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->fire.get(), model->exhaustFlame.get());
}

// No buildCar here, so there is no controller and no mounts to hang wheels on. The builder must
// create the mounts itself, under the same names.
TEST(CarModel, DisplayCarWithoutPhysicsGetsItsOwnWheels) {
    modeltest::ModelScene world;
    const vehicle::CarSpec& carSpec = modeltest::catalogue().cars[7];
    Object& display = world.scene().createObject("Display");
    CarModel& model = CarModelBuilder(carSpec, 7).build(display);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(model.wheels[size_t(i)].get(), nullptr);
        Object* mount = model.wheels[size_t(i)]->parent();
        EXPECT_EQ(mount->name, vehicle::WheelMeshNames[i]);
        // The wheel hangs below its mount by the part of the travel not taken up at rest: with a
        // mount at 0.5, travel 0.2 and target 0.4 it sits at 0.5 - 0.2 * 0.6 = 0.38. restGround
        // uses the same sum, less the radius.
        const float restY = carSpec.wheels.mountHeight - carSpec.wheels.travel * (1.0f - carSpec.wheels.target);
        // Even indices are left and the first two are front, so index 2 is the rear left wheel, at
        // -halfTrack and rearAxleZ.
        const Vec3 expected{i % 2 == 0 ? -carSpec.wheels.halfTrack : carSpec.wheels.halfTrack, restY,
                            i < 2 ? carSpec.wheels.frontAxleZ : carSpec.wheels.rearAxleZ};
        EXPECT_NEAR(glm::length(mount->transform().position() - expected), 0.0f, 1e-4f) << i;
    }
}

}  // namespace
