/*
 * Keeps a process-wide list of scenes by index and swaps the active scene for one built on another
 * thread. loadAsync() starts the builder and leaves its future in pending_;
 * processPendingSwitch(), called between frames, collects the result and makes the swap. The list
 * is guarded by a mutex, while the scene pointers have no lock and belong to the thread that
 * drives the manager.
 */
#include "engine/core/SceneManager.h"

#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Entry {
    std::string name;
    SceneManager::Builder builder;
};
std::mutex& listMutex() {
    static std::mutex m;
    return m;
}
// Built on first use, so it exists however early in start-up a scene is registered.
std::map<int, Entry>& buildList() {
    static std::map<int, Entry> list;
    return list;
}
}  // namespace

void SceneManager::registerScene(int index, std::string name, Builder builder) {
    std::lock_guard lock(listMutex());
    // Registering an index again replaces its entry.
    buildList()[index] = Entry{std::move(name), std::move(builder)};
}

void SceneManager::unregisterScene(int index) {
    std::lock_guard lock(listMutex());
    buildList().erase(index);
}

bool SceneManager::inBuild(int index) {
    std::lock_guard lock(listMutex());
    return buildList().count(index) != 0;
}

std::string SceneManager::sceneName(int index) {
    std::lock_guard lock(listMutex());
    auto it = buildList().find(index);
    return it == buildList().end() ? std::string() : it->second.name;
}

SceneManager::SceneManager() = default;

SceneManager::~SceneManager() { unloadAll(); }

bool SceneManager::loadAsync(int index) {
    Entry entry;
    {
        std::lock_guard lock(listMutex());
        auto it = buildList().find(index);
        if (it == buildList().end()) {
            log::error("scene", "scene " + std::to_string(index) + " is not in this build; staying in the current scene");
            return false;
        }
        // Copied so that the builder runs without the lock, and unregisterScene() cannot take it
        // away meanwhile.
        entry = it->second;
    }
    if (isLoading()) log::info("scene", "scene " + std::to_string(index) + " replaces a load still in progress");
    // Blocks until the earlier build ends; its result is then discarded, so the last request wins.
    if (pending_.valid()) pending_.wait();
    pendingScene_.reset();
    log::info("scene", "loading scene " + std::to_string(index) + " \"" + entry.name + "\"");
    pending_ = std::async(std::launch::async, [entry, index]() -> std::unique_ptr<Scene> {
        auto scene = std::make_unique<Scene>(entry.name, index);
        try {
            entry.builder(*scene);
        } catch (const std::exception& e) {
            log::error("scene", "building scene " + std::to_string(index) + " failed: " + e.what());
            // A null scene tells processPendingSwitch() that the build failed.
            return nullptr;
        }
        return scene;
    });
    return true;
}

Scene& SceneManager::setActive(std::unique_ptr<Scene> scene) {
    // The old scene is torn down fully before the new one wakes. scene must not be null, and kept
    // objects are not carried over here.
    active_.reset();
    active_ = std::move(scene);
    active_->activate();
    return *active_;
}

bool SceneManager::processPendingSwitch(const std::function<void()>& beforeSwitch) {
    if (pending_.valid()) {
        // In deterministic mode the poll is skipped and get() below blocks until the build is
        // done.
        if (!deterministic_ && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        pendingScene_ = pending_.get();
        if (!pendingScene_) return false;  // build failed and was logged; the current scene stays
    }
    if (!pendingScene_) return false;
    if (beforeSwitch) beforeSwitch();
    // Must come before the reset, which destroys everything still in the old scene.
    if (active_) active_->moveKeptObjectsTo(*pendingScene_);
    active_.reset();
    active_ = std::move(pendingScene_);
    log::info("scene", "switched to scene " + std::to_string(active_->buildIndex) + " \"" + active_->name + "\"");
    active_->activate();
    return true;
}

void SceneManager::unloadAll() {
    if (pending_.valid()) pending_.wait();
    pending_ = {};
    pendingScene_.reset();
    active_.reset();
}

}  // namespace engine
