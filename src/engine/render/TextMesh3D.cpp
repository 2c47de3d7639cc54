/*
 * Lays text out with the shared font atlas and turns each glyph into a textured quad in the
 * object's plane. The work is lazy: setText() only marks the text as changed, and mesh(),
 * material() or width() rebuilds when asked. The Mesh object is made once and refilled in place.
 */
#include "engine/render/TextMesh3D.h"

#include <algorithm>

#include "engine/render/RenderList.h"
#include "engine/ui/FontAtlas.h"

namespace engine {

void TextMesh3D::onEnable() { RenderList::enter(this); }
void TextMesh3D::onDisable() { RenderList::leave(this); }

namespace {

constexpr float BakeSize = 48.0f;  // pixels per em asked of the atlas; scaled to metres

// The atlas as a material texture, copied again only when the atlas changes.
std::shared_ptr<Texture> atlasTexture(const FontAtlas& font) {
    // One texture serves all the texts and is refilled in place, with its version raised so that
    // the renderer uploads it again.
    static std::shared_ptr<Texture> tex;
    static uint32_t copiedVersion = 0;
    const ui::UiImage* img = font.image();
    if (!img) return nullptr;
    if (!tex) tex = std::make_shared<Texture>();
    if (copiedVersion != img->version || tex->width != img->width) {
        tex->width = img->width;
        tex->height = img->height;
        tex->rgba = img->rgba;
        tex->repeat = false;
        ++tex->version;
        copiedVersion = img->version;
    }
    return tex;
}

}  // namespace

void TextMesh3D::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

const std::shared_ptr<Mesh>& TextMesh3D::mesh() {
    // Size and anchor are public fields with no setter to mark a change, so they are compared with
    // the values last built.
    if (dirty_ || builtSize_ != characterSize || builtAnchor_ != anchor) rebuild();
    return mesh_;
}

const Material& TextMesh3D::material() {
    if (dirty_ || !mesh_) rebuild();
    // Copied on each call, so a colour change needs no rebuild.
    material_.colour = colour;
    return material_;
}

float TextMesh3D::width() {
    mesh();
    return width_;
}

void TextMesh3D::rebuild() {
    dirty_ = false;
    builtSize_ = characterSize;
    builtAnchor_ = anchor;
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colours.clear();
    m.indices.clear();
    width_ = 0.0f;

    const FontAtlas& font = FontAtlas::shared();
    material_.unlit = true;
    material_.transparent = true;
    material_.doubleSided = true;
    material_.texture = atlasTexture(font);
    if (!font.loaded()) {
        m.recalculateBounds();
        return;
    }

    const float line = font.lineHeight(BakeSize);
    // Metres per atlas pixel: a 60 pixel line at characterSize 0.3 gives 0.005, so a glyph 30
    // pixels wide becomes 0.15 m.
    const float scale = line > 0.0f ? characterSize / line : 0.0f;
    std::vector<std::string_view> lines;
    std::string_view rest(text_);
    while (true) {
        size_t nl = rest.find('\n');
        // Without a newline nl is npos and substr takes all that is left. Empty text still gives
        // one empty line, and a trailing newline adds one.
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    const float blockHeight = line * float(lines.size());
    std::vector<GlyphQuad> quads;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float w = font.measure(lines[i], BakeSize);
        width_ = std::max(width_, w * scale);
        float x = 0.0f;
        if (anchor == Anchor::Center) x = -w * 0.5f;
        else if (anchor == Anchor::Right) x = -w;
        // In pixels, y down, with the block's middle at 0: two lines of 60 with an ascent of 45
        // get baselines at -15 and 45.
        const float baseline = float(i) * line + font.ascent(BakeSize) - blockHeight * 0.5f;
        quads.clear();
        font.layoutLine(lines[i], BakeSize, x, baseline, quads);
        for (const GlyphQuad& q : quads) {
            const uint32_t base = uint32_t(m.vertices.size());
            // Pixels run y down; the world runs y up.
            m.vertices.insert(m.vertices.end(), {Vec3(q.x0 * scale, -q.y1 * scale, 0), Vec3(q.x0 * scale, -q.y0 * scale, 0),
                                                 Vec3(q.x1 * scale, -q.y0 * scale, 0), Vec3(q.x1 * scale, -q.y1 * scale, 0)});
            m.uvs.insert(m.uvs.end(), {Vec2(q.u0, q.v1), Vec2(q.u0, q.v0), Vec2(q.u1, q.v0), Vec2(q.u1, q.v1)});
            m.normals.insert(m.normals.end(), 4, Vec3(0, 0, -1));
            // The corners run bottom left, top left, top right, bottom right, so both triangles
            // are clockwise as seen from -Z.
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    m.recalculateBounds();
}

}  // namespace engine
