#pragma once
// The near-miss banner on the map's HUD: when the zone on the player's car has flagged a
// near miss ("Nearmiss" = 1) and no banner is up, it shows "NEAR MISS +4XP" with a whoosh
// and a bar draining over 4 seconds, and pays 4 XP. Near misses while the banner is up set
// the flag that is already set, so one bonus is paid per 4 seconds at most.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Text.h"

namespace challenges {

// Experience a near miss pays, and how long its banner stays up (game seconds).
inline constexpr float NearMissXp = 4.0f;
inline constexpr float NearMissBannerSeconds = 4.0f;

class CarMenuEffects : public engine::Component {
public:
    float timer = 0.0f;
    engine::Ref<engine::ui::Image> fill;
    float fillNormal = 0.0f;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::AudioSource> nearMissSound;
    engine::Ref<engine::ui::PanelAnimator> nearMissAnim;
    int nearOk = 0;

    void start() override;
    void update() override;
    void onDisable() override;
    void remapRefs(const engine::CloneMap& map) override;

    void checkWoosh();
    void filler();

private:
    engine::Routine startNearMiss(float wait);
    void endBanner();
};

}  // namespace challenges
