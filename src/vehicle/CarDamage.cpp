/*
 * Deforms a car's meshes on impact and puts them back on request. start() gives each renderer its
 * own mesh and saves the vertices and normals in originalMeshData, in the same order as
 * meshfilters. onCollisionEnter turns a hit into a force of 0..1, OnMeshForce moves the vertices
 * in range, and Repair, called from update, copies the saved arrays back. Repair matches the two
 * lists by index, so they must stay in step.
 */
#include "vehicle/CarDamage.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/Prefs.h"
#include "state/ControlBindings.h"
#include "state/Keys.h"

namespace vehicle {

namespace {

// Spherical interpolation between two directions (either may be unnormalised).
engine::Vec3 slerpDirection(engine::Vec3 a, engine::Vec3 b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f) return b;
    if (lb < 1e-6f) return a;
    a /= la;
    b /= lb;
    // Rounding can push the dot product of unit vectors just past 1, where acos would return NaN.
    const float dot = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float theta = std::acos(dot);
    // For nearly equal directions sin(theta) is close to 0, and dividing by it below would blow
    // up; a plain mix is as good there.
    if (theta < 1e-4f) return glm::mix(a, b, t);
    const float s = std::sin(theta);
    return (std::sin((1.0f - t) * theta) / s) * a + (std::sin(t * theta) / s) * b;
}

}  // namespace

void CarDamage::start() {
    if (!MeshList.empty()) {
        meshfilters = MeshList;
    } else {
        meshfilters.clear();
        for (engine::MeshRenderer* r : object().getComponentsInChildren<engine::MeshRenderer>(true))
            meshfilters.emplace_back(r);
    }
    // Squared once here so that OnMeshForce can compare squared distances without a root per
    // vertex. A later change to demolutionRange has no effect until start() runs again.
    sqrDemRange = demolutionRange * demolutionRange;
    originalMeshData.clear();
    for (auto& ref : meshfilters) {
        engine::MeshRenderer* r = ref.get();
        if (r && r->mesh()) r->setMesh(std::make_shared<engine::Mesh>(*r->mesh()));  // this car's own copy
        if (r && r->mesh()) originalMeshData.push_back({r->mesh()->vertices, r->mesh()->normals});
        else originalMeshData.push_back({});
    }
}

void CarDamage::update() {
    if (state::ControlBindings::down(state::Action::Repair)) Repair();
    if (!AI && engine::prefs().getInt(keys::RepairCar) == 1) {
        // Runs in each frame until the flag is cleared about two seconds later. Repair skips
        // meshes that already match, so the repeats change nothing.
        Repair();
        startRoutine(clearRepairFlag());
    }
}

engine::Routine CarDamage::clearRepairFlag() {
    co_await engine::waitSeconds(2.0f);
    engine::prefs().setInt(keys::RepairCar, 0);
}

void CarDamage::onCollisionEnter(const engine::Collision& c) {
    if (c.contacts.empty()) return;
    const engine::ContactPoint& contact = c.contacts.front();
    engine::Vec3 v = c.relativeVelocity;
    // Damps the vertical part so that landings and kerbs hardly dent the car: 10 counts as 0.1 at
    // the default of 0.01.
    v.y *= YforceDamp;
    const engine::Vec3 toCar = transform().position() - contact.point;
    const float len = glm::length(toCar);
    const engine::Vec3 a = len > 1e-6f ? toCar / len : engine::Vec3(0.0f);
    // A hit square on the car counts in full, a glancing one less. With the default maximum of
    // 100, a speed of 50 gives 0.5 head on and 0.25 at 60 degrees. A negative product is clamped
    // to 0, and OnMeshForce then does nothing.
    const float strength = glm::length(v) * glm::dot(contact.normal, a);
    OnMeshForce(contact.point, glm::clamp(strength / maxCollisionStrength, 0.0f, 1.0f));
}

void CarDamage::OnMeshForce(const engine::Vec3& originPos, float force) {
    force = glm::clamp(force, 0.0f, 1.0f);
    if (force <= 0.0f) return;
    const engine::Vec3 carPos = transform().position();
    const engine::Quat toCarLocal = glm::inverse(transform().rotation());
    const engine::Vec3 carScale = transform().localScale;
    for (size_t i = 0; i < meshfilters.size(); ++i) {
        engine::MeshRenderer* r = meshfilters[i].get();
        if (!r || !r->mesh()) continue;
        engine::Mesh& mesh = *r->mesh();
        const engine::Vec3 meshPos = r->transform().position();
        const engine::Quat meshRot = r->transform().rotation();
        bool moved = false;
        for (engine::Vec3& p : mesh.vertices) {
            const engine::Vec3 w = meshPos + meshRot * (p * carScale);
            // d leads from the impact to the vertex and c from the vertex to the car's position.
            // The push is a blend of the two, with the height of c dropped.
            const engine::Vec3 d = w - originPos;
            const engine::Vec3 c = carPos - w;
            const float sq = glm::dot(d, d);
            if (sq >= sqrDemRange) continue;
            const float falloff = glm::clamp(sq / sqrDemRange, 0.0f, 1.0f);
            engine::Vec3 dir = slerpDirection(d, {c.x, 0.0f, c.z}, impactDirManipulator);
            const float l = glm::length(dir);
            if (l > 1e-6f) dir /= l;
            // The push fades with the squared distance. At 2.5 from the impact and a range of 5,
            // falloff is 6.25 / 25 = 0.25, so a force of 0.5 and a maxMoveDelta of 0.1 move the
            // vertex by 0.0375. Dents add up over several hits.
            p += toCarLocal * (dir * maxMoveDelta * force * (1.0f - falloff));
            moved = true;
        }
        if (moved) {
            mesh.recalculateBounds();
            mesh.markChanged();
        }
    }
}

void CarDamage::Repair() {
    for (size_t i = 0; i < meshfilters.size() && i < originalMeshData.size(); ++i) {
        engine::MeshRenderer* r = meshfilters[i].get();
        if (!r || !r->mesh()) continue;
        engine::Mesh& mesh = *r->mesh();
        if (mesh.vertices == originalMeshData[i].permaVerts) continue;
        mesh.vertices = originalMeshData[i].permaVerts;
        mesh.normals = originalMeshData[i].permaNormals;
        mesh.recalculateBounds();
        mesh.markChanged();
    }
}

// originalMeshData holds plain values matched by index, so it has nothing to remap.
void CarDamage::remapRefs(const engine::CloneMap& map) {
    for (auto& r : MeshList) map.remap(r);
    for (auto& r : meshfilters) map.remap(r);
}

}  // namespace vehicle
