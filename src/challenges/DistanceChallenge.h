#pragma once
// The two distance runs: as far as possible in 200 seconds (code 5), and the same among
// traffic where touching a traffic car fails the run (code 6). Pays in proportion to the
// distance against the map's reference distance and keeps the best run per map.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"

namespace challenges {

// Extra coins and experience a clean run among traffic pays.
inline constexpr int NoHitBonus = 1800;

class DistanceChallenge : public engine::Component {
public:
    engine::Ref<engine::ui::PanelAnimator> distAnim;
    int track = 0;
    engine::Ref<engine::ui::Text> timeText;
    float timer = 200.0f;
    engine::Ref<engine::ui::Text> distanceText;
    float bestDistance = 1.0f;
    int bestCoins = 0;
    int bestXP = 0;
    float distance = 0.0f;
    engine::Ref<engine::ui::Text> endDistanceText, highScoreText, endCoinsText, endXpText;
    float endCoins = 0.0f;
    float endXp = 0.0f;
    bool end = false;

    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    void setTopInfo();
    void setEndData();
    void setHighScore();
    void setReward(int pls);

private:
    engine::Routine openConsEnd();
};

}  // namespace challenges
