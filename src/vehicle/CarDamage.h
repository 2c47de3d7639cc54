#pragma once
// Dents: at every collision the body meshes are pushed in around the contact point, by an
// amount that grows with the impact and falls off with distance, bent towards the car's
// middle. The start shape is kept, so "RepairCar" or the R key restores the body. The
// meshes are this car's own copies, so a dent never shows on another car.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/MeshRenderer.h"

namespace vehicle {

class CarDamage : public engine::Component {
public:
    struct permaVertsColl {
        std::vector<engine::Vec3> permaVerts;
        std::vector<engine::Vec3> permaNormals;  // restored with the shape, so a repair looks as new
    };

    float maxMoveDelta = 0.1f;
    float maxCollisionStrength = 100.0f;
    float YforceDamp = 0.01f;
    float demolutionRange = 5.0f;
    float impactDirManipulator = 0.5f;
    // Body renderers to deform; empty: every mesh renderer under the car.
    std::vector<engine::Ref<engine::MeshRenderer>> MeshList;
    std::vector<engine::Ref<engine::MeshRenderer>> meshfilters;
    float sqrDemRange = 0.0f;
    bool AI = false;
    std::vector<permaVertsColl> originalMeshData;

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void remapRefs(const engine::CloneMap& map) override;

    void Repair();
    // Dents around a world point with a force 0..1.
    void OnMeshForce(const engine::Vec3& originPos, float force);
    void OnMeshForce(const engine::Vec4& originPosAndForce) {
        OnMeshForce(engine::Vec3(originPosAndForce), originPosAndForce.w);
    }

private:
    engine::Routine clearRepairFlag();
};

}  // namespace vehicle
