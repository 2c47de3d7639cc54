/*
 * Turns the main menu's button clicks into panel switches and keeps the player labels current. The
 * click handlers hide the help overlay first; all but QUIT then flip panels through
 * MainMenuAnimations. Those flips are toggles, so they presume that the button column is on and
 * the target panel off. Quitting goes through a dialog that clickQUIT opens, confirmQuit accepts
 * and cancelQuit closes. lateUpdate rewrites the labels from the stored values each frame.
 */
#include "menus/MainMenu.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/PanelAnimator.h"
#include "state/Format.h"
#include "state/Keys.h"
#include "state/PlayerText.h"
#include "state/Progression.h"

namespace menus {

void MainMenu::hideInstructions() {
    if (engine::Object* o = instructions.get()) o->setActive(false);
}

// The background panel is left as it is, unlike for the garage and the options, which switch it as
// well.
void MainMenu::clickDRIVE() {
    hideInstructions();
    if (MainMenuAnimations* a = anim.get()) {
        a->ButtonsMain();
        a->Drive();
    }
}

void MainMenu::clickGARAGE() {
    hideInstructions();
    if (MainMenuAnimations* a = anim.get()) {
        a->garageAnim();
        a->ButtonsMain();
        a->bgMain();
    }
}

void MainMenu::clickOPTIONS() {
    hideInstructions();
    if (MainMenuAnimations* a = anim.get()) {
        a->optionsAnim();
        a->ButtonsMain();
        a->bgMain();  // the options card would sit over the title and the player card
    }
}

void MainMenu::clickABOUT() {
    hideInstructions();
    if (MainMenuAnimations* a = anim.get()) {
        a->ButtonsMain();
        a->aboutAnim();
    }
}

void MainMenu::instr() {
    if (engine::Object* o = instructions.get()) o->setActive(!o->activeSelf());
}

void MainMenu::clickQUIT() {
    hideInstructions();
    if (engine::ui::PanelAnimator* q = quitDialog.get()) q->setBool("on", true);
}

void MainMenu::confirmQuit() { engine::Engine::get().requestQuit(); }

void MainMenu::cancelQuit() {
    if (engine::ui::PanelAnimator* q = quitDialog.get()) q->setBool("on", false);
}

void MainMenu::update() {
    if (!engine::Input::getKeyDown(engine::Key::Escape)) return;
    engine::ui::PanelAnimator* q = quitDialog.get();
    // An open dialog takes the key first. Without the return, the same press would go on to the
    // check below and could open the dialog again.
    if (q && q->isOn()) {
        cancelQuit();
        return;
    }
    // Only from the main buttons: in a sub-menu Escape is that menu's own business.
    const MainMenuAnimations* a = anim.get();
    // With no switcher or no button column set, this stays null and Escape does not open the
    // dialog.
    const engine::ui::PanelAnimator* buttons = a ? a->mainMenuButtons.get() : nullptr;
    if (buttons && buttons->isOn()) clickQUIT();
}

std::string MainMenu::playerXpSet() const { return progression::playerXpSet(engine::prefs()); }

std::string MainMenu::playerLvlSet() { return progression::playerLvlSet(engine::prefs()); }

void MainMenu::lateUpdate() {
    if (engine::ui::Text* t = playerName.get()) t->text = state::storedName(engine::prefs());
    if (engine::ui::Text* t = playerXP.get()) t->text = playerXpSet();
    if (engine::ui::Text* t = playerCoins.get()) t->text = fmt::grouped0(engine::prefs().getFloat(keys::Coins));
    // Stores the level even without a label: the achievements read it.
    std::string level = playerLvlSet();
    if (engine::ui::Text* t = playerLevel.get()) t->text = level;
}

}  // namespace menus
