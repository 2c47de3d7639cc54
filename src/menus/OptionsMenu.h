#pragma once
// The options panel of the menu scene, in two pages: steering method and the side of the
// on-screen controls, steering sensitivity, pedal layout, traffic and pedestrian density; graphics
// quality, units, the player's name and the number-plate text. Every choice is stored at once (name and plate
// when the panel is closed) and read by the driving scenes when a map starts.
#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/MainMenuAnimations.h"

namespace menus {

// The lowest sensitivity stored, percent.
inline constexpr float MinSensitivity = 10.0f;

class OptionsMenu : public engine::Component {
public:
    using Icons2 = std::array<engine::Ref<engine::Object>, 2>;

    engine::Ref<engine::ui::Text> sensitivityFill;
    engine::Ref<engine::ui::Slider> sensit;
    // One per steering state 2 x "Steering" + "LR".
    std::array<engine::Ref<engine::Object>, 6> steering;
    Icons2 pedals;
    std::array<engine::Ref<engine::Object>, 3> resolution;
    Icons2 units;
    Icons2 pages;
    engine::Ref<engine::ui::Text> pageLabel;  // the page button's label
    static constexpr const char* MorePage = "MORE OPTIONS";
    static constexpr const char* FirstPage = "DRIVING OPTIONS";
    // One per traffic density OFF, LOW, NORMAL, HIGH.
    std::array<engine::Ref<engine::Object>, 4> traffic;
    // The same for the pedestrian density.
    std::array<engine::Ref<engine::Object>, 4> pedestrians;
    int index = 0;
    engine::Ref<engine::ui::InputField> nicknameInput, plateInput;
    engine::Ref<MainMenuAnimations> anim;
    engine::Ref<engine::AudioSource> click;

    void start() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Bound to the panel's controls.
    void steerSelect();
    void fillUpdate(float value);
    void resolutionsSelect();
    void unitSelect();
    void setPedals();
    void trafficSelect();
    void pedestrianSelect();
    void pageSwitch();
    void goBack();

    // Show the stored choices.
    void getSteer();
    void getResolution();
    void getUnit();
    void getPedals();
    void getTraffic();
    void getPedestrians();

    // The steering state 0..5 of the stored keys (a "Steering" above 2 counts as 2).
    static int steeringState();

private:
    void playClick();
};

}  // namespace menus
