#pragma once
// What the desktop's platform services put on screen, drawn over everything in every scene:
// the sponsor card of a playing advertisement (modal, with its skip button once allowed),
// the store's confirm dialog, the games service's name prompt, and its achievements and
// leaderboard overlays. It only mirrors the providers' state and passes the player's
// answers back; a scene without it still runs every service path.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/platform/LocalGamesProvider.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace services {

class ServiceOverlay : public engine::Component {
public:
    engine::Ref<engine::Object> adCard, adSkip;
    engine::Ref<engine::ui::Text> adHeadline, adCountdown;
    engine::Ref<engine::Object> confirm;
    engine::Ref<engine::ui::Text> confirmText;
    engine::Ref<engine::Object> signIn;
    engine::Ref<engine::ui::InputField> nameField;
    engine::Ref<engine::Object> achievements;
    std::vector<engine::Ref<engine::ui::Text>> achievementTitles, achievementStates;
    engine::Ref<engine::Object> leaderboard;
    engine::Ref<engine::ui::Text> leaderboardTitle;
    std::vector<engine::Ref<engine::ui::Text>> boardNames, boardScores;

    void update() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Button handlers.
    void skipAd();
    void confirmPurchase(bool buy);
    void submitSignIn();
    void cancelSignIn();
    void closeOverlay();

private:
    void showAd();
    void showConfirm();
    void showGames();
    engine::platform::LocalGamesProvider::Overlay shown_ = engine::platform::LocalGamesProvider::Overlay::None;
};

}  // namespace services
