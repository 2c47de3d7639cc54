#pragma once
// The menu scene's panel switcher: every panel (button column, background, map selection,
// garage, options, about, coin shop) is an animated panel with one bool "on", and all menu
// buttons and the panels' back buttons open and close them through this one component.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PanelAnimator.h"

namespace menus {

class MainMenuAnimations : public engine::Component {
public:
    using Panel = engine::Ref<engine::ui::PanelAnimator>;

    Panel mainMenuButtons;
    Panel mainMenuBg;
    Panel aboutMenu;
    Panel optionsMenu;
    Panel garageMenu;
    Panel customMenu;
    Panel iapMenu;
    Panel driveMenu;
    engine::Ref<engine::AudioSource> click;

    // A missing panel leaves the switch idle.
    static void animSet(engine::ui::PanelAnimator* an, bool ok);
    static void animSwitch(engine::ui::PanelAnimator* an);

    void ButtonsMain();
    void bgMain();
    void aboutAnim();
    void optionsAnim();
    void Drive();
    void customMenuAnim();
    void iapOpen();
    // Leaving the garage always closes its customisation menu too.
    void garageAnim();

    // A map left from the pause menu may have frozen time and sound; the menu needs both.
    void start() override;

private:
    void playClick();
};

}  // namespace menus
