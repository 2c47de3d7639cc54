#pragma once
// A one-line text entry. A press focuses it; while focused it takes the frame's typed text,
// Backspace removes the last character and Enter submits (onSubmit, then onEndEdit) and
// drops focus. A press anywhere else also ends the edit (onEndEdit only). The caret sits
// after the last character and blinks on real time, so it works in a paused menu.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

class InputField : public Selectable {
public:
    Ref<Text> textComponent;    // shows the text
    Ref<Graphic> placeholder;   // shown while the text is empty
    size_t characterLimit = 0;  // code points; 0 is no limit

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onSubmit;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) and fires onValueChanged when it changed.
    void setText(std::string_view s);
    void setTextWithoutNotify(std::string_view s);

    bool isFocused() const { return focused_; }
    void activate();
    void deactivate();  // ends the edit: onEndEdit

    // Keyboard entry while focused (the UI system feeds it from engine::Input).
    void typeText(std::string_view utf8);
    void backspace();
    void submit();

    void awake() override;
    void update() override;
    void onDisable() override;

protected:
    void onPointerDown(const PointerEvent&, bool firstFinger) override;

private:
    void refresh();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine::ui
