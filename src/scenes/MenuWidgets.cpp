/*
 * Builds the menu's shared widgets on top of the UI factory: each helper creates or extends an
 * object, applies the menu's styling and returns a reference for the caller to configure or wire
 * further.
 */
#include "scenes/MenuWidgets.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace scenes::menuui {

using namespace engine::ui;
using engine::Object;

Text& label(Object& parent, std::string name, const Place& place, std::string text, float size, TextAlign align,
            Color colour, bool bold) {
    Text& t = createText(parent, std::move(name), place, std::move(text), size, align, colour);
    if (bold) t.style = engine::FontStyle::Bold;
    return t;
}

Button& menuButton(Object& parent, std::string name, const Place& place, std::string text, Color plate,
                   float fontSize, bool strip) {
    Button& b = createButton(parent, std::move(name), place, std::move(text), plate, White);
    // The label is reached by its child name, so if no "Text" child with a Text component is
    // found, the button silently keeps the factory's size and style.
    if (Object* l = b.object().findChild("Text"))
        if (Text* t = l->getComponent<Text>()) {
            t->fontSize = fontSize;
            t->style = engine::FontStyle::Bold;
        }
    if (strip) rectOf(createImage(b.object(), "Strip", topLeft(0, 0, 6, place.size.y), Accent).object());
    return b;
}

Object& fullPanel(Object& parent, std::string name) {
    RectTransform& r = createRect(parent, std::move(name), {});
    r.stretch();
    return r.object();
}

// The settings are written after the component is attached, so whatever runs during addComponent
// sees PanelAnimator's defaults.
PanelAnimator& makePanel(Object& o, PanelMotion motion, engine::Vec2 hiddenOffset, bool startOn, float duration) {
    o.addComponent<CanvasGroup>();
    PanelAnimator& p = o.addComponent<PanelAnimator>();
    p.motion = motion;
    p.hiddenOffset = hiddenOffset;
    p.startOn = startOn;
    p.duration = duration;
    return p;
}

}  // namespace scenes::menuui
