#pragma once
// The about panel of the menu scene: the distance driven with all cars together, and two
// buttons that open the maker's social pages; the first press of each pays a one-time
// bonus and hides that button's badge.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "menus/MainMenuAnimations.h"

namespace menus {

inline constexpr float SocialBonusCoins = 500.0f;
// Odometer keys "CarDistance0" .. "CarDistance99" are summed.
inline constexpr int OdometerKeys = 100;

class AboutMenu : public engine::Component {
public:
    engine::Ref<engine::ui::Text> distance;
    engine::Ref<MainMenuAnimations> anim;
    std::array<engine::Ref<engine::Object>, 2> socialBonus;
    // The two social pages, settings of the game (empty: the button pays but opens nothing).
    std::array<std::string, 2> links;

    void start() override;
    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    void openSocial(int s);
    void clickBack();
    static float getDistance();
    // "Total distance driven: 1,234.5KM" (or miles, "M", in imperial units).
    static std::string distanceText();

    // The addresses from TARMAC_SOCIAL_LINK0 and TARMAC_SOCIAL_LINK1.
    static std::array<std::string, 2> linksFromEnvironment();

private:
    engine::Routine socialGet(int s);
};

}  // namespace menus
