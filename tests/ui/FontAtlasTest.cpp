// Text measuring and layout with the real DejaVu fonts, UTF-8 decoding and text alignment.
#include <algorithm>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Utf8.h"
#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;
using uitest::topLeft;

namespace {

FontAtlas& font() { return FontAtlas::shared(FontStyle::Regular); }

}  // namespace

TEST(FontAtlasTest, MeasuresWithTheRealFont) {
    ASSERT_TRUE(font().loaded()) << "DejaVuSans.ttf is needed (fonts-dejavu-core)";
    float wide = font().measure("WWWW", 32);
    float narrow = font().measure("iiii", 32);
    EXPECT_GT(wide, 2.0f * narrow);
    // Linear in the size, and one glyph is the sum's share.
    EXPECT_NEAR(font().measure("Tarmac", 64), 2.0f * font().measure("Tarmac", 32), 0.01f);
    // H next to H has no kerning, so two of them measure exactly two advances; a kerned pair would
    // not suit this check.
    EXPECT_NEAR(font().measure("HH", 40), 2.0f * font().measure("H", 40), 0.01f);
    // DejaVu Sans "H" advance is 1540/2048 em.
    EXPECT_NEAR(font().measure("H", 2048), 1540.0f, 1.0f);
    EXPECT_FLOAT_EQ(font().measure("", 30), 0.0f);
    // Measuring stops at the newline: the longer second line adds nothing, so the result is the
    // width of "abc" alone.
    EXPECT_FLOAT_EQ(font().measure("abc\ndefghij", 30), font().measure("abc", 30));
}

TEST(FontAtlasTest, KerningPullsPairsTogether) {
    ASSERT_TRUE(font().loaded());
    // The half pixel of margin makes the test demand real kerning rather than a rounding
    // difference. The HH check below is the control, showing that pairs without kerning are left
    // alone.
    EXPECT_LT(font().measure("AV", 48), font().measure("A", 48) + font().measure("V", 48) - 0.5f);
    EXPECT_NEAR(font().measure("HH", 48), 2.0f * font().measure("H", 48), 0.01f);
}

// A character the font lacks (Chinese, emoji) is drawn as the replacement glyph.
TEST(FontAtlasTest, LatinOneAndSymbolsHaveGlyphsOthersShowTheReplacement) {
    ASSERT_TRUE(font().loaded());
    for (uint32_t cp : {uint32_t('A'), 0xE9u, 0xFCu, 0xB0u, 0x20ACu, 0x2022u, 0x153u}) EXPECT_TRUE(font().hasGlyph(cp)) << cp;
    EXPECT_FALSE(font().hasGlyph(0x4E2Du));  // CJK is not baked
    std::vector<GlyphQuad> q;
    const float end = font().layoutLine("\xE4\xB8\xAD", 50, 0, 50, q);  // U+4E2D
    std::vector<GlyphQuad> r;
    const float replacementEnd = font().layoutLine("\xEF\xBF\xBD", 50, 0, 50, r);  // U+FFFD
    // Both sizes are asserted before any indexing, so an empty layout stops the test instead of
    // reading past the vector.
    ASSERT_EQ(r.size(), 1u) << "the font has the replacement glyph";
    ASSERT_EQ(q.size(), 1u) << "one glyph, not the four bars of a box";
    // Equal u0 and v0 mean both quads are cut from the same place in the atlas, and equal end
    // positions mean the same advance was applied.
    EXPECT_EQ(q[0].u0, r[0].u0);
    EXPECT_EQ(q[0].v0, r[0].v0);
    EXPECT_EQ(end, replacementEnd);
    // Emptied so that the count below covers this string alone: five bytes that decode to three
    // characters, hence three quads.
    q.clear();
    font().layoutLine("\xC3\xA9t\xC3\xA9", 50, 10, 50, q);  // "été"
    EXPECT_EQ(q.size(), 3u);
    for (const GlyphQuad& g : q) {
        EXPECT_GE(g.x0, 10.0f);
        EXPECT_LT(g.y0, 50.0f);  // above the baseline (y down)
        EXPECT_GT(g.u1, g.u0);
    }
}

TEST(FontAtlasTest, GlyphsStaySharpAcrossSizes) {
    ASSERT_TRUE(font().loaded());
    for (float size : {12.0f, 24.0f, 48.0f, 72.0f}) {
        std::vector<GlyphQuad> q;
        font().layoutLine("H", size, 0, 0, q);
        ASSERT_EQ(q.size(), 1u);
        // Texels per pixel: never stretched more than a little, never squashed below half.
        float texels = (q[0].u1 - q[0].u0) * float(font().image()->width);
        // Atlas texels across the glyph divided by its width on screen. A quad 20 pixels wide cut
        // from 30 texels gives 1.5; below 1 the glyph is being magnified.
        float ratio = texels / (q[0].x1 - q[0].x0);
        EXPECT_GE(ratio, 0.85f) << size;
        EXPECT_LE(ratio, 2.7f) << size;  // small sizes are oversampled twice horizontally
    }
}

TEST(FontAtlasTest, MissingFontFileIsLoggedAndDrawsNothing) {
    // The capture has to exist before load() runs, or the logged message would not be there to
    // find.
    log::Capture cap;
    FontAtlas missing;
    EXPECT_FALSE(missing.load("/nonexistent/NoSuchFont.ttf"));
    EXPECT_FALSE(missing.loaded());
    EXPECT_TRUE(cap.contains("cannot open font file", "font"));
    EXPECT_FLOAT_EQ(missing.measure("abc", 20), 0.0f);
    EXPECT_EQ(missing.image(), nullptr);
    std::vector<GlyphQuad> q;
    missing.layoutLine("abc", 20, 0, 0, q);
    EXPECT_TRUE(q.empty());
    FontAtlas garbage;
    // A file that opens but holds no font data must be refused as well. On a machine without this
    // file the load still fails, so the expectation holds either way.
    EXPECT_FALSE(garbage.load("/etc/hostname"));
}

TEST(Utf8Test, DecodesAndRejectsMalformedInput) {
    struct Case {
        std::string bytes;
        std::vector<uint32_t> expect;
    };
    // A rejected sequence uses up one byte per replacement, and decoding resumes at the following
    // byte. So the bad lead before '(' does not swallow the bracket, and the three surrogate bytes
    // give three replacements.
    const Case cases[] = {
        {"A\xC3\xA9", {'A', 0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x9A\x97", {0x1F697}},
        {"\xC3", {utf8::kReplacement}},                      // cut short
        {"\xC3(", {utf8::kReplacement, '('}},                // bad continuation
        {"\xC0\xAF", {utf8::kReplacement, utf8::kReplacement}},  // overlong
        {"\xED\xA0\x80", {utf8::kReplacement, utf8::kReplacement, utf8::kReplacement}},  // surrogate
        {"\xFF", {utf8::kReplacement}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // next() advances i itself, which is why the loop has no increment; it must move on even
        // for malformed bytes or the loop would never end.
        for (size_t i = 0; i < c.bytes.size();) got.push_back(utf8::next(c.bytes, i));
        EXPECT_EQ(got, c.expect) << c.bytes;
    }
    std::string s = "a\xC3\xA9\xE2\x82\xAC";
    // One call removes a whole character: first the three bytes of the euro sign, then the two
    // bytes of the accented e.
    utf8::popBack(s);
    EXPECT_EQ(s, "a\xC3\xA9");
    utf8::popBack(s);
    EXPECT_EQ(s, "a");
    // The limit counts characters, not bytes: 2 keeps four of the six bytes.
    EXPECT_EQ(utf8::truncate("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
}

// col and row run from 0 to 2, left to right and top to bottom. They repeat what align says so the
// test can pick the edge to check without decoding the enum.
struct AlignCase {
    TextAlign align;
    int col, row;
    friend void PrintTo(const AlignCase& c, std::ostream* os) { *os << "column " << c.col << ", row " << c.row; }
};

// Shared by TEST_P and TEST_F cases; GetParam() may be called only in the former, since a plain
// TEST_F has no parameter.
class TextLayoutTest : public uitest::UiTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextLayoutTest, AlignmentPlacesGlyphsAgainstTheRightEdges) {
    const AlignCase c = GetParam();
    Text& t = createText(root(), "Label", topLeft(100, 100, 600, 200), "HHHH", 40.0f, c.align);
    start();
    const DrawList& dl = ui().buildDrawList();
    ASSERT_FALSE(dl.vertices.empty());
    // The extremes start inverted so that the first vertex replaces all four, leaving the bounding
    // box of the drawn glyphs.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const UiVertex& v : dl.vertices) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // Glyph boxes sit inside the advance widths by the side bearings (a few pixels).
    EXPECT_NEAR(x1 - x0, t.preferredWidth(), 8.0f);
    if (c.col == 0) {
        EXPECT_NEAR(x0, 100.0f, 6.0f);
    }
    if (c.col == 1) {
        // The label spans x 100 to 700 and y 100 to 300, so its centre is at (400, 200).
        EXPECT_NEAR((x0 + x1) * 0.5f, 400.0f, 2.0f);
    }
    if (c.col == 2) {
        EXPECT_NEAR(x1, 700.0f, 6.0f);
    }
    const float capHeight = 1493.0f / 2048.0f * 40.0f;  // DejaVu Sans
    if (c.row == 0) {
        EXPECT_NEAR(y0, 100.0f + font().ascent(40) - capHeight, 2.0f);
    }
    if (c.row == 1) {
        // The line box, ascent plus descent high, is centred on y = 200. Going from its top down
        // by the ascent reaches the baseline, and going up by the cap height, about 29.2 pixels at
        // size 40, reaches the top of the H.
        EXPECT_NEAR(y0, 200.0f - (font().ascent(40) + font().descent(40)) * 0.5f + font().ascent(40) - capHeight, 2.0f);
    }
    if (c.row == 2) {
        // H has no descender, so its lowest point is the baseline, which lies one descent above
        // the bottom edge.
        EXPECT_NEAR(y1, 300.0f - font().descent(40), 2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextLayoutTest,
                         ::testing::Values(AlignCase{TextAlign::UpperLeft, 0, 0}, AlignCase{TextAlign::MiddleCenter, 1, 1},
                                           AlignCase{TextAlign::LowerRight, 2, 2}));

TEST_F(TextLayoutTest, WordWrapBreaksAtSpacesWithinTheWidth) {
    Text& t = createText(root(), "Label", topLeft(0, 0, 200, 300), "one two three four five six seven", 24.0f);
    t.wordWrap = true;
    start();
    std::vector<std::string> lines = t.lines(200.0f);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(font().measure(l, 24.0f), 200.0f) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    // Rejoining with single spaces must restore the text, which shows that no word is lost or
    // split and that the space at a break belongs to neither line.
    EXPECT_EQ(joined, t.text);
    t.wordWrap = false;
    EXPECT_EQ(t.lines(200.0f).size(), 1u);
}
