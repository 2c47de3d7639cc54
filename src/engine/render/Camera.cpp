/*
 * Places a camera in the scene's render list and does its matrix work. Projections to viewport or
 * screen points and rays back into the world all go through viewProjection(), so a custom
 * projection affects them too. main() picks a camera from the render list in a live scene and by
 * searching the scene otherwise.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderList.h"

namespace engine {

void Camera::onEnable() { RenderList::enter(this); }
void Camera::onDisable() { RenderList::leave(this); }

// Climbs from the object through its parents, so hiding a parent hides its whole subtree. Empty
// references are skipped.
bool Camera::hides(const Object& o) const {
    for (const Ref<Object>& hidden : hiddenObjects) {
        const Object* h = hidden.get();
        if (!h) continue;
        for (const Object* p = &o; p; p = p->parent())
            if (p == h) return true;
    }
    return false;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    Mat4 camToWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The only hand change of the renderer: the world looks down +Z, GL's eye down -Z.
    const Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // A custom matrix is returned untouched: aspect, clip distances and field of view have no
    // effect on it.
    if (custom_) return *custom_;
    // Written as a negation so that NaN, as well as zero and negative values, falls back to 1.
    if (!(aspect > 0.0f)) aspect = 1.0f;
    const float n = nearClip > 1e-4f ? nearClip : 1e-4f;
    const float f = farClip > n + 1e-3f ? farClip : n + 1e-3f;
    if (projection == Projection::Orthographic) {
        const float h = orthographicSize;
        return glm::orthoRH_NO(-h * aspect, h * aspect, -h, h, n, f);
    }
    const float fov = glm::clamp(fieldOfView, 1.0f, 179.0f) * math::Deg2Rad;
    return glm::perspectiveRH_NO(fov, aspect, n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world, float aspect) const {
    Vec4 clip = viewProjection(aspect) * Vec4(world, 1.0f);
    // Keeps the divide finite for points level with the eye, where a perspective w is about zero.
    float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    Vec3 ndc = Vec3(clip) / w;
    // Measured in world space, so it stays in metres whatever the projection does to clip depth.
    const float depthAlong = glm::dot(world - transform().position(), transform().forward());
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depthAlong};
}

float Camera::aspectFor(int targetWidth, int targetHeight) const {
    const float w = float(targetWidth) * viewport.w;
    const float h = float(targetHeight) * viewport.h;
    return h > 0.0f ? w / h : 1.0f;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, int width, int height) const {
    Vec3 v = worldToViewportPoint(world, aspectFor(width, height));
    const float x = (viewport.x + v.x * viewport.w) * float(width);
    const float yUp = (viewport.y + v.y * viewport.h) * float(height);
    // Flips to a top-left origin: with a full viewport 720 pixels high, v.y = 0.75 gives yUp = 540
    // and a result of 180.
    return {x, float(height) - yUp, v.z};
}

void Camera::viewportPointToRay(const Vec2& p, float aspect, Vec3& origin, Vec3& direction) const {
    const Mat4 inv = glm::inverse(viewProjection(aspect));
    const Vec2 ndc = p * 2.0f - 1.0f;
    // Unprojects the same point at both ends of the depth range; the ray therefore starts on the
    // near plane, not at the camera's position.
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    origin = Vec3(a) / a.w;
    direction = glm::normalize(Vec3(b) / b.w - origin);
}

Camera* Camera::main(const Scene& scene) {
    // A live scene lists its enabled cameras: a few to look at, not the whole scene.
    if (const RenderList* list = scene.live() ? scene.findSystem<RenderList>() : nullptr) {
        Camera* best = nullptr;
        for (Camera* c : list->cameras()) {
            if (!c->enabled() || c->object().destroyPending()) continue;
            // The tag wins at once, even over a lower depth or when this camera draws to a
            // texture. On equal depths below, the first listed stays.
            if (c->object().tag == "MainCamera") return c;
            if (!c->targetTexture && (!best || c->depth < best->depth)) best = c;
        }
        return best;
    }
    if (Object* o = scene.findWithTag("MainCamera"))
        if (Camera* c = o->getComponent<Camera>(); c && c->enabled()) return c;
    Camera* best = nullptr;
    for (Camera* c : scene.findComponents<Camera>())
        if (c->enabled() && !c->targetTexture && (!best || c->depth < best->depth)) best = c;
    return best;
}

Mat4 Camera::mirroredProjection(const Mat4& projection) {
    // Multiplying from the left negates clip-space x after projection, which also reverses
    // triangle winding; invertCulling makes up for that.
    return glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f)) * projection;
}

}  // namespace engine
