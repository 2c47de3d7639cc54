/*
 * Turns a watched video into coins: ShowRewardedAd asks the ad service for one and sets waiting_,
 * and the service reports back through onAdFinished, which adds to the saved balance. The service
 * is given this component's address, so the component leaves the listeners both when disabled and
 * when destroyed.
 */
#include "services/Ad_Manager.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/platform/Services.h"
#include "engine/prefs/Prefs.h"
#include "services/ServiceIds.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace services {

using engine::platform::ShowResult;

// waiting_ is left out, so a copy made while a video plays starts at false and does not collect
// its source's reward.
Ad_Manager::Ad_Manager(const Ad_Manager& other)
    : engine::Component(other),
      coinReward(other.coinReward),
      randomValue(other.randomValue),
      minRew(other.minRew),
      maxRew(other.maxRew),
      closeAfterAd(other.closeAfterAd),
      rewTxt(other.rewTxt),
      rewardText(other.rewardText) {}

void Ad_Manager::listen(bool on) {
    engine::platform::AdService* ads = engine::platform::ads();
    if (!ads) return;
    if (on) ads->addListener(this);
    else ads->removeListener(this);
}

void Ad_Manager::start() {
    listen(true);
    if (engine::platform::AdService* ads = engine::platform::ads()) ads->initialize(ids::AdGameId, ids::AdTestMode);
    // Drawn once, before the label is written, so the amount promised is the amount paid: 100 and
    // 200 give 100 to 199.
    if (randomValue) coinReward = engine::Random::range(minRew, maxRew);
    if (rewTxt && rewardText) rewardText->text = "GET " + fmt::grouped0(float(coinReward));
}

void Ad_Manager::onEnable() {
    // Before its start the button has not joined yet; start() does that.
    if (started()) listen(true);
}

void Ad_Manager::onDisable() {
    listen(false);
    // A button switched off mid-video is not owed anything later.
    waiting_ = false;
}

void Ad_Manager::onDestroy() { listen(false); }

void Ad_Manager::ShowRewardedAd() {
    engine::platform::AdService* ads = engine::platform::ads();
    if (!ads || !ads->isReady(ids::RewardedPlacement)) return;
    // Set before show(), so a result reported from inside that call would still be accepted.
    waiting_ = true;
    ads->show(ids::RewardedPlacement);
}

void Ad_Manager::onAdFinished(const std::string& placementId, ShowResult showResult) {
    if (!waiting_ || placementId != ids::RewardedPlacement) return;
    waiting_ = false;
    if (showResult == ShowResult::Finished) {
        auto& store = engine::prefs();
        store.setFloat(keys::Coins, store.getFloat(keys::Coins) + float(coinReward));
    }
    // A skipped video pays nothing but still closes the button; after any other unfinished result
    // it stays for another try.
    if ((showResult == ShowResult::Finished || showResult == ShowResult::Skipped) && closeAfterAd &&
        object().activeSelf())
        object().setActive(false);
}

void Ad_Manager::remapRefs(const engine::CloneMap& map) { map.remap(rewardText); }

}  // namespace services
