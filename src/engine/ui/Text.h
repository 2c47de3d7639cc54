#pragma once
// A UTF-8 label drawn with the shared DejaVu fonts: size in canvas units, colour, one of
// nine alignments in its rect, optional word wrap at the rect's width. Labels do not catch
// pointers by default, so a label over a button never swallows its taps.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAlign : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 24.0f;
    FontStyle style = FontStyle::Regular;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wordWrap = false;
    float lineSpacing = 1.0f;

    // Width of the widest line at the current font size, canvas units.
    float preferredWidth() const;
    // The lines as laid out inside a rect of this width (wrapping if enabled).
    std::vector<std::string> lines(float width) const;

    // A text field's caret after the last character (blinking is the caller's business).
    void setCaret(bool visible) { caret_ = visible; }
    bool caretVisible() const { return caret_; }

    void populate(UiMesh& mesh, float groupAlpha) override;

private:
    FontAtlas& font() const { return FontAtlas::shared(style); }
    bool caret_ = false;
};

// Sets a label that may be missing (a scene without it leaves the feature silent).
inline void setText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->text = std::move(text);
}

}  // namespace engine::ui
