#pragma once
// The options' CONTROLS page: every driving action with its key and its gamepad input. A
// press on a row makes it listen; the next key binds the key, the next pad button (or, for
// the pedals and steering, a pulled trigger or a pushed stick) binds the pad, an action that
// had it takes the row's old one, and RESET puts every default back. The bindings live in
// the key store (state/ControlBindings.h), so they hold on every map and after a restart.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "state/ControlBindings.h"

namespace engine {
class AudioSource;
namespace ui {
class Image;
class PanelAnimator;
class Text;
}  // namespace ui
}  // namespace engine

namespace menus {

class ControlsMenu : public engine::Component {
public:
    static constexpr const char* ListeningText = "PRESS A KEY OR BUTTON";

    struct Row {
        engine::Ref<engine::ui::Text> key;
        engine::Ref<engine::ui::Text> pad;
        engine::Ref<engine::ui::Image> back;  // the row's button face, lit while it listens
    };
    std::array<Row, state::ActionCount> rows;
    engine::Ref<engine::ui::PanelAnimator> panel;
    engine::Ref<engine::ui::Text> hint;
    engine::Ref<engine::AudioSource> click;
    int editScene = 2;  // the map the layout editor shows the HUD on

    void start() override;
    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    void open();
    void close();
    // A row was pressed: it listens (pressed again, it stops listening).
    void select(int action);
    void resetAll();
    // EDIT LAYOUT: opens the map with the layout editor over its HUD.
    void editLayout();
    void refresh();
    int listening() const { return listening_; }

private:
    bool takeKey();
    bool takePad();
    void stopListening();
    void playClick();

    int listening_ = -1;
    uint64_t selectedFrame_ = 0;
};

}  // namespace menus
