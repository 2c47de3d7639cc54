#pragma once
// Turns an ordinary camera into a rear-view mirror: every frame its projection is the
// default one with the x axis negated, so the picture is flipped left to right, and its
// culling is inverted because the flip reverses the triangles' winding. The dashboard's
// small screen shows the picture (texture()) while reverse is engaged.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace engine {
class RenderTexture;
class Scene;
}  // namespace engine

namespace camera {

class BackupCamera : public engine::Component {
public:
    // The object carrying the rear-view camera of a built rig.
    static constexpr const char* ObjectName = "RearView";

    engine::Ref<engine::Camera> m_camera;  // the camera on this object when unset

    void awake() override;
    // Runs after every update and before the frame is drawn, so the matrices it sets
    // are the ones this frame's culling and drawing use.
    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    // The picture the camera draws into (nullptr when it draws to the window). Its
    // textureId() is what a UI image shows; it reads 0 until the first frame was drawn.
    std::shared_ptr<engine::RenderTexture> texture() const;

    // The scene's first rear-view camera, or nullptr.
    static BackupCamera* find(const engine::Scene& scene);
    // A default projection times the x-flip.
    static engine::Mat4 mirrored(const engine::Mat4& defaultProjection);

private:
    float aspect() const;
};

}  // namespace camera
