#include "menus/MainMenu.h"

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/PlayerText.h"
#include "state/Progression.h"

namespace menus {

void MainMenu::hideInstructions() {
    if (engine::Object* o = instructions.get()) o->setActive(false);
}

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

std::string MainMenu::playerXpSet() const { return progression::playerXpSet(engine::prefs()); }

std::string MainMenu::playerLvlSet() { return progression::playerLvlSet(engine::prefs()); }

void MainMenu::lateUpdate() {
    if (engine::ui::Text* t = playerName.get()) t->text = state::storedName(engine::prefs());
    if (engine::ui::Text* t = playerXP.get()) t->text = playerXpSet();
    // Stores the level even without a label: the achievements read it.
    std::string level = playerLvlSet();
    if (engine::ui::Text* t = playerLevel.get()) t->text = level;
}

}  // namespace menus
