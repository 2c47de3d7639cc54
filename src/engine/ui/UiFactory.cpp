/*
 * Builds small object trees for common widgets and hands back the component the caller works with.
 * Each builder but the canvas one goes through child(), which creates a named object under the
 * parent and places its rect. The interactive builders start from createImage, so the widget's
 * root is its own background; they hang the inner parts below it, add the control component to the
 * root and finally point its references at the parts. The order in which children are created
 * matters, because UiSystem walks children in that order and later ones draw on top.
 */
#include "engine/ui/UiFactory.h"

#include <algorithm>

namespace engine::ui {

namespace {
Object& child(Object& parent, std::string name, const Place& p) {
    Object& o = parent.scene().createObject(std::move(name), &parent);
    rectOf(o).setAnchored(p.anchor, p.position, p.size);
    return o;
}
}  // namespace

Canvas& createCanvas(Scene& scene, std::string name, int sortOrder) {
    Object& o = scene.createObject(std::move(name));
    // The returned rect is dropped: the call is made for its effect on the object, ahead of the
    // Canvas.
    rectOf(o);
    Canvas& c = o.addComponent<Canvas>();
    c.sortOrder = sortOrder;
    return c;
}

RectTransform& createRect(Object& parent, std::string name, const Place& place) {
    return rectOf(child(parent, std::move(name), place));
}

Image& createImage(Object& parent, std::string name, const Place& place, Color color) {
    Image& img = child(parent, std::move(name), place).addComponent<Image>();
    img.color = color;
    return img;
}

Text& createText(Object& parent, std::string name, const Place& place, std::string text, float fontSize,
                 TextAlign align, Color color) {
    Text& t = child(parent, std::move(name), place).addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = color;
    return t;
}

Button& createButton(Object& parent, std::string name, const Place& place, std::string label, Color color,
                     Color labelColor) {
    // `name` is moved from here on, while `place` is only read, so its size can still drive the
    // font size below.
    Image& bg = createImage(parent, std::move(name), place, color);
    Object& o = bg.object();
    Text& t = o.createChild("Text").addComponent<Text>();
    rectOf(t.object()).stretch();
    t.text = std::move(label);
    // Half the button's height, capped at 28: a height of 40 gives 20, a height of 80 gives 28
    // rather than 40.
    t.fontSize = std::min(28.0f, place.size.y * 0.5f);
    t.alignment = TextAlign::MiddleCenter;
    t.color = labelColor;
    Button& b = o.addComponent<Button>();
    b.targetGraphic.reset(&bg);
    return b;
}

Slider& createSlider(Object& parent, std::string name, const Place& place, SliderDirection direction) {
    Image& track = createImage(parent, std::move(name), place, rgba8(70, 70, 80));
    Object& o = track.object();
    Image& fill = o.createChild("Fill").addComponent<Image>();
    fill.color = rgba8(80, 160, 255);
    // UiSystem::hit skips graphics that are not raycast targets, so presses land on the track
    // behind the fill and the handle.
    fill.raycastTarget = false;
    RectTransform& fillRt = rectOf(fill.object());
    fillRt.stretch();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // The track's size across the sliding direction; the handle is proportioned from it, so it
    // keeps its shape for any slider length.
    float thick = horizontal ? place.size.y : place.size.x;
    Image& handle = o.createChild("Handle").addComponent<Image>();
    handle.color = rgba8(240, 240, 240);
    handle.raycastTarget = false;
    RectTransform& hRt = rectOf(handle.object());
    hRt.anchorMin = hRt.anchorMax = Vec2(0.5f);
    // The handle spans the track across its thickness and sizeDelta adds to that span. A
    // horizontal track 20 high gets a handle 12 wide and 20 + 8 = 28 high, so it sticks out by 4
    // on both sides.
    if (horizontal) {
        hRt.anchorMin.y = 0.0f;
        hRt.anchorMax.y = 1.0f;
        hRt.sizeDelta = {thick * 0.6f, thick * 0.4f};
    } else {
        hRt.anchorMin.x = 0.0f;
        hRt.anchorMax.x = 1.0f;
        hRt.sizeDelta = {thick * 0.4f, thick * 0.6f};
    }
    Slider& s = o.addComponent<Slider>();
    s.direction = direction;
    s.fillRect.reset(&fillRt);
    s.handleRect.reset(&hRt);
    s.targetGraphic.reset(&handle);
    return s;
}

Toggle& createToggle(Object& parent, std::string name, const Place& place, std::string label, bool on) {
    Image& box = createImage(parent, std::move(name), place, rgba8(240, 240, 240));
    Object& o = box.object();
    Image& check = o.createChild("Checkmark").addComponent<Image>();
    check.color = rgba8(40, 170, 60);
    check.raycastTarget = false;
    // A fifth of the box is left free along each edge: a 40 by 40 box gives margins of 8 and a
    // checkmark of 24 by 24.
    rectOf(check.object()).stretch(Vec2(place.size * 0.2f), Vec2(place.size * 0.2f));
    Text& t = o.createChild("Label").addComponent<Text>();
    RectTransform& lr = rectOf(t.object());
    // Both anchors sit on the box's right edge and the pivot on the label's left, so the label
    // starts 10 units outside the box and grows rightwards to its width of 300, with the box's
    // height.
    lr.anchorMin = {1.0f, 0.0f};
    lr.anchorMax = {1.0f, 1.0f};
    lr.pivot = {0.0f, 0.5f};
    lr.anchoredPosition = {10.0f, 0.0f};
    lr.sizeDelta = {300.0f, 0.0f};
    t.text = std::move(label);
    t.fontSize = std::min(28.0f, place.size.y * 0.7f);
    t.alignment = TextAlign::MiddleLeft;
    Toggle& tg = o.addComponent<Toggle>();
    tg.targetGraphic.reset(&box);
    tg.checkGraphic.reset(&check);
    // Comes after checkGraphic is bound, so the starting state is applied to a toggle that already
    // has its checkmark.
    tg.setIsOnWithoutNotify(on);
    return tg;
}

InputField& createInputField(Object& parent, std::string name, const Place& place, std::string placeholder,
                             float fontSize) {
    Image& bg = createImage(parent, std::move(name), place, rgba8(250, 250, 250));
    Object& o = bg.object();
    // Placeholder and typed text share insets, font size and alignment, so the first typed
    // character appears where the placeholder began. Keep these values equal in both blocks.
    Text& ph = o.createChild("Placeholder").addComponent<Text>();
    rectOf(ph.object()).stretch({10.0f, 0.0f}, {10.0f, 0.0f});
    ph.text = std::move(placeholder);
    ph.fontSize = fontSize;
    ph.alignment = TextAlign::MiddleLeft;
    ph.color = rgba8(150, 150, 150);
    Text& t = o.createChild("Text").addComponent<Text>();
    rectOf(t.object()).stretch({10.0f, 0.0f}, {10.0f, 0.0f});
    t.fontSize = fontSize;
    t.alignment = TextAlign::MiddleLeft;
    t.color = rgba8(20, 20, 20);
    InputField& f = o.addComponent<InputField>();
    f.targetGraphic.reset(&bg);
    f.textComponent.reset(&t);
    f.placeholder.reset(&ph);
    return f;
}

}  // namespace engine::ui
