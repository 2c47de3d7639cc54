#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

bool batchable(const MeshRenderer& r) {
    const Material& m = r.material();
    return r.isActiveAndEnabled() && r.mesh() && !r.mesh()->indices.empty() && r.lods().empty() && !m.blended() &&
           !m.renderTexture;
}

void gather(Object& o, std::vector<MeshRenderer*>& out) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    for (MeshRenderer* r : o.getComponents<MeshRenderer>())
        if (batchable(*r)) out.push_back(r);
    for (const auto& c : o.children()) gather(*c, out);
}

struct Key {
    int layer, look, cx, cz;
    bool operator<(const Key& k) const { return std::tie(layer, look, cx, cz) < std::tie(k.layer, k.look, k.cx, k.cz); }
};

// A source mesh in world space, with every optional array filled, so triangles of any
// source can go into any batch.
struct WorldMesh {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colours;
    std::vector<uint32_t> indices;  // clockwise from the front, as drawn
};

void toWorld(const Mesh& m, const Mat4& model, WorldMesh& w) {
    const size_t n = m.vertices.size();
    w.vertices.resize(n);
    for (size_t i = 0; i < n; ++i) w.vertices[i] = Vec3(model * Vec4(m.vertices[i], 1.0f));
    if (m.normals.empty()) Mesh::computeNormals(m.vertices, m.indices, w.normals);
    else w.normals = m.normals;
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    for (Vec3& v : w.normals) {
        const Vec3 t = nm * v;
        const float len = glm::length(t);
        v = len > 1e-12f ? t / len : Vec3(0, 1, 0);
    }
    w.uvs = m.uvs.empty() ? std::vector<Vec2>(n, Vec2(0.0f)) : m.uvs;
    w.colours = m.colours.empty() ? std::vector<Vec4>(n, Vec4(1.0f)) : m.colours;
    // A mirroring transform turns the triangles around (the renderer flips the front face
    // for such an object); in world space they are wound back instead.
    const bool flips = glm::determinant(glm::mat3(model)) < 0.0f;
    w.indices = m.indices;
    if (flips)
        for (size_t t = 0; t + 2 < w.indices.size(); t += 3) std::swap(w.indices[t + 1], w.indices[t + 2]);
}

constexpr uint32_t MinClusterIndices = 3 * 600;

Bounds boundsOf(const std::vector<Vec3>& points) {
    Bounds b{points.empty() ? Vec3(0.0f) : points[0], points.empty() ? Vec3(0.0f) : points[0]};
    for (const Vec3& v : points) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}

struct Batch {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::vector<int64_t> remap;  // source vertex -> batch vertex, for the source being added
    const WorldMesh* source = nullptr;
    Material material;
    int layer = 0;
    // Each member with the mesh it casts with: its shadow mesh, or its own mesh.
    std::vector<std::pair<const MeshRenderer*, const Mesh*>> members;
    bool shadowStandIns = false;  // a member casts with a shadow mesh of its own

    // Appends a source's triangles as clusters of the batch, so the renderer can still
    // leave out each one that is out of view: the source's own clusters (moved by `model`),
    // or the whole source as one.
    void add(const WorldMesh& w, const Mesh& src, const Mat4& model, const Bounds& worldBounds) {
        const uint32_t base = uint32_t(mesh->indices.size());
        for (uint32_t i : w.indices) mesh->indices.push_back(vertex(w, i));
        source = nullptr;  // a new source next time, even at this one's address
        if (src.clusters.empty()) {
            const uint32_t n = uint32_t(w.indices.size());
            // Small neighbours share a cluster: below a few hundred triangles, drawing a run
            // by itself costs more than leaving it out saves.
            if (!mesh->clusters.empty()) {
                MeshCluster& last = mesh->clusters.back();
                if (last.farCount == last.count && last.first + last.count == base && last.count < MinClusterIndices) {
                    last.count += n;
                    last.farCount += n;
                    last.bounds = {glm::min(last.bounds.min, worldBounds.min), glm::max(last.bounds.max, worldBounds.max)};
                    return;
                }
            }
            mesh->clusters.push_back({base, n, n, worldBounds});
            return;
        }
        for (const MeshCluster& c : src.clusters)
            mesh->clusters.push_back({base + c.first, c.count, c.farCount, c.bounds.transformed(model)});
    }

    uint32_t vertex(const WorldMesh& w, uint32_t i) {
        if (source != &w) {
            source = &w;
            remap.assign(w.vertices.size(), -1);
        }
        if (remap[i] < 0) {
            remap[i] = int64_t(mesh->vertices.size());
            mesh->vertices.push_back(w.vertices[i]);
            mesh->normals.push_back(w.normals[i]);
            mesh->uvs.push_back(w.uvs[i]);
            mesh->colours.push_back(w.colours[i]);
        }
        return uint32_t(remap[i]);
    }
};

}  // namespace

std::vector<MeshRenderer*> staticRenderers(const std::vector<Object*>& roots) {
    std::vector<MeshRenderer*> out;
    for (Object* r : roots)
        if (r) gather(*r, out);
    return out;
}

StaticBatchResult batchStatic(Scene& scene, const std::vector<MeshRenderer*>& renderers, float cellSize,
                              Object* parent) {
    StaticBatchResult result;
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) {
        log::warn("render", "static batching needs a positive cell size; scenery left as it is");
        return result;
    }
    if (renderers.empty()) return result;

    std::vector<Material> looks;
    std::map<Key, Batch> batches;
    WorldMesh w;
    for (MeshRenderer* r : renderers) {
        if (!r || !batchable(*r)) continue;
        const Mesh& m = *r->mesh();
        if (!m.validate("static batch")) continue;  // drawn by itself, as the renderer would try
        int look = 0;
        while (look < int(looks.size()) && !looks[size_t(look)].looksLike(r->material())) ++look;
        if (look == int(looks.size())) looks.push_back(r->material());
        const Mat4 model = r->transform().localToWorld();
        toWorld(m, model, w);
        const Bounds wb = boundsOf(w.vertices);
        const Key key{r->object().layer, look, int(std::floor(wb.center().x / cellSize)),
                      int(std::floor(wb.center().z / cellSize))};
        Batch& batch = batches[key];
        batch.material = r->material();
        batch.layer = key.layer;
        // Only clusters with detail of their own use it; the members with detail share one.
        batch.mesh->detailDistance = std::max(batch.mesh->detailDistance, m.detailDistance);
        batch.add(w, m, model, wb);
        const bool standIn = r->shadowMesh() && r->shadowMesh()->validate("static batch");
        batch.members.push_back({r, standIn ? r->shadowMesh().get() : &m});
        batch.shadowStandIns = batch.shadowStandIns || standIn;
        r->setEnabled(false);
        ++result.merged;
    }

    // The batches hold world positions, so they need a group at the world origin.
    if (parent && parent->transform().localToWorld() != Mat4(1.0f)) {
        log::warn("render", "static batches go to the top level: '" + parent->name + "' is not at the world origin");
        parent = nullptr;
    }
    Object& group = scene.createObject("Static Batches", parent);
    for (auto& [key, batch] : batches) {
        batch.mesh->recalculateBounds();
        Object& o = scene.createObject("Static Batch", &group);
        o.layer = batch.layer;
        MeshRenderer& drawn = o.addComponent<MeshRenderer>(batch.mesh, batch.material);
        ++result.batches;
        if (!batch.shadowStandIns) continue;
        // The members' shadow meshes (or their meshes, where they have none) merged the same
        // way: the sun's pass draws far fewer triangles for the cell.
        Batch shadow;
        for (const auto& [r, casting] : batch.members) {
            const Mesh& m = *casting;
            const Mat4 model = r->transform().localToWorld();
            toWorld(m, model, w);
            shadow.add(w, m, model, boundsOf(w.vertices));
        }
        shadow.mesh->recalculateBounds();
        drawn.setShadowMesh(shadow.mesh);
    }
    return result;
}

}  // namespace engine
