// The cabin as the driver and a passer-by see it: eyes under the roof and over the door
// tops, seats whose backs and headrests show through the side glass, a dash ahead of the
// wheel; and a model's own shape data laid over its style, bad stations refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera/CameraRig.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "models/ModelTestSupport.h"
#include "scenes/models/CarBodyShape.h"
#include "scenes/models/CarCabinMeshes.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/CarStyle.h"
#include "vehicle/CarBuilder.h"

namespace {

using engine::Vec3;
using namespace scenes;

class CatalogueCabin : public ::testing::TestWithParam<int> {
protected:
    const vehicle::CarSpec& carSpec() const { return modeltest::catalogue().cars[size_t(GetParam())]; }
};

TEST_P(CatalogueCabin, ReadsAsACabinFromInsideAndOut) {
    const CarStyle style = carStyle(carSpec().look, carSpec().name);
    const CarBodyShape shape(carSpec(), style);
    const CarCabinMeshes cabin = buildCabinMeshes(shape);
    const CarBodyShape::Well& well = shape.well();

    // The in-car view's eye, placed from the built steering wheel as the camera does.
    modeltest::ModelScene world;
    engine::Object& car = vehicle::buildCar(world.scene(), carSpec(), GetParam());
    CarModelBuilder(carSpec(), GetParam()).build(car);
    const Vec3 eye = camera::driverEyePosition(car);
    EXPECT_LT(eye.y, shape.glassTop(eye.z) - 0.04f) << "the head fits under the roof";
    EXPECT_GT(eye.y, well.beltY + 0.1f) << "the driver sees over the door tops";
    EXPECT_GT(eye.z, well.rearZ);
    EXPECT_LT(eye.z, well.frontZ);
    EXPECT_LT(eye.x, 0.0f);

    // Seat backs and headrests rise above the door tops (seen through the side glass) but
    // stay under the glass; the cushions sit down in the well.
    const float seatX = cabin.steeringWheelAt.x;
    float backTop = -1e9f, cushionLow = 1e9f, dashFront = -1e9f;
    for (const Vec3& v : cabin.interior->vertices) {
        if (std::fabs(v.x - seatX) < 0.25f && v.z < eye.z) backTop = std::max(backTop, v.y);
        if (std::fabs(v.x - seatX) < 0.25f) cushionLow = std::min(cushionLow, v.y);
        dashFront = std::max(dashFront, v.z);
    }
    EXPECT_GT(backTop, well.beltY + 0.15f);
    if (!style.convertible) {
        EXPECT_LT(backTop, shape.glassTop(eye.z - 0.3f)) << "under the roof";
    }
    EXPECT_LT(cushionLow, well.beltY - 0.2f);
    EXPECT_GT(dashFront, cabin.steeringWheelAt.z + 0.2f) << "a dash ahead of the wheel";

    const bool twoSeater = style.convertible || !style.rearSeats || style.loadBed;
    EXPECT_EQ(cabin.seats, twoSeater ? 2 : 5);
    EXPECT_EQ(cabin.roof->triangleCount() == 0, style.convertible) << "a roof on all but the roadster";
}

INSTANTIATE_TEST_SUITE_P(NineCars, CatalogueCabin, ::testing::Range(0, vehicle::CarCatalogueSize),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param); });

TEST(CarLooks, TheNineAreToldApartByTheirShapes) {
    // Body style, roof and cabin stations: no two models alike.
    const auto& cars = modeltest::catalogue().cars;
    for (size_t a = 0; a < cars.size(); ++a)
        for (size_t b = a + 1; b < cars.size(); ++b) {
            const CarStyle sa = carStyle(cars[a].look, cars[a].name), sb = carStyle(cars[b].look, cars[b].name);
            const bool same = sa.name == sb.name && sa.convertible == sb.convertible && sa.loadBed == sb.loadBed &&
                              sa.rearWing == sb.rearWing && sa.bonnetScoop == sb.bonnetScoop &&
                              std::fabs(sa.windscreenBase - sb.windscreenBase) < 0.02f &&
                              std::fabs(sa.roofRear - sb.roofRear) < 0.02f;
            EXPECT_FALSE(same) << cars[a].name << " and " << cars[b].name;
        }
}

TEST(CarLooks, ShapeDataOverridesTheStyleAndBadStationsAreRefused) {
    vehicle::CarLook look;
    look.style = "coupe";
    look.shape.noseHeight = 0.41f;
    look.shape.rimSpokes = 9;
    look.shape.convertible = true;
    {
        engine::log::Capture log;
        const CarStyle s = carStyle(look, "Test");
        EXPECT_FLOAT_EQ(s.noseHeight, 0.41f);
        EXPECT_EQ(s.rimSpokes, 9);
        EXPECT_TRUE(s.convertible);
        EXPECT_FLOAT_EQ(s.cowlHeight, carStyle("coupe").cowlHeight) << "the rest is the style's";
        EXPECT_TRUE(log.lines().empty());
    }
    // A roof that ends behind where it starts: logged, the style's cabin kept, and a model
    // still builds from it.
    look.shape.roofRear = 0.6f;
    look.shape.roofFront = 0.4f;
    engine::log::Capture log;
    const CarStyle s = carStyle(look, "Backwards");
    EXPECT_TRUE(log.contains("'Backwards': the cabin stations", "models"));
    EXPECT_FLOAT_EQ(s.roofRear, carStyle("coupe").roofRear);
    EXPECT_FLOAT_EQ(s.roofFront, carStyle("coupe").roofFront);
    EXPECT_FLOAT_EQ(s.noseHeight, 0.41f) << "the good fields still count";

    look.style = "pickup";
    look.shape = {};
    look.shape.bedHeight = 0.69f;  // over the pickup's door tops
    const CarStyle bed = carStyle(look, "Deep bed");
    EXPECT_TRUE(log.contains("bedHeight must sit below beltHeight", "models"));
    EXPECT_LT(bed.bedHeight, bed.beltHeight);

    vehicle::CarSpec data;
    data.look = look;
    data.look.shape.roofRear = 0.6f;
    data.look.shape.roofFront = 0.4f;
    modeltest::ModelScene world;
    engine::Object& car = world.scene().createObject("car");
    CarModel& model = CarModelBuilder(data, 0).build(car);
    ASSERT_NE(model.body.get(), nullptr);
    for (auto* r : modeltest::renderersUnder(car)) EXPECT_TRUE(r->mesh()->validate(r->object().name.c_str()));
}

}  // namespace
