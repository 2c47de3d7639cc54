// The car spawner in a map scene (start point by challenge, the stored car and its torque)
// and as the garage's car browser (wrapping around, one car at a time, confirm).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "scenes/models/CarModel.h"
#include "state/Keys.h"
#include "vehicle/CarController.h"
#include "vehicle/CarSpawner.h"
#include "scenes/CarTemplates.h"
#include "spawn/SpawnScene.h"

namespace {

using engine::Vec3;
using spawntest::SpawnScene;

// Plain stand-ins for the nine cars, named by index, for the tests that only care which
// car is built where.
std::vector<vehicle::CarTemplate> namedTemplates(int count = 9) {
    std::vector<vehicle::CarTemplate> list;
    // The lambda captures i by value, so a template keeps its own index after the loop has ended.
    // The index goes into the object's name, and the tests read it back from there: template 5
    // builds "car 5".
    for (int i = 0; i < count; ++i)
        list.push_back([i](engine::Scene& scene, const Vec3& p, const engine::Quat& q) -> engine::Object& {
            engine::Object& o = scene.createObject("car " + std::to_string(i));
            o.transform().localPosition = p;
            o.transform().localRotation = q;
            return o;
        });
    return list;
}

// Looks in two places because a spawned car hangs under the spawner or, with notChild, at the top
// of the scene. Deeper levels are not searched. The test rfind("car ", 0) == 0 is a case-sensitive
// prefix match, so the "Car Spawner" object itself is not counted.
int carsNamedLikeTemplates(const engine::Scene& scene, const engine::Object& spawner) {
    int n = 0;
    for (const auto& child : spawner.children())
        if (child->name.rfind("car ", 0) == 0) ++n;
    for (const auto& root : scene.roots())
        if (root->name.rfind("car ", 0) == 0) ++n;
    return n;
}

// Plain pointers to objects that the scene owns, so they must not be used after the SpawnScene
// they came from is gone.
struct Points {
    engine::Object *spawner, *normal, *race, *drag, *parking;
};

// Sets up the spawner but does not start it, so a test can still change its fields and the store
// before calling activate(). The four markers differ in both position and yaw, so a car put at the
// wrong marker fails the distance check as well as the heading check.
Points mapWithStartPoints(SpawnScene& s) {
    Points p{};
    p.normal = &s.marker("Spawn", {10, 0.5f, 20}, {0, 90, 0});
    p.race = &s.marker("Race start", {-50, 0.5f, 5}, {0, 180, 0});
    p.drag = &s.marker("Drag start", {0, 0.5f, -120}, {0, 0, 0});
    p.parking = &s.marker("Parking start", {75, 0.5f, 75}, {0, 270, 0});
    p.spawner = &s.scene().createObject("Car Spawner");
    auto& sp = p.spawner->addComponent<vehicle::CarSpawner>();
    sp.characterList = namedTemplates();
    sp.spawnPosition = p.normal;
    sp.posRace = p.race;
    sp.posDragRace = p.drag;
    sp.posParking = p.parking;
    return p;
}

// Runs a small table of challenge types against the expected start point. Only 1, 2 and 7 have a
// point of their own. The last two rows repeat 7 and 1 with multiSpawners off and expect the
// normal point again.
TEST(CarSpawner, StartsTheStoredCarAtThePointOfTheRunningChallenge) {
    // The order must match the expected[] array below, which is indexed with these values.
    enum Where { Normal, Race, Drag, Parking };
    const struct {
        int challengeType;  // -1: key missing
        bool multiSpawners;
        Where where;
    } cases[] = {
        {-1, true, Normal},  {0, true, Normal},    {1, true, Race},     {2, true, Drag},   {3, true, Normal},
        {4, true, Normal},   {5, true, Normal},    {6, true, Normal},   {7, true, Parking}, {8, true, Normal},
        {7, false, Normal},  {1, false, Normal},
    };
    // Each case builds its own scene and spawner, because the start point is chosen once, when the
    // scene is activated.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "challenge " << c.challengeType << ", multi " << c.multiSpawners);
        SpawnScene s;
        Points p = mapWithStartPoints(s);
        auto& sp = *p.spawner->getComponent<vehicle::CarSpawner>();
        sp.multiSpawners = c.multiSpawners;
        s.store().setInt(keys::Car, 5);
        // Drive starts at 0 so that the 1 expected further down must have been written during
        // activation.
        s.store().setInt(keys::Drive, 0);
        // For -1 the key is left unwritten, which covers a store that has no challenge at all.
        if (c.challengeType >= 0) s.store().setInt(keys::ChallengeType, c.challengeType);
        s.activate();

        const engine::Object* expected[] = {p.normal, p.race, p.drag, p.parking};
        const engine::Object* at = expected[c.where];
        // Has to be an ASSERT: the lines below go through sp.instan, and a missing car should end
        // the test instead of being dereferenced.
        ASSERT_TRUE(sp.instan);
        EXPECT_EQ(sp.instan->name, "car 5");
        EXPECT_EQ(sp.Index, 5);
        EXPECT_EQ(s.store().getInt(keys::CurrentCar), 5);
        EXPECT_EQ(s.store().getInt(keys::Drive), 1);
        const Vec3 pos = sp.instan->transform().position();
        EXPECT_NEAR(glm::distance(pos, at->transform().position()), 0.0f, 1e-4f);
        EXPECT_NEAR(engine::math::angle(sp.instan->transform().forward(), at->transform().forward()), 0.0f, 0.05f);
        EXPECT_EQ(sp.instan->parent(), p.spawner);
        EXPECT_EQ(carsNamedLikeTemplates(s.scene(), *p.spawner), 1);
    }
}

// No car index is stored here, so the test also shows that a missing key gives car 0.
TEST(CarSpawner, NotChildLeavesTheCarAtTheTopOfTheScene) {
    SpawnScene s;
    Points p = mapWithStartPoints(s);
    auto& sp = *p.spawner->getComponent<vehicle::CarSpawner>();
    sp.notChild = true;
    s.activate();
    ASSERT_TRUE(sp.instan);
    EXPECT_EQ(sp.instan->parent(), nullptr);
    EXPECT_EQ(sp.instan->name, "car 0");
}

// Starts at car 8, the last of nine, so the very first step right has to wrap to 0. Later steps
// cross the same edge in the other direction, from 0 left to 8, and back once more.
TEST(CarSpawner, BrowsingWrapsAroundAndKeepsOneCar) {
    SpawnScene s;
    Points p = mapWithStartPoints(s);
    auto& sp = *p.spawner->getComponent<vehicle::CarSpawner>();
    s.store().setInt(keys::Car, 8);
    s.activate();
    s.frames(1);

    const struct {
        bool right;
        int shown;
    } steps[] = {{true, 0}, {true, 1}, {false, 0}, {false, 8}, {false, 7}, {true, 8}, {true, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.right ? "right to " : "left to ") << step.shown);
        // Kept just to compare addresses afterwards. The old car may be gone by then, so this
        // pointer must not be dereferenced.
        engine::Object* before = sp.instan.get();
        step.right ? sp.ToggleRight() : sp.ToggleLeft();
        // The checks from here to the position are made before another frame runs, so a toggle has
        // to update the index, the store and the car within the call itself.
        EXPECT_EQ(sp.Index, step.shown);
        EXPECT_EQ(s.store().getInt(keys::CurrentCar), step.shown);
        ASSERT_TRUE(sp.instan);
        EXPECT_EQ(sp.instan->name, "car " + std::to_string(step.shown));
        EXPECT_EQ(sp.instan->parent(), p.spawner);
        EXPECT_NEAR(glm::distance(sp.instan->transform().position(), p.normal->transform().position()), 0.0f, 1e-4f);
        // Gives the replaced car a frame to leave the scene; the count that follows would
        // otherwise be made in the middle of the swap.
        s.frames(1);
        EXPECT_EQ(carsNamedLikeTemplates(s.scene(), *p.spawner), 1);
        EXPECT_NE(sp.instan.get(), before);
    }
    // Browsing is not choosing: the driven car changes only on confirm.
    EXPECT_EQ(s.store().getInt(keys::Car), 8);
    // The last step showed car 0, so confirming changes the stored car from 8 to 0 while
    // CurrentCar stays at 0.
    sp.ConfirmButton();
    EXPECT_EQ(s.store().getInt(keys::Car), 0);
    EXPECT_EQ(s.store().getInt(keys::CurrentCar), 0);
}

// The clip and the source are assigned in both rounds, so hasAudio alone decides whether anything
// is heard. Three button presses must give three starts of the clip, or none.
TEST(CarSpawner, BrowserButtonsClickOnlyWithAudio) {
    for (bool hasAudio : {false, true}) {
        SCOPED_TRACE(hasAudio);
        SpawnScene s;
        Points p = mapWithStartPoints(s);
        auto& sp = *p.spawner->getComponent<vehicle::CarSpawner>();
        auto& click = p.spawner->addComponent<engine::AudioSource>();
        click.setClip("click");
        sp.click = click;
        sp.hasAudio = hasAudio;
        s.frames(1);
        sp.ToggleRight();
        sp.ToggleLeft();
        sp.ConfirmButton();
        s.frames(1);
        EXPECT_EQ(SpawnScene::started("click"), hasAudio ? 3u : 0u);
    }
}

// The list holds indices 0 to 8: 9 is the first value past its end, 42 lies far outside and -1
// lies below it. In each case CurrentCar must hold the car really shown, 0, and not the bad stored
// number.
TEST(CarSpawner, AStoredCarOutsideTheListSpawnsTheFirstCar) {
    for (int stored : {9, 42, -1}) {
        SCOPED_TRACE(stored);
        SpawnScene s;
        Points p = mapWithStartPoints(s);
        auto& sp = *p.spawner->getComponent<vehicle::CarSpawner>();
        s.store().setInt(keys::Car, stored);
        // Must exist before activate(), since the message about the stored car is logged while the
        // spawner starts.
        engine::log::Capture log;
        s.activate();
        ASSERT_TRUE(sp.instan);
        EXPECT_EQ(sp.instan->name, "car 0");
        EXPECT_EQ(s.store().getInt(keys::CurrentCar), 0);
        EXPECT_TRUE(log.contains("stored car " + std::to_string(stored), "spawner"));
    }
}

// The first block removes one start point, the second gives the spawner neither points nor
// templates. In both the scene has to keep going and a log message has to name the reason.
TEST(CarSpawner, MissingStartPointsAndTemplatesLeaveTheSceneRunning) {
    {
        SpawnScene s;
        Points p = mapWithStartPoints(s);
        auto& sp = *p.spawner->getComponent<vehicle::CarSpawner>();
        sp.multiSpawners = true;
        sp.posParking.reset();
        // Moves the spawner away from every marker, so a car placed at the spawner's own position
        // could not pass for one placed at the normal point, {10, 0.5, 20}.
        p.spawner->transform().localPosition = {3, 0, 3};
        s.store().setInt(keys::ChallengeType, 7);
        engine::log::Capture log;
        s.activate();
        ASSERT_TRUE(sp.instan);
        EXPECT_NEAR(glm::distance(sp.instan->transform().position(), p.normal->transform().position()), 0.0f, 1e-4f);
        EXPECT_TRUE(log.contains("no start point for challenge 7", "spawner"));
    }
    {
        SpawnScene s;
        auto& sp = s.scene().createObject("Car Spawner").addComponent<vehicle::CarSpawner>();
        engine::log::Capture log;
        s.activate();
        // With an empty list there is no index to wrap to, so both toggles have to cope with a
        // count of zero and leave instan empty.
        sp.ToggleRight();
        sp.ToggleLeft();
        s.frames(2);
        EXPECT_FALSE(sp.instan);
        // Drive is set even though no car could be built.
        EXPECT_EQ(s.store().getInt(keys::Drive), 1);
        EXPECT_TRUE(log.contains("no car templates", "spawner"));
    }
}

// The list is cut to three cars while the stored car is 8, which lies outside it, so the index has
// to come from the random pick. The range is half open: 0, 1 and 2 pass, 3 does not. The test
// accepts any of them and does not judge how the picks are spread.
TEST(CarSpawner, RandomPickIsOneOfTheCars) {
    SpawnScene s;
    Points p = mapWithStartPoints(s);
    auto& sp = *p.spawner->getComponent<vehicle::CarSpawner>();
    sp.characterList = namedTemplates(3);
    sp.Rndm = true;
    s.store().setInt(keys::Car, 8);
    s.activate();
    ASSERT_TRUE(sp.instan);
    EXPECT_GE(sp.randSpawn, 0);
    EXPECT_LT(sp.randSpawn, 3);
    EXPECT_EQ(sp.Index, sp.randSpawn);
    EXPECT_EQ(sp.instan->name, "car " + std::to_string(sp.randSpawn));
}

// The real nine cars: each carries its own index into its controller and so drives with
// its own stored torque, whichever car the spawner builds.
TEST(CarSpawner, EachCatalogueCarLoadsItsOwnStoredTorque) {
    SpawnScene s;
    s.ground();
    // Every car gets a different torque, 1000 to 1008, so a controller that read another car's key
    // would show it by its value.
    for (int i = 0; i < 9; ++i) s.store().setFloat(keys::carHp(i), 1000.0f + float(i));
    s.store().setFloat(keys::carHp(3), 4321.5f);  // the marker
    s.store().setInt(keys::Car, 3);
    engine::Object& spawn = s.marker("Spawn", {0, 0.2f, 0});
    auto& sp = s.scene().createObject("Car Spawner").addComponent<vehicle::CarSpawner>();
    sp.characterList = scenes::carTemplates();
    sp.spawnPosition = spawn;
    s.activate();
    // The frames let the new car's controller start and read its torque before it is checked.
    s.frames(2);

    ASSERT_TRUE(sp.instan);
    auto* cc = sp.instan->getComponent<vehicle::CarController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->CurrentCar, 3);
    EXPECT_FLOAT_EQ(cc->m_FullTorqueOverAllWheels, 4321.5f);
    EXPECT_EQ(sp.instan->tag, "Player");
    EXPECT_EQ(sp.instan->name, scenes::catalogueCar(3).name);

    // Goes once round the whole list from car 3: step 1 shows (3 + 1) % 9 = 4, step 6 shows 0 and
    // step 9 is back at 3, where the marker torque must be read a second time by a newly built
    // car.
    for (int step = 1; step <= 9; ++step) {
        const int shown = (3 + step) % 9;
        SCOPED_TRACE(shown);
        sp.ToggleRight();
        s.frames(2);
        ASSERT_TRUE(sp.instan);
        // Fetched again after each toggle, because the earlier pointer belonged to the car that
        // has been replaced.
        cc = sp.instan->getComponent<vehicle::CarController>();
        ASSERT_NE(cc, nullptr);
        EXPECT_EQ(cc->CurrentCar, shown);
        EXPECT_FLOAT_EQ(cc->m_FullTorqueOverAllWheels, shown == 3 ? 4321.5f : 1000.0f + float(shown));
        // Exactly one tagged car means the replaced one has left the scene, so a lookup by the tag
        // cannot find the wrong car.
        EXPECT_EQ(s.scene().findAllWithTag("Player").size(), 1u);
    }
}

// A car built while the scene runs sits on the ground at its start point instead of
// colliding with the one it replaces.
TEST(CarSpawner, BrowsedCarsSettleWhereTheyAreShown) {
    SpawnScene s;
    s.ground();
    engine::Object& spawn = s.marker("Spawn", {0, 0.3f, 0}, {0, 45, 0});
    auto& sp = s.scene().createObject("Car Spawner").addComponent<vehicle::CarSpawner>();
    sp.characterList = scenes::carTemplates();
    sp.spawnPosition = spawn;
    // Lets the first car come to rest, so that each toggle replaces a car already standing on the
    // start point.
    s.run(1.0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        sp.ToggleLeft();
        s.run(1.5);
        ASSERT_TRUE(sp.instan);
        auto* body = sp.instan->getComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        const Vec3 at = sp.instan->transform().position();
        // Height is left out on purpose, as the car drops from the 0.3 of its start point onto its
        // wheels. A push from an overlapping car would show as sideways drift, leftover speed or a
        // turned heading, and all three are checked.
        EXPECT_LT(glm::length(Vec3(at.x, 0, at.z)), 0.1f);
        EXPECT_LT(glm::length(body->velocity()), 0.1f);
        EXPECT_NEAR(engine::math::toEuler(sp.instan->transform().rotation()).y, 45.0f, 1.0f);
    }
}

// The garage shows parked models: nothing falls or drives, and each model is its car's.
TEST(CarSpawner, TheGarageBrowsesDisplayModels) {
    SpawnScene s;
    engine::Object& stand = s.marker("Turntable", {0, 0.5f, 0}, {0, 200, 0});
    auto& sp = s.scene().createObject("Car Browser").addComponent<vehicle::CarSpawner>();
    sp.characterList = scenes::displayCarTemplates();
    sp.spawnPosition = stand;
    s.store().setInt(keys::Car, 2);
    s.run(1.0);
    // Starts at the stored car 2 and steps left, wrapping from 0 to 8. The toggle stands at the
    // end of the pass, so each value is checked before moving on, and the last toggle shows a car
    // that is not checked.
    for (int expected : {2, 1, 0, 8}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(sp.instan);
        // Searches the children too, so a body or a controller hidden deeper in the model would
        // also be found.
        EXPECT_EQ(sp.instan->getComponentInChildren<engine::RigidBody>(), nullptr);
        EXPECT_EQ(sp.instan->getComponentInChildren<vehicle::CarController>(), nullptr);
        const auto* model = sp.instan->getComponentInChildren<scenes::CarModel>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->carIndex, expected);
        EXPECT_EQ(s.store().getInt(keys::CurrentCar), expected);
        EXPECT_NEAR(glm::distance(sp.instan->transform().position(), stand.transform().position()), 0.0f, 1e-4f);
        sp.ToggleLeft();
        s.run(0.5);
    }
    // Four steps of browsing without a confirm leave the stored choice alone.
    EXPECT_EQ(s.store().getInt(keys::Car), 2);
}

}  // namespace
