// What the challenge manager switches at map start for each challenge code, and the menu's
// road from a challenge button to the reload of the same map.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "challenges/ChallengesManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "scenes/hud/ChallengeHud.h"
#include "state/Keys.h"
#include "support/TestStore.h"

namespace {

using challenges::ChallengesManager;
namespace codes = challenges::codes;

// A map with one marker object per challenge, a free-driving object and a traffic group.
struct MapObjects {
    // Borrowed pointers: the scene owns every object. They hold only while that scene is the
    // active one, so a struct kept from an earlier start() must not be used after the next.
    ChallengesManager* cm = nullptr;
    engine::Object* traffic = nullptr;
    engine::Object* freeDrive = nullptr;
    std::vector<engine::Object*> perCode;  // [code - 1], codes 1..7
};

// Both fixtures build their map here: MapStart into a scene made by hand, ChallengeMenuReload
// inside a registered scene that can be loaded again. `offerAll` drives all seven has-flags
// together; a test that wants a mixture changes them on the returned manager before the scene is
// activated.
MapObjects buildMap(engine::Scene& s, bool trafficOn, bool offerAll = true) {
    MapObjects m;
    m.cm = &s.createObject("Challenges").addComponent<ChallengesManager>();
    m.traffic = &s.createObject("AI");
    m.traffic->setActive(trafficOn);
    m.cm->AIcars = *m.traffic;
    m.freeDrive = &s.createObject("Free Drive Only");
    m.cm->notInChallenges.push_back(*m.freeDrive);
    // The order is the challenge code: lists[code - 1] receives that code's marker, so code 3
    // lands in lowCons. Swapping two entries would make the per-code checks blame the wrong
    // challenge.
    ChallengesManager::Objects* lists[] = {&m.cm->race,    &m.cm->dragRace,      &m.cm->lowCons,
                                           &m.cm->highCons, &m.cm->distanceTimed, &m.cm->distanceNoCarHit,
                                           &m.cm->parkingChallenge};
    for (int code = 1; code <= 7; ++code) {
        engine::Object& o = s.createObject("Challenge " + std::to_string(code));
        // Starts off, so a marker found on later must have been switched on by the manager.
        o.setActive(false);
        lists[code - 1]->push_back(o);
        m.perCode.push_back(&o);
        engine::Object& button = s.createObject("Button " + std::to_string(code));
        // The menu's button slots cover codes 1 to 6 only. Code 7, parking, is started from a menu
        // of its own, so its button object is left out of the manager.
        if (code <= 6) m.cm->challenges[size_t(code - 1)] = button;
    }
    m.cm->hasRace = m.cm->hasDragRace = m.cm->hasLowCons = m.cm->hasHighCons = offerAll;
    m.cm->hasDistanceTimed = m.cm->hasDistanceNoCarHit = m.cm->hasParking = offerAll;
    return m;
}

class MapStart : public ::testing::Test {
protected:
    MapObjects start(int code, bool trafficOn, bool offerAll = true) {
        // Code 0 is played as a missing key, not as a stored 0, which makes the free-driving cases
        // depend on the manager's default.
        if (code == 0) store->deleteKey(keys::ChallengeType);
        else store->setInt(keys::ChallengeType, code);
        // The code is already in the store at this point, as the manager acts on it once, at map
        // start. Moving the unique_ptr into the engine does not move the Scene itself, so the
        // pointers in `m` stay good.
        auto s = std::make_unique<engine::Scene>("map");
        MapObjects m = buildMap(*s, trafficOn, offerAll);
        eng.scenes().setActive(std::move(s));
        eng.runFrames(2);
        return m;
    }

    // Declared before the engine: members are destroyed in reverse order, so the store outlives
    // the engine and the scenes that read it.
    test_support::TestStore store{"challenges"};
    engine::Engine eng;
};

struct TrafficCase {
    int code;
    bool sceneHasTraffic;
    bool expected;
};

class TrafficGroup : public MapStart, public ::testing::WithParamInterface<TrafficCase> {};

// The traffic group is compared with the state the map was built with, which tells "switched on",
// "switched off" and "left alone" apart.
TEST_P(TrafficGroup, FollowsTheChallengeCode) {
    const TrafficCase c = GetParam();
    MapObjects m = start(c.code, c.sceneHasTraffic);
    EXPECT_EQ(m.traffic->activeSelf(), c.expected);
}

// Codes 0 and 6 turn traffic on even where the map had it off, and 7 turns it off where it was on.
// Codes 2 and 3 leave it as built: 3 appears with both starting states to show that nothing is
// forced.
INSTANTIATE_TEST_SUITE_P(Codes, TrafficGroup,
                         ::testing::Values(TrafficCase{0, false, true}, TrafficCase{0, true, true},
                                           TrafficCase{6, false, true}, TrafficCase{7, true, false},
                                           TrafficCase{3, true, true}, TrafficCase{3, false, false},
                                           TrafficCase{2, false, false}));

// Each pass builds a fresh map, so nothing is carried over from the code before. At code 0 no
// marker may be on, since `other` begins at 1.
TEST_F(MapStart, EachCodeSwitchesOnItsOwnObjectsAndOffTheFreeDrivingOnes) {
    for (int code = 0; code <= 7; ++code) {
        MapObjects m = start(code, true);
        EXPECT_EQ(m.freeDrive->activeSelf(), code == 0) << "code " << code;
        for (int other = 1; other <= 7; ++other)
            EXPECT_EQ(m.perCode[size_t(other - 1)]->activeSelf(), other == code) << "code " << code << " object " << other;
        EXPECT_EQ(m.cm->challengeType, code);
    }
}

// The code stays in the store while every has-flag is false. The free-driving object still goes
// off, because a code is set, but no marker comes on in its place.
TEST_F(MapStart, ACodeTheMapDoesNotOfferRunsNoActivity) {
    MapObjects m = start(codes::DragRace, true, false);
    EXPECT_FALSE(m.freeDrive->activeSelf());
    for (engine::Object* o : m.perCode) EXPECT_FALSE(o->activeSelf());
}

TEST_F(MapStart, HidesTheButtonsOfChallengesTheMapLacksAndStartsInDrive) {
    // All three keys begin at the opposite of the value expected below, so only a write at map
    // start can make the checks pass.
    store->setInt(keys::Drive, 0);
    store->setInt(keys::ReverseL, 1);
    store->setInt(keys::NoInput, 1);
    store->deleteKey(keys::ChallengeType);
    // start() is not used here because the two flags must change after buildMap and before the
    // scene goes live.
    auto s = std::make_unique<engine::Scene>("map");
    MapObjects m = buildMap(*s, true);
    m.cm->hasDragRace = false;
    m.cm->hasHighCons = false;
    eng.scenes().setActive(std::move(s));
    eng.runFrames(2);
    for (int code = 1; code <= 6; ++code)
        EXPECT_EQ(m.cm->challenges[size_t(code - 1)]->activeSelf(), code != 2 && code != 4) << "button " << code;
    EXPECT_EQ(store->getInt(keys::Drive), 1);
    EXPECT_EQ(store->getInt(keys::ReverseL), 0);
    EXPECT_EQ(store->getInt(keys::NoInput), 0) << "free driving frees the pedals";
}

// No race manager exists in this map, so nothing could set the lock again: reading 1 means the
// challenge manager never cleared it, as it does in free driving.
TEST_F(MapStart, AChallengeLeavesThePedalLockToItsOwnManager) {
    store->setInt(keys::NoInput, 1);
    start(codes::Race, true);
    EXPECT_EQ(store->getInt(keys::NoInput), 1);
}

// The menu on a registered map: pick a challenge, press start while paused, reload.
class ChallengeMenuReload : public ::testing::Test {
protected:
    static constexpr int MapIndex = 97;
    // Static so the captureless scene builder can reach it. It is 1 after SetUp and 2 after one
    // reload, which is how the tests see that a reload took place.
    static inline int builds = 0;

    void SetUp() override {
        builds = 0;
        engine::SceneManager::registerScene(MapIndex, "challenge test map", [](engine::Scene& s) {
            ++builds;
            MapObjects m = buildMap(s, true);
            scenes::hud::buildChallengeHud(s, *m.cm);
        });
        store->deleteKey(keys::ChallengeType);
        ASSERT_TRUE(eng.scenes().loadAsync(MapIndex));
        eng.runFrames(3);
    }
    // The time scale is global, so a test that fails while paused would otherwise freeze the ones
    // after it.
    void TearDown() override {
        engine::Time::setScale(1.0f);
        engine::SceneManager::unregisterScene(MapIndex);
    }

    engine::Scene& scene() { return *eng.scenes().active(); }
    // Looked up on every call, because a reload replaces the scene. A manager reference taken
    // before the reload must not be used after it.
    ChallengesManager& manager() { return *scene().findComponent<ChallengesManager>(); }
    // Presses and releases at the centre of the button through the canvas, so the click has to
    // find its target as a finger would. Layout runs first because a panel that has just opened or
    // moved may still have old rectangles.
    void click(engine::ui::Button& b) {
        scene().system<engine::ui::UiSystem>().layout();
        const engine::Vec2 at = engine::ui::rectOf(b.object()).screenRect().center();
        auto* canvas = scene().findComponent<engine::ui::Canvas>();
        canvas->handlePointer(0, engine::TouchPhase::Began, at);
        canvas->handlePointer(0, engine::TouchPhase::Ended, at);
    }
    engine::ui::Button& button(const char* name) {
        engine::Object* o = scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<engine::ui::Button>();
    }

    test_support::TestStore store{"challenges"};
    engine::Engine eng;
};

TEST_F(ChallengeMenuReload, StartPressedWhilePausedStillReloadsIntoTheChallenge) {
    ASSERT_EQ(eng.scenes().activeIndex(), MapIndex);
    ChallengesManager& cm = manager();
    cm.openChallengeMenu();
    eng.runFrames(30);  // the panel slides in
    EXPECT_FALSE(cm.goBtn->activeSelf()) << "no start button before a pick";

    // Index 2 in the HUD's name table is code 3: the tables count from 0, the codes from 1.
    click(button(scenes::hud::ChallengeNames[2]));
    EXPECT_EQ(cm.chNr, codes::LowCons);
    EXPECT_TRUE(cm.goBtn->activeSelf());
    EXPECT_EQ(cm.infoText->text, scenes::hud::ChallengeDescriptions[2]);

    engine::Time::setScale(0.0f);  // paused
    eng.runFrames(5);
    click(*cm.goBtn->getComponent<engine::ui::Button>());
    EXPECT_EQ(store->getInt(keys::ChallengeType), codes::LowCons);
    // Start itself lifts the pause. The wait before the reload can then run out.
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_TRUE(cm.loadMenu->activeSelf());

    // Whole frames, not game seconds: a start that left the game frozen must fail, not hang.
    eng.runFrames(114);  // 1.9 s
    EXPECT_EQ(builds, 1) << "reloaded before the 2 s overlay";
    // 114 + 18 = 132 frames, or 2.2 s at 60 frames a second, so the reload is pinned between 1.9 s
    // and 2.2 s.
    eng.runFrames(18);
    EXPECT_EQ(builds, 2) << "no reload 2.2 s after start";
    ASSERT_EQ(eng.scenes().activeIndex(), MapIndex);
    // buildMap makes both of these objects on every build, so finding one and not the other shows
    // which is active, not which exists.
    EXPECT_TRUE(scene().find("Challenge 3")) << "the eco run's objects are on after the reload";
    EXPECT_FALSE(scene().find("Free Drive Only"));
    EXPECT_FALSE(manager().loadMenu->activeSelf());
}

TEST_F(ChallengeMenuReload, ParkingMenuStartsTheParkingChallenge) {
    ChallengesManager& cm = manager();
    cm.openParkingMenu();
    eng.runFrames(30);
    engine::Time::setScale(0.0f);
    // Looked up inside the parking panel because this menu has its own start button, separate from
    // the goBtn of the challenge menu.
    click(*scene().find("Parking Menu")->findChild("Start")->getComponent<engine::ui::Button>());
    EXPECT_EQ(store->getInt(keys::ChallengeType), codes::Parking);
    eng.runFrames(132);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(scene().find("Challenge 7"));
    EXPECT_FALSE(scene().find("AI")) << "no traffic in the parking challenge";
}

TEST_F(ChallengeMenuReload, OpeningTheMenuAgainClosesItAndClearsThePick) {
    ChallengesManager& cm = manager();
    cm.openChallengeMenu();
    eng.runFrames(30);
    click(button(scenes::hud::ChallengeNames[1]));
    EXPECT_TRUE(cm.goBtn->activeSelf());
    // No frame runs between this click and the checks: the menu counts as closed, and the pick is
    // gone, at once and not when the panel has slid out.
    click(button("Close"));
    EXPECT_FALSE(cm.challengeMenu->isOn());
    EXPECT_FALSE(cm.goBtn->activeSelf());
    EXPECT_EQ(cm.infoText->text, "");
}

}  // namespace
