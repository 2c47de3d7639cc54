/*
 * Splits the text into lines and adds their glyph quads to the mesh, plus one quad for the caret.
 * Line widths, alignment and baselines are worked out in canvas units, glyphs at the pixel size
 * the widget has on screen, and localToScreen then places each corner, so text turns and scales
 * with its widget. lines returns at least one line even for empty text, which populate relies on
 * for the block height and the caret.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Text::preferredWidth() const {
    float w = 0;
    // Width 0 turns wrapping off, so only newlines split the text.
    for (const std::string& l : lines(0.0f)) w = std::max(w, font().measure(l, fontSize));
    return w;
}

std::vector<std::string> Text::lines(float width) const {
    std::vector<std::string> out;
    const FontAtlas& f = font();
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!wordWrap || width <= 0) {
            out.push_back(para);
        } else {
            // Greedy wrap at spaces; a word longer than the line stays whole on its own line.
            std::string line;
            size_t i = 0;
            // The <= gives the empty word after a trailing space its own pass, so "a " keeps its
            // space if that fits.
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && f.measure(candidate, fontSize) > width) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

void Text::populate(UiMesh& mesh, float groupAlpha) {
    RectTransform* rt = rectTransform();
    FontAtlas& f = font();
    if (!rt || !f.loaded() || fontSize <= 0) return;
    Color c = drawColor(groupAlpha);
    if (c.a <= 0.0f) return;

    // Glyphs are chosen for the on-screen pixel size; layout stays in canvas units.
    const glm::mat3& m = rt->toScreen();
    // The length of the matrix's x column is the horizontal scale whatever the rotation: at 1.5, a
    // 24-unit font is laid out at 36 pixels. The floor keeps the divisions below away from zero.
    float pxPerUnit = std::max(1e-3f, std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]));
    float px = fontSize * pxPerUnit;

    const Rect& r = rt->rect();
    std::vector<std::string> ls = lines(r.w);
    float lineH = f.lineHeight(fontSize) * lineSpacing;
    // Line spacing counts only between baselines, so lineSpacing does not move a single line.
    float blockH = f.ascent(fontSize) + f.descent(fontSize) + lineH * float(ls.size() - 1);
    // MiddleRight is 5, giving column 2 and row 1; TextAlign must keep its row-by-row order for
    // this.
    int col = int(alignment) % 3, row = int(alignment) / 3;
    float top = row == 0 ? r.y : row == 1 ? r.y + (r.h - blockH) * 0.5f : r.y + r.h - blockH;

    UiTexture tex{f.image(), 0};
    std::vector<GlyphQuad> quads;
    float caretX = 0, caretBaseline = 0;
    for (size_t i = 0; i < ls.size(); ++i) {
        float w = f.measure(ls[i], fontSize);
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
        float baseline = top + f.ascent(fontSize) + lineH * float(i);
        quads.clear();
        // Lay out at pixel size, then bring the quads back to canvas units.
        float endX = f.layoutLine(ls[i], px, x * pxPerUnit, baseline * pxPerUnit, quads);
        for (const GlyphQuad& q : quads) {
            Vec2 p[4] = {rt->localToScreen({q.x0 / pxPerUnit, q.y0 / pxPerUnit}),
                         rt->localToScreen({q.x1 / pxPerUnit, q.y0 / pxPerUnit}),
                         rt->localToScreen({q.x1 / pxPerUnit, q.y1 / pxPerUnit}),
                         rt->localToScreen({q.x0 / pxPerUnit, q.y1 / pxPerUnit})};
            Vec2 uv[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
            mesh.quad(p, uv, c, tex);
        }
        // Each line overwrites these, so the last line places the caret.
        caretX = endX / pxPerUnit;
        caretBaseline = baseline;
        if (ls[i].empty()) caretX = x;
    }
    if (caret_) {
        float wu, wv;
        f.whiteUv(wu, wv);
        // At least one screen pixel wide, otherwise 6% of the font size: 1.44 units at size 24.
        float cw = std::max(1.0f / pxPerUnit, fontSize * 0.06f);
        float y0 = caretBaseline - f.ascent(fontSize), y1 = caretBaseline + f.descent(fontSize);
        Vec2 p[4] = {rt->localToScreen({caretX, y0}), rt->localToScreen({caretX + cw, y0}),
                     rt->localToScreen({caretX + cw, y1}), rt->localToScreen({caretX, y1})};
        Vec2 uv[4] = {{wu, wv}, {wu, wv}, {wu, wv}, {wu, wv}};
        mesh.quad(p, uv, c, tex);
    }
}

}  // namespace engine::ui
