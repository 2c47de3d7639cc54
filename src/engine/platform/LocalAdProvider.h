#pragma once
// The desktop's advertisement service: after initialisation every placement reports ready
// after a short delay; showing one plays a full-screen sponsor card (drawn by the game from
// this provider's state) for a fixed time on the real clock, skippable after a while where
// the placement allows it. Callbacks go out from the frame loop's end, on the main thread.
// Settings make it never ready or fail every show, so the paths that pay nothing can run.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/AdService.h"

namespace engine::platform {

class LocalAdProvider : public AdService, public EngineModule {
public:
    enum class Mode { Normal, NeverReady, FailShow };
    struct Options {
        double readyDelay = 1.0;   // real seconds from initialisation (or an ad's end) to ready
        double duration = 5.0;     // real seconds a card plays
        double skipAfter = 2.0;    // real seconds before a skippable card may be skipped
        std::set<std::string> skippable{"video", "rewardedVideo"};
        std::set<std::string> placements{"video", "rewardedVideo"};
        Mode mode = Mode::Normal;
    };

    explicit LocalAdProvider(Options options);
    LocalAdProvider();
    ~LocalAdProvider() override;

    void addListener(AdListener* listener) override;
    void removeListener(AdListener* listener) override;
    void initialize(std::string_view gameId, bool testMode) override;
    bool isReady(std::string_view placement) const override;
    void show(std::string_view placement) override;

    void setMode(Mode mode) { options_.mode = mode; }

    // The card on screen, for the game's view of it.
    bool playing() const { return playing_; }
    const std::string& playingPlacement() const { return placement_; }
    double elapsed() const;
    double duration() const { return options_.duration; }
    bool canSkip() const;
    // The viewer's skip: the card closes and its listeners hear Skipped.
    void skip();

    void endFrame() override;

private:
    void finish(ShowResult result);
    template <class F>
    void notify(F f);

    Options options_;
    std::vector<AdListener*> listeners_;
    bool initialized_ = false;
    double readyAt_ = 0.0;
    bool readyAnnounced_ = false;
    bool playing_ = false;
    bool startAnnounced_ = false;
    bool failPending_ = false;
    std::string placement_;
    double startedAt_ = 0.0;
};

}  // namespace engine::platform
