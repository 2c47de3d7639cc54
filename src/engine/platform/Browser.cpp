/*
 * Checks a web address, records it, and when enabled starts xdg-open on it as a child process,
 * which a detached thread waits for.
 */
#include "engine/platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine::platform {

bool Browser::acceptable(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme) return false;
    // The unsigned type matters: as signed char, a UTF-8 byte such as 0xC3 would be negative and
    // fail the c < 0x21 test.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

bool Browser::open(const std::string& url) {
    if (!acceptable(url)) {
        log::warn("platform", "not opening '" + url + "': only http and https addresses are opened");
        return false;
    }
    requested_.push_back(url);
    if (!enabled_) return true;
    char opener[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        log::warn("platform", "could not start xdg-open for '" + url + "'");
        return false;
    }
    // Reaped in the background so the game never waits for the browser.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means the opener started; its exit status is not looked at.
    return true;
}

}  // namespace engine::platform
