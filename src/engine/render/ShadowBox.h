#pragma once
// Where the sun's shadow map lies: an orthographic box seen from the sun that holds the near
// part of the main camera's view, and how large and soft the map is at each graphics
// quality level. Plain maths, so it is tested without GL; the renderer draws the map.
#include <array>

#include "engine/core/MathUtil.h"

namespace engine {

struct ShadowQuality {
    int mapSize = 0;         // texels a side; 0: no shadow map at this level
    float distance = 0.0f;   // metres of the view, from the camera, that get shadows
    int filterWidth = 1;     // PCF lookups a side (each lookup filters 2x2 texels)
    bool enabled() const { return mapSize > 0; }
};
// Levels 0 and 1 draw no map; 2 and 3 a 1024 map over 40 and 50 m, one filtered lookup;
// 4 and 5 a 2048 map over 60 and 70 m, 2x2 and 3x3 lookups (the distances keep the shadow
// pass inside the draw-call budget, the lookups are the per-pixel price).
ShadowQuality shadowQualityFor(int level);

struct ShadowBox {
    Mat4 view{1.0f};       // world -> light eye space (looking down -Z towards the ground)
    Mat4 projection{1.0f};
    Mat4 viewProj{1.0f};
    Vec2 lightMin{0.0f};   // the box's corner in light eye space (x, y), a whole number of texels
    float radius = 0.0f;   // half the box's width, metres
    float texel = 0.0f;    // metres per shadow-map texel
    float depthRange = 1.0f;  // metres from the box's sunward face to its far face
};

// The sun shines along -towardsSun. `corners` are the view's near slice (any eight points);
// the box is a square around their bounding sphere (so turning the camera never resizes
// it), moved in whole texels only (so shadows keep still as the camera moves), and reaches
// `reachTowardsSun` metres further towards the sun for tall casters outside the view.
ShadowBox fitShadowBox(const std::array<Vec3, 8>& corners, const Vec3& towardsSun, int mapSize,
                       float reachTowardsSun);

// The eight corners of the part of a view between its near plane and `distance` metres in
// front of the camera; `inverseViewProj` undoes the view's clip matrix, `nearClip` and
// `farClip` are its planes' distances.
std::array<Vec3, 8> viewSliceCorners(const Mat4& inverseViewProj, float nearClip, float farClip, float distance);

}  // namespace engine
