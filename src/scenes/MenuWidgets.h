#pragma once
// The menu scene's look, shared by its panels: colours, placement shorthands, bold labels,
// menu buttons, full-screen panels and button wiring.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiFactory.h"

namespace scenes::menuui {

using engine::ui::Color;
using engine::ui::rgba8;

inline constexpr Color Accent = rgba8(255, 138, 0);
inline constexpr Color AccentDark = rgba8(200, 96, 0);
inline constexpr Color Go = rgba8(38, 180, 90);
inline constexpr Color PanelDark = rgba8(12, 14, 22, 215);
// A card that covers what lies under it: opaque, since blended even at 98 % the picture
// under it shows through once the frame is turned to sRGB.
inline constexpr Color CardDark = rgba8(12, 14, 22);
inline constexpr Color ButtonDark = rgba8(22, 26, 38, 225);
inline constexpr Color White = rgba8(255, 255, 255);
inline constexpr Color Muted = rgba8(168, 176, 194);

inline engine::ui::Place at(engine::Vec2 anchor, float x, float y, float w, float h) {
    return engine::ui::Place{anchor, engine::Vec2(x, y), engine::Vec2(w, h)};
}
inline engine::ui::Place topLeft(float x, float y, float w, float h) { return at(engine::Vec2(0.0f), x, y, w, h); }

engine::ui::Text& label(engine::Object& parent, std::string name, const engine::ui::Place& place, std::string text,
                        float size, engine::ui::TextAlign align = engine::ui::TextAlign::MiddleLeft,
                        Color colour = White, bool bold = false);

// A menu button: coloured plate, bold label, and an optional accent strip at its left edge.
engine::ui::Button& menuButton(engine::Object& parent, std::string name, const engine::ui::Place& place,
                               std::string text, Color plate, float fontSize, bool strip = false);

// A rect stretched over its parent.
engine::Object& fullPanel(engine::Object& parent, std::string name);

engine::ui::PanelAnimator& makePanel(engine::Object& o, engine::ui::PanelMotion motion, engine::Vec2 hiddenOffset,
                                     bool startOn, float duration = 0.3f);

// Calls target.fn() on a click, while the target lives.
template <class C, class Fn>
void onClick(engine::ui::Button& b, C& target, Fn fn) {
    engine::Ref<C> ref(&target);
    b.onClick.add([ref, fn] {
        if (C* c = ref.get()) (c->*fn)();
    });
}

}  // namespace scenes::menuui
