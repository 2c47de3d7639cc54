#pragma once
// The online-service parts of the menus and maps, built in code: the coin shop panel (one
// layout for the menu scene and the pause menu), reward buttons, the games-service buttons
// of the main menu, and the overlay the platform services draw over every scene.
#include <functional>
#include <string>

#include "engine/ui/UiFactory.h"

namespace engine {
class Object;
class Scene;
namespace ui {
class PanelAnimator;
}
}  // namespace engine

namespace services {
class Ad_Manager;
class GooglePlay_forPlayer;
class ServiceOverlay;
}  // namespace services

namespace scenes {

// Reward settings of the scene's reward buttons.
struct RewardOffer {
    int coinReward = 0;
    bool randomValue = false;
    int minRew = 0, maxRew = 0;
    bool closeAfterAd = false;
};
// The end panels of a run offer a fixed bonus once; the coin shop a drawn one, again and again.
inline constexpr RewardOffer RunEndReward{1000, false, 0, 0, true};
inline constexpr RewardOffer ShopReward{0, true, 1000, 2001, false};

// A button that plays a rewarded video; its label reads "GET 1,000".
services::Ad_Manager& addRewardButton(engine::Object& parent, const std::string& name,
                                      const engine::ui::Place& place, const RewardOffer& offer);

struct CoinShop {
    engine::ui::PanelAnimator* panel = nullptr;
    engine::ui::Button* close = nullptr;
};
// The coin shop panel under `root` (hidden), and the scene's purchase manager, which is
// kept across scene loads.
CoinShop buildCoinShop(engine::Object& root, engine::ui::PanelAnimator& (*makePanel)(engine::Object&));

// Sign-in, achievements and leaderboard buttons at `place` under `parent`.
services::GooglePlay_forPlayer& buildGamesButtons(engine::Object& parent, const engine::ui::Place& place);

// The canvas over everything that shows what the platform services put on screen.
services::ServiceOverlay& buildServiceOverlay(engine::Scene& scene);

}  // namespace scenes
