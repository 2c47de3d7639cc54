/*
 * Holds a single-line string and a focus flag. Typing and Backspace build a whole new string and
 * hand it to setText, which filters and cuts it, refreshes the label and notifies on a difference.
 * Focus is gained through activate and given up through deactivate; typeText, backspace and submit
 * do nothing without it.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {
std::string cleaned(std::string_view s) {
    // One line: control characters (newlines, tabs) are not part of a field's text.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = utf8::next(s, i);
        if (cp >= 0x20 && cp != 0x7F) utf8::append(out, cp);
    }
    return out;
}
}  // namespace

void InputField::awake() {
    Selectable::awake();
    refresh();
}

void InputField::setTextWithoutNotify(std::string_view s) {
    text_ = cleaned(s);
    if (characterLimit > 0) text_ = utf8::truncate(text_, characterLimit);
    refresh();
}

void InputField::setText(std::string_view s) {
    std::string before = text_;
    setTextWithoutNotify(s);
    if (text_ != before) onValueChanged.invoke(text_);
}

void InputField::typeText(std::string_view typed) {
    if (!focused_ || typed.empty()) return;
    std::string add = cleaned(typed);
    if (characterLimit > 0) {
        // With a limit of 5 and 3 code points present, typing "abcd" adds "ab". Testing have >=
        // characterLimit first keeps the unsigned subtraction from wrapping when the text is
        // already full.
        size_t have = utf8::length(text_);
        add = have >= characterLimit ? std::string() : utf8::truncate(add, characterLimit - have);
    }
    if (add.empty()) return;
    setText(text_ + add);
}

void InputField::backspace() {
    if (!focused_ || text_.empty()) return;
    std::string s = text_;
    utf8::popBack(s);
    setText(s);
}

void InputField::submit() {
    if (!focused_) return;
    onSubmit.invoke(text_);
    deactivate();
}

void InputField::activate() {
    if (focused_ || !interactable) return;
    focused_ = true;
    scene().system<UiSystem>().setFocus(this);
    refresh();
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared before setFocus and the listeners run, so a nested deactivate returns at once and
    // onEndEdit fires once per edit.
    focused_ = false;
    UiSystem& ui = scene().system<UiSystem>();
    if (ui.focusedField() == this) ui.setFocus(nullptr);
    refresh();
    onEndEdit.invoke(text_);
}

void InputField::onPointerDown(const PointerEvent&, bool) { activate(); }

void InputField::onDisable() {
    Selectable::onDisable();
    // Within a scene, hiding a field ends its edit; a scene going away ends none.
    if (scene().tearingDown())
        focused_ = false;
    else
        deactivate();
}

void InputField::update() {
    Selectable::update();
    // The caret shows for the first 0.53 s of each second: lit at 12.4, dark at 12.7. This
    // replaces the steady caret that refresh sets.
    if (Text* t = textComponent.get()) {
        // Blink at about once a second on real time.
        bool on = focused_ && std::fmod(Time::unscaledTime(), 1.0) < 0.53;
        t->setCaret(on);
    }
}

void InputField::refresh() {
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->setCaret(focused_);
    }
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty() && !focused_);
}

}  // namespace engine::ui
