#pragma once
// The outer shape of one car, in the car's own frame (x right, y up, z forward; the
// ground under the wheels at rest is at ground()): the lofted hull's cross-sections with
// wheel arches cut over the axles, the open cockpit well the seats stand in, a pickup's
// load bed, and the corners of the cabin. Pure geometry, shared by the model builder and
// its tests.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/render/Mesh.h"
#include "scenes/models/CarStyle.h"
#include "vehicle/CarData.h"

namespace scenes {

class CarBodyShape {
public:
    using Vec3 = engine::Vec3;

    CarBodyShape(const vehicle::CarSpec& carSpec, const CarStyle& style);

    const CarStyle& style() const { return style_; }
    float ground() const { return ground_; }
    float length() const { return length_; }
    float width() const { return width_; }
    float height() const { return height_; }
    float frontZ() const { return length_ * 0.5f; }
    float rearZ() const { return -length_ * 0.5f; }
    // z of a station given as a fraction of the length (0 tail, 1 nose).
    float zAt(float u) const { return rearZ() + u * length_; }

    // Wheel i (0 FL, 1 FR, 2 RL, 3 RR) centre at rest and radius, from the physics data.
    Vec3 wheelCentre(int i) const;
    float wheelRadius() const { return wheelRadius_; }

    // Hull profile at z: bottom, top along the centre line, top at the shoulders (raised
    // over the arches) and half-width.
    float bottom(float z) const;
    float topCentre(float z) const;
    float topSide(float z) const;
    float halfWidth(float z) const;
    // The closed ring of the hull's cross-section at z (16 points, right side first); over
    // the cockpit its top dips into the well.
    std::vector<Vec3> section(float z) const;
    std::shared_ptr<engine::Mesh> hullMesh() const;

    // The cabin: right-hand corners (mirror x for the left) of the side window frame,
    // from the rear window base round to the windscreen base.
    struct Cabin {
        Vec3 rearBase, roofRear, roofFront, screenBase;
        float roofY = 0.0f;  // top of the roof on the centre line
        float roofHalfWidth = 0.0f;
        Vec3 centre{0.0f};   // a point inside the cabin
    };
    const Cabin& cabin() const { return cabin_; }
    // The cockpit: an open well in the hull between the door tops, its floor low in the body.
    struct Well {
        float rearZ = 0.0f, frontZ = 0.0f;
        float halfWidth = 0.0f;  // inner face of the doors
        float floorY = 0.0f;
        float beltY = 0.0f;      // door tops
        // Stations of the front row along z: the dash's back face, the steering wheel, the
        // middle of the seat cushions and their backs.
        float dashBackZ = 0.0f, wheelZ = 0.0f, seatZ = 0.0f, seatBackZ = 0.0f;
    };
    const Well& well() const { return well_; }
    // Height of the glasshouse (windscreen, roof, rear window) on the centre line at z: the
    // head room the seats must stay under. The roof's height outside the cabin.
    float glassTop(float z) const;
    // A pickup's bed: floor height (its walls rise to the belt) and front end.
    float bedFloorY() const { return ground_ + style_.bedHeight * height_; }
    float bedFrontZ() const { return zAt(style_.rearWindowBase) - 0.03f; }

    // Roof rails (and so the roof sits lower by their height) on this style.
    float railHeight() const { return style_.roofRails ? 0.045f : 0.0f; }

private:
    std::vector<float> stations() const;

    CarStyle style_;
    float length_, width_, height_;
    float ground_;
    float wheelRadius_;
    float wheelY_;
    float frontAxle_, rearAxle_, halfTrack_;
    float archRadius_;
    Cabin cabin_;
    Well well_;
};

}  // namespace scenes
