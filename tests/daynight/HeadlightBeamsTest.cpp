// The player car's headlight beams on the real car model: one road-lighting spot per
// beam group, switched with its group, reaching the road ahead and not behind.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/HeadlightBeams.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "spawn/SpawnScene.h"
#include "vehicle/CarData.h"

namespace {

using engine::Vec3;

engine::Light* onlySpot(engine::Object& group) {
    engine::Light* found = nullptr;
    int spots = 0;
    for (engine::Light* l : group.getComponentsInChildren<engine::Light>(true))
        if (l->type == engine::Light::Type::Spot) {
            found = l;
            ++spots;
        }
    EXPECT_EQ(spots, 1) << group.name;
    return found;
}

// Whether a world point is inside a spot's cone and range (what the shader lights at all).
bool reaches(const engine::Light& l, const Vec3& point) {
    const Vec3 to = point - l.transform().position();
    const float d = glm::length(to);
    const float cosHalf = std::cos(glm::radians(l.spotAngle * 0.5f));
    return d < l.range && glm::dot(to / d, l.transform().forward()) > cosHalf;
}

// A player car with the game's model (no physics needed for its lamps).
scenes::CarModel& modelCar(engine::Scene& scene, float heading) {
    auto cars = vehicle::loadCarCatalogue(vehicle::defaultCarCataloguePath());
    EXPECT_TRUE(cars);
    engine::Object& car = scene.createObject("Car");
    car.tag = "Player";
    car.transform().setEulerAngles({0.0f, heading, 0.0f});
    return scenes::CarModelBuilder(cars ? cars->cars[2] : vehicle::CarSpec{}, 2).build(car);
}

class HeadlightBeamsTest : public ::testing::Test {
protected:
    spawntest::SpawnScene world;
};

TEST(HeadlightBeams, BeamsLightTheRoadAheadOfTheCar) {
    for (float heading : {0.0f, 90.0f, 225.0f}) {
        SCOPED_TRACE(heading);
        spawntest::SpawnScene world;
        scenes::CarModel* model = &modelCar(world.scene(), heading);
        engine::Object& car = *model->object().parent();
        auto& beams = world.scene().createObject("Beams").addComponent<camera::HeadlightBeams>();
        world.activate();
        world.frames(1);
        EXPECT_FALSE(beams.enabled());  // fitted once

        engine::Light* low = onlySpot(*model->lowBeam);
        engine::Light* high = onlySpot(*model->highBeam);
        ASSERT_TRUE(low && high);
        const Vec3 base = car.transform().position();
        const Vec3 ahead = car.transform().forward();
        auto road = [&](float metres) { return base + ahead * metres; };  // ground level, on the centre line

        EXPECT_TRUE(reaches(*low, road(8.0f)));
        EXPECT_TRUE(reaches(*low, road(30.0f)));
        EXPECT_FALSE(reaches(*low, road(90.0f)));   // the low beam stops short...
        EXPECT_TRUE(reaches(*high, road(90.0f)));   // ...where the high beam still reaches
        EXPECT_FALSE(reaches(*low, road(-10.0f)));  // nothing behind the car
        EXPECT_FALSE(reaches(*high, road(-10.0f)));
        EXPECT_LT(low->transform().forward().y, 0.0f);  // dipped
        EXPECT_GT(high->transform().forward().y, low->transform().forward().y);
        // Bright enough to matter on a grazing road, not just a lamp's glow.
        EXPECT_GE(low->intensity, 4.0f);

        // The beams go on and off with their groups, as the light switch shows them.
        EXPECT_FALSE(low->isActiveAndEnabled());
        model->lowBeam->setActive(true);
        EXPECT_TRUE(low->isActiveAndEnabled());
        EXPECT_FALSE(high->isActiveAndEnabled());
    }
}

TEST_F(HeadlightBeamsTest, WaitsForTheCarAndWarnsWhenItHasNoBeams) {
    auto& beams = world.scene().createObject("Beams").addComponent<camera::HeadlightBeams>();
    world.activate();
    world.frames(10);
    EXPECT_TRUE(beams.enabled());  // no car yet: still looking

    engine::log::Capture log;
    engine::Object& bare = world.scene().createObject("Bare car");
    bare.tag = "Player";
    world.frames(2);
    EXPECT_TRUE(log.contains("no headlight beams", "daynight"));
    EXPECT_FALSE(beams.enabled());
    EXPECT_TRUE(bare.getComponentsInChildren<engine::Light>(true).empty());
}

TEST_F(HeadlightBeamsTest, GroupWithoutASpotGetsOne) {
    engine::Object& car = world.scene().createObject("Car");
    car.tag = "Player";
    engine::Object& group = car.createChild("Model").createChild("HighBeam");
    auto& beams = world.scene().createObject("Beams").addComponent<camera::HeadlightBeams>();
    EXPECT_EQ(beams.fit(car), 1);
    engine::Light* spot = onlySpot(group);
    ASSERT_TRUE(spot);
    EXPECT_FLOAT_EQ(spot->range, beams.high.range);
    EXPECT_GT(spot->transform().position().z, 1.0f);  // at the nose, not the car's centre
    EXPECT_EQ(beams.fit(car), 1);                     // fitting again re-aims, never doubles
    onlySpot(group);
}

}  // namespace
