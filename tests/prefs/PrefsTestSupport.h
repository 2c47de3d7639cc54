#pragma once
// Helpers shared by the preference store tests: a fresh folder per test, a raw look at
// what the file holds (through a second SQLite connection, never through Prefs), and
// running a piece of a test in a child process.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/AllocationCounter.h"

namespace prefs_test {

// A new empty folder under the test temp dir, removed (permissions restored) at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Every row of the store file as key -> "type value" ("int 5", "float 0.28", "string Player").
std::map<std::string, std::string> readDisk(const std::filesystem::path& file);

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// Runs `body` in a forked child; its gtest failures are printed there and turn into a
// non-zero exit code. Returns the exit code, or -1 when it died or overran the timeout.
int runInChild(const std::function<void()>& body, int timeoutSeconds = 60);

// Runs `body` as a user whose file permissions are enforced. As root (where chmod stops
// nothing) that is a child process switched to the unprivileged "nobody" user, which is
// given `dir` first; otherwise `body` runs right here.
void runUnprivileged(const std::filesystem::path& dir, const std::function<void()>& body);

// Waits for a child, killing it after the timeout. The raw waitpid status, or -1.
int waitForChild(int pid, int timeoutSeconds);

// Heap allocations made on this thread between the two calls.
using test_support::startCountingAllocations;
using test_support::stopCountingAllocations;

}  // namespace prefs_test
