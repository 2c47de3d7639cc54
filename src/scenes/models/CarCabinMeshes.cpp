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

}  // namespace

CarCabinMeshes buildCabinMeshes(const CarBodyShape& shape) {
    const CarBodyShape::Cabin& c = shape.cabin();
    const CarStyle& style = shape.style();
    const Vec3 inside = c.centre;
    const float crown = 0.015f * shape.width();
    CarCabinMeshes out;

    // Roof: two panels meeting on the raised centre line.
    {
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
    auto endWindow = [&](const Vec3& base, const Vec3& top, float baseCentreY) {
        MeshBuilder mb;
        Polygon p = {mirrored(base, -1.0f), Vec3(0.0f, baseCentreY, base.z), base, top,
                     Vec3(0.0f, c.roofY, top.z), mirrored(top, -1.0f)};
        mb.flatPolygon(p, centroid(p) - inside);
        return mb.finish();
    };
    const float screenBaseY = std::min(c.screenBase.y, shape.topCentre(c.screenBase.z) + crown) - 0.005f;
    const float rearBaseY = std::min(c.rearBase.y, shape.topCentre(c.rearBase.z) + crown) - 0.005f;
    out.windscreen = endWindow(c.screenBase, c.roofFront, screenBaseY);
    out.rearWindow = endWindow(c.rearBase, c.roofRear, rearBaseY);

    // Side windows: a painted surround, glass inside it, a dark B-pillar on four doors.
    MeshBuilder frames, pillars;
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
    out.frames = frames.finish();
    out.pillars = pillars.finish();

    // Interior: a floor just above the deck, the dash under the windscreen and two seats.
    {
        MeshBuilder mb;
        const float baseY = std::min(c.rearBase.y, c.screenBase.y);
        const float floorTop = baseY + crown + 0.02f;
        const float halfX = std::max(c.roofHalfWidth - 0.05f, 0.3f);
        const float zBack = c.rearBase.z + 0.05f, zFront = c.screenBase.z - 0.05f;
        mb.box({0.0f, floorTop - 0.08f, (zBack + zFront) * 0.5f}, {2.0f * halfX, 0.16f, zFront - zBack});

        // Height of the windscreen's inner face above the floor, at z.
        const float slope = (c.roofFront.y - c.screenBase.y) / std::max(c.screenBase.z - c.roofFront.z, 0.05f);
        auto roomUnderScreen = [&](float z) { return c.screenBase.y - floorTop + slope * (c.screenBase.z - z); };
        const float dashHeight = 0.16f;
        const float dashFront = c.screenBase.z - (dashHeight + 0.05f) / std::max(slope, 0.1f);
        const float dashBack = std::max(dashFront - 0.3f, c.roofFront.z - 0.2f);
        if (dashFront > dashBack)
            mb.box({0.0f, floorTop + dashHeight * 0.5f, (dashFront + dashBack) * 0.5f},
                   {2.0f * halfX, dashHeight, dashFront - dashBack});

        const float seatX = std::min(0.36f * shape.width() / 1.86f, halfX - 0.25f);
        const float seatZ = c.roofRear.z + (c.roofFront.z - c.roofRear.z) * 0.3f;
        const float seatHeight = std::min(0.55f, c.roofY - floorTop - 0.12f);
        for (float s : {-1.0f, 1.0f}) {
            engine::Mat4 m = glm::translate(engine::Mat4(1.0f), Vec3(s * seatX, floorTop, seatZ));
            m = glm::rotate(m, glm::radians(-12.0f), Vec3(1, 0, 0));  // backrest leans back
            mb.box({0.0f, seatHeight * 0.5f, 0.0f}, {0.46f, seatHeight, 0.12f}, m);
            mb.box({s * seatX, floorTop + 0.08f, seatZ + 0.28f}, {0.46f, 0.12f, 0.45f});
        }
        out.interior = mb.finish();

        // The wheel's centre is about level with the sills, so its top shows through the
        // windscreen and side glass as in a real car.
        const float wheelZ = dashBack - 0.1f;
        const float wheelY = floorTop + std::min(0.03f, roomUnderScreen(wheelZ) - 0.22f);
        out.steeringWheelAt = {-seatX, wheelY, wheelZ};
    }
    return out;
}

}  // namespace scenes
