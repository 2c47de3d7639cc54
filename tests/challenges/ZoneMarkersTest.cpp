// How a player finds the zones of MOUNTAIN CITY: a beacon over every zone that fades while
// the car is in it, a disc on the GPS map's own layer, and a dot on the pause menu's map
// that stays on the map at either zoom.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "challenges/ZoneBeacon.h"
#include "dashboard/GpsMap.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "menus/MapMarkerOverlay.h"
#include "menus/PauseMenuREAL.h"
#include "scenes/MapScene.h"
#include "support/HeadlessGame.h"
#include "state/Keys.h"

namespace {

// Traffic is turned off before the map starts, and the zones are gathered from the running scene.
// Only a box tagged "MapTrigger" whose object has a "Beacon" child gets into the list, so the
// tests may look that child up again.
class ZoneMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(scenes::mountainCityPath())) GTEST_SKIP() << "no shipped map";
        game.store->setInt(keys::TrafficDensity, 0);
        scene = game.startMountainCity();
        ASSERT_NE(scene, nullptr);
        for (auto* b : scene->findComponents<engine::BoxCollider>(true))
            if (b->object().tag == "MapTrigger" && b->object().findChild("Beacon")) zones.push_back(&b->object());
    }
    test_support::HeadlessGame game{"zonemarkers"};
    engine::Scene* scene = nullptr;
    // Plain pointers into the scene, which belongs to the game, so they must not be used once the
    // map is gone.
    std::vector<engine::Object*> zones;
};

TEST_F(ZoneMarkers, EveryZoneHasItsBeaconGpsDiscAndMapDot) {
    // The gas station's zone, two challenge zones and the parking zone.
    std::vector<engine::Object*> triggers;
    // Gathers the zones a second time, by object name alone. A zone that lost its beacon or its
    // tag is still found here, so the two counts differ instead of both leaving it out.
    for (const char* name : {"GasPoint", "ChallengePoint", "ParkingPoint"})
        for (auto* b : scene->findComponents<engine::BoxCollider>(true))
            if (b->object().name == name) triggers.push_back(&b->object());
    ASSERT_GE(triggers.size(), 3u);
    EXPECT_EQ(zones.size(), triggers.size()) << "a beacon over every zone";
    for (engine::Object* z : triggers) {
        engine::Object* beacon = z->findChild("Beacon");
        ASSERT_NE(beacon, nullptr) << z->name;
        EXPECT_TRUE(beacon->activeInHierarchy()) << "free driving shows the zones";
        // The column stands on the zone: its centre is half its height up.
        const float top = 2.0f * (beacon->transform().position().y - z->transform().position().y);
        EXPECT_GT(top, 100.0f) << "far over the roofs, which stand under 40 m";
        engine::Object* disc = z->findChild("GPS Marker");
        ASSERT_NE(disc, nullptr) << z->name;
        EXPECT_EQ(disc->layer, dashboard::GpsLayer) << "only the GPS map draws it";
    }

    auto* overlay = scene->findComponent<menus::MapMarkerOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->dots.size(), triggers.size());
    auto* pause = scene->findComponent<menus::PauseMenuREAL>(true);
    ASSERT_NE(pause, nullptr);
    engine::Camera* cam = overlay->camera.get();
    ASSERT_NE(cam, nullptr);
    pause->openPause(true);
    // The dots are read from the overlay only after frames have run with the menu open.
    game.eng.runFrames(2);
    for (float zoom : {pause->minCam, pause->maxCam}) {
        // The zoom is written straight to the camera, so a frame has to pass before the dots'
        // anchored positions are read for it.
        cam->orthographicSize = zoom;
        game.eng.runFrames(1);
        for (const auto& d : overlay->dots) {
            const engine::Vec2 at = d.image->object().getComponent<engine::ui::RectTransform>()->anchoredPosition;
            // Positions count from the middle of the map, so the limit is half its size either
            // way: on a map 400 wide a dot may sit from -200 to 200.
            EXPECT_LE(std::abs(at.x), overlay->mapSize.x * 0.5f) << "zoom " << zoom;
            EXPECT_LE(std::abs(at.y), overlay->mapSize.y * 0.5f) << "zoom " << zoom;
        }
    }
    // At the wide zoom the whole town fits: the dots sit where the zones are, north up.
    cam->orthographicSize = pause->maxCam;
    const engine::Vec3 eye = cam->transform().position();
    for (const auto& d : overlay->dots) {
        const engine::Vec2 at = overlay->placeOf(d.world);
        // An orthographic size is half the height the camera sees, so this is map units per metre.
        // With a map 400 high and a size of 500 it is 200 / 500 = 0.4, and a zone 100 m along +X
        // from the camera belongs 40 to the right.
        const float scale = overlay->mapSize.y * 0.5f / cam->orthographicSize;
        EXPECT_NEAR(at.x, (d.world.x - eye.x) * scale, 0.5f);
        // The sign turns over because up on the map is towards -Z: a zone with a smaller z than
        // the camera gets a positive y.
        EXPECT_NEAR(at.y, -(d.world.z - eye.z) * scale, 0.5f);
    }
    pause->openPause(false);
}

TEST_F(ZoneMarkers, ABeaconFadesWhileTheCarIsInItsZone) {
    engine::Object* car = scene->findWithTag("Player");
    ASSERT_NE(car, nullptr);
    ASSERT_FALSE(zones.empty());
    engine::Object* zone = zones.back();
    auto* beacon = zone->findChild("Beacon")->getComponent<challenges::ZoneBeacon>();
    ASSERT_NE(beacon, nullptr);
    // The resting state is checked first, so that the change further down can only come from
    // moving the car.
    EXPECT_FALSE(beacon->playerInside());
    EXPECT_FLOAT_EQ(beacon->opacity(), challenges::ZoneBeacon::Opacity);

    auto* body = car->getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    const engine::Vec3 away = car->transform().position();
    // The car is moved through its rigid body, not its transform, so that physics takes over the
    // new position and can report the overlap.
    body->setPosition(zone->transform().position() + engine::Vec3(0.0f, 0.6f, 0.0f));
    // A full second lets the fade run out, as the check below wants the final opacity and not a
    // value on the way to it.
    game.eng.runFor(1.0);
    EXPECT_TRUE(beacon->playerInside());
    EXPECT_FLOAT_EQ(beacon->opacity(), challenges::ZoneBeacon::InsideOpacity);
    // Back to where the car was spawned, which the first check showed to be outside this zone.
    body->setPosition(away);
    game.eng.runFor(1.0);
    EXPECT_FALSE(beacon->playerInside());
    EXPECT_FLOAT_EQ(beacon->opacity(), challenges::ZoneBeacon::Opacity);
}

}  // namespace
