/*
 * Opens and closes the menu's panels by flipping their "on" flags, with a click sound for the
 * sub-menus. Callers such as MainMenu combine several calls to change from one view to another,
 * and repeating the same toggles brings the earlier view back.
 */
#include "menus/MainMenuAnimations.h"

#include "engine/core/Time.h"

namespace menus {

void MainMenuAnimations::animSet(engine::ui::PanelAnimator* an, bool ok) {
    if (an) an->setBool("on", ok);
}

void MainMenuAnimations::animSwitch(engine::ui::PanelAnimator* an) {
    if (an) an->setBool("on", !an->getBool("on"));
}

void MainMenuAnimations::playClick() {
    if (engine::AudioSource* s = click.get()) s->play();
}

void MainMenuAnimations::ButtonsMain() { animSwitch(mainMenuButtons.get()); }
void MainMenuAnimations::bgMain() { animSwitch(mainMenuBg.get()); }

void MainMenuAnimations::aboutAnim() {
    animSwitch(aboutMenu.get());
    playClick();
}

void MainMenuAnimations::optionsAnim() {
    animSwitch(optionsMenu.get());
    playClick();
}

void MainMenuAnimations::Drive() {
    animSwitch(driveMenu.get());
    playClick();
}

void MainMenuAnimations::customMenuAnim() {
    animSwitch(customMenu.get());
    playClick();
}

void MainMenuAnimations::iapOpen() {
    animSwitch(iapMenu.get());
    playClick();
}

void MainMenuAnimations::garageAnim() {
    animSwitch(garageMenu.get());
    // Set to false, not switched: the custom menu may already be closed when the garage toggles,
    // and a switch would then open it.
    animSet(customMenu.get(), false);
    playClick();
}

void MainMenuAnimations::start() {
    engine::Audio::setVolume(1.0f);
    engine::Time::setScale(1.0f);
    // This is a toggle, so the buttons come on only if their flag starts out false.
    ButtonsMain();
}

}  // namespace menus
