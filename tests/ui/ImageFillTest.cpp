// Filled images: the covered area and where it lies, as drawn into the draw list.
#include <cmath>
#include <ostream>

#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;
using uitest::topLeft;

namespace {

// Total area in square pixels, and the area-weighted mean position; the centroid stays at zero
// when nothing is drawn.
struct Coverage {
    float area = 0;
    Vec2 centroid{0.0f};
};

// Area and centroid of every triangle in the draw list.
Coverage coverage(const DrawList& dl) {
    Coverage c;
    // Stepping by three with this bound ignores an incomplete last triple and does nothing for an
    // empty list.
    for (size_t i = 0; i + 2 < dl.indices.size(); i += 3) {
        const UiVertex& a = dl.vertices[dl.indices[i]];
        const UiVertex& b = dl.vertices[dl.indices[i + 1]];
        const UiVertex& d = dl.vertices[dl.indices[i + 2]];
        // Half the cross product of two edges; abs() makes the winding irrelevant. Overlapping
        // triangles are counted twice, so a shape that covers itself shows up as too much area.
        float area = std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        c.area += area;
        // Weighting by area keeps the result independent of how the shape is cut into triangles.
        c.centroid += Vec2((a.x + b.x + d.x) / 3.0f, (a.y + b.y + d.y) / 3.0f) * area;
    }
    if (c.area > 0) c.centroid /= c.area;
    return c;
}

// One fill setting with its expected result. Area and centroid together pin down both how much is
// covered and on which side, which area alone could not tell.
struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    float areaShare;   // of the 200x100 rect
    Vec2 centroid;     // in pixels; the rect spans x 100..300, y 100..200
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

class ImageFillTest : public uitest::UiTest, public ::testing::WithParamInterface<FillCase> {};

}  // namespace

TEST_P(ImageFillTest, FilledShapeCoversTheRightPart) {
    const FillCase& c = GetParam();
    Image& img = createImage(root(), "Gauge", topLeft(100, 100, 200, 100));
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.setFillAmount(c.amount);
    start();
    Coverage cov = coverage(ui().buildDrawList());
    EXPECT_NEAR(cov.area, c.areaShare * 200.0f * 100.0f, 1.0f) << c.name;
    // An empty shape has no centroid, so the zeros in the "radial empty" case are never compared.
    if (cov.area > 0) {
        EXPECT_NEAR(cov.centroid.x, c.centroid.x, 0.5f) << c.name;
        EXPECT_NEAR(cov.centroid.y, c.centroid.y, 0.5f) << c.name;
    }
}

// Centroids follow from the rect: a quarter from the right covers x 250 to 300, centre 275, and
// the bottom half covers y 150 to 200, centre 175, as y grows downwards. The tests are named by
// index because the readable names contain spaces, which GoogleTest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFillTest,
    ::testing::Values(
        FillCase{"horizontal half from left", FillMethod::Horizontal, FillOrigin::Left, true, 0.5f, 0.5f, {150, 150}},
        FillCase{"horizontal quarter from right", FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, 0.25f, {275, 150}},
        FillCase{"vertical half from bottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, 0.5f, {200, 175}},
        // A quarter sweep from the top covers one top quadrant; clockwise is the right one.
        FillCase{"radial quarter top clockwise", FillMethod::Radial360, FillOrigin::Top, true, 0.25f, 0.25f,
                 {250, 125}},
        FillCase{"radial quarter top anticlockwise", FillMethod::Radial360, FillOrigin::Top, false, 0.25f, 0.25f,
                 {150, 125}},
        FillCase{"radial half from bottom", FillMethod::Radial360, FillOrigin::Bottom, true, 0.5f, 0.5f, {150, 150}},
        FillCase{"radial full", FillMethod::Radial360, FillOrigin::Top, true, 1.0f, 1.0f, {200, 150}},
        FillCase{"radial empty", FillMethod::Radial360, FillOrigin::Top, true, 0.0f, 0.0f, {0, 0}},
        FillCase{"not filled ignores the amount", FillMethod::None, FillOrigin::Left, true, 0.3f, 1.0f, {200, 150}}),
    [](const ::testing::TestParamInfo<FillCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(ImageFillTest, RadialEighthEndsBetweenEdgeMiddleAndCorner) {
    // 45 degrees of sweep in the rect's normalised square ends exactly at the corner.
    std::vector<Vec2> p = Image::fillPolygon(FillMethod::Radial360, FillOrigin::Top, true, 0.125f);
    // Guards the indexing of p[1] and back() below. Points are fractions of the rect with y = 0 at
    // the top, so the sweep runs from the top middle (0.5, 0) to the right corner (1, 0).
    ASSERT_GE(p.size(), 3u);
    EXPECT_NEAR(p.back().x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.back().y, 0.0f, 1e-5f);
    EXPECT_NEAR(p[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(p[1].y, 0.0f, 1e-5f);
}

TEST_F(ImageFillTest, FillAmountIsClamped) {
    // No start() is needed, since the clamped value is read straight back from the image: 1.7
    // becomes 1 and -3 becomes 0.
    Image& img = createImage(root(), "Bar", topLeft(0, 0, 10, 10));
    img.setFillAmount(1.7f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
    img.setFillAmount(-3.0f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);
}
