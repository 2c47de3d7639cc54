#include "scenes/models/TrafficModel.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "menus/CarColor.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/MeshBuilder.h"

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

// A few boxes in the car's colours for a car far off: a body, a glasshouse and four
// wheels, a hundred-odd triangles where the full model has thousands.
std::shared_ptr<engine::Mesh> blockCar(engine::Mesh& body, const CarModel& model, const Object& root,
                                       const engine::Vec4& paint) {
    body.recalculateBounds();
    const engine::Bounds b = body.bounds();
    const engine::Vec3 size = b.size(), c = b.center();
    MeshBuilder mb;
    mb.setColour(paint);
    const float waist = b.min.y + size.y * 0.55f;
    const float sill = b.min.y + size.y * 0.12f;
    mb.box({c.x, (sill + waist) * 0.5f, c.z}, {size.x, waist - sill, size.z});
    mb.setColour({0.12f, 0.14f, 0.17f, 1.0f});
    mb.box({c.x, (waist + b.max.y) * 0.5f, c.z - size.z * 0.05f}, {size.x * 0.82f, b.max.y - waist, size.z * 0.5f});
    mb.setColour({0.06f, 0.06f, 0.06f, 1.0f});
    for (const auto& ref : model.wheels)
        if (const Object* w = ref.get()) {
            const engine::Vec3 at = engine::Vec3(relative(root, *w) * engine::Vec4(0, 0, 0, 1));
            const float d = std::max(0.3f, (sill - b.min.y) * 2.0f + 0.4f);
            mb.box(at, {0.24f, d, d});
        }
    return mb.finish();
}

// Switched on itself and in every parent up to `top`.
bool shownUnder(const Object& o, const Object& top) {
    for (const Object* p = &o; p; p = p->parent()) {
        if (!p->activeSelf()) return false;
        if (p == &top) return true;
    }
    return true;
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

void compactForTraffic(CarModel& model, const engine::Vec4& paint, const engine::Vec4& rimColour) {
    Object& root = model.object();
    // The colours are baked in: nothing repaints a traffic car.
    if (auto* colours = root.getComponent<menus::CarColor>()) {
        colours->setEnabled(false);
        root.destroyComponent(colours);
    }
    auto near = std::make_shared<engine::Mesh>();  // body and fixed parts
    auto far = std::make_shared<engine::Mesh>();   // the whole car in one
    std::vector<MeshRenderer*> done;

    for (const auto& ref : model.paint)
        if (MeshRenderer* r = ref.get(); r && r->mesh()) {
            appendPart(*near, *r, relative(root, r->object()), true, paint);
            done.push_back(r);
        }
    model.paint.clear();

    // Everything else that stays as built: trim, plates, exhaust, steering wheel.
    std::vector<const Object*> keep;
    for (const auto* r : {&model.glassGroup, &model.drl, &model.lowBeam, &model.highBeam, &model.reverseLights,
                          &model.brakeLights, &model.tailLights, &model.exhaustFlame})
        if (const Object* o = r->get()) keep.push_back(o);
    for (const auto& w : model.wheels)
        if (const Object* o = w.get()) keep.push_back(o->parent() ? o->parent() : o);
    // (The car is switched off while it is built, so what counts is each part's own switch.)
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true)) {
        if (!r->enabled() || !r->mesh() || !plainOpaque(r->material()) || !shownUnder(r->object(), root)) continue;
        if (std::find(done.begin(), done.end(), r) != done.end()) continue;
        bool skip = false;
        for (const Object* k : keep) skip = skip || under(r->object(), *k);
        if (skip) continue;
        appendPart(*near, *r, relative(root, r->object()), true, r->material().colour);
        done.push_back(r);
    }
    far->append(*near);

    // The windows: their own see-through mesh near by, opaque in the far mesh.
    if (MeshRenderer* glass = mergeSameLook(root, "Glass Merged", model.glass)) {
        engine::Vec4 dark = glass->material().colour;
        dark.a = 1.0f;
        appendPart(*far, *glass, Mat4(1.0f), true, dark);
        glass->setLods({{std::make_shared<engine::Mesh>(), TrafficFarDistance}});
        model.glass = {engine::Ref<MeshRenderer>(glass)};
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
        auto& r = wheel->addComponent<MeshRenderer>(wheelMesh, engine::Material::opaque(engine::Vec4(1.0f)));
        r.setLods({{std::make_shared<engine::Mesh>(), TrafficFarDistance}});
        far->append(*wheelMesh, relative(root, *wheel));
    }
    model.rims.clear();
    model.brakeDiscs.clear();

    if (!done.empty()) {
        // The paint dominates the merged car, so it keeps the paint's clear coat.
        engine::Material look = engine::Material::opaque(engine::Vec4(1.0f));
        look.gloss = 0.6f;
        auto& merged = root.createChild("Car Merged").addComponent<MeshRenderer>(near, look);
        merged.setLods({{far, TrafficFarDistance}, {blockCar(*near, model, root, paint), TrafficBlockDistance}});
        for (MeshRenderer* r : done) retire(*r);
    }
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true))
        if (r->object().name == "Shadow") r->setLods({{std::make_shared<engine::Mesh>(), TrafficShadowDistance}});
    for (engine::TextMesh3D* t : root.getComponentsInChildren<engine::TextMesh3D>(true)) t->drawDistance = TrafficPlateDistance;
}

}  // namespace scenes
