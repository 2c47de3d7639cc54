/*
 * Turns the map's trigger zones into things a player can see. zoneMarkers() flattens the map's
 * zones into one list of kind and object, and addZoneMarkers() walks that list, hanging a beacon
 * and two GPS discs under each zone object and putting a dot on the pause map. zoneColour() and
 * zoneLegend() are the shared source of colours and names, so the legend matches the markers. The
 * pause-map part depends on both a map image and its camera; the markers in the world do not.
 */
#include "scenes/ZoneMarkers.h"

#include <algorithm>
#include <string>

#include "challenges/ZoneBeacon.h"
#include "dashboard/GpsMap.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/ui/UiFactory.h"
#include "menus/MapMarkerOverlay.h"
#include "scenes/hud/HudIcons.h"
#include "scenes/hud/PauseHud.h"
#include "scenes/maps/MapWorld.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float BeaconHeight = 120.0f;  // far over the roofs, seen from 300 m
constexpr float BeaconRadius = 2.2f;
constexpr float GpsDiscRadius = 4.5f;  // on a GPS view 90 m tall
constexpr float GpsDiscHeight = 6.0f;  // above the zone, below the player's arrow
constexpr float LegendDot = 18.0f;

Vec4 rgba(engine::ui::Color c) { return {c.r, c.g, c.b, c.a}; }

// A zone without a BoxCollider is treated as 6 by 3 by 6, so its beacon still gets a usable
// footprint.
Vec3 zoneSize(const engine::Object& zone) {
    const auto* box = zone.getComponent<engine::BoxCollider>();
    return box ? box->size : Vec3(6.0f, 3.0f, 6.0f);
}

// One mesh of each shape serves every zone, so the renderer can draw their copies together.
struct MarkerMeshes {
    std::shared_ptr<engine::Mesh> beacon = engine::shapes::cylinder(BeaconRadius, BeaconHeight, 12);
    // A quarter wider than the disc, 5.625 against 4.5, which leaves a dark ring of 1.125 showing
    // around the colour from above.
    std::shared_ptr<engine::Mesh> rim = engine::shapes::cylinder(GpsDiscRadius * 1.25f, 0.2f, 20);
    std::shared_ptr<engine::Mesh> disc = engine::shapes::cylinder(GpsDiscRadius, 0.2f, 20);
};

// The beacon is a child of the zone object, so it follows the zone's transform. ZoneBeacon gets
// the zone, its half extents and the renderer, which is what it needs to relate the glow to the
// zone's area.
void addBeacon(engine::Scene& scene, const ZoneMarker& z, const MarkerMeshes& meshes) {
    engine::Object& zone = *z.zone;
    engine::Object& o = scene.createObject("Beacon", &zone);
    // Raised by half its height, 60, so that a cylinder centred on its origin stands on the zone's
    // origin and is not half buried.
    o.transform().localPosition = {0.0f, BeaconHeight * 0.5f, 0.0f};
    engine::Material m = engine::Material::glass(rgba(zoneColour(z.kind)));
    // The zone colours have an alpha of 1, so the column's transparency is set here from the
    // beacon's own constant.
    m.colour.a = challenges::ZoneBeacon::Opacity;
    m.unlit = true;  // it glows, by day and by night
    m.fog = false;   // and shows through the haze at a distance
    m.doubleSided = true;
    auto& glow = o.addComponent<engine::MeshRenderer>(meshes.beacon, m);
    auto& beacon = o.addComponent<challenges::ZoneBeacon>();
    beacon.zone = zone;
    const Vec3 size = zoneSize(zone);
    // Half extents on the ground: the second value is z, not y. The fallback box of 6 by 3 by 6
    // gives 3 and 3.
    beacon.halfSize = {size.x * 0.5f, size.z * 0.5f};
    beacon.glow = glow;
}

void addGpsDisc(engine::Scene& scene, const ZoneMarker& z, const MarkerMeshes& meshes) {
    engine::Object& zone = *z.zone;
    auto disc = [&](const char* name, const std::shared_ptr<engine::Mesh>& mesh, float up, engine::ui::Color colour) {
        engine::Object& o = scene.createObject(name, &zone);
        // The layer sets the discs apart from the beacon, which keeps its default layer, so that
        // cameras can tell the two kinds of marker apart.
        o.layer = dashboard::GpsLayer;
        o.transform().localPosition = {0.0f, GpsDiscHeight + up, 0.0f};
        engine::Material m = engine::Material::opaque(rgba(colour));
        m.unlit = true;
        m.fog = false;
        o.addComponent<engine::MeshRenderer>(mesh, m);
    };
    disc("GPS Marker Rim", meshes.rim, 0.0f, {0.08f, 0.08f, 0.08f, 1.0f});
    // The coloured disc sits 0.3 above the rim, more than the 0.2 thickness of either, so the two
    // never share a surface and flicker.
    disc("GPS Marker", meshes.disc, 0.3f, zoneColour(z.kind));
}

void addLegend(engine::ui::Image& map, const std::shared_ptr<engine::ui::UiImage>& dot) {
    // Under the map, right of its zoom button.
    engine::Object& legend =
        engine::ui::createRect(map.object(), "Legend", {Vec2(0.5f, 1.0f), Vec2(130.0f, 38.0f), Vec2(300.0f, 30.0f)})
            .object();
    const ZoneKind kinds[] = {ZoneKind::Challenge, ZoneKind::Parking, ZoneKind::Fuel};
    const float widths[] = {120.0f, 100.0f, 70.0f};
    // Left edge of the current entry. The widths advance it to 0, 120 and 220, and each name
    // starts 22 after its dot's edge: the dot's 18 plus a gap of 4.
    float x = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const std::string name = zoneLegend(kinds[i]);
        engine::ui::Image& d = engine::ui::createImage(legend, "Legend " + name + " Dot",
                                                       {Vec2(0.0f, 0.5f), Vec2(x, 0.0f), Vec2(LegendDot)},
                                                       zoneColour(kinds[i]));
        d.image = dot;
        d.raycastTarget = false;
        engine::ui::createText(legend, "Legend " + name, {Vec2(0.0f, 0.5f), Vec2(x + LegendDot + 4.0f, 0.0f), Vec2(widths[i], 30.0f)},
                               name, 16.0f, engine::ui::TextAlign::MiddleLeft, {0.8f, 0.82f, 0.86f, 1.0f});
        x += widths[i] - 0.0f;
    }
}

}  // namespace

engine::ui::Color zoneColour(ZoneKind kind) {
    switch (kind) {
        case ZoneKind::Challenge: return {0.78f, 0.36f, 1.0f, 1.0f};
        case ZoneKind::Parking: return {0.25f, 0.6f, 1.0f, 1.0f};
        case ZoneKind::Fuel: return {0.25f, 0.9f, 0.4f, 1.0f};
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // when a new kind is left out.
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

const char* zoneLegend(ZoneKind kind) {
    switch (kind) {
        case ZoneKind::Challenge: return "CHALLENGE";
        case ZoneKind::Parking: return "PARKING";
        case ZoneKind::Fuel: return "FUEL";
    }
    return "";
}

// Zones whose object is gone are skipped, so an index into the result need not match one into
// world.zones. Every listed kind other than Parking becomes a Challenge.
std::vector<ZoneMarker> zoneMarkers(const maps::MapWorld& world) {
    std::vector<ZoneMarker> out;
    if (world.gasZone.get()) out.push_back({ZoneKind::Fuel, world.gasZone});
    for (const maps::ZoneObject& z : world.zones)
        if (z.object.get())
            out.push_back({z.kind == maps::ZoneData::Kind::Parking ? ZoneKind::Parking : ZoneKind::Challenge, z.object});
    return out;
}

// Nothing here looks for earlier markers, so a second call for the same scene adds a second set,
// with another overlay and legend.
void addZoneMarkers(engine::Scene& scene, const std::vector<ZoneMarker>& zones, const hud::PauseHud& pause) {
    menus::MapMarkerOverlay* overlay = nullptr;
    std::shared_ptr<engine::ui::UiImage> dot;
    if (pause.map && pause.mapCamera) {
        dot = hud::markerDotIcon(32);
        overlay = &pause.map->object().addComponent<menus::MapMarkerOverlay>();
        overlay->camera = *pause.mapCamera;
        const auto* rect = pause.map->object().getComponent<engine::ui::RectTransform>();
        // The overlay needs the map image's size to place the dots; 512 by 440 stands in when the
        // image has no RectTransform.
        overlay->mapSize = rect ? rect->sizeDelta : Vec2(512.0f, 440.0f);
        addLegend(*pause.map, dot);
    }
    const MarkerMeshes meshes;
    for (const ZoneMarker& z : zones) {
        if (!z.zone.get()) continue;
        addBeacon(scene, z, meshes);
        addGpsDisc(scene, z, meshes);
        // Without the overlay there is nothing to place a dot, so the zone keeps just its beacon
        // and GPS discs.
        if (!overlay) continue;
        engine::ui::Image& d = engine::ui::createImage(pause.map->object(), std::string("Map Marker ") + zoneLegend(z.kind),
                                                       {Vec2(0.5f), Vec2(0.0f), Vec2(LegendDot)}, zoneColour(z.kind));
        d.image = dot;
        d.raycastTarget = false;
        // The dot was created at the map's centre. Its place comes from the overlay, which gets
        // the zone's world position paired with the image.
        overlay->dots.push_back({z.zone->transform().position(), d});
    }
    // The car's own mark stays on top of the dots: last drawn.
    if (pause.map)
        for (const char* name : {"Car Ring", "Car"})
            if (engine::Object* car = pause.map->object().findChild(name)) car->setAsLastSibling();
}

}  // namespace scenes
