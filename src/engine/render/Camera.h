#pragma once
// A view of the scene: perspective or orthographic projection, depth order, clear mode,
// viewport, layer mask and an optional render target. The world is left-handed (+Z
// forward); viewMatrix() is the one place that turns it into GL's right-handed eye space,
// so a custom projection matrix is written in the usual GL form (eye looks down -Z).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Object;

class Camera : public Component {
public:
    // In the scene's render list while enabled in an active object.
    void onEnable() override;
    void onDisable() override;
    enum class Projection { Perspective, Orthographic };
    enum class Clear { Sky, SolidColour, DepthOnly, Nothing };

    // Normalised rectangle of the target the camera draws into, origin bottom-left.
    struct Rect {
        float x = 0, y = 0, w = 1, h = 1;
    };

    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height, metres
    float nearClip = 0.3f;
    float farClip = 2000.0f;
    float depth = 0.0f;             // lower depth draws first
    Clear clear = Clear::Sky;
    Vec4 backgroundColour{0.2f, 0.3f, 0.45f, 1.0f};
    Rect viewport;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: objects on layer n are drawn
    // Flips front and back faces for this camera's frames (a mirroring projection turns
    // clockwise triangles anticlockwise).
    bool invertCulling = false;
    // Distance fog on this camera's frames (a map seen from high above wants none).
    bool fog = true;
    // Metres of this camera's view that get the sun's shadows, at most the quality level's
    // distance; 0: that distance. A close studio view wants a short one, so the shadow
    // map's texels fall on the car instead of the empty room around it.
    float shadowDistance = 0.0f;
    std::shared_ptr<RenderTexture> targetTexture;  // nullptr: the window
    // With a target: skip frames in which nothing showed the target in the frame before (a
    // screen out of view or switched to another picture). The first frame it is shown again
    // it reads as not drawn yet, so a screen never flashes an old picture.
    bool onlyWhenShown = false;
    // With a target: draws one frame in this many and the target shows its last picture in
    // between (a slow map screen needs no redraw every frame). 1: every frame.
    int refreshEvery = 1;
    // Objects this camera leaves out, each with everything under it: a map's view of the
    // player's own car, which the map's marker covers anyway, costs a draw call per part.
    std::vector<Ref<Object>> hiddenObjects;
    // Whether `o` is one of those or lies under one.
    bool hides(const Object& o) const;

    void setCustomProjection(const Mat4& m) { custom_ = m; }
    void resetProjection() { custom_.reset(); }
    bool hasCustomProjection() const { return custom_.has_value(); }

    // World -> GL eye space (camera at the origin looking down -Z, X right, Y up).
    Mat4 viewMatrix() const;
    // Eye -> clip for a target of the given aspect (width / height of the viewport).
    Mat4 projectionMatrix(float aspect) const;
    Mat4 viewProjection(float aspect) const { return projectionMatrix(aspect) * viewMatrix(); }
    // Viewport coordinates: x, y in 0..1 (origin bottom-left) and z the distance in front
    // of the camera along its forward axis (negative: behind).
    Vec3 worldToViewportPoint(const Vec3& world, float aspect) const;
    // Pixel coordinates in a target of width x height (origin top-left, y down, as touches
    // and the UI use); z as above.
    Vec3 worldToScreenPoint(const Vec3& world, int width, int height) const;
    // A world-space ray from the camera through a viewport point (x, y in 0..1).
    void viewportPointToRay(const Vec2& viewportPoint, float aspect, Vec3& origin, Vec3& direction) const;

    // Aspect of this camera's viewport on a target of the given pixel size.
    float aspectFor(int targetWidth, int targetHeight) const;

    // The camera tagged "MainCamera", or else the enabled camera of lowest depth drawing to the window.
    static Camera* main(const Scene& scene);

    // A projection that mirrors left and right (for rear-view mirrors).
    static Mat4 mirroredProjection(const Mat4& projection);

private:
    std::optional<Mat4> custom_;
};

}  // namespace engine
