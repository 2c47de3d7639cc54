#pragma once
// A reward button: plays a rewarded video and pays its coins when the video was watched to
// the end. Only the button that started the video pays, and only for the rewarded
// placement (an interstitial pays nobody); it listens to the service only while enabled.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdService.h"
#include "engine/ui/Text.h"

namespace services {

class Ad_Manager : public engine::Component, public engine::platform::AdListener {
public:
    int coinReward = 0;
    bool randomValue = false;
    int minRew = 0, maxRew = 0;  // the draw's range: minRew inclusive, maxRew exclusive
    bool closeAfterAd = false;
    bool rewTxt = false;
    engine::Ref<engine::ui::Text> rewardText;

    Ad_Manager() = default;
    Ad_Manager(const Ad_Manager& other);

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Bound to the button.
    void ShowRewardedAd();

    void onAdFinished(const std::string& placementId, engine::platform::ShowResult showResult) override;

    bool waitingForVideo() const { return waiting_; }

private:
    void listen(bool on);
    bool waiting_ = false;
};

}  // namespace services
