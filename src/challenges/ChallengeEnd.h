#pragma once
// What every timed challenge does when it ends: pays its coins and experience, and freezes
// the game (time and sound) behind its end panel, which the pause menu's buttons leave.
namespace engine::ui {
class PanelAnimator;
}

namespace challenges {

void payReward(float coins, float xp);
// Shows the panel (when there is one) and stops game time and sound.
void freezeBehind(engine::ui::PanelAnimator* endPanel);

}  // namespace challenges
