#include "scenes/models/TrafficModel.h"

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "menus/CarColor.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"

namespace scenes {

namespace {

using engine::Mat4;
using engine::MeshRenderer;
using engine::Object;

// A copy of a part's mesh moved by `m`, with its material colour multiplied into the
// vertices when `bake` is set, and normals of its own so it lights as before.
void appendPart(engine::Mesh& into, const MeshRenderer& part, const Mat4& m, bool bake, const engine::Vec4& colour) {
    engine::Mesh copy = *part.mesh();
    if (copy.normals.empty()) engine::Mesh::computeNormals(copy.vertices, copy.indices, copy.normals);
    if (bake) {
        if (copy.colours.empty()) copy.colours.assign(copy.vertices.size(), engine::Vec4(1.0f));
        for (auto& c : copy.colours) c *= colour;
    }
    into.append(copy, m);
}

void retire(MeshRenderer& r) {
    r.setEnabled(false);
    r.object().destroyComponent(&r);
}

// The transform of `part` in the frame of `frame`.
Mat4 relative(const Object& frame, const Object& part) {
    return frame.transform().worldToLocal() * part.transform().localToWorld();
}

// Merges the listed renderers into one on a new child of `model` that keeps the first
// one's material; returns it (none when the list holds no mesh).
MeshRenderer* mergeSameLook(Object& model, const char* name, const std::vector<engine::Ref<MeshRenderer>>& parts) {
    auto mesh = std::make_shared<engine::Mesh>();
    const MeshRenderer* first = nullptr;
    for (const auto& ref : parts)
        if (MeshRenderer* r = ref.get(); r && r->mesh()) {
            if (!first) first = r;
            appendPart(*mesh, *r, relative(model, r->object()), false, engine::Vec4(1.0f));
        }
    if (!first) return nullptr;
    Object& o = model.createChild(name);
    auto& merged = o.addComponent<MeshRenderer>(mesh, first->material());
    for (const auto& ref : parts)
        if (MeshRenderer* r = ref.get()) retire(*r);
    return &merged;
}

bool under(const Object& o, const Object& ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool plainOpaque(const engine::Material& m) {
    return !m.blended() && !m.texture && !m.renderTexture && m.emission == engine::Vec3(0.0f) && !m.unlit &&
           m.depthOffset == 0.0f;
}

}  // namespace

void compactForTraffic(CarModel& model, const engine::Vec4& rimColour) {
    Object& root = model.object();
    auto* colours = root.getComponent<menus::CarColor>();

    if (MeshRenderer* body = mergeSameLook(root, "Body Merged", model.paint)) {
        model.paint = {engine::Ref<MeshRenderer>(body)};
        if (colours) colours->Paint = model.paint;
    }
    if (MeshRenderer* glass = mergeSameLook(root, "Glass Merged", model.glass)) {
        model.glass = {engine::Ref<MeshRenderer>(glass)};
        if (colours) colours->WindowTint = model.glass;
    }

    // Each wheel: one mesh in the wheel's own frame, shared by all four.
    std::shared_ptr<engine::Mesh> wheelMesh;
    for (const auto& ref : model.wheels) {
        Object* wheel = ref.get();
        if (!wheel) continue;
        std::vector<MeshRenderer*> parts = wheel->getComponentsInChildren<MeshRenderer>(true);
        if (!wheelMesh) {
            wheelMesh = std::make_shared<engine::Mesh>();
            for (MeshRenderer* p : parts) {
                const bool rim = p->object().name == carpart::Rim;
                appendPart(*wheelMesh, *p, relative(*wheel, p->object()), true, rim ? rimColour : p->material().colour);
            }
        }
        for (MeshRenderer* p : parts) retire(*p);
        wheel->addComponent<MeshRenderer>(wheelMesh, engine::Material::opaque(engine::Vec4(1.0f)));
    }
    model.rims.clear();
    model.brakeDiscs.clear();
    if (colours) colours->Rims.clear();

    // Everything else that stays as built: trim, plates, exhaust, steering wheel.
    std::vector<const Object*> keep;
    for (const auto* r : {&model.body, &model.glassGroup, &model.drl, &model.lowBeam, &model.highBeam,
                          &model.reverseLights, &model.brakeLights, &model.tailLights, &model.exhaustFlame})
        if (const Object* o = r->get()) keep.push_back(o);
    for (const auto& w : model.wheels)
        if (const Object* o = w.get()) keep.push_back(o->parent() ? o->parent() : o);
    auto fixed = std::make_shared<engine::Mesh>();
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(false)) {
        if (!r->enabled() || !r->mesh() || !plainOpaque(r->material()) || r->object().name == "Shadow") continue;
        bool skip = false;
        for (const Object* k : keep) skip = skip || under(r->object(), *k);
        if (skip || r->object().name.find("Merged") != std::string::npos) continue;
        appendPart(*fixed, *r, relative(root, r->object()), true, r->material().colour);
        merged.push_back(r);
    }
    if (!merged.empty()) {
        root.createChild("Static Merged").addComponent<MeshRenderer>(fixed, engine::Material::opaque(engine::Vec4(1.0f)));
        for (MeshRenderer* r : merged) retire(*r);
    }
}

}  // namespace scenes
