#pragma once
// The build's scene list by index and the loading of scenes. A load builds the new scene in
// the background (builders only construct objects; awake and start run on the main thread
// after the switch), and the switch happens between frames.
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // The build list, shared by every manager: index -> name and builder.
    static void registerScene(int index, std::string name, Builder builder);
    static void unregisterScene(int index);
    static bool inBuild(int index);
    static std::string sceneName(int index);

    SceneManager();
    ~SceneManager();

    Scene* active() const { return active_.get(); }
    int activeIndex() const { return active_ ? active_->buildIndex : -1; }

    // Starts building scene `index`; an index that is not in the build is logged and the
    // current scene stays.
    bool loadAsync(int index);
    bool isLoading() const { return pending_.valid() || pendingScene_ != nullptr; }
    // Headless runs wait for the build at the first switch point so runs repeat exactly.
    void setDeterministic(bool on) { deterministic_ = on; }

    // Replaces the active scene at once (tests and tools build scenes in code).
    Scene& setActive(std::unique_ptr<Scene> scene);
    // Called by the engine between frames. Returns true when the scene changed.
    bool processPendingSwitch(const std::function<void()>& beforeSwitch);
    void unloadAll();

private:
    std::unique_ptr<Scene> active_;
    std::future<std::unique_ptr<Scene>> pending_;
    std::unique_ptr<Scene> pendingScene_;
    bool deterministic_ = true;
};

}  // namespace engine
