#pragma once
// The sound page of the options panel: sliders for the volume of the whole game, of its
// effects and of the ambience, shown as percentages, and whether the game is heard while
// its window is in the background. Every change is stored and heard at once.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Object;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace menus {

class SoundOptions : public engine::Component {
public:
    // Master, effects, ambience, in the order of state::SoundVolume.
    std::array<engine::Ref<engine::ui::Slider>, 3> sliders;
    std::array<engine::Ref<engine::ui::Text>, 3> values;
    engine::Ref<engine::ui::Text> background;  // "MUTED" or "PLAYING"
    engine::Ref<engine::Object> page;
    engine::Ref<engine::AudioSource> click;

    void start() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Bound to the page's controls.
    void setVolume(int which, float value);
    void backgroundSelect();
    void toggle();  // shows or hides the page

    // Shows the stored choices.
    void getSound();
};

}  // namespace menus
