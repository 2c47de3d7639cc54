// The about panel of the menu scene as built for the game: the distance driven with all
// cars in both unit systems, and the social buttons' one-time bonus and their links.
#include <gtest/gtest.h>

#include "engine/platform/Browser.h"
#include "engine/prefs/Prefs.h"
#include "menus/AboutMenu.h"
#include "menus/MenuFixture.h"
#include "scenes/MenuScene.h"
#include "state/Keys.h"
#include "state/Starter.h"

namespace {

namespace names = scenes::menunames;

class AboutMenuTest : public menustest::MenuTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(state::runFirstStart(engine::prefs()));
        // The list of requested pages is static and outlives a test, so each test has to start
        // with it empty.
        engine::platform::Browser::clearRequested();
    }
    // Must run before about(), which looks up the panel in the built scene. A failed assertion in
    // here leaves only this helper, not the calling test.
    void openAbout() {
        start(scenes::buildMenu);
        eng.runFor(0.5);  // the button column slides in
        tap(names::AboutButton);
        ASSERT_TRUE(panel("AboutMenu").isOn());
    }
    menus::AboutMenu& about() { return *object("AboutMenu").getComponent<menus::AboutMenu>(); }
};

TEST_F(AboutMenuTest, DistanceAddsUpEveryCarInEitherUnit) {
    openAbout();
    EXPECT_EQ(about().distance->text, "Total distance driven: 0.0KM") << "a fresh install";
    store->setFloat(keys::carDistance(0), 10.0f);
    store->setFloat(keys::carDistance(3), 5.5f);
    store->setFloat(keys::carDistance(99), 1000.0f);  // a car of a later catalogue counts too
    // The stored distances were changed with the panel already open; one frame is enough for its
    // text to follow.
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(about().distance->text, "Total distance driven: 1,015.5KM");
    // Leaves 10 + 5.5 = 15.5 km, which is 9.63 miles and shows as 9.6M.
    store->setFloat(keys::carDistance(99), 0.0f);
    store->setInt(keys::Metrics, 1);
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(about().distance->text, "Total distance driven: 9.6M");
}

TEST_F(AboutMenuTest, EachSocialButtonPaysItsBonusOnceAndOpensItsPage) {
    openAbout();
    // The links are matched to the buttons by index, so "Social 0" opens the first.
    about().links = {"https://example.org/follow", "https://example.org/watch"};
    const float coins = store->getFloat(keys::Coins);
    tap("Social 0", 0.0);
    tap("Social 0", 0.0);  // before the first payment lands
    // Gives the payment time to land, so that the third tap meets a bonus already paid.
    eng.runFor(0.5);
    tap("Social 0");
    // Three taps, one bonus: the quick second tap must not be paid either.
    EXPECT_EQ(store->getFloat(keys::Coins), coins + menus::SocialBonusCoins);
    EXPECT_EQ(store->getInt(keys::socialBonus(0)), 1);
    EXPECT_FALSE(scene().find("Social 0")->findChild("Bonus")->activeSelf());
    EXPECT_TRUE(scene().find("Social 1")->findChild("Bonus")->activeSelf());
    tap("Social 1");
    EXPECT_EQ(store->getFloat(keys::Coins), coins + 2 * menus::SocialBonusCoins);
    // Every tap opens its page, paid or not, hence three requests for the first link and one for
    // the second, in tap order.
    const std::vector<std::string> want = {"https://example.org/follow", "https://example.org/follow",
                                           "https://example.org/follow", "https://example.org/watch"};
    EXPECT_EQ(engine::platform::Browser::requested(), want);

    // Paid bonuses stay paid: the badges are gone when the panel starts again.
    start(scenes::buildMenu);
    // The scene is rebuilt, so the hidden badges can only come from the stored bonus flags.
    eng.runFor(0.5);
    for (const char* b : {"Social 0", "Social 1"}) EXPECT_FALSE(scene().find(b)->findChild("Bonus")->activeSelf()) << b;
}

// Calls the browser directly, without the panel. Besides the scheme, a space, a leading dash or an
// empty text is enough for refusal.
TEST_F(AboutMenuTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {{"https://example.org/a?b=c", true}, {"http://example.org", true},
                 {"file:///etc/passwd", false},      {"https://example.org/x y", false},
                 {"--help", false},                  {"", false}};
    for (const Case& c : cases) {
        // Cleared for each case, so the count below is 1 or 0 for that address alone.
        engine::platform::Browser::clearRequested();
        EXPECT_EQ(engine::platform::Browser::open(c.url), c.opened) << c.url;
        EXPECT_EQ(engine::platform::Browser::requested().size(), c.opened ? 1u : 0u) << c.url;
    }
}

TEST_F(AboutMenuTest, BackReturnsToTheMainMenu) {
    openAbout();
    tap("AboutMenuBack");
    EXPECT_FALSE(panel("AboutMenu").isOn());
    EXPECT_TRUE(panel("MainMenuButtons").isOn());
}

}  // namespace
