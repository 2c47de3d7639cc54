#pragma once
// Small pieces the map's HUD panels share.
namespace engine {
class AudioSource;
class Object;
namespace ui {
class PanelAnimator;
}
}  // namespace engine

namespace scenes::hud {

// Makes `panel` a menu panel that slides in from the right and fades, hidden until its
// "on" is set.
engine::ui::PanelAnimator& slideAndFadePanel(engine::Object& panel);

// A hidden black "LOADING..." screen over everything else of `root`'s canvas.
engine::Object& addLoadingOverlay(engine::Object& root);

// A child of `owner` named after `clip`, playing it on demand.
engine::AudioSource& addSound(engine::Object& owner, const char* clip);

}  // namespace scenes::hud
