#pragma once
// The Detour crowd behind a NavWorld; seen only by the nav module's own sources.
#include <DetourCrowd.h>

namespace engine::detail {

struct CrowdImpl {
    ~CrowdImpl() {
        if (crowd) dtFreeCrowd(crowd);
    }
    dtCrowd* crowd = nullptr;
    int capacity = 0;
};

}  // namespace engine::detail
