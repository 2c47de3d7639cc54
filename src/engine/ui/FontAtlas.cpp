/*
 * Bakes one TrueType face at several pixel sizes into a single image, then measures and lays out
 * text from it. load() fills the state in Impl and sets ok once packing has succeeded; until then
 * the metrics are zero, the image is null and layout returns the pen unmoved. Text goes through
 * UTF-8 decoding, slot lookup, kerning and advance. measure() and layoutLine() each walk these
 * steps themselves, so a change to one must be repeated in the other or measured widths stop
 * matching the drawn text.
 */
#include "engine/ui/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {

// Pixel-per-em sizes baked into the atlas; text picks the smallest one at least as large,
// so glyphs are only ever scaled down (or up a little past the largest).
constexpr float kBakeSizes[] = {16.0f, 32.0f, 64.0f};
// Must equal the number of entries in kBakeSizes, which must stay in ascending order for
// bakeFor().
constexpr int kBakeCount = 3;
// Rows under the glyphs holding a solid white block for boxes and carets.
constexpr int kWhiteRows = 4;

// The position of a code point in this list becomes its slot. The replacement character has to be
// in it, since find() falls back to that slot.
std::vector<int> bakedCodepoints() {
    std::vector<int> cps;
    for (int c = 0x20; c <= 0x7E; ++c) cps.push_back(c);
    for (int c = 0xA0; c <= 0x17F; ++c) cps.push_back(c);  // Latin-1 and Latin Extended-A
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021,
                  0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192,
                  0x2193, 0x2212, 0x221E, 0x2248, 0x2260, 0x2264, 0x2265, 0x25A0, 0x25B2, 0x25B6,
                  0x25BC, 0x25C0, 0x25CB, 0x25CF, 0x2605, 0x2606, 0x2713, 0x2715, int(utf8::kReplacement)})
        cps.push_back(c);
    return cps;
}

}  // namespace

// One slot number indexes codepoints, glyphs and each packed[] array alike, so all of them must be
// rebuilt together.
struct FontAtlas::Impl {
    // stb_truetype's info points into these bytes, so they have to stay unchanged as long as info
    // is used.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    std::vector<int> codepoints;
    // Per baked code point: the font's glyph (0: the font lacks it) and its advance.
    struct Glyph {
        int index = 0;
        // In unscaled font units; emScale() turns it into pixels, so one value serves every text
        // size.
        int advance = 0;
    };
    std::vector<Glyph> glyphs;
    std::unordered_map<uint32_t, int> slot;  // code point -> index in codepoints
    int asciiSlot[128];
    // Kerning looks through the font's tables, so pairs are kept once seen.
    mutable std::unordered_map<uint64_t, int> kerning;
    std::vector<stbtt_packedchar> packed[kBakeCount];
    int atlasW = 0, atlasH = 0;  // glyph area; the image has kWhiteRows more rows
    ui::UiImage image;
    bool ok = false;

    float emScale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
    // Size 20 picks the 32 pixel bake, while size 100 is past them all and takes the last one, 64.
    int bakeFor(float size) const {
        for (int i = 0; i < kBakeCount; ++i)
            if (kBakeSizes[i] >= size) return i;
        return kBakeCount - 1;
    }
    bool pack(int w, int h, std::vector<unsigned char>& pixels);
    // Slot of a code point with a glyph in the font; a character the font lacks (Chinese,
    // emoji) shows as the replacement glyph, or -1 when even that is missing.
    int find(uint32_t cp) const {
        const int i = findExact(cp);
        return i >= 0 ? i : findExact(utf8::kReplacement);
    }
    // A baked slot whose glyph index is 0 counts as absent too, so a listed code point the font
    // lacks still gives -1.
    int findExact(uint32_t cp) const {
        int i = -1;
        if (cp < 128) {
            i = asciiSlot[cp];
        } else if (auto it = slot.find(cp); it != slot.end()) {
            i = it->second;
        }
        return i >= 0 && glyphs[size_t(i)].index != 0 ? i : -1;
    }
    // The left glyph fills the high 32 bits of the key, so a pair and its reverse are cached
    // apart. Values stay in font units and hold for every size.
    int kern(int g1, int g2) const {
        uint64_t key = (uint64_t(uint32_t(g1)) << 32) | uint32_t(g2);
        auto it = kerning.find(key);
        if (it != kerning.end()) return it->second;
        int k = stbtt_GetGlyphKernAdvance(&info, g1, g2);
        kerning.emplace(key, k);
        return k;
    }
};

// Makes one attempt at a given atlas size. Pixels and packed entries are reset first, so nothing
// remains from a smaller attempt that failed.
bool FontAtlas::Impl::pack(int w, int h, std::vector<unsigned char>& pixels) {
    pixels.assign(size_t(w) * h, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels.data(), w, h, 0, 1, nullptr)) return false;
    stbtt_pack_range ranges[kBakeCount];
    for (int i = 0; i < kBakeCount; ++i) {
        packed[i].assign(codepoints.size(), stbtt_packedchar{});
        ranges[i] = {};
        // STBTT_POINT_SIZE makes stb scale by the em square, as emScale() does; a plain size would
        // scale by ascent minus descent, and glyph shapes would no longer fit their advances.
        ranges[i].font_size = STBTT_POINT_SIZE(kBakeSizes[i]);
        ranges[i].array_of_unicode_codepoints = codepoints.data();
        ranges[i].num_chars = int(codepoints.size());
        ranges[i].chardata_for_range = packed[i].data();
    }
    // Small sizes get horizontal oversampling so they stay crisp when placed at sub-pixels.
    stbtt_PackSetOversampling(&pc, 2, 1);
    int okSmall = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges, 1);
    stbtt_PackSetOversampling(&pc, 1, 1);
    // The offsets stb stores are already divided by the oversampling factor, so layoutLine()
    // treats all bakes alike.
    int okRest = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges + 1, kBakeCount - 1);
    stbtt_PackEnd(&pc);
    return okSmall && okRest;
}

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::load(const std::string& path) {
    Impl& m = *impl_;
    m.ok = false;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        log::error("font", "cannot open font file '" + path + "' (install fonts-dejavu-core); text will not be drawn");
        return false;
    }
    m.ttf.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(m.ttf.data(), 0);
    if (m.ttf.empty() || offset < 0 || !stbtt_InitFont(&m.info, m.ttf.data(), offset)) {
        log::error("font", "'" + path + "' is not a TrueType font; text will not be drawn");
        return false;
    }
    stbtt_GetFontVMetrics(&m.info, &m.ascent, &m.descent, &m.lineGap);
    m.codepoints = bakedCodepoints();
    m.slot.clear();
    // Cached pairs are keyed by glyph index, which means something else in another font.
    m.kerning.clear();
    m.glyphs.assign(m.codepoints.size(), {});
    std::fill(std::begin(m.asciiSlot), std::end(m.asciiSlot), -1);
    for (size_t i = 0; i < m.codepoints.size(); ++i) {
        uint32_t cp = uint32_t(m.codepoints[i]);
        m.slot[cp] = int(i);
        if (cp < 128) m.asciiSlot[cp] = int(i);
        Impl::Glyph& g = m.glyphs[i];
        g.index = stbtt_FindGlyphIndex(&m.info, int(cp));
        int lsb = 0;
        if (g.index) stbtt_GetGlyphHMetrics(&m.info, g.index, &g.advance, &lsb);
    }

    std::vector<unsigned char> alpha;
    bool packed = false;
    // Tries the smallest atlas first and keeps the first that holds all the glyphs.
    for (auto [w, h] : {std::pair{1024, 1024}, std::pair{2048, 1024}, std::pair{2048, 2048}}) {
        if (m.pack(w, h, alpha)) {
            m.atlasW = w;
            m.atlasH = h;
            packed = true;
            break;
        }
    }
    if (!packed) {
        log::error("font", "glyphs of '" + path + "' do not fit the atlas; text will not be drawn");
        return false;
    }
    ui::UiImage& img = m.image;
    img.width = m.atlasW;
    img.height = m.atlasH + kWhiteRows;
    img.rgba.assign(size_t(img.width) * img.height * 4, 255);
    // The image is as wide as the glyph area and the white rows come last, so pixel i is the same
    // in both buffers.
    for (size_t i = 0; i < alpha.size(); ++i) img.rgba[i * 4 + 3] = alpha[i];
    // The white rows keep alpha 255 (the assign above).
    ++img.version;
    // Has to precede the whiteUv() call below, which gives 0, 0 while ok is false.
    m.ok = true;
    img.hasWhite = true;
    whiteUv(img.whiteU, img.whiteV);
    return true;
}

bool FontAtlas::loaded() const { return impl_->ok; }

// The tried flags are set before loading, so a missing font is logged once and not looked for
// again at each call.
FontAtlas& FontAtlas::shared(FontStyle style) {
    static FontAtlas regular, bold;
    static bool triedRegular = false, triedBold = false;
    const char* dir = "/usr/share/fonts/truetype/dejavu/";
    if (style == FontStyle::Bold) {
        if (!triedBold) {
            triedBold = true;
            bold.load(std::string(dir) + "DejaVuSans-Bold.ttf");
        }
        return bold;
    }
    if (!triedRegular) {
        triedRegular = true;
        regular.load(std::string(dir) + "DejaVuSans.ttf");
    }
    return regular;
}

float FontAtlas::ascent(float size) const { return impl_->ok ? impl_->ascent * impl_->emScale(size) : 0.0f; }
// The font stores descent as a negative number below the baseline, hence the sign change.
float FontAtlas::descent(float size) const { return impl_->ok ? -impl_->descent * impl_->emScale(size) : 0.0f; }
float FontAtlas::lineHeight(float size) const {
    const Impl& m = *impl_;
    return m.ok ? (m.ascent - m.descent + m.lineGap) * m.emScale(size) : 0.0f;
}

const ui::UiImage* FontAtlas::image() const { return impl_->ok ? &impl_->image : nullptr; }

// Points to the middle of the four white rows, two rows away from the glyphs, so linear filtering
// picks up no glyph coverage. With a 1024 by 1024 glyph area, v is 1026 / 1028.
void FontAtlas::whiteUv(float& u, float& v) const {
    const Impl& m = *impl_;
    u = m.ok ? 1.5f / float(m.image.width) : 0.0f;
    v = m.ok ? (float(m.atlasH) + kWhiteRows * 0.5f) / float(m.image.height) : 0.0f;
}

// Uses findExact(), so a character that would show as the replacement glyph is reported as
// missing.
bool FontAtlas::hasGlyph(uint32_t cp) const { return impl_->ok && impl_->findExact(cp) >= 0; }

namespace {
// Width of the box drawn for a missing character, in ems.
constexpr float kBoxAdvance = 0.6f;
}  // namespace

float FontAtlas::measure(std::string_view s, float size) const {
    const Impl& m = *impl_;
    if (!m.ok || size <= 0) return 0.0f;
    const float k = m.emScale(size);
    float x = 0;
    int prevGlyph = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = utf8::next(s, i);
        if (cp == '\n') break;
        int slot = m.find(cp);
        if (slot < 0) {
            x += kBoxAdvance * size;
            // Zero means no left neighbour, so the next glyph is not kerned against the box.
            prevGlyph = 0;
            continue;
        }
        const Impl::Glyph& g = m.glyphs[size_t(slot)];
        if (prevGlyph) x += m.kern(prevGlyph, g.index) * k;
        x += g.advance * k;
        prevGlyph = g.index;
    }
    return x;
}

// Appends to out without clearing it, so several lines can gather in one vector.
float FontAtlas::layoutLine(std::string_view s, float size, float x, float baseline, std::vector<GlyphQuad>& out) const {
    const Impl& m = *impl_;
    if (!m.ok || size <= 0) return x;
    const float k = m.emScale(size);
    const int bake = m.bakeFor(size);
    // Two scales are in play: k turns font units into pixels, bs resizes baked pixels. At size 24
    // the 32 pixel bake is used and bs is 0.75.
    const float bs = size / kBakeSizes[bake];
    const float iw = 1.0f / float(m.image.width), ih = 1.0f / float(m.image.height);
    float wu, wv;
    whiteUv(wu, wv);
    int prevGlyph = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = utf8::next(s, i);
        if (cp == '\n') break;
        const int slot = m.find(cp);
        if (slot < 0) {
            // A hollow box, drawn as four bars from the white texels.
            float t = std::max(1.0f, size * 0.06f);
            // At size 20 the box spans 2 to 10 pixels from the pen and rises 14 above the
            // baseline, and the pen moves 12.
            float bx0 = x + 0.1f * size, bx1 = x + 0.5f * size;
            float by0 = baseline - 0.7f * size, by1 = baseline;
            const float bars[4][4] = {{bx0, by0, bx1, by0 + t}, {bx0, by1 - t, bx1, by1},
                                      {bx0, by0, bx0 + t, by1}, {bx1 - t, by0, bx1, by1}};
            for (const auto& b : bars) out.push_back({b[0], b[1], b[2], b[3], wu, wv, wu, wv});
            x += kBoxAdvance * size;
            prevGlyph = 0;
            continue;
        }
        const Impl::Glyph& g = m.glyphs[size_t(slot)];
        if (prevGlyph) x += m.kern(prevGlyph, g.index) * k;
        const stbtt_packedchar& pc = m.packed[bake][size_t(slot)];
        // Glyphs with no visible pixels, such as a space, add no quad but still move the pen.
        if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
            out.push_back({x + pc.xoff * bs, baseline + pc.yoff * bs, x + pc.xoff2 * bs, baseline + pc.yoff2 * bs,
                           pc.x0 * iw, pc.y0 * ih, pc.x1 * iw, pc.y1 * ih});
        }
        x += g.advance * k;
        prevGlyph = g.index;
    }
    return x;
}

}  // namespace engine
