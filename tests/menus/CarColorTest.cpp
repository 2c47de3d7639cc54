// Paint, rims and tint on real car models: what a car shows with nothing bought, with a
// bought or an out-of-range index, as a traffic car, and as the garage's preview car,
// including through the garage's own swatches.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "menus/CarColor.h"
#include "menus/GarageMenu.h"
#include "menus/MenuFixture.h"
#include "scenes/MenuScene.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "state/Keys.h"
#include "state/Starter.h"
#include "vehicle/CarData.h"

namespace {

using engine::Vec4;
using menus::CarColor;

const Vec4& palette(int i) { return menus::CarColorGenerator::shared().colours[size_t(i)]; }

class CarColorTest : public menustest::MenuTest {
protected:
    // A scene with one model of car `index` (colours applied at its first frame).
    CarColor& car(int index, bool ai = false) {
        start([this, index, ai](engine::Scene& s) {
            engine::Object& o = s.createObject("Car");
            model = &scenes::CarModelBuilder(vehicle::CarSpec{}, index).build(o);
            model->getComponent<CarColor>()->AI = ai;
        });
        return *model->getComponent<CarColor>();
    }
    Vec4 body() const { return model->paint.front()->material().colour; }
    Vec4 rim() const { return model->rims.front()->material().colour; }
    Vec4 glass() const { return model->glass.front()->material().colour; }

    scenes::CarModel* model = nullptr;
};

TEST_F(CarColorTest, ACarNeverPaintedShowsTheFirstColourAndClearGlass) {
    car(2);
    EXPECT_EQ(body(), palette(0));
    EXPECT_EQ(rim(), palette(0));
    EXPECT_EQ(glass(), Vec4(0.0f));
    for (const auto& r : model->paint) EXPECT_EQ(r->material().colour, palette(0)) << "every body panel";
}

TEST_F(CarColorTest, BoughtColoursShowAndAnIndexOutsideThePaletteKeepsTheAuthoredOne) {
    store->setInt(keys::carColor(4), 6);
    store->setInt(keys::rimColor(4), 14);
    store->setInt(keys::carTint(4), 2);
    car(4);
    EXPECT_EQ(body(), palette(6));
    EXPECT_EQ(rim(), palette(14));
    EXPECT_NEAR(glass().a, 128.0f / 255.0f, 1e-6f);

    engine::Scene authored("authored");
    engine::Object& plain = authored.createObject("Plain");
    const Vec4 authoredBody = scenes::CarModelBuilder(vehicle::CarSpec{}, 4).build(plain).paint.front()->material().colour;
    store->setInt(keys::carColor(4), 15);
    store->setInt(keys::carTint(4), 5);
    car(4);
    EXPECT_EQ(body(), authoredBody);
    EXPECT_NE(glass(), Vec4(0.0f)) << "a tint index outside 0..4 leaves the glass as built";
}

TEST_F(CarColorTest, TrafficCarsUseTheFirstTenColoursAndRimsOfTheirOwn) {
    store->setInt(keys::rimColor(1), 4);
    std::set<int> seen, rims;
    for (int i = 0; i < 40; ++i) {
        CarColor& c = car(1, true);
        ASSERT_GE(c.rnd, 0);
        ASSERT_LE(c.rnd, 9);
        EXPECT_EQ(body(), palette(c.rnd));
        int rimIndex = -1;
        for (int k = 0; k < menus::CarColorGenerator::count; ++k)
            if (rim() == palette(k)) rimIndex = k;
        EXPECT_GE(rimIndex, 0) << "a palette colour";
        rims.insert(rimIndex);
        seen.insert(c.rnd);
    }
    EXPECT_GT(seen.size(), 4u) << "the colour is picked at random";
    EXPECT_GT(rims.size(), 4u) << "and so are the rims, not the player's bought ones";
}

// In the garage: a swatch recolours the preview car on the next frame without spending
// coins; leaving without buying brings the bought colour back.
TEST_F(CarColorTest, TheGaragePreviewFollowsTheSwatchesUntilLeft) {
    ASSERT_TRUE(state::runFirstStart(engine::prefs()));
    start(scenes::buildMenu);
    eng.runFor(0.5);
    tap(scenes::menunames::GarageButton);
    tap("TuneCar");
    tap("PAINT", 0.0);
    const float coins = store->getFloat(keys::Coins);
    tap("Colour 4", 0.0);
    eng.frame(1.0f / 60.0f);
    const auto paintOfShownCar = [this] {
        auto* c = scene().find(scenes::menunames::DisplayCar)->getComponentInChildren<CarColor>();
        return c->Paint.front()->material().colour;
    };
    EXPECT_EQ(paintOfShownCar(), palette(4));
    EXPECT_EQ(store->getFloat(keys::Coins), coins);
    tap("GarageMenuBack");
    EXPECT_EQ(paintOfShownCar(), palette(0));
    EXPECT_EQ(store->getInt(keys::carColor(0)), 0);
}

}  // namespace
