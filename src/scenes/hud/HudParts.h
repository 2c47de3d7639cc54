#pragma once
// Small pieces the map's HUD panels share: their palette and a few builders.
#include "engine/ui/UiTypes.h"

namespace engine {
class AudioSource;
class Object;
namespace ui {
class PanelAnimator;
}
}  // namespace engine

namespace scenes::hud {

inline constexpr engine::ui::Color PanelColour = engine::ui::rgba8(20, 26, 38);
inline constexpr engine::ui::Color AccentColour = engine::ui::rgba8(255, 196, 40);
inline constexpr engine::ui::Color MutedColour = engine::ui::rgba8(170, 170, 180);

// Makes `panel` a menu panel that slides in from the right and fades, hidden until its
// "on" is set.
engine::ui::PanelAnimator& slideAndFadePanel(engine::Object& panel);
// The same for a modal panel: behind it a full-screen backdrop that dims the HUD as the
// panel comes in and takes every touch while it is open.
engine::ui::PanelAnimator& modalPanel(engine::Object& panel);


// A child of `owner` named after `clip`, playing it on demand.
engine::AudioSource& addSound(engine::Object& owner, const char* clip);

}  // namespace scenes::hud
