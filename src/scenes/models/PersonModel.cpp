/*
 * Builds a person as a small object tree from boxes whose colours are stored in the vertices.
 * buildPersonModel() takes the meshes of the wanted look from a cache, which makes them on first
 * use, and hangs the limbs on pivot objects under the body. Renderers of the same look share the
 * same mesh objects, so a change to one mesh shows on everyone with that look.
 */
#include "scenes/models/PersonModel.h"

#include <array>
#include <memory>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/models/MeshBuilder.h"

namespace scenes {

namespace {

using engine::Vec3;
using engine::Vec4;

// Sizes of a person of about 1.75 m.
constexpr float HipHeight = 0.92f, ShoulderHeight = 1.46f;
// Limbs and, further off, the whole person are left out of far views.
constexpr float LimbDrawDistance = 70.0f, BodyDrawDistance = 160.0f;

struct Look {
    Vec4 skin, hair, top, bottom, shoes;
};

const std::array<Vec4, 4> Skins{Vec4(0.96f, 0.80f, 0.67f, 1), Vec4(0.86f, 0.66f, 0.50f, 1),
                                Vec4(0.62f, 0.44f, 0.31f, 1), Vec4(0.40f, 0.28f, 0.20f, 1)};
const std::array<Vec4, 4> Hairs{Vec4(0.12f, 0.09f, 0.07f, 1), Vec4(0.45f, 0.30f, 0.15f, 1),
                                Vec4(0.80f, 0.68f, 0.40f, 1), Vec4(0.55f, 0.55f, 0.55f, 1)};
// One top per look, so looks 0 to 7 differ in this colour at least; the shorter tables repeat.
const std::array<Vec4, 8> Tops{Vec4(0.80f, 0.16f, 0.14f, 1), Vec4(0.18f, 0.35f, 0.72f, 1), Vec4(0.92f, 0.90f, 0.85f, 1),
                               Vec4(0.20f, 0.55f, 0.30f, 1), Vec4(0.95f, 0.70f, 0.15f, 1), Vec4(0.35f, 0.35f, 0.38f, 1),
                               Vec4(0.60f, 0.25f, 0.55f, 1), Vec4(0.10f, 0.55f, 0.60f, 1)};
const std::array<Vec4, 4> Bottoms{Vec4(0.15f, 0.20f, 0.35f, 1), Vec4(0.12f, 0.12f, 0.13f, 1),
                                  Vec4(0.55f, 0.48f, 0.36f, 1), Vec4(0.35f, 0.36f, 0.40f, 1)};

// The strides mix the tables: look 5 gives skin 1, hair 2, top 5 and bottom 16 % 4 = 0. The
// combination repeats after 8, which matches PersonLooks; changing a table's length can break that
// match.
Look lookOf(int look) {
    const auto i = size_t(look < 0 ? -look : look);
    return {Skins[i % Skins.size()], Hairs[(i / 2) % Hairs.size()], Tops[i % Tops.size()],
            Bottoms[(i * 3 + 1) % Bottoms.size()], Vec4(0.10f, 0.09f, 0.08f, 1)};
}

// `none` is an empty mesh, used as the far level of detail so that a part vanishes at its draw
// distance.
struct LookMeshes {
    std::shared_ptr<engine::Mesh> torso, arm, leg, none;
};

// The torso is modelled in the body's frame with the ground at y = 0, the limbs downwards from
// their own pivots at y = 0.
LookMeshes makeMeshes(const Look& l) {
    LookMeshes m;
    MeshBuilder torso;
    torso.setColour(l.top);
    torso.box({0.0f, 1.20f, 0.0f}, {0.40f, 0.56f, 0.22f});
    torso.setColour(l.bottom);
    // Reaches from 0.89 to 1.03 and is slightly slimmer than the top, which starts at 0.92, so the
    // overlap stays hidden inside it.
    torso.box({0.0f, 0.96f, 0.0f}, {0.38f, 0.14f, 0.21f});
    torso.setColour(l.skin);
    torso.box({0.0f, 1.53f, 0.0f}, {0.10f, 0.08f, 0.10f});   // neck
    torso.box({0.0f, 1.65f, 0.01f}, {0.20f, 0.22f, 0.21f});  // head
    torso.setColour(l.hair);
    // Both hair boxes are a little wider than the head, so their sides don't coincide with its
    // faces and flicker.
    torso.box({0.0f, 1.77f, -0.01f}, {0.215f, 0.06f, 0.225f});
    torso.box({0.0f, 1.68f, -0.095f}, {0.215f, 0.16f, 0.04f});
    m.torso = torso.finish();

    MeshBuilder arm;  // hangs from its pivot at the shoulder
    arm.setColour(l.top);
    arm.box({0.0f, -0.22f, 0.0f}, {0.11f, 0.44f, 0.12f});
    arm.setColour(l.skin);
    arm.box({0.0f, -0.53f, 0.0f}, {0.09f, 0.20f, 0.10f});
    m.arm = arm.finish();

    MeshBuilder leg;  // hangs from its pivot at the hip
    leg.setColour(l.bottom);
    leg.box({0.0f, -0.42f, 0.0f}, {0.15f, 0.84f, 0.16f});
    leg.setColour(l.shoes);
    // The sole ends 0.90 below the pivot, which at HipHeight 0.92 leaves it 0.02 above the ground.
    // The forward shift makes +z the front.
    leg.box({0.0f, -0.86f, 0.04f}, {0.14f, 0.08f, 0.26f});
    m.leg = leg.finish();
    m.none = std::make_shared<engine::Mesh>();
    return m;
}

// A filled slot is never replaced, so the returned reference stays valid and the mesh pointers can
// be compared later.
const LookMeshes& meshesFor(int look) {
    static std::array<std::unique_ptr<LookMeshes>, PersonLooks> cache;
    // Brings the index into the cache's range: look 9 uses slot 1.
    auto& slot = cache[size_t(((look % PersonLooks) + PersonLooks) % PersonLooks)];
    if (!slot) slot = std::make_unique<LookMeshes>(makeMeshes(lookOf(look)));
    return *slot;
}

// Every look has the same shape: one look's meshes cast the shadows of all, so the sun's
// shadow pass draws all pedestrians' torsos (arms, legs) in one call.
std::shared_ptr<engine::Mesh> shadowShape(const std::shared_ptr<engine::Mesh>& mesh, const LookMeshes& m) {
    // Builds look 0 on first use, even when nobody wears it.
    const LookMeshes& shape = meshesFor(0);
    // Parts are told apart by pointer, so `mesh` must come from `m`; one that is neither its torso
    // nor its arm gets the leg's shadow.
    return mesh == m.torso ? shape.torso : mesh == m.arm ? shape.arm : shape.leg;
}

// `at` is the pivot in the parent's frame; rotating the returned object swings the limb about it.
engine::Object& part(engine::Object& parent, const char* name, const Vec3& at, const std::shared_ptr<engine::Mesh>& mesh,
                     const LookMeshes& m, float drawDistance) {
    engine::Object& o = parent.createChild(name);
    o.transform().localPosition = at;
    auto& r = o.addComponent<engine::MeshRenderer>(mesh);
    r.setLods({{m.none, drawDistance}});
    r.setShadowMesh(shadowShape(mesh, m));
    return o;
}

}  // namespace

// Each call adds another "Model" under `parent`. The limbs are children of the body and the body
// of the model, so moving the body carries the limbs along and tipping the model takes everything.
PersonModel buildPersonModel(engine::Object& parent, int look) {
    const LookMeshes& m = meshesFor(look);
    PersonModel out;
    engine::Object& model = parent.createChild("Model");
    engine::Object& body = model.createChild("Body");
    auto& torso = body.addComponent<engine::MeshRenderer>(m.torso);
    torso.setLods({{m.none, BodyDrawDistance}});
    torso.setShadowMesh(shadowShape(m.torso, m));
    out.model = model;
    out.body = body;
    // The arm is 0.11 wide, so at 0.26 its inner side lies at 0.205, just clear of the torso's
    // side at 0.20.
    out.armLeft = part(body, "Arm L", {-0.26f, ShoulderHeight, 0.0f}, m.arm, m, LimbDrawDistance);
    out.armRight = part(body, "Arm R", {0.26f, ShoulderHeight, 0.0f}, m.arm, m, LimbDrawDistance);
    out.legLeft = part(body, "Leg L", {-0.10f, HipHeight, 0.0f}, m.leg, m, LimbDrawDistance);
    out.legRight = part(body, "Leg R", {0.10f, HipHeight, 0.0f}, m.leg, m, LimbDrawDistance);
    return out;
}

}  // namespace scenes
