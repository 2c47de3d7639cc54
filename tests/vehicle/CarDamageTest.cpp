// Dents and repair on real meshes and real Bullet collisions: the push and its fall-off
// around the contact point, impacts that cannot dent, the repair by key and by the store,
// meshes of other cars left alone, and the contact effect and the no-hit run's flag.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "state/Keys.h"
#include "vehicle/CarCollisionFX.h"
#include "vehicle/CarDamage.h"
#include "vehicle/CarTestScene.h"

namespace {

using engine::Vec3;
using vehicle::CarDamage;

// A "car" at the origin: a box body with one body panel whose vertices lie along +z at
// z = 0, 0.5, ... 3 (x = 0, y = 0.5), and its damage component.
struct Dentable {
    engine::Object* car = nullptr;
    CarDamage* damage = nullptr;
    std::shared_ptr<engine::Mesh> mesh;
};

Dentable dentable(cartest::CarTestScene& s, Vec3 at = {0, 1, 0}, bool body = true) {
    Dentable d;
    d.car = &s.scene().createObject("Car");
    d.car->transform().localPosition = at;
    if (body) {
        d.car->addComponent<engine::BoxCollider>().size = {1.0f, 1.0f, 1.0f};
        d.car->addComponent<engine::RigidBody>().setMass(1000.0f);
    }
    engine::Object& panel = d.car->createChild("Panel");
    d.mesh = std::make_shared<engine::Mesh>();
    for (int i = 0; i <= 6; ++i) d.mesh->vertices.push_back({0.0f, 0.5f, 0.5f * float(i)});
    d.mesh->normals.assign(d.mesh->vertices.size(), Vec3(0, 1, 0));
    d.mesh->indices = {0, 1, 2};
    auto& r = panel.addComponent<engine::MeshRenderer>(d.mesh);
    d.damage = &d.car->addComponent<CarDamage>();
    d.damage->MeshList.emplace_back(&r);
    d.damage->demolutionRange = 2.0f;
    d.damage->maxMoveDelta = 0.1f;
    d.damage->impactDirManipulator = 0.0f;  // straight away from the contact point
    return d;
}

const std::vector<Vec3>& verts(const Dentable& d) {
    return d.damage->meshfilters.front()->mesh()->vertices;
}

TEST(CarDamage, PushesFullyAtTheContactAndNotAtTheEdgeOfTheRange) {
    cartest::CarTestScene s;
    Dentable d = dentable(s, {0, 0, 0}, false);
    s.run(0.05);
    ASSERT_NE(d.damage->meshfilters.front()->mesh(), d.mesh) << "the car deforms its own copy";
    const Vec3 contact{0.0f, 0.5f, -0.001f};  // just in front of vertex 0, 2 m from vertex 4
    d.damage->OnMeshForce(contact, 1.0f);
    EXPECT_NEAR(verts(d)[0].z, 0.1f, 1e-3f) << "at the contact: the full push, away from it";
    EXPECT_GT(verts(d)[2].z, 1.0f);
    EXPECT_LT(verts(d)[2].z - 1.0f, 0.1f) << "less further away";
    EXPECT_NEAR(verts(d)[4].z, 2.0f, 1e-4f) << "at the range: barely at all";
    EXPECT_EQ(verts(d)[6].z, 3.0f) << "beyond it: not at all";
    EXPECT_EQ(d.mesh->vertices[0].z, 0.0f) << "the template's mesh is untouched";

    d.damage->OnMeshForce(contact, 0.0f);
    d.damage->OnMeshForce(engine::Vec4(contact, -3.0f));  // clamped to nothing
    EXPECT_NEAR(verts(d)[0].z, 0.1f, 1e-3f);
}

TEST(CarDamage, RKeyAndTheRepairKeyRestoreTheBody) {
    cartest::CarTestScene s;
    engine::InputModule input{engine::InputModule::Options{}};
    s.engine().addModule(&input);
    Dentable d = dentable(s, {0, 0, 0}, false);
    s.run(0.05);
    const std::vector<Vec3> before = verts(d);
    d.damage->OnMeshForce({0.0f, 0.5f, -0.001f}, 1.0f);
    ASSERT_NE(verts(d), before);
    engine::InputModule::injectKey(engine::Key::R, true);
    s.run(1.0 / 30.0);
    engine::InputModule::injectKey(engine::Key::R, false);
    EXPECT_EQ(verts(d), before);

    // The pad's repair button (LB) does the same.
    d.damage->OnMeshForce({0.0f, 0.5f, -0.001f}, 1.0f);
    ASSERT_NE(verts(d), before);
    engine::InputModule::injectGamepadConnected(true);
    engine::InputModule::injectGamepadButton(engine::GamepadButton::LeftShoulder, true);
    s.run(1.0 / 30.0);
    engine::InputModule::injectGamepadButton(engine::GamepadButton::LeftShoulder, false);
    engine::InputModule::injectGamepadConnected(false);
    s.run(1.0 / 30.0);
    EXPECT_EQ(verts(d), before);

    d.damage->OnMeshForce({0.0f, 0.5f, -0.001f}, 1.0f);
    engine::prefs().setInt(keys::RepairCar, 1);
    s.run(0.1);
    EXPECT_EQ(verts(d), before);
    EXPECT_EQ(engine::prefs().getInt(keys::RepairCar), 1) << "held for two seconds";
    s.run(2.1);
    EXPECT_EQ(engine::prefs().getInt(keys::RepairCar), 0);
    s.engine().removeModule(&input);
}

// A car thrown at a wall dents its front where it hits, most in the middle; resting on the
// ground dents nothing.
TEST(CarDamage, AHeadOnImpactDentsTheFrontWhereItHits) {
    cartest::CarTestScene s;
    s.flatGround();
    s.box({0.0f, 1.0f, 6.0f}, {6.0f, 2.0f, 0.5f});  // a wall ahead
    Dentable d = dentable(s, {0.0f, 0.5f, 0.0f});
    // The front face of the box: seven vertices across it.
    d.mesh->vertices.clear();
    for (int i = 0; i <= 6; ++i) d.mesh->vertices.push_back({-1.5f + 0.5f * float(i), 0.0f, 0.5f});
    d.mesh->normals.assign(d.mesh->vertices.size(), Vec3(0, 0, 1));
    d.damage->maxCollisionStrength = 20.0f;
    d.damage->impactDirManipulator = 0.8f;  // mostly towards the car's middle, as the game sets it
    s.run(0.1);
    const std::vector<Vec3> settled = verts(d);
    EXPECT_EQ(settled, d.mesh->vertices) << "resting on the ground dents nothing";
    d.car->getComponent<engine::RigidBody>()->setVelocity({0.0f, 0.0f, 15.0f});
    s.run(0.6);
    const std::vector<Vec3>& after = verts(d);
    EXPECT_LT(after[3].z, 0.5f - 0.01f) << "the middle of the front is pushed back";
    EXPECT_LT(after[3].z, after[0].z) << "more in the middle than at the corners";
    EXPECT_LT(after[3].z, after[6].z);
}

TEST(CarDamage, ABackwardImpactDentsNothingAndAVerticalOneCountsAHundredth) {
    cartest::CarTestScene s;
    Dentable down = dentable(s, {0, 0, 0}, false);
    Dentable across = dentable(s, {0, 0, 0}, false);
    s.run(0.05);
    const std::vector<Vec3> before = verts(down);
    engine::Collision c;
    c.contacts.push_back({{0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 1.0f}, 0.0f});  // pushes away from the car's centre
    c.relativeVelocity = {0.0f, 0.0f, -50.0f};
    down.damage->onCollisionEnter(c);
    EXPECT_EQ(verts(down), before);

    c.contacts.front().normal = {0.0f, 0.0f, -1.0f};
    c.relativeVelocity = {0.0f, -50.0f, 0.0f};  // 50 m/s straight down...
    down.damage->onCollisionEnter(c);
    c.relativeVelocity = {0.0f, 0.0f, -0.5f};  // ...dents as 0.5 m/s across
    across.damage->onCollisionEnter(c);
    EXPECT_NE(verts(down), before);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(verts(down)[i].z, verts(across)[i].z, 1e-6f) << i;
}

TEST(CarCollisionFX, SparksAtContactsAndTheNoHitRunHearsOfTrafficOnly) {
    cartest::CarTestScene s;
    engine::Object& car = s.scene().createObject("Car");
    auto& fx = car.addComponent<vehicle::CarCollisionFX>();
    fx.partSys = &vehicle::CarCollisionFX::sparks;
    engine::Object& traffic = s.scene().createObject("Traffic Car");
    traffic.tag = "AIVehicle";
    auto& otherCollider = traffic.addComponent<engine::BoxCollider>();
    engine::Object& wall = s.scene().createObject("Wall");
    auto& wallCollider = wall.addComponent<engine::BoxCollider>();
    s.run(0.05);

    engine::Collision hit;
    hit.collider = &otherCollider;
    hit.contacts.push_back({{1.0f, 0.5f, 2.0f}, {0, 0, -1}, 0.0f});
    hit.contacts.push_back({{1.2f, 0.5f, 2.0f}, {0, 0, -1}, 0.0f});
    const struct {
        int challenge;
        engine::Collider* other;
        int hitOnce;
    } cases[] = {{6, &wallCollider, 0}, {5, &otherCollider, 0}, {6, &otherCollider, 1}};
    for (const auto& c : cases) {
        engine::prefs().setInt(keys::ChallengeType, c.challenge);
        engine::prefs().setInt(keys::HitOnce, 0);
        hit.collider = c.other;
        fx.onCollisionEnter(hit);
        EXPECT_EQ(engine::prefs().getInt(keys::HitOnce), c.hitOnce) << "challenge " << c.challenge;
    }
    auto bursts = s.scene().findComponents<engine::ParticleEmitter>();
    EXPECT_EQ(bursts.size(), 6u) << "one burst per contact point";
    s.run(1.0);
    EXPECT_TRUE(s.scene().findComponents<engine::ParticleEmitter>().empty()) << "the bursts remove themselves";
    engine::prefs().deleteKey(keys::ChallengeType);
}

}  // namespace
