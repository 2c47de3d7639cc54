/*
 * Plays one timed card at a time and reports to listeners. initialize() and show() only record
 * state and times; endFrame() compares those with the unscaled clock and sends the ready, error,
 * start and finish callbacks, so nothing is announced unless it keeps running. skip() is the
 * exception: it calls finish() at once. After a card, finish() restarts the ready delay, and
 * readiness is announced anew.
 */
#include "engine/platform/LocalAdProvider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Services.h"

namespace engine::platform {

LocalAdProvider::LocalAdProvider(Options options) : options_(std::move(options)) {}
LocalAdProvider::LocalAdProvider() : LocalAdProvider(Options{}) {}
LocalAdProvider::~LocalAdProvider() {
    if (ads() == this) installAds(nullptr);
}

void LocalAdProvider::addListener(AdListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void LocalAdProvider::removeListener(AdListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void LocalAdProvider::initialize(std::string_view gameId, bool testMode) {
    // Every caller asks again; only the first starts the count.
    if (initialized_) return;
    initialized_ = true;
    readyAt_ = Time::unscaledTime() + options_.readyDelay;
    log::info("ads", "initialising for game " + std::string(gameId) + (testMode ? " in test mode" : ""));
}

bool LocalAdProvider::isReady(std::string_view placement) const {
    if (!initialized_ || playing_ || options_.mode == Mode::NeverReady) return false;
    if (!options_.placements.count(std::string(placement))) return false;
    // With the default delay of 1.0, initialising at 10.0 makes this true from 11.0.
    return Time::unscaledTime() >= readyAt_;
}

void LocalAdProvider::show(std::string_view placement) {
    if (!isReady(placement)) {
        log::info("ads", "placement " + std::string(placement) + " is not ready; nothing shown");
        return;
    }
    placement_ = std::string(placement);
    playing_ = true;
    startAnnounced_ = false;
    // Latched here, so a later setMode() does not change a card already begun.
    failPending_ = options_.mode == Mode::FailShow;
    startedAt_ = Time::unscaledTime();
}

double LocalAdProvider::elapsed() const { return playing_ ? Time::unscaledTime() - startedAt_ : 0.0; }

bool LocalAdProvider::canSkip() const {
    return playing_ && options_.skippable.count(placement_) && elapsed() >= options_.skipAfter;
}

void LocalAdProvider::skip() {
    if (canSkip()) finish(ShowResult::Skipped);
}

template <class F>
void LocalAdProvider::notify(F f) {
    // A listener may remove itself or others while being called: call only those still in.
    const std::vector<AdListener*> snapshot = listeners_;
    for (AdListener* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
}

void LocalAdProvider::finish(ShowResult result) {
    // Copied because placement_ is cleared first: listeners are called with the card already
    // closed.
    const std::string placement = placement_;
    playing_ = false;
    placement_.clear();
    readyAt_ = Time::unscaledTime() + options_.readyDelay;
    readyAnnounced_ = false;
    notify([&](AdListener& l) { l.onAdFinished(placement, result); });
}

void LocalAdProvider::endFrame() {
    if (!initialized_) return;
    if (!playing_) {
        // isReady() differs between listed placements in nothing but membership, so the first one
        // answers for all.
        if (!readyAnnounced_ && !options_.placements.empty() && isReady(*options_.placements.begin())) {
            readyAnnounced_ = true;
            for (const std::string& p : options_.placements) notify([&](AdListener& l) { l.onAdReady(p); });
        }
        return;
    }
    if (failPending_) {
        failPending_ = false;
        // A failed card sends onAdError and then onAdFinished with Failed, without an onAdStarted.
        notify([&](AdListener& l) { l.onAdError("the sponsor card could not be shown"); });
        finish(ShowResult::Failed);
        return;
    }
    if (!startAnnounced_) {
        startAnnounced_ = true;
        const std::string placement = placement_;
        notify([&](AdListener& l) { l.onAdStarted(placement); });
    }
    // A card shown at 30.0 with the default duration ends at the first endFrame() from 35.0 on.
    // playing_ is tested again because a listener may have skipped the card just above.
    if (playing_ && elapsed() >= options_.duration) finish(ShowResult::Finished);
}

}  // namespace engine::platform
