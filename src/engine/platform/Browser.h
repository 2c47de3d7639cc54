#pragma once
// Opens web pages in the desktop's browser (xdg-open), for links such as the maker's
// social pages. Only http and https addresses are opened, and the address goes to the
// opener as one argument (no shell). Until the windowed run enables it, requests are only
// recorded: headless runs and tests never start a browser.
#include <string>
#include <vector>

namespace engine::platform {

class Browser {
public:
    // Returns false (and logs) for an address that is not http(s) or could not be handed on.
    static bool open(const std::string& url);
    static void setEnabled(bool on) { enabled_ = on; }
    static bool enabled() { return enabled_; }
    // Every address accepted so far, oldest first (tests look here).
    static const std::vector<std::string>& requested() { return requested_; }
    static void clearRequested() { requested_.clear(); }
    static bool acceptable(const std::string& url);

private:
    static inline bool enabled_ = false;
    static inline std::vector<std::string> requested_;
};

}  // namespace engine::platform
