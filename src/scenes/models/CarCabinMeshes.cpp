#include "scenes/models/CarCabinMeshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "scenes/models/MeshBuilder.h"

namespace scenes {

using engine::Vec3;
using Polygon = std::vector<Vec3>;

namespace {

Vec3 mirrored(const Vec3& p, float side) { return {p.x * side, p.y, p.z}; }

Vec3 centroid(const Polygon& p) {
    Vec3 c(0.0f);
    for (const Vec3& v : p) c += v;
    return c / float(p.size());
}

// The part of a convex polygon on one side of the plane z = z0.
Polygon clipZ(const Polygon& poly, float z0, bool keepAbove) {
    Polygon out;
    auto inside = [&](const Vec3& v) { return keepAbove ? v.z >= z0 : v.z <= z0; };
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec3& a = poly[i];
        const Vec3& b = poly[(i + 1) % poly.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
            const float t = (z0 - a.z) / (b.z - a.z);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// Each corner pulled towards the middle: the glass inside a frame of about `border`.
Polygon inset(const Polygon& poly, float border) {
    const Vec3 c = centroid(poly);
    Polygon out;
    for (const Vec3& v : poly) {
        const Vec3 d = c - v;
        const float len = glm::length(d);
        out.push_back(len > border * 2.0f ? v + d / len * border : v + d * 0.5f);
    }
    return out;
}


// A square bar of `thickness` from a to b (window pillars, hoops).
void bar(MeshBuilder& mb, const Vec3& a, const Vec3& b, float thickness) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 1e-4f) return;
    const Vec3 axis = d / len;
    const Vec3 side = std::fabs(axis.y) < 0.9f ? glm::normalize(glm::cross(Vec3(0, 1, 0), axis)) : Vec3(1, 0, 0);
    const Vec3 up = glm::cross(axis, side);
    engine::Mat4 m(1.0f);
    m[0] = engine::Vec4(side, 0.0f);
    m[1] = engine::Vec4(up, 0.0f);
    m[2] = engine::Vec4(axis, 0.0f);
    m[3] = engine::Vec4((a + b) * 0.5f, 1.0f);
    mb.box(Vec3(0.0f), {thickness, thickness, len}, m);
}

const engine::Vec4 SeatColour{0.16f, 0.16f, 0.18f, 1.0f};
const engine::Vec4 SeatInsert{0.30f, 0.28f, 0.27f, 1.0f};
const engine::Vec4 DashColour{0.10f, 0.10f, 0.11f, 1.0f};
const engine::Vec4 HoopColour{0.08f, 0.08f, 0.09f, 1.0f};

// A seat of `width` whose cushion top is at `cushionTop`, centred on (x, z), its back
// leaning back and reaching at most `backTop`; a headrest over each of `places`.
void seat(MeshBuilder& mb, float x, float z, float width, float floorY, float cushionTop, float backTop, int places) {
    const float depth = 0.48f;
    mb.setColour(SeatColour);
    if (cushionTop - 0.12f > floorY + 0.02f)
        mb.box({x, (floorY + cushionTop - 0.12f) * 0.5f, z}, {width * 0.7f, cushionTop - 0.12f - floorY, depth * 0.7f});
    mb.box({x, cushionTop - 0.06f, z}, {width, 0.12f, depth});
    mb.setColour(SeatInsert);
    mb.box({x, cushionTop + 0.005f, z + 0.02f}, {width * 0.6f, 0.02f, depth * 0.75f});
    // The back pivots at the cushion's rear edge and leans 14 degrees.
    const float lean = glm::radians(14.0f);
    const float backHeight = std::clamp((backTop - cushionTop) / std::cos(lean) - 0.2f, 0.25f, 0.62f);
    engine::Mat4 m = glm::translate(engine::Mat4(1.0f), Vec3(x, cushionTop - 0.08f, z - depth * 0.5f + 0.04f));
    m = glm::rotate(m, -lean, Vec3(1, 0, 0));
    mb.setColour(SeatColour);
    mb.box({0.0f, backHeight * 0.5f, -0.06f}, {width, backHeight, 0.13f}, m);
    mb.setColour(SeatInsert);
    mb.box({0.0f, backHeight * 0.45f, 0.008f}, {width * 0.6f, backHeight * 0.7f, 0.02f}, m);
    mb.setColour(SeatColour);
    for (int i = 0; i < places; ++i) {
        const float px = ((float(i) + 0.5f) / float(places) - 0.5f) * (places > 1 ? 0.8f : 0.0f);
        mb.box({px * width, backHeight + 0.12f, -0.07f}, {std::min(0.26f, width / float(places) * 0.6f), 0.17f, 0.1f}, m);
        mb.box({px * width, backHeight + 0.025f, -0.07f}, {0.1f, 0.05f, 0.03f}, m);  // the stem
    }
}

void buildInterior(const CarBodyShape& shape, CarCabinMeshes& out) {
    const CarBodyShape::Cabin& c = shape.cabin();
    const CarBodyShape::Well& well = shape.well();
    const CarStyle& style = shape.style();
    MeshBuilder mb;
    const float halfX = well.halfWidth;
    const float floorY = well.floorY;

    // Dash: from the well's front edge back under the windscreen, its top just over the
    // base of the glass, with a hood over the driver's instruments.
    const float dashTop = std::min(c.screenBase.y + 0.02f, shape.glassTop(well.frontZ - 0.2f) - 0.08f);
    const float dashFront = well.frontZ + 0.03f;
    const float dashBack = well.dashBackZ;
    mb.setColour(DashColour);
    mb.box({0.0f, dashTop - 0.16f, (dashFront + dashBack) * 0.5f}, {2.0f * halfX, 0.32f, dashFront - dashBack});
    const float seatX = std::min(0.36f * shape.width() / 1.86f, halfX - 0.27f);
    mb.box({-seatX, dashTop + 0.03f, dashBack + 0.12f}, {0.4f, 0.06f, 0.22f});
    // Centre stack under the dash.
    mb.box({0.0f, (floorY + dashTop - 0.1f) * 0.5f, dashBack - 0.05f}, {0.26f, dashTop - 0.1f - floorY, 0.14f});

    // The wheel's centre sits a little under the door tops, the driver behind it.
    const float wheelZ = well.wheelZ;
    const float wheelY = std::min(well.beltY - 0.08f, c.roofY - 0.52f);
    out.steeringWheelAt = {-seatX, wheelY, wheelZ};

    const float seatZ = well.seatZ;
    const float cushionTop = std::max(floorY + 0.16f, std::min(wheelY - 0.28f, c.roofY - 0.92f));
    const float backZ = well.seatBackZ;
    const float frontTop = shape.glassTop(backZ) - 0.05f;
    // The console between the seats.
    mb.box({0.0f, (floorY + cushionTop + 0.06f) * 0.5f, (dashBack - 0.12f + seatZ) * 0.5f},
           {0.2f, cushionTop + 0.06f - floorY, dashBack - 0.12f - seatZ + 0.2f});
    for (float s : {-1.0f, 1.0f}) seat(mb, s * seatX, seatZ, 0.5f, floorY, cushionTop, frontTop, 1);
    out.seats = 2;

    // A bench behind, where the well is long enough for knees.
    const float benchZ = std::max(backZ - 0.5f, well.rearZ + 0.3f);
    if (style.rearSeats && benchZ < backZ - 0.35f) {
        const float benchBack = benchZ - 0.28f;
        const float benchTop = shape.glassTop(benchBack) - 0.05f;
        const float width = 2.0f * halfX - 0.12f;
        if (benchTop > cushionTop + 0.3f) {
            seat(mb, 0.0f, benchZ, width, floorY, cushionTop + 0.02f, benchTop, 3);
            out.seats += 3;
        }
    }

    // A roadster's hoops behind the headrests.
    if (style.convertible) {
        mb.setColour(HoopColour);
        const float top = std::min(c.roofY - 0.03f, cushionTop + 0.95f);
        const float z = backZ - 0.16f;
        for (float s : {-1.0f, 1.0f}) {
            const float x0 = s * seatX - 0.2f, x1 = s * seatX + 0.2f;
            bar(mb, {x0, well.beltY - 0.05f, z}, {x0, top, z}, 0.045f);
            bar(mb, {x1, well.beltY - 0.05f, z}, {x1, top, z}, 0.045f);
            bar(mb, {x0 - 0.02f, top, z}, {x1 + 0.02f, top, z}, 0.045f);
        }
    }
    out.interior = mb.finish();
}

}  // namespace

CarCabinMeshes buildCabinMeshes(const CarBodyShape& shape) {
    const CarBodyShape::Cabin& c = shape.cabin();
    const CarStyle& style = shape.style();
    const Vec3 inside = c.centre;
    const float crown = 0.015f * shape.width();
    CarCabinMeshes out;

    // Roof: two panels meeting on the raised centre line.
    if (style.convertible) {
        out.roof = MeshBuilder().finish();
    } else {
        MeshBuilder mb;
        for (float s : {-1.0f, 1.0f}) {
            const Vec3 a = mirrored(c.roofRear, s), b = mirrored(c.roofFront, s);
            const Vec3 ca(0.0f, c.roofY, c.roofRear.z), cb(0.0f, c.roofY, c.roofFront.z);
            mb.flatQuad(a, b, cb, ca, Vec3(0.15f * s, 1.0f, 0.0f));
        }
        out.roof = mb.finish();
    }

    // Windscreen and rear window: five-sided so their top edge follows the roof's crown
    // and their base meets the bonnet or deck on the centre line.
    // A roadster's windscreen stops under its frame's header rail.
    const float topCentreY = style.convertible ? c.roofFront.y - 0.01f : c.roofY;
    auto endWindow = [&](const Vec3& base, const Vec3& top, float baseCentreY) {
        MeshBuilder mb;
        Polygon p = {mirrored(base, -1.0f), Vec3(0.0f, baseCentreY, base.z), base, top,
                     Vec3(0.0f, topCentreY, top.z), mirrored(top, -1.0f)};
        mb.flatPolygon(p, centroid(p) - inside);
        return mb.finish();
    };
    const float screenBaseY = std::min(c.screenBase.y, shape.topCentre(c.screenBase.z) + crown) - 0.005f;
    const float rearBaseY = std::min(c.rearBase.y, shape.topCentre(c.rearBase.z) + crown) - 0.005f;
    out.windscreen = endWindow(c.screenBase, c.roofFront, screenBaseY);
    out.rearWindow = style.convertible ? MeshBuilder().finish() : endWindow(c.rearBase, c.roofRear, rearBaseY);

    MeshBuilder frames, pillars;
    if (style.convertible) {
        // Only the windscreen's frame: A-pillars and a header rail over the open cockpit.
        const Vec3 corner = c.roofFront;
        for (float s : {-1.0f, 1.0f}) bar(frames, mirrored(c.screenBase, s), mirrored(corner, s), 0.05f);
        bar(frames, mirrored(corner, -1.0f) - Vec3(0.02f, 0.0f, 0.0f), mirrored(corner, 1.0f) + Vec3(0.02f, 0.0f, 0.0f), 0.05f);
        out.sideLeft = MeshBuilder().finish();
        out.sideRight = MeshBuilder().finish();
    } else {
        // Side windows: a painted surround, glass inside it, a dark B-pillar on four doors.
        for (float s : {-1.0f, 1.0f}) {
            const Polygon outer = {mirrored(c.rearBase, s), mirrored(c.roofRear, s), mirrored(c.roofFront, s),
                                   mirrored(c.screenBase, s)};
            const Polygon glassArea = inset(outer, 0.055f);
            const Vec3 outward = centroid(outer) - inside;
            for (size_t i = 0; i < outer.size(); ++i) {
                const size_t j = (i + 1) % outer.size();
                frames.flatQuad(outer[i], outer[j], glassArea[j], glassArea[i], outward);
            }
            MeshBuilder glass;
            if (style.bPillar) {
                const float zB = c.roofRear.z + (c.roofFront.z - c.roofRear.z) * 0.42f;
                const float half = 0.045f;
                const Polygon rear = clipZ(glassArea, zB - half, false);
                const Polygon front = clipZ(glassArea, zB + half, true);
                const Polygon pillar = clipZ(clipZ(glassArea, zB - half, true), zB + half, false);
                glass.flatPolygon(rear, outward);
                glass.flatPolygon(front, outward);
                pillars.flatPolygon(pillar, outward);
            } else {
                glass.flatPolygon(glassArea, outward);
            }
            (s < 0 ? out.sideLeft : out.sideRight) = glass.finish();
        }
    }
    out.frames = frames.finish();
    out.pillars = pillars.finish();
    buildInterior(shape, out);
    return out;
}

}  // namespace scenes
