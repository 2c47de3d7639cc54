#pragma once
// A ribbon of quads laid along the points its object passes while it emits (skid marks): flat
// on the ground under it, lifted a hair and drawn as a decal so it never z-fights the road,
// capped in length (the oldest points go first) and fading out once the emission has stopped.
// The ribbon is a world-space mesh on a child "Ribbon" held at the world's origin, drawn by an
// ordinary MeshRenderer, so the trail can move between parents without its marks moving.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {

class Mesh;
class MeshRenderer;

class TrailRenderer : public Component {
public:
    static constexpr const char* RibbonName = "Ribbon";

    float width = 0.22f;              // metres across
    float minVertexDistance = 0.15f;  // a new point once the object moved this far
    size_t maxPoints = 300;           // the cap on the ribbon's length
    float lift = 0.012f;              // above the ground, metres
    float fadeDelay = 7.0f;           // seconds after the emission stops before the fade starts
    float fadeTime = 3.0f;            // seconds the fade takes
    Vec4 colour{0.04f, 0.04f, 0.04f, 0.75f};
    // The ground's normal where the object is now (the owner sets it; the ribbon lies on it).
    Vec3 groundNormal{0.0f, 1.0f, 0.0f};

    struct Point {
        Vec3 position;
        Vec3 normal;
    };

    void awake() override;
    void lateUpdate() override;
    void remapRefs(const CloneMap& map) override;

    bool emitting() const { return emitting_; }
    void stopEmitting();
    const std::vector<Point>& points() const { return points_; }
    // The ribbon's opacity now, 0..1 of `colour`'s alpha.
    float opacity() const;
    MeshRenderer* ribbon() const { return ribbon_.get(); }
    // Ribbon length along its points, metres.
    float length() const;

private:
    void addPoint(const Vec3& at);
    void rebuild();

    std::vector<Point> points_;
    bool emitting_ = true;
    bool changed_ = false;
    float sinceStop_ = 0.0f;
    Ref<MeshRenderer> ribbon_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
