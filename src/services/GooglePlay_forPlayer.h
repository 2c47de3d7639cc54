#pragma once
// The games-service panel of the menu: initialises the service, offers sign-in while the
// player is signed out and the achievements and leaderboard buttons once signed in, and
// reports the player's level (score and level achievements) whenever it changes while
// signed in, rather than every frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace services {

class GooglePlay_forPlayer : public engine::Component {
public:
    engine::Ref<engine::Object> sInBtn;
    engine::Ref<engine::Object> leaderb;
    engine::Ref<engine::Object> achievem;

    void start() override;
    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Bound to the buttons.
    void signInPlayerGooglePlay();
    void showAchievements();
    void showLeaderboard();

    // The level as the service sees it: "Level" to the nearest whole number, halves to even.
    static long long reportedLevel();

private:
    void checkButtons(bool signedIn);
    void checkAchievements(float level);

    long long lastReported_ = -1;
};

}  // namespace services
