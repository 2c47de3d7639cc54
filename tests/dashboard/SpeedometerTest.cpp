// The on-screen cluster: scale labels per car and units, needles, digital speed, clock,
// lamps and the small screen, driven through the store as the car and controls write it.
#include "dashboard/DashboardFixture.h"
#include "engine/ui/Image.h"
#include "state/Format.h"
#include "vehicle/SteeringWheelControl.h"

namespace dashtest {
namespace {

// Drives the on-screen cluster the way the game does, by writing store keys, and reads back its
// texts, needle angles, fill amounts and active flags. The car index and units go in through
// startDashboard, and so the scales are checked right after it. Live inputs such as speed, revs
// and time are written afterwards and need a frame() before the cluster shows them. Values meant
// for scene start, such as the odometer or the side of the controls, are stored before
// startDashboard. Two parameterised suites run the scale and rev-needle checks over several cars.
struct LabelCase {
    int car;
    int metrics;
    std::vector<std::string> rev;
    std::vector<std::string> speed;
    const char* unit;
};

// Joins the dashboard fixture with gtest's parameter interface, so every LabelCase runs as a test
// of its own with a newly made fixture.
class ScaleLabels : public DashboardTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(ScaleLabels, FollowTheCarAndTheUnits) {
    const LabelCase& c = GetParam();
    startDashboard(c.car, c.metrics);
    EXPECT_EQ(labels(*speedo().RevText, "RevText"), c.rev);
    EXPECT_EQ(labels(*speedo().SpeedText, "SpeedText"), c.speed);
    EXPECT_EQ(text(speedo().Metrics), c.unit);
    EXPECT_FALSE(speedo().RevText->activeSelf()) << "the template itself stays hidden";
    EXPECT_FALSE(speedo().SpeedText->activeSelf());
}

// The MPH labels fit a top that is rounded first and then divided evenly. For car 6, 500 km/h is
// 310.7 mph, rounded to 311, and a fifth of that is 62.2. The third step is then 186.6, shown as
// "187", whereas converting 300 km/h directly would give 186.4 and "186".
INSTANTIATE_TEST_SUITE_P(
    Cars, ScaleLabels,
    ::testing::Values(
        LabelCase{0, 0, {"0", "1", "2", "3", "4", "5", "6", "7"}, {"0", "50", "100", "150", "200", "250"}, "KM/H"},
        LabelCase{0, 1, {"0", "1", "2", "3", "4", "5", "6", "7"}, {"0", "31", "62", "93", "124", "155"}, "MPH"},
        LabelCase{6, 0, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, {"0", "100", "200", "300", "400", "500"}, "KM/H"},
        LabelCase{6, 1, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, {"0", "62", "124", "187", "249", "311"}, "MPH"},
        LabelCase{8, 0, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                  {"0", "50", "100", "150", "200", "250", "300"}, "KM/H"}));

TEST_F(DashboardTest, LabelsSpanTheDialUprightWithTheNeedleDrawnOnTop) {
    startDashboard(6);
    const engine::Object& templ = *speedo().SpeedText;
    std::vector<const engine::Object*> made;
    // The made labels share both parent and name with their template, so the template has to be
    // left out by address. Otherwise the count below would be one too high.
    for (const auto& c : templ.parent()->children())
        if (c.get() != &templ && c->name == templ.name) made.push_back(c.get());
    // Fatal on a wrong count, because front(), back() and made[1] below would be undefined on a
    // list that is too short. Six labels bound five intervals of 230.24 / 5 = 46.048 degrees,
    // which puts the second one at 69.072.
    ASSERT_EQ(made.size(), 6u);
    EXPECT_NEAR(faceAngle(*made.front()), 115.12f, 1e-3f);
    EXPECT_NEAR(faceAngle(*made[1]), 115.12f - 230.24f / 5.0f, 1e-3f);
    EXPECT_NEAR(faceAngle(*made.back()), -115.12f, 1e-3f);
    for (const engine::Object* label : made) {
        // The label object is turned to its place on the dial and its child carries the number, so
        // the child's world rotation must cancel the turn. A w of 1 or -1 both mean no rotation,
        // hence the fabs.
        const engine::Quat world = label->findChild("SpeedText")->transform().rotation();
        EXPECT_NEAR(std::fabs(world.w), 1.0f, 1e-5f) << "the number stays upright";
    }
    // Siblings are drawn in child order, so the needle must be the last child to cover the labels.
    // Labels added after it would be painted over it.
    EXPECT_EQ(templ.parent()->children().back().get(), speedo().NeedleTransformSpeed.get());
    const engine::Object& rev = *speedo().RevText;
    EXPECT_EQ(rev.parent()->children().back().get(), speedo().NeedleTransform.get());
}

TEST_F(DashboardTest, AnIndexOutsideTheCatalogueKeepsTheSceneValuesAndWarns) {
    // The capture has to exist before startDashboard, since the warning is logged while the scene
    // starts.
    engine::log::Capture log;
    startDashboard(12);
    EXPECT_TRUE(log.contains("12", "dashboard"));
    EXPECT_EQ(speedo().GasTank, 0.0f);
    EXPECT_TRUE(labels(*speedo().SpeedText, "SpeedText").empty()) << "no intervals: no labels, no division by zero";
    // A few updates with no scale set up, to show that the running cluster copes with it as well
    // as the start does.
    frames(3);
    EXPECT_EQ(text(speedo().Speed), "0");
}

TEST_F(DashboardTest, SpeedNeedleHoldsBetween054And055AndTheDigitsShowZeroUpTo05) {
    startDashboard(0);
    // The dial runs from 115.12 degrees at 0 to -115.12 at 250 km/h. A needle at 2 km/h therefore
    // stands at 115.12 - 1.842 = 113.278 degrees.
    const auto needleAt = [&](float kmh) { return 115.12f - 230.24f * kmh / 250.0f; };
    struct Step {
        float v;
        float needleKmh;
        const char* digits;
    };
    // In order: each step starts from the needle the previous one left.
    const Step steps[] = {
        {0.56f, 2.0f, "2"},  // moves (0.56 x 3.6 = 2.016)
        {0.545f, 2.0f, "2"}, // holds
        {0.55f, 2.0f, "2"},  // the top of the hold band still holds
        {0.53f, 0.0f, "2"},  // drops below 0.54; the digits still read 0.53 x 3.6
        {0.5f, 0.0f, "0"},   // digits: "0" up to 0.5 m/s
        {0.545f, 0.0f, "2"}, // holds at zero too
        {90.0f, 250.0f, "324"},  // the needle stops at the top, the digits do not
    };
    // All steps share one scene, because the hold band depends on the previous needle position:
    // 0.545 m/s reads 2 after 0.56 but 0 after 0.53. Reordering the steps changes the expected
    // values.
    for (const Step& s : steps) {
        store().setFloat(keys::CarSpeed, s.v);
        frame();
        EXPECT_FLOAT_EQ(speedo().Spd, s.needleKmh) << s.v;
        EXPECT_NEAR(faceAngle(*speedo().NeedleTransformSpeed), needleAt(s.needleKmh), 1e-3f) << s.v;
        EXPECT_EQ(text(speedo().Speed), s.digits) << s.v;
    }
}

// The rev needle reads on the dial's own labels, whose top is the car's RevNr: it points
// at the label of the revs the engine turns, floors at 1,000 rpm and stops at the top label.
struct RevReading {
    // Value written to keys::Revs, where 1.0 stands for 10,000 rpm, so 0.5 reads 5 on the dial.
    float revs;
    const char* label;  // the label the needle must point at
    float shown;        // Rev, thousands of rpm
};
struct RevNeedleCase {
    int car;
    std::vector<RevReading> readings;
};

class RevNeedle : public DashboardTest, public ::testing::WithParamInterface<RevNeedleCase> {};

TEST_P(RevNeedle, PointsAtTheLabelOfTheRevs) {
    startDashboard(GetParam().car);
    for (const RevReading& r : GetParam().readings) {
        SCOPED_TRACE(testing::Message() << "revs " << r.revs);
        store().setFloat(keys::Revs, r.revs);
        frame();
        EXPECT_FLOAT_EQ(speedo().Rev, r.shown);
        const engine::Object* at = nullptr;
        // Finds the dial's own label by its text, so the expected angle comes from the labels and
        // not from a second copy of the scale formula. The active check also keeps hidden objects
        // out of the search.
        for (const auto& l : speedo().RevText->parent()->children())
            if (l.get() != speedo().RevText.get() && l->name == speedo().RevText->name && l->activeSelf() &&
                l->findChild("RevText")->getComponent<engine::ui::Text>()->text == r.label)
                at = l.get();
        // Stops here if no label carries the text, as the next check dereferences the pointer.
        ASSERT_NE(at, nullptr) << r.label;
        EXPECT_NEAR(faceAngle(*speedo().NeedleTransform), faceAngle(*at), 1e-3f);
        // The bars fill against a fixed 10,000 rpm and not against the car's top label. Car 0 at
        // 0.7 has its needle at the end of the dial while the bars stand at 0.7.
        for (const auto& bar : speedo().RevLoad) EXPECT_NEAR(bar->fillAmount(), r.shown / 10.0f, 1e-6f);
    }
}

// Car 0 ends at label 7, so revs of 1.2 leave its needle there while Rev goes on to its own limit
// of 10. Car 8 has a label 10, and there needle and Rev agree at full revs.
INSTANTIATE_TEST_SUITE_P(Cars, RevNeedle,
                         ::testing::Values(RevNeedleCase{0,
                                                         {{0.5f, "5", 5.0f},
                                                          {0.05f, "1", 1.0f},
                                                          {0.0f, "1", 1.0f},
                                                          {0.7f, "7", 7.0f},
                                                          {1.2f, "7", 10.0f}}},
                                           RevNeedleCase{4, {{0.3f, "3", 3.0f}, {0.9f, "9", 9.0f}}},
                                           RevNeedleCase{8, {{0.6f, "6", 6.0f}, {1.0f, "10", 10.0f}}}));

TEST_F(DashboardTest, ClockReadsHoursAndRoundedMinutes) {
    startDashboard(0);
    struct Case {
        float hours;
        float minutes;
        const char* shown;
    };
    // Hours and minutes come from separate keys. The fraction of the hours is dropped, so 13.2 h
    // with 0 min reads "13:00", while minutes are rounded, 4.6 to "05" and 59.4 to "59".
    for (const Case& c : {Case{9.5f, 4.6f, "09:05"}, Case{13.2f, 0.0f, "13:00"}, Case{0.0f, 0.0f, "00:00"},
                          Case{23.99f, 59.4f, "23:59"}, Case{10.0f, 7.0f, "10:07"}}) {
        store().setFloat(keys::TimeOfDay, c.hours);
        store().setFloat(keys::MinutesOfDay, c.minutes);
        frame();
        EXPECT_EQ(text(speedo().timeOfDay), c.shown) << c.hours << " h " << c.minutes << " min";
    }
}

TEST_F(DashboardTest, OdometerShowsTheStoredDistanceOfTheDrivenCar) {
    for (int metrics : {0, 1}) {
        SCOPED_TRACE(metrics);
        // A fresh scene per unit mode, as the options menu and a map reload make it.
        store().setFloat(keys::carDistance(3), 1234.56f);
        // A different reading for car 0, so that using the wrong car's key would show up as 5.0.
        // The expected miles are 1234.56 x 0.621371 = 767.12, shown as "767.1 M".
        store().setFloat(keys::carDistance(0), 5.0f);
        building_ = std::make_unique<engine::Scene>("controls");
        startDashboard(3, metrics);
        EXPECT_EQ(text(speedo().totalDistance), metrics ? "767.1 M" : "1,234.6 KM");
        EXPECT_EQ(text(speedo().DistanceNow), metrics ? "Trip: 0.0 M" : "Trip: 0.0 KM");
    }
}

TEST_F(DashboardTest, LampsAndSportLookFollowTheSwitches) {
    startDashboard(0);
    dashboard::Speedometer& s = speedo();
    struct Case {
        std::string_view key;
        std::vector<const engine::Ref<engine::Object>*> lit;
    };
    const Case cases[] = {
        {keys::DRL, {&s.Lights[0]}},     {keys::LowBeam, {&s.Lights[1]}}, {keys::HighBeam, {&s.Lights[2]}},
        {keys::CheckEngine, {&s.Engine[0]}}, {keys::Skid, {&s.Engine[1]}},
        {keys::Sport, {&s.sportAddons[0], &s.sportAddons[1]}},
    };
    // These are addresses of the speedometer's own reference members, so the std::find below
    // compares which member it is, not which object it refers to.
    std::vector<const engine::Ref<engine::Object>*> all = {&s.Lights[0], &s.Lights[1], &s.Lights[2], &s.Engine[0],
                                                           &s.Engine[1], &s.sportAddons[0], &s.sportAddons[1]};
    for (const Case& c : cases) {
        store().setInt(c.key, 1);
        frame();
        // Checks every lamp and not just the expected ones, so a switch that also lights a
        // neighbour fails.
        for (const auto* lamp : all) {
            const bool expectLit = std::find(c.lit.begin(), c.lit.end(), lamp) != c.lit.end();
            EXPECT_EQ((*lamp)->activeSelf(), expectLit) << c.key << " -> " << (*lamp)->name;
        }
        const engine::ui::Color needle = s.Needels[0]->color;
        EXPECT_EQ(needle, c.key == keys::Sport ? engine::ui::Color(1, 0, 0, 1) : engine::ui::Color(1.0f)) << c.key;
        // Switched off again before the next case, whose frame() then shows that this lamp goes
        // out as well.
        store().setInt(c.key, 0);
    }
}

TEST_F(DashboardTest, ReverseSwitchesTheScreenToTheRearViewWithGuideLines) {
    startDashboard(0);
    dashboard::Speedometer& s = speedo();
    // Assigned after the scene has started, so the running update has to pick the texture up. Slot
    // 0 is the map and slot 1, left empty here, the rear view.
    s.gps[0] = std::make_shared<engine::RenderTexture>(64, 48);
    s.gps[0]->setGpu(5, 41, 6);  // as the render module does after the first draw
    frame();
    EXPECT_EQ(s.gpsImage->renderTexture, 41u);
    EXPECT_FALSE(s.backupLines->activeSelf());

    store().setInt(keys::ReverseL, 1);
    frame();
    EXPECT_TRUE(s.backupLines->activeSelf());
    // Without a texture in slot 1 the screen must not keep showing the map: the handle goes to 0
    // and the image takes that slot's placeholder colour.
    EXPECT_EQ(s.gpsImage->renderTexture, 0u) << "no rear-view camera yet";
    EXPECT_EQ(s.gpsImage->color, s.gpsPlaceholder[1]);

    store().setInt(keys::ReverseL, 0);
    frame();
    EXPECT_FALSE(s.backupLines->activeSelf());
    EXPECT_EQ(s.gpsImage->renderTexture, 41u);
    // The handles were made up for this test, so they are dropped before the texture is destroyed.
    s.gps[0]->dropGpu();
}

TEST_F(DashboardTest, TheClusterFillsTheGapTheControlsLeaveOnEitherSide) {
    for (int lr : {0, 1}) {
        SCOPED_TRACE(lr);
        // Stored before the scene is built and started, so the side is already in place when the
        // controls are set up.
        store().setInt(keys::LR, lr);
        building_ = std::make_unique<engine::Scene>("controls");
        startDashboard(0);
        // Runs the layout by hand, since no frame has been run here and the rectangles read below
        // depend on it.
        scene().system<engine::ui::UiSystem>().layout();
        const engine::ui::Rect cluster = engine::ui::rectOf(*dash.cluster).screenRect();
        EXPECT_GE(cluster.y + cluster.h, 700.0f) << "at the bottom of a 1280x720 screen";
        EXPECT_LE(cluster.y + cluster.h, 720.0f);
        const engine::Object* selector = hud.drive->object().parent();
        const engine::Object* wheel = &hud.wheel[size_t(lr)]->object();
        for (const engine::Object* control : {selector, wheel}) {
            const engine::ui::Rect r = engine::ui::rectOf(const_cast<engine::Object&>(*control)).screenRect();
            // Compares the horizontal extents alone, with y growing downwards on this screen. A
            // control must lie wholly to the right or left of the cluster, and a shared edge still
            // counts as apart.
            const bool apart = r.x >= cluster.x + cluster.w || r.x + r.w <= cluster.x;
            EXPECT_TRUE(apart) << control->name << " at x " << r.x << ".." << r.x + r.w << ", cluster " << cluster.x
                               << ".." << cluster.x + cluster.w;
        }
    }
}

}  // namespace
}  // namespace dashtest
