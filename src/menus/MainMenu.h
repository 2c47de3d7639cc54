#pragma once
// The main menu of the menu scene: the player's name, experience and level labels, the
// DRIVE / GARAGE / OPTIONS / ABOUT buttons that hand over to the panel switcher, and the
// help overlay. The labels are refreshed after all other frame work, which also keeps the
// stored level in step with the experience points.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "menus/MainMenuAnimations.h"

namespace menus {

class MainMenu : public engine::Component {
public:
    engine::Ref<engine::ui::Text> playerName;
    engine::Ref<engine::ui::Text> playerXP;
    engine::Ref<engine::ui::Text> playerLevel;
    engine::Ref<engine::ui::Text> playerCoins;
    // "QUIT?" with YES and NO: from the QUIT button, or Escape on the main buttons.
    engine::Ref<engine::ui::PanelAnimator> quitDialog;
    engine::Ref<MainMenuAnimations> anim;
    engine::Ref<engine::Object> instructions;

    void clickDRIVE();
    void clickGARAGE();
    void clickOPTIONS();
    void clickABOUT();
    void instr();
    void clickQUIT();
    void confirmQuit();
    void cancelQuit();

    std::string playerXpSet() const;
    std::string playerLvlSet();

    void update() override;
    void lateUpdate() override;

private:
    void hideInstructions();
};

}  // namespace menus
