#pragma once
// Builds the options' CONTROLS page in code and wires it to its `ControlsMenu`: one row a
// driving action in two columns (the action, its key, its pad input), the hint line, RESET
// and BACK. It opens over the options panel from its CONTROLS button.
namespace engine {
class AudioSource;
class Object;
}  // namespace engine

namespace menus {
class ControlsMenu;
}

namespace scenes {

// "ControlsMenu" under `root`, hidden until opened.
menus::ControlsMenu& buildControlsPanel(engine::Object& root, engine::AudioSource* click);

}  // namespace scenes
