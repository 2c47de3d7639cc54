/*
 * Turns a car's spec and index into a "Model" child on the car, with body, glass, trim, lamps,
 * plates, steering wheel, exhaust and wheels. The spec gives a style, the two together a body
 * shape, and the shape the cabin meshes; the build steps size and place their parts from these.
 * Panels that share a material are merged through MeshBuilder into one renderer, while parts that
 * are addressed singly get objects of their own. Steps record those parts in the CarModel
 * component, and later steps read them back, so the order of the steps matters.
 */
#include "scenes/models/CarModelBuilder.h"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/TextMesh3D.h"
#include "menus/CarColor.h"
#include "menus/NumberPlate.h"
#include "scenes/models/CarBodyShape.h"
#include "scenes/models/CarCabinMeshes.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarPartMeshes.h"
#include "scenes/models/CarStyle.h"
#include "scenes/models/MeshBuilder.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarController.h"

namespace scenes {

using engine::Material;
using engine::MeshRenderer;
using engine::Object;
using engine::Vec3;
using engine::Vec4;

namespace {

const Vec4 TrimBlack{0.05f, 0.05f, 0.055f, 1.0f};
const Vec4 Chrome{0.82f, 0.84f, 0.86f, 1.0f};
const Vec4 GlassTint{0.16f, 0.22f, 0.28f, 0.62f};  // a cool tint reads as glass over the dark cabin
// This colour and the two linings are multiplied by the body colour: a red of 0.8 leaves 0.8 *
// 0.14 = 0.112 on the underbody, so repainting the car tints them slightly too.
const Vec4 Underbody{0.14f, 0.14f, 0.15f, 1.0f};
const Vec4 WellLining{0.20f, 0.20f, 0.21f, 1.0f};  // door cards and carpet, under the paint's tint
const Vec4 BedLiner{0.22f, 0.22f, 0.23f, 1.0f};
const Vec4 Headliner{0.55f, 0.54f, 0.52f, 1.0f};
constexpr float PaintGloss = 1.0f;
constexpr float GlassGloss = 1.0f;
constexpr float TrimGloss = 0.25f;  // the chrome bits shine a little, the black plastic hardly
const Vec4 LampHousing{0.12f, 0.13f, 0.15f, 1.0f};
const Vec4 TailHousing{0.32f, 0.03f, 0.03f, 1.0f};

// Puts the renderer on a new child at `at`, in the parent's space. The part enters no CarModel
// list by itself; a caller that wants it there stores the returned renderer.
MeshRenderer& addPart(Object& parent, const std::string& name, std::shared_ptr<engine::Mesh> mesh, const Material& m,
                      const Vec3& at = Vec3(0.0f)) {
    Object& o = parent.createChild(name);
    o.transform().localPosition = at;
    return o.addComponent<MeshRenderer>(std::move(mesh), m);
}

std::shared_ptr<engine::Mesh> boxMesh(const Vec3& size) {
    MeshBuilder mb;
    mb.box(Vec3(0.0f), size);
    return mb.finish();
}

// Lamp geometry shared by the front and rear light groups.
struct LampLayout {
    // The units are symmetrical about x = 0, so users multiply x by -1 or 1 for the two sides. x
    // and y are the centre and width and height full sizes, as MeshBuilder::box takes them.
    float x;       // centre of the lamp unit, right side
    float y;
    float width;   // of one unit
    float height;
};

// Lives for a single build. It keeps references to the spec and the car, so both must outlast it;
// the objects it creates belong to the car's hierarchy and stay behind when it goes.
class ModelAssembly {
public:
    // Construction already changes the car: the "Model" child and its CarModel component exist
    // before build() runs.
    ModelAssembly(const vehicle::CarSpec& carSpec, int carIndex, Object& car)
        : carSpec_(carSpec), style_(carStyle(carSpec.look, carSpec.name)), shape_(carSpec, style_), carIndex_(carIndex), car_(car),
          root_(car.createChild(carpart::Model)), model_(root_.addComponent<CarModel>()) {
        model_.carIndex = carIndex;
    }

    // buildRearLights hangs the tail lights under the group made by buildFrontLights, so it must
    // come later. The lists given to CarColor are filled by buildBody, buildGlass and buildWheels,
    // so that hand-over has to follow all three.
    CarModel& build() {
        buildBody();
        buildGlass();
        buildTrim();
        buildFrontLights();
        buildRearLights();
        buildPlates();
        buildSteeringWheel();
        buildExhaust();
        buildWheels();
        MeshRenderer& shadow = engine::shapes::addBlobShadow(root_, shape_.width() * 1.15f, shape_.length() * 1.08f);
        // Added rather than assigned, so a height the shadow helper may have set itself is kept on
        // top of the ground level.
        shadow.transform().localPosition.y += shape_.ground();
        // The paint, rims and tint bought in the garage.
        auto& colours = root_.addComponent<menus::CarColor>();
        colours.CurrentCar = model_.carIndex;
        colours.Paint = model_.paint;
        colours.WindowTint = model_.glass;
        colours.Rims = model_.rims;
        return model_;
    }

private:
    // Alpha is fixed at 1, and the hull's darker areas come from vertex colours, so one material
    // serves the whole body.
    Material paint() const {
        Material m = Material::opaque(Vec4(carSpec_.look.bodyColour, 1.0f));
        m.gloss = PaintGloss;
        return m;
    }

    // Groups hang directly under the model root. The light groups are created with visible =
    // false, so a fresh model starts with its lamps off until something activates them.
    Object& group(const char* name, bool visible = true) {
        Object& o = root_.createChild(name);
        o.setActive(visible);
        return o;
    }

    // Every painted panel in one mesh (one draw call, one colour for the garage to change):
    // the hull with its darker underbody and cockpit lining, roof, window frames, bumpers,
    // mirrors, and a pickup's bed walls.
    void buildBody() {
        Object& body = group(carpart::Body);
        model_.body = body;
        MeshBuilder mb;
        mb.append(*hullWithLining(), engine::Mat4(1.0f), Vec4(1.0f));
        mb.append(*cabin_.roof, engine::Mat4(1.0f), Vec4(1.0f));
        mb.append(*cabin_.frames, engine::Mat4(1.0f), Vec4(1.0f));

        const CarBodyShape::Cabin& c = shape_.cabin();
        for (float s : {-1.0f, 1.0f}) {
            // Housing on a short arm from the door's front corner.
            mb.box({s * (c.screenBase.x + 0.1f), c.screenBase.y + 0.08f, c.screenBase.z - 0.2f}, {0.13f, 0.085f, 0.06f});
            mb.box({s * (c.screenBase.x + 0.02f), c.screenBase.y + 0.05f, c.screenBase.z - 0.19f}, {0.06f, 0.03f, 0.04f});
        }
        // Bumpers: a band a little proud of the nose and tail.
        for (float z : {shape_.frontZ(), shape_.rearZ()}) {
            // The sign of z tells nose from tail, which relies on the body's origin lying between
            // the two ends.
            const float dir = z > 0.0f ? 1.0f : -1.0f;
            // The hull is sampled 10 cm inside the end, so the band takes its height and width
            // from the body just behind the tip.
            const float zIn = z - dir * 0.1f;
            const float b = shape_.bottom(zIn), t = shape_.topSide(zIn);
            // The box is 15 cm deep and centred 5.5 cm inside the end, so it runs from 13 cm
            // inside to 2 cm outside. Its height is a fifth of the body side, held to 7 to 14 cm:
            // a side of 0.5 m gives 10 cm, one of 0.3 m gives 7 cm instead of 6.
            mb.box({0.0f, b + 0.3f * (t - b), z - dir * 0.055f}, {shape_.halfWidth(zIn) * 1.9f, std::clamp(0.2f * (t - b), 0.07f, 0.14f), 0.15f});
        }
        if (style_.loadBed) {
            const float zR = shape_.rearZ(), zF = shape_.bedFrontZ();
            const float floorY = shape_.bedFloorY(), topY = shape_.well().beltY;
            // Half the 7 cm wall thickness is taken off, so the outer face lands at 88% of the
            // body's half width: 0.95 m gives an outer face at 0.836 and a wall centre at 0.801.
            const float x = shape_.halfWidth((zR + zF) * 0.5f) * 0.88f - 0.035f;
            for (float s : {-1.0f, 1.0f}) mb.box({s * x, (floorY + topY) * 0.5f, (zR + zF) * 0.5f}, {0.07f, topY - floorY, zF - zR});
            mb.box({0.0f, (floorY + topY) * 0.5f, zR + 0.04f}, {2.0f * x, topY - floorY, 0.07f});  // tailgate
        }
        if (style_.bonnetScoop) {
            const float z = shape_.zAt((style_.windscreenBase + 1.0f) * 0.5f);
            mb.box({0.0f, shape_.topCentre(z) + 0.04f, z}, {0.5f, 0.08f, 0.55f},
                   glm::rotate(engine::Mat4(1.0f), glm::radians(-4.0f), Vec3(1, 0, 0)));
        }
        // The paint list holds a single renderer, since the panels above were merged into one
        // mesh.
        model_.paint.emplace_back(addPart(body, "Paint", mb.finish(), paint()));
    }

    // The hull with vertex colours the paint multiplies: dark under the car, in the cockpit
    // and on a pickup's bed floor.
    std::shared_ptr<engine::Mesh> hullWithLining() const {
        auto hull = shape_.hullMesh();
        const CarBodyShape::Well& well = shape_.well();
        // Colours run parallel to vertices, so one index serves both. A vertex that matches none
        // of the tests keeps the colour the hull mesh gave it.
        for (size_t i = 0; i < hull->vertices.size(); ++i) {
            const Vec3& v = hull->vertices[i];
            // The z test is strict by a hair, so vertices on the well's front and rear edges keep
            // the paint, while the x test is widened by 1 mm to take in the side walls themselves.
            // Stopping 3 cm under the belt line leaves the rim of the opening painted.
            const bool inWell = v.z > well.rearZ + 1e-4f && v.z < well.frontZ - 1e-4f && std::fabs(v.x) < well.halfWidth + 1e-3f &&
                                v.y < well.beltY - 0.03f;
            // A band round the bed floor, from 10 cm below to 5 cm above it: a floor at 0.80 m
            // takes vertices between 0.70 and 0.85.
            const bool inBed = style_.loadBed && v.z < shape_.bedFrontZ() && std::fabs(v.x) < well.halfWidth + 1e-3f &&
                               v.y < shape_.bedFloorY() + 0.05f && v.y > shape_.bedFloorY() - 0.1f;
            // The first match wins, so a vertex within 5 mm of the hull's underside counts as
            // underbody even where it also lies inside the well or bed limits.
            if (v.y < shape_.bottom(v.z) + 0.005f) hull->colours[i] = Underbody;
            else if (inWell) hull->colours[i] = WellLining;
            else if (inBed) hull->colours[i] = BedLiner;
        }
        return hull;
    }

    // The panes are dereferenced unchecked, so each pointer must be set. buildCabinMeshes assigns
    // empty meshes for the panes a convertible lacks, which lets this loop treat both body types
    // alike.
    void buildGlass() {
        Object& glass = group(carpart::Glass);
        model_.glassGroup = glass;
        Material m = Material::glass(GlassTint);
        m.gloss = GlassGloss;
        MeshBuilder mb;
        for (const auto* pane : {&cabin_.windscreen, &cabin_.rearWindow, &cabin_.sideLeft, &cabin_.sideRight})
            mb.append(**pane, engine::Mat4(1.0f), Vec4(1.0f));
        model_.glass.emplace_back(addPart(glass, "Windows", mb.finish(), m));
    }

    void buildTrim() {
        // Everything never painted, in one vertex-coloured mesh: the interior, pillars,
        // grille, sills, rails, wing, lamp housings and reflectors.
        Object& trim = group(carpart::Trim);
        MeshBuilder all;
        all.append(*cabin_.interior, engine::Mat4(1.0f), Vec4(1.0f));
        all.append(*cabin_.pillars, engine::Mat4(1.0f), TrimBlack);
        // The inner faces of the thin roof, pillars and window frames, seen from the seats.
        const engine::Mat4 inward = glm::translate(engine::Mat4(1.0f), Vec3(0.0f, -0.008f, 0.0f));
        // The 8 mm drop keeps the headliner out of the roof's own plane, where the two surfaces
        // would flicker against each other.
        all.append(*cabin_.roof, inward, Headliner, true);
        all.append(*cabin_.frames, inward, TrimBlack, true);
        all.append(*cabin_.pillars, inward, TrimBlack, true);

        const float zF = shape_.frontZ(), zR = shape_.rearZ();
        const float bR = shape_.bottom(zR) + 0.03f;
        // Grille between the plate and the lamps, a diffuser across the tail.
        MeshBuilder dark;
        const FrontLayout front = frontLayout();
        dark.box({0.0f, front.grilleY, zF}, {shape_.halfWidth(zF) * 0.9f, front.grilleHeight, 0.03f});
        dark.box({0.0f, bR + 0.04f, zR + 0.01f}, {shape_.halfWidth(zR) * 1.3f, 0.08f, 0.04f});
        // Side sills, so the body never looks like it floats over a gap.
        for (float s : {-1.0f, 1.0f}) {
            // The sill runs between the tyres with a 7 cm gap at each end. With wheel centres at
            // -1.30 and 1.35 and a radius of 0.33 it goes from -0.90 to 0.95. Where the wheels
            // leave no room, z1 falls to z0 or below and the sill is left out.
            const float z0 = shape_.wheelCentre(2).z + shape_.wheelRadius() + 0.07f;
            const float z1 = shape_.wheelCentre(0).z - shape_.wheelRadius() - 0.07f;
            if (z1 > z0) {
                const float y = shape_.ground() + style_.clearance;
                dark.box({s * (shape_.width() * 0.5f - 0.04f), y + 0.03f, (z0 + z1) * 0.5f}, {0.07f, 0.07f, z1 - z0});
            }
        }
        if (style_.roofRails) {
            const CarBodyShape::Cabin& c = shape_.cabin();
            // Centre and height are chosen so that the box spans from 3 cm under roofY to exactly
            // railHeight above it. The sunken part closes the gap at the sides, where the roof is
            // lower than its raised centre line.
            const float rail = shape_.railHeight();
            const float len = (c.roofFront.z - c.roofRear.z) * 0.92f;
            for (float s : {-1.0f, 1.0f})
                dark.box({s * (c.roofHalfWidth - 0.1f), c.roofY + (rail - 0.03f) * 0.5f, (c.roofFront.z + c.roofRear.z) * 0.5f},
                         {0.04f, rail + 0.03f, len});
        }
        if (style_.rearWing) {
            const float z = zR + 0.22f;
            const float deck = shape_.topCentre(z);
            // The wing stands 26 cm over the deck unless that would bring it within 3 cm of the
            // roof height: with the deck at 0.95 and the roof at 1.15 it sits at 1.12, not 1.21.
            // The struts below take their length from the result.
            const float y = std::min(deck + 0.26f, shape_.cabin().roofY - 0.03f);
            dark.box({0.0f, y, z}, {shape_.width() * 0.86f, 0.03f, 0.3f});
            for (float s : {-1.0f, 1.0f}) dark.box({s * 0.38f, (y + deck) * 0.5f, z + 0.02f}, {0.03f, y - deck, 0.12f});
        }
        all.append(*dark.finish(), engine::Mat4(1.0f), TrimBlack);

        // Lamp housings stay visible with the lights off: smoked glass with a bright
        // reflector where the lit lenses go.
        MeshBuilder heads, reflectors, rear;
        // The same layouts place the lenses in buildFrontLights and buildRearLights, so housings
        // and lenses stay aligned when the proportions change. The depths are matched by hand: the
        // front reflector ends 11 mm ahead of the nose, and the lit lens at 17 mm covers it.
        const LampLayout f = frontLamp(), r = rearLamp();
        for (float s : {-1.0f, 1.0f}) {
            heads.box({s * f.x, f.y, zF - 0.025f}, {f.width, f.height, 0.07f});
            reflectors.box({s * f.x, f.y + 0.008f, zF - 0.004f}, {f.width * 0.88f, f.height * 0.6f, 0.03f});
            rear.box({s * r.x, r.y, zR + 0.02f}, {r.width, r.height, 0.06f});
        }
        all.append(*heads.finish(), engine::Mat4(1.0f), LampHousing);
        all.append(*reflectors.finish(), engine::Mat4(1.0f), Chrome);
        all.append(*rear.finish(), engine::Mat4(1.0f), TailHousing);
        // White, so the vertex colours show unchanged.
        Material m = Material::opaque(Vec4(1.0f));
        m.gloss = TrimGloss;
        addPart(trim, "Trim Parts", all.finish(), m);
    }

    // Heights on the nose: plate low, grille above it, lamps near the top.
    struct FrontLayout {
        // plateY and grilleY are centre heights in the model's space; grilleHeight is a full size.
        float plateY, grilleY, grilleHeight;
    };
    // Works inside the nose height less 3 cm at top and bottom. A nose from 0.22 to 0.78 leaves
    // 0.25 to 0.75, which puts the plate at 0.35 and the grille at 0.50 with a height of 0.08.
    FrontLayout frontLayout() const {
        const float z = shape_.frontZ();
        const float b = shape_.bottom(z) + 0.03f, t = shape_.topSide(z) - 0.03f;
        const float h = t - b;
        return {b + 0.2f * h, b + 0.5f * h, std::clamp(0.16f * h, 0.04f, 0.1f)};
    }

    // Each unit covers 44% to 80% of the nose's half width (0.62 plus or minus 0.18). Its height
    // is limited to 6 to 11 cm: a nose 0.56 m tall would ask for 12.3 cm and gets 11.
    LampLayout frontLamp() const {
        const float z = shape_.frontZ();
        const float b = shape_.bottom(z), t = shape_.topSide(z);
        const float hw = shape_.halfWidth(z);
        return {0.62f * hw, b + 0.74f * (t - b), 0.36f * hw, std::clamp(0.22f * (t - b), 0.06f, 0.11f)};
    }

    // On a pickup the tail's top is the belt line, because the bed walls and tailgate from
    // buildBody reach up to it. Each unit covers 46% to 86% of the half width.
    LampLayout rearLamp() const {
        const float z = shape_.rearZ();
        const float b = shape_.bottom(z), t = style_.loadBed ? shape_.well().beltY : shape_.topSide(z);
        const float hw = shape_.halfWidth(z);
        return {0.66f * hw, b + 0.76f * (t - b), 0.40f * hw, std::clamp(0.2f * (t - b), 0.06f, 0.1f)};
    }

    // A lamp lens: an emissive box just proud of its housing.
    static Material lamp(const Vec3& c) { return Material::emissive(c); }

    // One light on the centre line serves both lamps of a beam, placed 10 cm ahead of the nose so
    // that the body lies behind it. Being a child of the lens group, it switches with the lenses.
    // The low beam is called with a shorter range and a wider cone than the high beam.
    Object& spot(Object& parent, float range, float angle, float pitch, float intensity) {
        Object& o = parent.createChild(carpart::Beam);
        o.transform().localPosition = {0.0f, frontLamp().y, shape_.frontZ() + 0.1f};
        o.transform().setLocalEulerAngles({pitch, 0.0f, 0.0f});
        auto& light = o.addComponent<engine::Light>(engine::Light::Type::Spot);
        light.range = range;
        light.spotAngle = angle;
        light.intensity = intensity;
        light.colour = {1.0f, 0.97f, 0.9f};
        return o;
    }

    void buildFrontLights() {
        const float zF = shape_.frontZ() + 0.012f;
        const LampLayout f = frontLamp();
        MeshBuilder drl, low, high;
        for (float s : {-1.0f, 1.0f}) {
            // The daytime strip lies along the bottom of the unit. Above it the low beam takes the
            // inner side and the high beam the outer: their centres are 0.24 of the width off the
            // middle and each is 0.4 wide, leaving a gap of 8% of the width between them.
            drl.box({s * f.x, f.y - f.height * 0.38f, zF}, {f.width * 0.96f, 0.018f, 0.01f});
            low.box({s * (f.x - f.width * 0.24f), f.y + 0.008f, zF}, {f.width * 0.4f, f.height * 0.55f, 0.01f});
            high.box({s * (f.x + f.width * 0.24f), f.y + 0.008f, zF}, {f.width * 0.4f, f.height * 0.55f, 0.01f});
        }
        Object& drlGroup = group(carpart::DRL, false);
        addPart(drlGroup, "DRL Lenses", drl.finish(), lamp({0.85f, 0.92f, 1.0f}));
        model_.drl = drlGroup;

        Object& lowGroup = group(carpart::LowBeam, false);
        addPart(lowGroup, "LowBeam Lenses", low.finish(), lamp({1.0f, 0.95f, 0.82f}));
        spot(lowGroup, 45.0f, 70.0f, 4.0f, 1.5f);
        model_.lowBeam = lowGroup;

        Object& highGroup = group(carpart::HighBeam, false);
        addPart(highGroup, "HighBeam Lenses", high.finish(), lamp({0.95f, 0.97f, 1.0f}));
        spot(highGroup, 100.0f, 40.0f, 1.0f, 2.0f);
        model_.highBeam = highGroup;
    }

    void buildRearLights() {
        const float zR = shape_.rearZ();
        const LampLayout r = rearLamp();
        // The outer part of each unit is red (tail and brake), the inner quarter white (reverse).
        MeshBuilder tail, brake, reverse;
        for (float s : {-1.0f, 1.0f}) {
            // Measured outwards from the unit's centre, the red tail lens runs from -0.24 to 0.48
            // of the width and the reverse lens from -0.47 to -0.27, so they never overlap. The
            // brake lens sits 5 mm further back than the tail lens and stays visible when both are
            // lit.
            const float redX = s * (r.x + r.width * 0.12f);
            tail.box({redX, r.y, zR - 0.013f}, {r.width * 0.72f, r.height * 0.8f, 0.01f});
            brake.box({redX, r.y, zR - 0.018f}, {r.width * 0.66f, r.height * 0.6f, 0.01f});
            reverse.box({s * (r.x - r.width * 0.37f), r.y, zR - 0.013f}, {r.width * 0.2f, r.height * 0.6f, 0.01f});
        }
        // High-mounted brake lamp at the top of the rear window.
        const CarBodyShape::Cabin& c = shape_.cabin();
        // A convertible has no rear window to carry the lamp, so it stands on the deck 15 cm ahead
        // of the tail.
        if (style_.convertible)
            brake.box({0.0f, shape_.topCentre(zR + 0.15f) + 0.02f, zR + 0.15f}, {0.3f, 0.025f, 0.03f});
        else
            brake.box({0.0f, c.roofRear.y - 0.03f, c.roofRear.z - 0.02f}, {0.3f, 0.025f, 0.03f});

        // The reference must already be set, so buildFrontLights has to run first. As a child of
        // the low beam group, the tail lights show and hide with it and need no switching of their
        // own.
        Object& lowGroup = *model_.lowBeam;
        Object& tailLights = lowGroup.createChild(carpart::TailLights);
        tailLights.addComponent<MeshRenderer>(tail.finish(), lamp({0.45f, 0.02f, 0.02f}));
        model_.tailLights = tailLights;

        Object& brakeGroup = group(carpart::BrakeLights, false);
        addPart(brakeGroup, "BrakeLights Lenses", brake.finish(), lamp({1.0f, 0.06f, 0.04f}));
        model_.brakeLights = brakeGroup;

        Object& reverseGroup = group(carpart::ReverseLights, false);
        addPart(reverseGroup, "ReverseLights Lenses", reverse.finish(), lamp({0.95f, 0.95f, 0.95f}));
        model_.reverseLights = reverseGroup;
    }

    void buildPlates() {
        const std::string text = CarModelBuilder::plateText(carIndex_);
        // Both plates share this mesh; their positions, yaw and text labels are separate.
        auto plate = boxMesh({0.52f, 0.12f, 0.02f});
        const Material plateMat = Material::opaque({0.95f, 0.95f, 0.92f, 1.0f});
        auto makePlate = [&](const char* name, float z, float y, float yaw) -> Object& {
            Object& p = root_.createChild(name);
            p.transform().localPosition = {0.0f, y, z};
            p.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
            p.addComponent<MeshRenderer>(plate, plateMat);
            Object& label = p.createChild(carpart::PlateText);
            // The plate is 2 cm deep, so its face is at -0.01 and the text floats 2 mm in front of
            // it.
            label.transform().localPosition = {0.0f, 0.0f, -0.012f};
            auto& tm = label.addComponent<engine::TextMesh3D>(text);
            tm.characterSize = 0.08f;
            tm.colour = {0.05f, 0.05f, 0.08f, 1.0f};
            label.addComponent<menus::NumberPlate>().PlateText = tm;  // the player's plate once the game runs
            return p;
        };
        // The text faces -z, so the rear plate reads from behind and the front one is turned.
        const float zR = shape_.rearZ();
        const float rearY = shape_.bottom(zR) + 0.34f * (shape_.topSide(zR) - shape_.bottom(zR));
        // Just proud of the bumpers, which stand 2 cm out of the nose and tail.
        model_.numberPlate = makePlate(carpart::NumberPlate, zR - 0.03f, rearY, 0.0f);
        // With its centre 3 cm out and half a depth of 1 cm, the plate's back just touches the
        // bumper's face at 2 cm. The same sum holds at the rear.
        model_.numberPlateFront = makePlate(carpart::NumberPlateFront, shape_.frontZ() + 0.03f, frontLayout().plateY, 180.0f);
    }

    void buildSteeringWheel() {
        Object& wheel = root_.createChild(carpart::SteeringWheel);
        // The position comes from the cabin, which derives the driver's cushion height from the
        // same wheel centre, so wheel and seat stay matched across body shapes.
        wheel.transform().localPosition = cabin_.steeringWheelAt;
        // The column leans forward and down into the dash.
        wheel.transform().setLocalEulerAngles({22.0f, 0.0f, 0.0f});
        wheel.addComponent<MeshRenderer>(carparts::steeringWheel(0.18f), Material::opaque({0.07f, 0.07f, 0.08f, 1.0f}));
        model_.steeringWheel = wheel;
    }

    void buildExhaust() {
        const float z = shape_.rearZ() - 0.03f;
        const float y = shape_.bottom(shape_.rearZ()) + 0.07f;
        const float hw = shape_.halfWidth(shape_.rearZ());
        // x0 and x1 are the centres of the two pipes: 18 cm apart for a central exhaust, otherwise
        // at 55% of the tail's half width on each side, so a half width of 0.8 gives -0.44 and
        // 0.44.
        const float x0 = style_.centreExhaust ? -0.09f : -0.55f * hw;
        const float x1 = style_.centreExhaust ? 0.09f : 0.55f * hw;
        const float r = style_.centreExhaust ? 0.05f : 0.042f;
        Object& exhaust = root_.createChild(carpart::Exhaust);
        exhaust.transform().localPosition = {0.0f, y, z};
        exhaust.addComponent<MeshRenderer>(carparts::exhaustPipes(r, 0.16f, x0, x1), Material::opaque(Chrome));

        Object& flame = exhaust.createChild(carpart::ExhaustFlame);
        flame.transform().localPosition = {0.0f, 0.0f, -0.01f};
        Material fire = Material::emissive({1.0f, 0.45f, 0.08f});
        fire.colour.a = 0.85f;
        fire.transparent = true;
        fire.unlit = true;
        // Takes the same radius and offsets as the pipes, so each flame lines up with its outlet.
        // It starts inactive.
        flame.addComponent<MeshRenderer>(carparts::exhaustFlames(r, 0.45f, x0, x1), fire);
        flame.setActive(false);
        model_.exhaust = exhaust;
        model_.exhaustFlame = flame;

        // The controller is optional here, but it must already be on the car when the model is
        // built, or it receives no flame object.
        if (auto* controller = car_.getComponent<vehicle::CarController>()) controller->fire = flame;
    }

    void buildWheels() {
        const float r = shape_.wheelRadius();
        const float w = style_.tyreWidth;
        // The three meshes are built once and shared by the four wheels.
        auto tyre = carparts::tyre(r, w);
        auto rim = carparts::rim(r, w, style_.rimSpokes);
        auto disc = carparts::brakeDisc(r, w);
        auto* controller = car_.getComponent<vehicle::CarController>();
        Material rimMaterial = Material::opaque(style_.rimColour);
        rimMaterial.gloss = 0.6f;
        for (int i = 0; i < 4; ++i) {
            // A wheel object the controller already has is used where it stands, so the visuals
            // follow it. Without a controller, or with an empty slot, a plain mount is created at
            // the wheel's centre from the body shape. Index i must mean the same wheel in the
            // controller, the names and the shape: FL, FR, RL, RR.
            Object* mount = controller ? controller->m_WheelMeshes[size_t(i)].get() : nullptr;
            if (!mount) {
                mount = &root_.createChild(vehicle::WheelMeshNames[i]);
                mount->transform().localPosition = shape_.wheelCentre(i);
            }
            // The extra object between mount and parts holds the half turn of the left wheels
            // (even indices), leaving the mount's own rotation untouched.
            Object& wheel = mount->createChild(carpart::Wheel);
            // Parts are built with their face outwards on the right; the left ones turn round.
            if (i % 2 == 0) wheel.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
            wheel.createChild(carpart::Tyre).addComponent<MeshRenderer>(tyre, Material::opaque({0.07f, 0.07f, 0.075f, 1.0f}));
            model_.rims.emplace_back(wheel.createChild(carpart::Rim).addComponent<MeshRenderer>(rim, rimMaterial));
            model_.brakeDiscs.emplace_back(
                wheel.createChild(carpart::BrakeDisc).addComponent<MeshRenderer>(disc, Material::opaque({0.48f, 0.48f, 0.5f, 1.0f})));
            model_.wheels[size_t(i)] = wheel;
        }
    }

    // Members are initialised in this order, whatever the constructor's list says: the shape reads
    // style_, and cabin_ reads shape_ through its default initialiser. Moving cabin_ above shape_
    // would build it from an unconstructed shape.
    const vehicle::CarSpec& carSpec_;
    CarStyle style_;
    CarBodyShape shape_;
    CarCabinMeshes cabin_ = buildCabinMeshes(shape_);
    int carIndex_;
    Object& car_;
    Object& root_;
    CarModel& model_;
};

}  // namespace

// The assembly is a temporary, but the returned CarModel belongs to the new child of the car and
// outlives it. Each call adds another "Model" child, so call it once per car.
CarModel& CarModelBuilder::build(Object& car) const { return ModelAssembly(carSpec_, carIndex_, car).build(); }

// Indices 0 and 1 give TRM 101 and TRM 138; index 25 reaches 1026, wraps to 26 and is padded to
// TRM 026. As 37 shares no factor with 1000, the numbers repeat only after a thousand cars.
std::string CarModelBuilder::plateText(int carIndex) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "TRM %03d", (carIndex * 37 + 101) % 1000);
    return buf;
}

}  // namespace scenes
