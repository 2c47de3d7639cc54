/*
 * Records the points its object passes and lays a flat ribbon mesh through them. Each lateUpdate()
 * adds a point if the object has moved far enough, or else runs the fade clock, then pins the
 * ribbon to the world's origin and rebuilds the mesh if the points changed. Emission starts
 * switched on, and once stopEmitting() ends it nothing here starts it again.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void TrailRenderer::awake() {
    Object& o = object().createChild(RibbonName);
    mesh_ = std::make_shared<Mesh>();
    Material mat;
    mat.colour = colour;
    mat.unlit = true;
    mat.transparent = true;
    mat.doubleSided = true;
    mat.depthOffset = 1.0f;  // a decal on the road, like the markings
    // The first point comes with the first frame: the owner puts the trail in place first.
    ribbon_ = o.addComponent<MeshRenderer>(mesh_, mat);
}

void TrailRenderer::stopEmitting() {
    // A second call must not set the fade clock back to zero.
    if (!emitting_) return;
    // The last stretch up to where the wheel let go.
    if (!points_.empty()) addPoint(transform().position());
    emitting_ = false;
    sinceStop_ = 0.0f;
}

float TrailRenderer::opacity() const {
    if (emitting_ || sinceStop_ <= fadeDelay) return 1.0f;
    // Without a positive fade time the ribbon vanishes as soon as the delay is over, and the
    // division below is avoided. With a delay of 7 and a fade of 3, 8.5 seconds after the stop
    // gives 1 - 1.5 / 3 = 0.5.
    if (!(fadeTime > 0.0f)) return 0.0f;
    return std::clamp(1.0f - (sinceStop_ - fadeDelay) / fadeTime, 0.0f, 1.0f);
}

float TrailRenderer::length() const {
    float l = 0.0f;
    for (size_t i = 1; i < points_.size(); ++i) l += glm::length(points_[i].position - points_[i - 1].position);
    return l;
}

void TrailRenderer::addPoint(const Vec3& at) {
    if (!points_.empty() && glm::length(at - points_.back().position) < 1e-4f) return;
    Vec3 n = groundNormal;
    // Written as a negation so that a NaN normal also falls back to straight up.
    if (!(glm::dot(n, n) > 1e-6f)) n = {0.0f, 1.0f, 0.0f};
    points_.push_back({at, glm::normalize(n)});
    if (points_.size() > maxPoints) points_.erase(points_.begin(), points_.begin() + (points_.size() - maxPoints));
    changed_ = true;
}

void TrailRenderer::lateUpdate() {
    if (emitting_) {
        const Vec3 at = transform().position();
        if (points_.empty() || glm::length(at - points_.back().position) >= minVertexDistance) addPoint(at);
    } else {
        sinceStop_ += Time::deltaTime();
    }
    if (MeshRenderer* r = ribbon_.get()) {
        // The marks stay where they were laid, wherever the trail object goes.
        r->transform().setPosition(Vec3(0.0f));
        r->transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The fade only changes the material's alpha, so it needs no mesh rebuild.
        r->material().colour = Vec4(Vec3(colour), colour.a * opacity());
    }
    if (changed_) rebuild();
    changed_ = false;
}

void TrailRenderer::rebuild() {
    if (!mesh_) return;
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.normals.clear();
    m.uvs.clear();
    m.indices.clear();
    if (points_.size() >= 2) {
        float along = 0.0f;
        for (size_t i = 0; i < points_.size(); ++i) {
            const Point& p = points_[i];
            // The direction at a point runs from its previous to its next neighbour, so the two
            // quads that meet there share one edge. The end points stand in for their missing
            // neighbour.
            const Vec3 a = points_[i > 0 ? i - 1 : i].position;
            const Vec3 b = points_[i + 1 < points_.size() ? i + 1 : i].position;
            Vec3 dir = b - a;
            dir -= p.normal * glm::dot(dir, p.normal);
            // When the neighbours coincide, as on a path that doubles back, there is no direction
            // to normalize, so a fixed one is used.
            if (glm::dot(dir, dir) < 1e-8f) dir = {0.0f, 0.0f, 1.0f};
            // With the normal up and the direction along +Z, side points along +X, 0.11 long for a
            // width of 0.22.
            const Vec3 side = glm::normalize(glm::cross(p.normal, glm::normalize(dir))) * (width * 0.5f);
            const Vec3 centre = p.position + p.normal * lift;
            if (i > 0) along += glm::length(p.position - points_[i - 1].position);
            m.vertices.push_back(centre - side);
            m.vertices.push_back(centre + side);
            m.normals.push_back(p.normal);
            m.normals.push_back(p.normal);
            m.uvs.push_back({0.0f, along});
            m.uvs.push_back({1.0f, along});
            if (i > 0) {
                // Each point owns two vertices, so the quad ending at point 2 uses 2 and 3 from
                // point 1 and 4 and 5 of its own.
                const uint32_t l0 = uint32_t(2 * (i - 1)), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
                m.indices.insert(m.indices.end(), {l0, l1, r1, l0, r1, r0});
            }
        }
    }
    m.recalculateBounds();
    m.markChanged();
}

void TrailRenderer::remapRefs(const CloneMap& map) { map.remap(ribbon_); }

}  // namespace engine
