// The options panel of the menu scene as built for the game, pressed through its buttons:
// the six steering states, the sensitivity floor, the quality choice applied at once, the
// units and pedal switches, the traffic density, the pages, and name and plate stored on
// leaving.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/platform/Quality.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextMesh3D.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/MenuFixture.h"
#include "menus/NumberPlate.h"
#include "menus/OptionsMenu.h"
#include "scenes/MenuScene.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "state/TrafficDensity.h"

namespace {

namespace names = scenes::menunames;

class OptionsMenuTest : public menustest::MenuTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(state::runFirstStart(engine::prefs()));
        qualityBefore = engine::platform::Quality::level();
    }
    void TearDown() override { engine::platform::Quality::setLevel(qualityBefore); }

    void openOptions() {
        start(scenes::buildMenu);
        eng.runFor(0.5);  // the button column slides in
        tap(names::OptionsButton);
        ASSERT_TRUE(panel("OptionsMenu").isOn());
    }
    menus::OptionsMenu& options() { return *object("OptionsMenu").getComponent<menus::OptionsMenu>(); }
    std::pair<int, int> steeringKeys() { return {store->getInt(keys::Steering), store->getInt(keys::LR)}; }
    // The one label of a choice row that shows.
    int shownChoice(const std::string& row, int count) {
        int shown = -1;
        for (int i = 0; i < count; ++i)
            if (scene().find(row + " " + std::to_string(i))) {
                EXPECT_EQ(shown, -1) << row << ": two choices show";
                shown = i;
            }
        return shown;
    }

    int qualityBefore = 0;
};

TEST_F(OptionsMenuTest, SixSteeringPressesComeBackToTheStart) {
    store->setInt(keys::Steering, 0);
    store->setInt(keys::LR, 0);
    openOptions();
    const std::pair<int, int> cycle[] = {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        tap("STEERING", 0.0);
        EXPECT_EQ(steeringKeys(), cycle[i]) << "press " << i + 1;
        EXPECT_EQ(shownChoice("STEERING", 6), 2 * cycle[i].first + cycle[i].second);
    }
}

TEST_F(OptionsMenuTest, AStoredSteeringAboveTwoCountsAsTilt) {
    store->setInt(keys::Steering, 7);
    store->setInt(keys::LR, 1);
    openOptions();
    EXPECT_EQ(shownChoice("STEERING", 6), 5);
    tap("STEERING", 0.0);
    EXPECT_EQ(steeringKeys(), std::make_pair(0, 0));
}

TEST_F(OptionsMenuTest, SensitivityShowsWhatTheSliderSaysButStoresAtLeastTen) {
    openOptions();
    menus::OptionsMenu& m = options();
    EXPECT_EQ(m.sensitivityFill->text, "50%") << "the first run's sensitivity";
    EXPECT_FLOAT_EQ(m.sensit->value(), 0.5f);
    m.sensit->setValue(0.05f);
    EXPECT_EQ(m.sensitivityFill->text, "5%");
    EXPECT_EQ(store->getFloat(keys::steeringSensitivity), menus::MinSensitivity);
    m.sensit->setValue(0.736f);
    EXPECT_EQ(m.sensitivityFill->text, "74%");
    EXPECT_NEAR(store->getFloat(keys::steeringSensitivity), 73.6f, 1e-3f);
}

// A sensitivity halfway between two whole percents goes to the even one, as every other
// whole number the game shows: on opening (the stored value) and as the slider moves.
TEST_F(OptionsMenuTest, PercentHalvesGoToTheEvenNeighbour) {
    store->setFloat(keys::steeringSensitivity, 32.5f);
    openOptions();
    menus::OptionsMenu& m = options();
    EXPECT_EQ(m.sensitivityFill->text, "32%");
    const struct {
        float slider;
        const char* shown;
    } moves[] = {{0.125f, "12%"}, {0.375f, "38%"}, {0.625f, "62%"}, {0.0f, "0%"}, {1.0f, "100%"}, {0.504f, "50%"},
                 {0.506f, "51%"}};
    for (const auto& mv : moves) {
        m.sensit->setValue(mv.slider);
        EXPECT_EQ(m.sensitivityFill->text, mv.shown) << mv.slider;
    }
}

TEST_F(OptionsMenuTest, GraphicsChoiceAppliesItsQualityAtOnce) {
    store->setInt(keys::Resolution, 1);
    openOptions();
    EXPECT_EQ(options().pageLabel->text, "MORE OPTIONS");
    tap("OptionsMenuPage", 0.0);
    ASSERT_EQ(options().index, 1);
    EXPECT_EQ(options().pageLabel->text, "DRIVING OPTIONS") << "the button names the page it leads to";
    EXPECT_EQ(shownChoice("GRAPHICS", 3), 1);
    const std::pair<int, int> steps[] = {{2, 0}, {0, 2}, {1, 3}};
    for (auto [choice, level] : steps) {
        tap("GRAPHICS", 0.0);
        EXPECT_EQ(store->getInt(keys::Resolution), choice);
        EXPECT_EQ(engine::platform::Quality::level(), level);
        EXPECT_EQ(shownChoice("GRAPHICS", 3), choice);
    }
    tap("OptionsMenuPage", 0.0);
    EXPECT_EQ(options().index, 0);
    EXPECT_EQ(options().pageLabel->text, "MORE OPTIONS");
    EXPECT_TRUE(scene().find("STEERING")) << "page one again";
    EXPECT_FALSE(scene().find("GRAPHICS"));
}

TEST_F(OptionsMenuTest, UnitsAndPedalsSwitchBetweenTheirTwoChoices) {
    store->setInt(keys::Metrics, 5);  // any non-zero is imperial
    openOptions();
    EXPECT_EQ(shownChoice("PEDALS", 2), 0);
    tap("PEDALS", 0.0);
    EXPECT_EQ(store->getInt(keys::Pedals), 1);
    tap("PEDALS", 0.0);
    EXPECT_EQ(store->getInt(keys::Pedals), 0);
    tap("OptionsMenuPage", 0.0);
    EXPECT_EQ(shownChoice("UNITS", 2), 1);
    tap("UNITS", 0.0);
    EXPECT_EQ(store->getInt(keys::Metrics), 0);
    EXPECT_EQ(shownChoice("UNITS", 2), 0);
    // The frame figures (the F3 overlay), stored for the window to follow.
    EXPECT_EQ(shownChoice("FRAME STATS", 2), 0);
    tap("FRAME STATS", 0.0);
    EXPECT_EQ(store->getInt(keys::PerfOverlay), 1);
    EXPECT_EQ(shownChoice("FRAME STATS", 2), 1);
}

// The traffic row shows the stored density (NORMAL for a save without one or with a value out
// of range) and each press stores the next, round OFF, LOW, NORMAL, HIGH.
TEST_F(OptionsMenuTest, TrafficAndPedestrianDensityCycleThroughTheirFourChoicesAndStoreEach) {
    using state::TrafficDensity;
    struct Row {
        std::string button;
        std::string_view key;
    };
    struct Case {
        const char* name;
        int stored;  // -1: no key
        TrafficDensity shown;
    };
    for (const Row& row : {Row{"TRAFFIC", keys::TrafficDensity}, Row{"PEDESTRIANS", keys::PedestrianDensity}})
        for (const Case c : {Case{"no key", -1, TrafficDensity::Normal}, Case{"LOW", 1, TrafficDensity::Low},
                             Case{"out of range", 7, TrafficDensity::Normal}}) {
            SCOPED_TRACE(row.button + ", " + c.name);
            if (c.stored < 0) store->deleteKey(row.key);
            else store->setInt(row.key, c.stored);
            const int other = store->getInt(row.key == keys::TrafficDensity ? keys::PedestrianDensity : keys::TrafficDensity);
            openOptions();
            EXPECT_EQ(shownChoice(row.button, 4), int(c.shown));
            int expected = int(c.shown);
            for (int press = 0; press < 4; ++press) {
                tap(row.button, 0.0);
                expected = (expected + 1) % 4;
                EXPECT_EQ(store->getInt(row.key), expected) << "press " << press + 1;
                EXPECT_EQ(int(state::storedDensity(row.key)), expected);
                EXPECT_EQ(shownChoice(row.button, 4), expected);
                EXPECT_EQ(object(row.button + " " + std::to_string(expected)).getComponent<engine::ui::Text>()->text,
                          state::trafficDensityLabel(TrafficDensity(expected)));
            }
            EXPECT_EQ(store->getInt(row.key == keys::TrafficDensity ? keys::PedestrianDensity : keys::TrafficDensity), other)
                << "the other row's choice stays";
        }
}

TEST_F(OptionsMenuTest, LeavingStoresNameAndPlateButAnEmptiedFieldKeepsTheOldOne) {
    openOptions();
    menus::OptionsMenu& m = options();
    EXPECT_EQ(m.nicknameInput->text(), "Player");
    m.nicknameInput->setText("");
    m.plateInput->setText("TAR 42");
    tap("OptionsMenuBack");
    EXPECT_FALSE(panel("OptionsMenu").isOn());
    EXPECT_TRUE(panel("MainMenuButtons").isOn());
    EXPECT_EQ(store->getString(keys::Name), "Player");
    EXPECT_EQ(store->getString(keys::Plate), "TAR 42");
}

TEST_F(OptionsMenuTest, OpeningTheMenuEndsAnyChallenge) {
    store->setInt(keys::ChallengeType, 4);
    start(scenes::buildMenu);
    EXPECT_FALSE(store->hasKey(keys::ChallengeType));
}

// Every car model's plates show the stored plate, or "player" when it is empty.
TEST_F(OptionsMenuTest, PlatesShowTheStoredPlate) {
    start(scenes::buildMenu);
    auto plates = scene().findComponents<menus::NumberPlate>();
    ASSERT_GE(plates.size(), 2u) << "front and rear plate of the display car";
    for (const auto& [stored, shown] : {std::pair<const char*, const char*>{"TAR 42", "TAR 42"}, {"", "player"}}) {
        store->setString(keys::Plate, stored);
        eng.frame(1.0f / 60.0f);
        for (menus::NumberPlate* p : plates) EXPECT_EQ(p->PlateText->text(), shown);
    }
}

}  // namespace

// The sound page: each slider stores its volume and the mix follows at once; the background
// choice flips between muted and playing; a later scene starts with what was stored.
TEST_F(OptionsMenuTest, SoundPageStoresTheVolumesAndTheMixFollows) {
    openOptions();
    EXPECT_EQ(scene().find("Page Sound"), nullptr) << "the sound page waits for its button";
    tap("OptionsMenuSound");
    ASSERT_TRUE(object("Page Sound").activeSelf());
    EXPECT_EQ(object("MASTER VOLUME Value").getComponent<engine::ui::Text>()->text, "100%") << "a new save plays at full volume";

    struct Case {
        const char* slider;
        std::string_view key;
        float value;
    };
    const Case cases[] = {{"MASTER VOLUME", keys::VolumeMaster, 0.5f}, {"EFFECTS", keys::VolumeEffects, 0.25f},
                          {"AMBIENCE", keys::VolumeAmbience, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        object(c.slider).getComponent<engine::ui::Slider>()->setValue(c.value);
        EXPECT_FLOAT_EQ(store->getFloat(c.key), c.value);
        EXPECT_EQ(object(std::string(c.slider) + " Value").getComponent<engine::ui::Text>()->text,
                  std::to_string(int(c.value * 100)) + "%");
    }
    // A steady effect is heard at master × effects; an ambience bed not at all.
    using engine::AudioMixer;
    auto dc = engine::AudioClip::make("dc", std::vector<float>(44100, 0.8f));
    AudioMixer::Params effect;
    effect.loop = true;
    auto v = AudioMixer::play(dc, effect);
    std::vector<float> out(2 * 2048);
    AudioMixer::mix(out.data(), 2048);
    EXPECT_NEAR(out[2 * 2000], 0.8f * 0.5f * 0.25f, 1e-4f);
    AudioMixer::stop(v);
    AudioMixer::Params bed = effect;
    bed.bus = AudioMixer::Bus::Ambience;
    v = AudioMixer::play(dc, bed);
    AudioMixer::mix(out.data(), 2048);
    EXPECT_EQ(out[2 * 2000], 0.0f);
    AudioMixer::stop(v);

    EXPECT_TRUE(engine::Audio::muteWhenUnfocused()) << "muted in the background unless chosen";
    tap("IN BACKGROUND");
    EXPECT_EQ(store->getInt(keys::PlayInBackground), 1);
    EXPECT_FALSE(engine::Audio::muteWhenUnfocused());
    EXPECT_EQ(object("Choice").getComponent<engine::ui::Text>()->text, "PLAYING");

    // The next scene starts with the stored volumes, whatever the mixer held.
    AudioMixer::setMasterVolume(1.0f);
    start(scenes::buildMenu);
    eng.runFrames(2);
    EXPECT_FLOAT_EQ(AudioMixer::masterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(AudioMixer::busVolume(AudioMixer::Bus::Effects), 0.25f);
    EXPECT_FALSE(engine::Audio::muteWhenUnfocused());
    engine::Audio::setMuteWhenUnfocused(true);
    AudioMixer::reset();
}

namespace {

// On either page every row, field and button of the options card is clear of every other,
// so a press meant for one never lands on its neighbour.
TEST_F(OptionsMenuTest, NoWidgetOfEitherPageCoversAnother) {
    openOptions();
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        if (page == 1) tap("OptionsMenuPage", 0.0);
        scene().system<engine::ui::UiSystem>().layout();
        std::vector<engine::ui::Selectable*> widgets;
        for (auto* w : object("OptionsMenu").getComponentsInChildren<engine::ui::Selectable>())
            if (w->object().activeInHierarchy()) widgets.push_back(w);
        ASSERT_GT(widgets.size(), 6u);
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                engine::Object& a = widgets[i]->object();
                engine::Object& b = widgets[j]->object();
                if (a.isChildOf(&b) || b.isChildOf(&a)) continue;
                const engine::ui::Rect ra = engine::ui::rectOf(a).screenRect(), rb = engine::ui::rectOf(b).screenRect();
                const bool overlap = ra.x < rb.x + rb.w && rb.x < ra.x + ra.w && ra.y < rb.y + rb.h && rb.y < ra.y + ra.h;
                EXPECT_FALSE(overlap) << a.name << " and " << b.name;
            }
    }
}

}  // namespace
