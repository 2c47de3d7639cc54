#pragma once
// One TrueType face baked into a glyph atlas (a few pixel sizes packed in one RGBA image)
// with kerning, UTF-8 text measuring and glyph quads. Shared by UI labels and 3D text: the
// caller turns the quads into whatever geometry it draws. Main thread only: it caches
// kerning pairs as text asks for them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/DrawList.h"

namespace engine {

// A glyph rectangle in pixels (y down from the baseline origin given to layout) and its
// texture coordinates in the atlas image.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

enum class FontStyle : uint8_t { Regular, Bold };

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Loads and bakes a .ttf file; logs an error and returns false when it cannot.
    bool load(const std::string& ttfPath);
    bool loaded() const;

    // The game's fonts (DejaVu Sans regular and bold), loaded once on first use. When the
    // files are missing the atlas stays unloaded: text draws nothing and measures 0.
    static FontAtlas& shared(FontStyle style = FontStyle::Regular);

    // Vertical metrics at `size` pixels per em (positive: ascent above, descent below).
    float ascent(float size) const;
    float descent(float size) const;
    float lineHeight(float size) const;

    // Advance width of one line of UTF-8 text (kerning included, stops at a newline).
    float measure(std::string_view utf8, float size) const;
    // Glyph quads of one line starting at pen position (x, baselineY), y down. Returns the
    // pen x after the last glyph. Characters the font lacks come out as a hollow box.
    float layoutLine(std::string_view utf8, float size, float x, float baselineY,
                     std::vector<GlyphQuad>& out) const;

    // The atlas image (white RGB, coverage in alpha). Null when not loaded.
    const ui::UiImage* image() const;
    // Texture coordinate of a solid white texel, for boxes and carets drawn with the atlas.
    void whiteUv(float& u, float& v) const;
    bool hasGlyph(uint32_t codepoint) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
