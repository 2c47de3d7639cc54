#pragma once
// The Detour objects behind a NavMesh; seen only by the nav module's own sources.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine::detail {

struct NavMeshImpl {
    ~NavMeshImpl() {
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
    }
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::vector<uint8_t> bytes;  // a copy of the tile data, for caching
    NavBuildSettings settings;
};

}  // namespace engine::detail
