#pragma once
// Opens the game's store on a fresh folder for one test and removes it afterwards, so
// tests run against the real SQLite store without touching a player's save.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/prefs/Prefs.h"

namespace test_support {

inline std::filesystem::path freshFolder(const std::string& label) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("tarmac-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class TestStore {
public:
    explicit TestStore(const std::string& label = "store") : dir_(freshFolder(label)) {
        EXPECT_TRUE(engine::prefs().open(dir_)) << "store at " << dir_;
    }
    ~TestStore() {
        engine::prefs().close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    engine::Prefs& operator*() const { return engine::prefs(); }
    engine::Prefs* operator->() const { return &engine::prefs(); }
    const std::filesystem::path& dir() const { return dir_; }
    // Closes and reopens the file, as a restart of the game would.
    void reopen() {
        engine::prefs().close();
        EXPECT_TRUE(engine::prefs().open(dir_));
    }

private:
    std::filesystem::path dir_;
};

}  // namespace test_support
