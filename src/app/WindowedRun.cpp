// Placeholder until the window and renderer land.
#include <cstdio>

#include "app/PlatformSetup.h"

namespace app {
int runWindowed(const Options&, engine::Engine&) {
    std::fprintf(stderr, "tarmac: this build has no window yet; run with --headless\n");
    return 3;
}
}  // namespace app
