#pragma once
// The two fuel runs of 200 seconds: the lowest average consumption (code 3), and the
// highest without dawdling (code 4), where ten seconds in one stretch below walking pace
// fail the run. Pays by a table of the final consumption and keeps the best run per map.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"

namespace menus {
class PauseMenuREAL;
}

namespace challenges {

class ConsumptionChallenge : public engine::Component {
public:
    engine::Ref<engine::ui::PanelAnimator> consAnim;
    int track = 0;
    engine::Ref<menus::PauseMenuREAL> pm;
    engine::Ref<engine::ui::Text> topConsText, topTimer;
    float timer = 200.0f;
    float consumption = 0.0f;
    engine::Ref<engine::ui::Text> warning;  // hidden until the car dawdles (code 4)
    float warningTime = 10.0f;
    engine::Ref<engine::ui::Text> endConsText, highScoreConsText, endCoinsText, endXpText;
    // Kilometres the run must cover to count (map data); a shorter run ends "TOO SHORT",
    // so crawling at walking pace for the whole run stores and pays nothing.
    float minimumKm = 0.0f;
    float endCoins = 0.0f;
    float endXp = 0.0f;
    bool end = false;
    bool tooShort = false;  // the run ended below `minimumKm`

    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    void setTopData();
    void warningSet();
    void setEndData();
    void setHighScore();
    void setRewardLow();
    void setRewardHigh();

    // "5.0 L/100KM", or "47.0 MPG" in imperial units; "--" while there is no figure yet.
    static std::string display(float litresPer100Km);

private:
    engine::Routine openConsEnd();
    bool failed_ = false;
};

}  // namespace challenges
