// A modelled car on the real physics world: its wheel visuals follow the wheel colliders
// while it drives and steers, and at rest the tyres touch the ground and the body clears it.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/Prefs.h"
#include "models/ModelTestSupport.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "state/Keys.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarController.h"

namespace {

using engine::Object;
using engine::Vec3;
using namespace scenes;

// Feeds the controller like the input bridge: the throttle goes in as accel and footbrake.
class Pedals : public engine::Component {
public:
    vehicle::CarController* car = nullptr;
    float steering = 0.0f, throttle = 0.0f;
    void fixedUpdate() override {
        if (car) car->Move(steering, throttle, throttle, 0.0f, 0.0f);
    }
};

struct DrivenCar {
    Object* car = nullptr;
    CarModel* model = nullptr;
    vehicle::CarController* controller = nullptr;
    Pedals* pedals = nullptr;
};

DrivenCar place(modeltest::ModelScene& world, int index) {
    Object& ground = world.scene().createObject("Ground");
    ground.transform().localPosition = {0.0f, -0.5f, 0.0f};
    ground.addComponent<engine::BoxCollider>().size = {300.0f, 1.0f, 300.0f};
    const vehicle::CarSpec& carSpec = modeltest::catalogue().cars[size_t(index)];
    engine::prefs().setInt(keys::Drive, 1);
    engine::prefs().setFloat(keys::carHp(index), carSpec.fullTorqueOverAllWheels);
    vehicle::CarBuildOptions options;
    options.position = {0.0f, 0.2f, 0.0f};
    DrivenCar d;
    d.car = &vehicle::buildCar(world.scene(), carSpec, index, options);
    d.model = &CarModelBuilder(carSpec, index).build(*d.car);
    d.controller = d.car->getComponent<vehicle::CarController>();
    d.pedals = &d.car->addComponent<Pedals>();
    d.pedals->car = d.controller;
    return d;
}

// Each wheel visual at its collider's pose: same centre, same spin axis.
void expectWheelsOnColliders(const DrivenCar& d, const char* when) {
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider* wc = d.controller->m_WheelColliders[size_t(i)].get();
        ASSERT_NE(wc, nullptr);
        Vec3 pos;
        engine::Quat rot;
        wc->getWorldPose(pos, rot);
        Object* tyre = d.model->wheels[size_t(i)]->findChild(carpart::Tyre);
        const Vec3 centre = tyre->getComponent<engine::MeshRenderer>()->worldBounds().center();
        EXPECT_LT(glm::length(centre - pos), 0.02f) << when << ", wheel " << i;
        const Vec3 axle = rot * Vec3(1, 0, 0);
        EXPECT_GT(std::fabs(glm::dot(d.model->wheels[size_t(i)]->transform().right(), axle)), 0.999f) << when << ", wheel " << i;
    }
}

class ModelledCarOnGround : public ::testing::TestWithParam<int> {};

TEST_P(ModelledCarOnGround, WheelVisualsFollowTheColliders) {
    modeltest::ModelScene world;
    DrivenCar d = place(world, GetParam());
    world.run(1.5);

    // At rest: tyres on the ground, body above it.
    for (int i = 0; i < 4; ++i) {
        Object* tyre = d.model->wheels[size_t(i)]->findChild(carpart::Tyre);
        EXPECT_NEAR(tyre->getComponent<engine::MeshRenderer>()->worldBounds().min.y, 0.0f, 0.03f) << "wheel " << i;
    }
    const engine::Bounds body = modeltest::unionBounds(modeltest::renderersUnder(*d.model->body));
    EXPECT_GT(body.min.y, 0.04f);
    expectWheelsOnColliders(d, "at rest");

    d.pedals->throttle = 1.0f;
    d.pedals->steering = 0.6f;
    world.run(2.0);
    EXPECT_GT(d.car->transform().position().z, 2.0f) << "the car drove off";
    expectWheelsOnColliders(d, "driving and steering");
}

INSTANTIATE_TEST_SUITE_P(Cars, ModelledCarOnGround, ::testing::Values(0, 2, 6, 7));

}  // namespace
