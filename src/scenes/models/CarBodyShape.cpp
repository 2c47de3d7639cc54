#include "scenes/models/CarBodyShape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "scenes/models/MeshBuilder.h"

namespace scenes {

namespace {

// The hull's top is a little higher on the centre line than at the shoulders.
float crownOf(float width) { return 0.015f * width; }

float sane(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

float lerpKeys(const std::vector<std::pair<float, float>>& keys, float u) {
    if (u <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (u <= keys[i].first) {
            const float span = keys[i].first - keys[i - 1].first;
            const float t = span > 1e-6f ? (u - keys[i - 1].first) / span : 1.0f;
            return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * t;
        }
    }
    return keys.back().second;
}

}  // namespace

CarBodyShape::CarBodyShape(const vehicle::CarSpec& carSpec, const CarStyle& style) : style_(style) {
    const vehicle::CarLook& look = carSpec.look;
    const vehicle::WheelSpec& w = carSpec.wheels;
    // Nonsense data (zero, negative, NaN) must still give a drawable car: every number is
    // kept within what a road car can be.
    length_ = sane(look.length, 2.5f, 8.0f, 4.5f);
    width_ = sane(look.width, 1.2f, 3.0f, 1.85f);
    wheelRadius_ = sane(w.radius, 0.2f, 0.6f, 0.34f);
    const float travel = sane(w.travel, 0.0f, 0.6f, 0.2f);
    wheelY_ = sane(w.mountHeight, 0.0f, 1.5f, 0.45f) - travel * (1.0f - sane(w.target, 0.0f, 1.0f, 0.5f));
    ground_ = wheelY_ - wheelRadius_;
    height_ = sane(look.height, 2.0f * wheelRadius_ + 0.35f, 3.0f, 1.45f);
    frontAxle_ = sane(w.frontAxleZ, 0.0f, length_ * 0.5f, length_ * 0.3f);
    rearAxle_ = sane(w.rearAxleZ, -length_ * 0.5f, 0.0f, -length_ * 0.3f);
    halfTrack_ = sane(w.halfTrack, 0.3f, width_ * 0.5f, width_ * 0.42f);
    archRadius_ = wheelRadius_ + 0.045f;
    if (length_ != look.length || width_ != look.width || height_ != look.height || wheelRadius_ != w.radius)
        engine::log::warn("models", "car '" + carSpec.name + "' has dimensions no car has; the model uses the nearest sane ones");

    const float zRB = zAt(style_.rearWindowBase);
    const float zRR = zAt(style_.roofRear);
    const float zRF = zAt(style_.roofFront);
    const float zWB = zAt(style_.windscreenBase);
    cabin_.roofY = ground_ + height_ - railHeight();
    cabin_.roofHalfWidth = style_.tumblehome * 0.88f * halfWidth((zRR + zRF) * 0.5f);
    const float edgeY = cabin_.roofY - 0.03f;
    cabin_.rearBase = {0.88f * halfWidth(zRB) - 0.01f, topSide(zRB) - 0.005f, zRB};
    cabin_.screenBase = {0.88f * halfWidth(zWB) - 0.01f, topSide(zWB) - 0.005f, zWB};
    cabin_.roofRear = {cabin_.roofHalfWidth, edgeY, zRR};
    cabin_.roofFront = {cabin_.roofHalfWidth, edgeY, zRF};
    cabin_.centre = {0.0f, (cabin_.screenBase.y + cabin_.roofY) * 0.5f, (zRR + zRF) * 0.5f};

    // The well runs from under the dash back past the seats: to the cab's back wall on a
    // pickup, over the luggage floor on a hatch, to the parcel shelf on a saloon.
    // The front row is laid out back from the dash: wheel, then a driver's reach to the seat.
    well_.frontZ = zWB - 0.06f;
    well_.dashBackZ = well_.frontZ - 0.42f;
    well_.wheelZ = well_.dashBackZ - 0.1f;
    well_.seatZ = well_.wheelZ - 0.55f;
    well_.seatBackZ = well_.seatZ - 0.3f;
    well_.rearZ = style_.loadBed ? zRB + 0.05f : std::max(zRB + 0.08f, zRR - (style_.rearSeats ? 0.35f : 0.15f));
    // Always room behind the front seats, whatever the stations say.
    well_.rearZ = std::max(std::min(well_.rearZ, well_.seatBackZ - 0.2f), rearZ() + 0.3f);
    if (style_.loadBed) well_.rearZ = std::max(well_.rearZ, zRB + 0.03f);  // never into the bed
    well_.beltY = std::min(cabin_.rearBase.y, cabin_.screenBase.y);
    well_.halfWidth = std::max(0.88f * halfWidth((zRR + zRF) * 0.5f) - 0.075f, 0.3f);
    well_.floorY = std::min(ground_ + style_.clearance + 0.14f, well_.beltY - 0.3f);
}

float CarBodyShape::glassTop(float z) const {
    const Cabin& c = cabin_;
    const float crownY = c.roofY;
    if (z <= c.rearBase.z || z >= c.screenBase.z) return topCentre(z);
    if (z < c.roofRear.z) {
        const float t = (z - c.rearBase.z) / std::max(c.roofRear.z - c.rearBase.z, 1e-3f);
        return c.rearBase.y + (crownY - c.rearBase.y) * t;
    }
    if (z > c.roofFront.z) {
        const float t = (c.screenBase.z - z) / std::max(c.screenBase.z - c.roofFront.z, 1e-3f);
        return c.screenBase.y + (crownY - c.screenBase.y) * t;
    }
    return crownY;
}

CarBodyShape::Vec3 CarBodyShape::wheelCentre(int i) const {
    const bool front = i < 2;
    const bool left = i % 2 == 0;
    return {left ? -halfTrack_ : halfTrack_, wheelY_, front ? frontAxle_ : rearAxle_};
}

float CarBodyShape::halfWidth(float z) const {
    const float u = (z - rearZ()) / length_;
    float taper = 1.0f;
    if (u > 0.85f) {
        const float t = std::min((u - 0.85f) / 0.15f, 1.0f);
        taper = 1.0f - (1.0f - style_.noseTaper) * t * t;
    } else if (u < 0.12f) {
        const float t = std::min((0.12f - u) / 0.12f, 1.0f);
        taper = 1.0f - (1.0f - style_.tailTaper) * t * t;
    }
    return width_ * 0.5f * taper;
}

float CarBodyShape::bottom(float z) const {
    const float u = (z - rearZ()) / length_;
    float b = ground_ + style_.clearance;
    if (u > 0.9f) b += (u - 0.9f) / 0.1f * 0.10f;
    if (u < 0.08f) b += (0.08f - u) / 0.08f * 0.12f;
    for (float axle : {frontAxle_, rearAxle_}) {
        const float dz = z - axle;
        if (std::fabs(dz) <= archRadius_) b = std::max(b, wheelY_ + std::sqrt(archRadius_ * archRadius_ - dz * dz));
    }
    return b;
}

float CarBodyShape::topCentre(float z) const {
    const float u = (z - rearZ()) / length_;
    const float g = ground_;
    const float h = height_;
    const std::vector<std::pair<float, float>> keys = {
        {0.0f, g + style_.tailHeight * h},
        {style_.rearWindowBase, g + style_.beltHeight * h},
        {style_.windscreenBase, g + style_.cowlHeight * h},
        {1.0f, g + style_.noseHeight * h},
    };
    float top = lerpKeys(keys, u);
    if (style_.loadBed && z < bedFrontZ()) top = bedFloorY();
    return std::max(top, bottom(z) + 0.06f);
}

float CarBodyShape::topSide(float z) const {
    float top = topCentre(z);
    for (float axle : {frontAxle_, rearAxle_}) {
        const float t = (z - axle) / (1.35f * archRadius_);
        if (std::fabs(t) < 1.0f) top = std::max(top, wheelY_ + 0.04f + archRadius_ * std::sqrt(1.0f - t * t));
    }
    return std::max(top, bottom(z) + 0.1f);
}

std::vector<CarBodyShape::Vec3> CarBodyShape::section(float z) const {
    float b = bottom(z);
    float ts = topSide(z);
    float tc = topCentre(z) + crownOf(width_);
    float w = halfWidth(z);
    // The end rings pull in a little: a rounded nose and tail instead of a cut-off box.
    if (z <= rearZ() + 1e-4f || z >= frontZ() - 1e-4f) {
        w *= 0.93f;
        b += 0.03f;
        ts -= 0.03f;
        tc -= 0.03f;
    }
    const float h = ts - b;
    // The door top, then (over the cockpit) down the door's inner face to the floor; off the
    // cockpit both points lie on the deck between the shoulder and the centre line.
    const float shoulderX = 0.88f * w;
    const float innerX = std::min(well_.halfWidth, shoulderX - 0.02f);
    const float deckY = ts + (tc - ts) * (1.0f - innerX / shoulderX);
    const bool open = z > well_.rearZ + 1e-4f && z < well_.frontZ - 1e-4f;
    // Over an axle the floor steps up clear of the arch, as a rear seat's riser does.
    const float floorY = std::min(std::max(well_.floorY, b + 0.06f), ts - 0.1f);
    const Vec3 lip(innerX, open ? ts - 0.01f : deckY, z);
    const Vec3 floorEdge(open ? innerX : innerX * 0.98f, open ? floorY : deckY + 0.02f * (tc - deckY), z);
    const float centreY = open ? floorY : tc;
    const std::array<Vec3, 7> side = {
        Vec3(0.90f * w, b, z),
        Vec3(w, b + 0.25f * h, z),
        Vec3(w, b + 0.60f * h, z),
        Vec3(0.97f * w, b + 0.88f * h, z),
        Vec3(shoulderX, ts, z),
        lip,
        floorEdge,
    };
    std::vector<Vec3> ring;
    ring.reserve(16);
    ring.emplace_back(0.0f, b, z);
    for (const Vec3& p : side) ring.push_back(p);
    ring.emplace_back(0.0f, centreY, z);
    for (int i = int(side.size()) - 1; i >= 0; --i) ring.emplace_back(-side[size_t(i)].x, side[size_t(i)].y, z);
    return ring;
}

std::vector<float> CarBodyShape::stations() const {
    std::vector<float> z;
    for (float u = 0.0f; u < 1.0f; u += 0.04f) z.push_back(zAt(u));
    for (float u : {0.012f, 0.988f, 1.0f, style_.rearWindowBase, style_.windscreenBase, style_.roofRear, style_.roofFront})
        z.push_back(zAt(u));
    // Sharp steps at the ends of the cockpit well and at the front of a pickup's bed.
    for (float e : {well_.rearZ, well_.frontZ}) {
        z.push_back(e);
        z.push_back(e + (e == well_.rearZ ? 0.006f : -0.006f));
    }
    if (style_.loadBed) {
        z.push_back(bedFrontZ());
        z.push_back(bedFrontZ() - 0.006f);
    }
    for (float axle : {frontAxle_, rearAxle_}) {
        // A half circle over the wheel, then a sharp step down to the sills.
        for (int k = 0; k <= 10; ++k) z.push_back(axle + archRadius_ * std::cos(float(M_PI) * float(k) / 10.0f));
        z.push_back(axle - archRadius_ - 0.008f);
        z.push_back(axle + archRadius_ + 0.008f);
    }
    std::erase_if(z, [&](float v) { return v < rearZ() || v > frontZ(); });
    std::sort(z.begin(), z.end());
    z.erase(std::unique(z.begin(), z.end(), [](float a, float b) { return std::fabs(a - b) < 0.002f; }), z.end());
    return z;
}

std::shared_ptr<engine::Mesh> CarBodyShape::hullMesh() const {
    std::vector<std::vector<Vec3>> rings;
    std::vector<Vec3> axis;
    for (float z : stations()) {
        rings.push_back(section(z));
        axis.emplace_back(0.0f, (bottom(z) + topCentre(z)) * 0.5f, z);
    }
    MeshBuilder mb;
    mb.loft(rings, axis);
    mb.cap(rings.front(), {0, 0, -1});
    mb.cap(rings.back(), {0, 0, 1});
    return mb.finish();
}

}  // namespace scenes
