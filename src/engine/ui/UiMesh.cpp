/*
 * Turns quads and convex polygons into vertices and indices at the end of a DrawList. Each shape
 * first calls beginShape, which either extends the last draw command or opens a new one and
 * returns the index of the shape's first vertex. The caller must then add exactly the vertices and
 * indices it announced, since the command's index count is raised in advance. whiteFrom_ carries
 * the merge decision from beginShape to vertex() and holds for one shape.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>

namespace engine::ui {

namespace {
// Adding 0.5 rounds to nearest, so 0.5 becomes 128; clamping first keeps the value inside a byte.
uint8_t channel(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

uint32_t UiMesh::beginShape(size_t vertexCount, size_t indexCount, UiTexture tex) {
    auto& cmds = list_.commands;
    whiteFrom_ = nullptr;
    DrawCommand* last = cmds.empty() ? nullptr : &cmds.back();
    // A command covers one contiguous run of indices, so it can grow only while that run ends at
    // the end of the list. Clipped commands are never extended.
    const bool follows = last && last->clipW == 0 && last->firstIndex + last->indexCount == list_.indices.size();
    bool merge = follows && last->image == tex.image && last->renderTexture == tex.renderTexture;
    if (!merge && follows && !tex.renderTexture && !last->renderTexture) {
        if (!tex.image && last->image && last->image->hasWhite) {
            whiteFrom_ = last->image;  // a plain shape after text
            merge = true;
        } else if (tex.image && tex.image->hasWhite && !last->image) {
            // Text after plain shapes: those take the white texel of the text's image.
            for (size_t i = last->firstVertex; i < list_.vertices.size(); ++i) {
                list_.vertices[i].u = tex.image->whiteU;
                list_.vertices[i].v = tex.image->whiteV;
            }
            last->image = tex.image;
            merge = true;
        }
    }
    if (!merge) {
        DrawCommand c;
        c.image = tex.image;
        c.renderTexture = tex.renderTexture;
        c.firstIndex = uint32_t(list_.indices.size());
        c.firstVertex = uint32_t(list_.vertices.size());
        cmds.push_back(c);
    }
    cmds.back().indexCount += uint32_t(indexCount);
    list_.vertices.reserve(list_.vertices.size() + vertexCount);
    return uint32_t(list_.vertices.size());
}

void UiMesh::vertex(Vec2 p, Vec2 uv, Color c) {
    // The caller's coordinates are replaced, since they would sample arbitrary parts of the
    // borrowed image.
    if (whiteFrom_) uv = Vec2(whiteFrom_->whiteU, whiteFrom_->whiteV);
    list_.vertices.push_back({p.x, p.y, uv.x, uv.y, channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
}

void UiMesh::quad(const Vec2 pos[4], const Vec2 uv[4], Color color, UiTexture tex) {
    uint32_t base = beginShape(4, 6, tex);
    for (int i = 0; i < 4; ++i) vertex(pos[i], uv[i], color);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
}

void UiMesh::fan(const std::vector<Vec2>& pos, const std::vector<Vec2>& uv, Color color, UiTexture tex) {
    // Rejected before beginShape, so a degenerate polygon leaves no command or index count behind.
    if (pos.size() < 3 || uv.size() != pos.size()) return;
    // n points make n - 2 triangles: 5 points give 3 triangles and 9 indices.
    uint32_t base = beginShape(pos.size(), (pos.size() - 2) * 3, tex);
    for (size_t i = 0; i < pos.size(); ++i) vertex(pos[i], uv[i], color);
    for (uint32_t i = 1; i + 1 < pos.size(); ++i) {
        list_.indices.push_back(base);
        list_.indices.push_back(base + i);
        list_.indices.push_back(base + i + 1);
    }
}

}  // namespace engine::ui
