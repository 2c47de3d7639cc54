#pragma once
// What the game asks of an advertisement service: listeners, initialisation, whether a
// placement is ready, and showing it. Every answer arrives later, on the main thread,
// through the listeners that are registered at that moment.
#include <string>
#include <string_view>

namespace engine::platform {

// Codes as the service reports them.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void onAdReady(const std::string& placement) {}
    virtual void onAdError(const std::string& message) {}
    virtual void onAdStarted(const std::string& placement) {}
    virtual void onAdFinished(const std::string& placement, ShowResult result) {}
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void addListener(AdListener* listener) = 0;
    // Safe to call from a callback and for a listener that was never added.
    virtual void removeListener(AdListener* listener) = 0;
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool isReady(std::string_view placement) const = 0;
    virtual void show(std::string_view placement) = 0;
};

}  // namespace engine::platform
