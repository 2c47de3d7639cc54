#pragma once
// Draws a shared mesh with this renderer's own material. `material()` is this renderer's
// copy, so recolouring one car part never recolours another that uses the same mesh.
// Headless it only holds data; the render module uploads and draws it when a window exists.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    // In the scene's render list while enabled in an active object.
    void onEnable() override;
    void onDisable() override;
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Mesh> mesh, Material material = {})
        : mesh_(std::move(mesh)), material_(std::move(material)) {}

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setMaterial(const Material& m) { material_ = m; }

    // World-space box of the mesh under this object's transform (empty box without a mesh).
    Bounds worldBounds() const;

    // Coarser stand-ins for `mesh()`, each drawn (with the same material) by cameras at least
    // `fromDistance` metres from the nearest point of the mesh's bounds; in rising distance.
    // A stand-in without triangles draws nothing: the part is left out from that distance.
    struct Lod {
        std::shared_ptr<Mesh> mesh;
        float fromDistance = 0.0f;
    };
    void setLods(std::vector<Lod> lods) { lods_ = std::move(lods); }
    const std::vector<Lod>& lods() const { return lods_; }
    // The mesh to draw from `distance` metres away.
    const std::shared_ptr<Mesh>& meshAt(float distance) const;

    // The shape the sun's shadow pass draws in place of `mesh()` (nullptr: mesh() itself).
    // Renderers whose meshes differ only in their colours share one, so a single instanced
    // call casts them all.
    void setShadowMesh(std::shared_ptr<Mesh> mesh) { shadowMesh_ = std::move(mesh); }
    const std::shared_ptr<Mesh>& shadowMesh() const { return shadowMesh_; }

private:
    std::shared_ptr<Mesh> mesh_;
    Material material_;
    std::vector<Lod> lods_;
    std::shared_ptr<Mesh> shadowMesh_;
};

}  // namespace engine
