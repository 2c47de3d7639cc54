// Junction lights headless: the green phase handed round the groups (and the quirk of the
// first switch), a phase held while a released car is still near, dark lamps without
// UseLight, and MOUNTAIN CITY's junctions built with their controllers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "maps/MapTestSupport.h"
#include "scenes/maps/MapWorld.h"
#include "traffic/ESTrafficControlPoint.h"
#include "traffic/ESTrafficLghtCtrl.h"
#include "traffic/TrafficManager.h"

namespace {

using traffic::ESTrafficControlPoint;
using traffic::ESTrafficLghtCtrl;
using traffic::TrafficManager;

// A junction with `groups` groups of one light each, lamps included.
struct Junction {
    // The pointers are for looking only; the scene owns the objects, so a Junction must not be
    // used after its scene is gone.
    ESTrafficControlPoint* control = nullptr;
    std::vector<ESTrafficLghtCtrl*> lights;
    std::vector<TrafficManager*> groups;
};

Junction junction(engine::Scene& s, int groups) {
    Junction j;
    engine::Object& root = s.createObject("Junction");
    j.control = &root.addComponent<ESTrafficControlPoint>();
    for (int g = 0; g < groups; ++g) {
        engine::Object& group = s.createObject("Group " + std::to_string(g), &root);
        auto& m = group.addComponent<TrafficManager>();
        engine::Object& head = s.createObject("TrafficLight", &group);
        head.transform().localPosition = {10.0f * float(g), 0.0f, 0.0f};
        auto& light = head.addComponent<ESTrafficLghtCtrl>();
        for (auto* lamp : {&light.RedLight, &light.YellowLight, &light.Greenlight})
            *lamp = s.createObject("Lamp", &head);
        m.trafficlights.emplace_back(&light);
        // The order of managers is the order in which the phase goes round, and lights and groups
        // keep the same index.
        j.control->managers.emplace_back(&m);
        j.lights.push_back(&light);
        j.groups.push_back(&m);
    }
    return j;
}

// The first flag that is set wins, in the order green, yellow, red; '-' means that none is set.
char state(const ESTrafficLghtCtrl* l) { return l->green ? 'G' : l->yellow ? 'Y' : l->red ? 'R' : '-'; }

class Lights : public ::testing::Test {
protected:
    Junction build(int groups) {
        auto s = std::make_unique<engine::Scene>("lights");
        Junction j = junction(*s, groups);
        // The junction is complete before the scene becomes active, so the controller finds its
        // full lists when it starts. Moving the unique_ptr leaves the scene where it is, so the
        // pointers in j stay valid.
        scene = &eng.scenes().setActive(std::move(s));
        return j;
    }
    engine::Engine eng;
    engine::Scene* scene = nullptr;
};

TEST_F(Lights, TheGreenPhaseGoesRoundTheGroupsInOrder) {
    Junction j = build(3);
    eng.runFor(0.1);
    EXPECT_EQ(state(j.lights[0]), 'G');
    EXPECT_EQ(state(j.lights[1]), 'R');
    // The clock reads about 28.6 s here, inside the yellow of 28 to 30 s, then 30.6, 60.6 and 90.6
    // s: each later check falls about half a second after a switch.
    eng.runFor(28.5);
    EXPECT_EQ(state(j.lights[0]), 'Y') << "yellow for the last two seconds";
    eng.runFor(2.0);  // past the first switch, at 30 s
    EXPECT_EQ(state(j.lights[0]), 'R');
    EXPECT_EQ(state(j.lights[1]), 'G') << "the first switch hands the phase on";
    eng.runFor(30.0);
    EXPECT_EQ(state(j.lights[1]), 'R');
    EXPECT_EQ(state(j.lights[2]), 'G');
    eng.runFor(30.0);
    EXPECT_EQ(state(j.lights[2]), 'R');
    EXPECT_EQ(state(j.lights[0]), 'G') << "the last group is followed by the first";
    EXPECT_TRUE(j.lights[0]->Greenlight->activeSelf());
    EXPECT_FALSE(j.lights[0]->RedLight->activeSelf());
}

// With one group the next one is the group itself, so the checks at 31 and 62 s find it green
// again.
TEST_F(Lights, AJunctionOfOneGroupTurnsGreenAgainAtEveryPhase) {
    Junction j = build(1);
    eng.runFor(29.0);
    EXPECT_EQ(state(j.lights[0]), 'Y');
    eng.runFor(2.0);
    EXPECT_EQ(state(j.lights[0]), 'G');
    eng.runFor(29.0);
    EXPECT_EQ(state(j.lights[0]), 'Y');
    eng.runFor(2.0);
    EXPECT_EQ(state(j.lights[0]), 'G');
}

TEST_F(Lights, AReleasedCarNearTheLightHoldsThePhaseUntilItIsClear) {
    Junction j = build(2);
    engine::Object& car = scene->createObject("Traffic Car");
    eng.runFor(25.0);
    car.transform().localPosition = {0.0f, 0.0f, 20.0f};
    // Set by hand 5 s before the phase is due to end. The light stands at the origin, so the car
    // is first 20 m away and later 60 m, on either side of the 50 m limit.
    j.lights[0]->LastVeh = car;
    eng.runFor(6.0);
    EXPECT_EQ(state(j.lights[1]), 'R') << "held while the car is within 50 m";
    EXPECT_EQ(state(j.lights[0]), 'Y');
    car.transform().localPosition = {0.0f, 0.0f, 60.0f};
    eng.runFor(0.2);
    EXPECT_FALSE(j.lights[0]->LastVeh);
    EXPECT_EQ(state(j.lights[1]), 'G') << "released once it is clear";
}

TEST_F(Lights, ACarThatStaysNearHoldsThePhaseFiveSecondsAtMost) {
    Junction j = build(2);
    engine::Object& car = scene->createObject("Parked Car");
    eng.runFor(25.0);
    car.transform().localPosition = {0.0f, 0.0f, 10.0f};
    j.lights[0]->LastVeh = car;
    // 25 + 11 = 36 s: the phase was due to end at 30 s and the hold may last 5 s, so the switch
    // comes by about 35 s. LastVeh is still set, which shows that the time limit ended the hold
    // and not the car's leaving.
    eng.runFor(11.0);  // the phase would have ended at 30 s
    EXPECT_TRUE(j.lights[0]->LastVeh) << "the car is still there";
    EXPECT_EQ(state(j.lights[1]), 'G') << "the cross street gets its green after the longest hold";
    EXPECT_EQ(state(j.lights[0]), 'R');
}

TEST_F(Lights, WithoutUseLightTheLampsStayDarkButTheStatesRun) {
    Junction j = build(2);
    // UseLight is cleared before the first frame, so no lamp is lit beforehand.
    for (auto* g : j.groups) g->UseLight = false;
    eng.runFor(0.5);
    EXPECT_EQ(state(j.lights[0]), 'G');
    for (auto* l : j.lights)
        for (auto* lamp : {&l->RedLight, &l->YellowLight, &l->Greenlight}) EXPECT_FALSE((*lamp)->activeSelf());
}

TEST(MapLights, EveryJunctionWithLightsHasItsController) {
    engine::Engine eng;
    auto s = std::make_unique<engine::Scene>("mountain city", 2);
    const maps::MapWorld world = maps::buildMapWorld(*s, maptest::shippedMap());
    engine::Scene& scene = eng.scenes().setActive(std::move(s));
    const auto controls = scene.findComponents<ESTrafficControlPoint>();
    ASSERT_FALSE(controls.empty());
    size_t lights = 0;
    for (const ESTrafficControlPoint* c : controls) {
        EXPECT_GE(c->managers.size(), 2u) << c->object().name;
        for (const auto& m : c->managers) lights += m->trafficlights.size();
    }
    // Equal totals mean that the groups hold as many lights as the map has, so one left without a
    // group would show up here.
    EXPECT_EQ(lights, world.trafficLights.size());
    eng.runFor(1.0);
    int green = 0;
    for (const auto* l : scene.findComponents<ESTrafficLghtCtrl>()) green += l->green;
    EXPECT_GT(green, 0);
    EXPECT_LT(size_t(green), lights) << "some green, the crossing roads red";
}

}  // namespace
