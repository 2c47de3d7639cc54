#pragma once
// Appends widget geometry to a DrawList in window pixels, merging consecutive shapes that
// use the same texture into one draw command. Plain shapes next to text join the text's
// command through the font image's white texel, so a panel of labels on boxes is one call.
#include <cstdint>
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

struct UiTexture {
    const UiImage* image = nullptr;
    uint32_t renderTexture = 0;
    bool operator==(const UiTexture&) const = default;
};

class UiMesh {
public:
    explicit UiMesh(DrawList& list) : list_(list) {}

    // Four corners (any winding), with their texture coordinates.
    void quad(const Vec2 pos[4], const Vec2 uv[4], Color color, UiTexture tex);
    // A convex polygon drawn as a fan from its first point.
    void fan(const std::vector<Vec2>& pos, const std::vector<Vec2>& uv, Color color, UiTexture tex);

private:
    uint32_t beginShape(size_t vertexCount, size_t indexCount, UiTexture tex);
    void vertex(Vec2 p, Vec2 uv, Color c);

    DrawList& list_;
    // The shape being added is plain but drawn with the previous command's image: its
    // texture coordinates all point at that image's white texel.
    const UiImage* whiteFrom_ = nullptr;
};

}  // namespace engine::ui
