/*
 * Turns a soup of walkable triangles into a single-tile Detour navigation mesh and answers point
 * queries on it. A build runs Recast's voxel pipeline in buildTile, puts a Header in front of the
 * resulting tile bytes and hands the lot to fromData, so a fresh mesh and one read back from a
 * cache are set up by the same code. The Detour mesh, its query object and the serialised bytes
 * sit together in NavMeshImpl, which the query methods read. Failures come back as an empty
 * pointer with a reason in the optional error string.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/NavMeshImpl.h"

namespace engine {

// Adds three new vertices for each triangle and shares none, so the indices are simply the next
// three. With a = (0,0,0), b = (1,0,0), c = (0,0,1) the normal's y is -1, so b and c swap places
// and the triangle faces up.
void NavGeometry::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const int base = int(vertices.size() / 3);
    // Recast walks on triangles whose normal (b - a) x (c - a) points up.
    const bool up = glm::cross(b - a, c - a).y >= 0.0f;
    for (const Vec3& v : {a, up ? b : c, up ? c : b}) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

// Splits the polygon into a fan round corners[0]: five corners give three triangles, and fewer
// than three corners add nothing.
void NavGeometry::addPolygon(const std::vector<Vec3>& corners) {
    for (size_t i = 2; i < corners.size(); ++i) addTriangle(corners[0], corners[i - 1], corners[i]);
}

namespace {

// The cached bytes start with this, then the settings, then Detour's tile.
constexpr uint32_t Magic = 0x5641'4e54u;  // "TNAV"
// Raise this when the layout of Header or NavBuildSettings changes: both are stored as raw memory,
// so older bytes would otherwise be read into the wrong fields.
constexpr uint32_t Version = 1;
// Copied in and out with memcpy, so it must stay trivially copyable, without pointers or owning
// members.
struct Header {
    uint32_t magic = Magic;
    uint32_t version = Version;
    NavBuildSettings settings;
    uint32_t tileBytes = 0;
};

// Returns false so that a bool function can report and leave in one statement; functions returning
// a pointer add ", nullptr" after the call.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Owns Recast's intermediate results for one build.
struct RecastScratch {
    // Each pointer is null until its stage has run, and Recast's free functions accept null, so a
    // return at any stage releases just what exists.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Recast's polygons to Detour tile bytes (allocated with dtAlloc), or false.
bool buildTile(const NavGeometry& g, const NavBuildSettings& s, unsigned char*& tile, int& tileSize,
               std::string* error) {
    const int nverts = int(g.vertices.size() / 3), ntris = int(g.triangleCount());
    if (ntris == 0) return fail(error, "no walkable triangles");
    // Checked before Recast sees the data: one NaN or infinity would spoil the bounds, and Recast
    // uses the indices below without checking them.
    for (float v : g.vertices)
        if (!std::isfinite(v)) return fail(error, "a walkable vertex is not a finite number");
    for (int i : g.triangles)
        if (i < 0 || i >= nverts) return fail(error, "a walkable triangle names a missing vertex");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast wants these in whole cells, rounded against the agent: with the default settings
    // height is 1.8 / 0.1 = 18 cells, climb is 0.35 / 0.1 = 3.5, cut to 3, and radius is 0.3 / 0.3
    // = 1.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells. At a cell size of 0.3 an isolated patch under 64 cells (5.76
    // square metres) is dropped, and regions under 400 cells (36 square metres) are merged into
    // neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;
    rcCalcBounds(g.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    // A little room round the edges, so the agent radius erodes from real edges only.
    for (int k : {0, 2}) {
        cfg.bmin[k] -= 2.0f * cfg.cs;
        cfg.bmax[k] += 2.0f * cfg.cs;
    }
    // Headroom above the highest triangle, so the top floor does not lie right at the ceiling of
    // the height field.
    cfg.bmax[1] += s.agentHeight;
    // One tile: a town of a few square kilometres at 0.3 m is far below this.
    constexpr long long MaxCells = 40'000'000;
    constexpr float MaxCellsAlong = 100'000.0f;
    // The extents are compared as floats before rcCalcGridSize converts them to int, which a huge
    // span would overflow. The negated comparisons also reject NaN sizes.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs > MaxCellsAlong ||
        (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs > MaxCellsAlong)
        return fail(error, "the walkable area is too large for one mesh");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, since two sides of up to 100,000 cells give 10 billion, too much
    // for an int. A square of 1800 m at 0.3 m is about 6000 x 6000 = 36 million cells and passes.
    if (cfg.width <= 0 || cfg.height <= 0 || (long long)cfg.width * cfg.height > MaxCells)
        return fail(error, "the walkable area is too large for one mesh");

    rcContext ctx(false);
    RecastScratch r;
    std::vector<unsigned char> areas(size_t(ntris), 0);
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail(error, "out of memory for the height field");
    // Sets the area only of triangles within the slope limit; steeper ones keep the 0 they started
    // with, which Recast treats as unwalkable.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, g.triangles.data(), areas.data(), ntris, *r.solid,
                              cfg.walkableClimb))
        return fail(error, "rasterising the walkable triangles failed");
    // This filter has to come before the ledge filter: it can make spans walkable again, and would
    // undo part of the ledge filter's work if it ran later.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
        return fail(error, "building the compact height field failed");
    // The later stages need only the compact field, so the large one goes early. The null keeps
    // the destructor of RecastScratch from freeing it twice.
    rcFreeHeightField(r.solid);
    r.solid = nullptr;
    // Eroding before the regions are made means that the final polygons bound where an agent's
    // centre may go, so path queries need not consider the radius.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail(error, "eroding the walkable area failed");
    // Monotone regions: fast, and the long narrow strips of a pavement suit them.
    if (!rcBuildRegionsMonotone(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail(error, "building regions failed");
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
        return fail(error, "building contours failed");
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh))
        return fail(error, "building polygons failed");
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                           *r.dmesh))
        return fail(error, "building the detail mesh failed");
    // The stages above can succeed and still leave no polygons, for instance when a strip is
    // narrower than the agent and erodes away.
    if (r.pmesh->npolys == 0) return fail(error, "nothing walkable is left once the agent's radius is taken off");
    // Detour indexes vertices with 16 bits and refuses this many; testing here gives the caller a
    // clearer reason.
    if (r.pmesh->nverts >= 0xffff) return fail(error, "the walkable area has too many vertices for one mesh");
    for (int i = 0; i < r.pmesh->npolys; ++i) {
        // Recast's walkable area id becomes Detour area 0. The flag must be non-zero, because a
        // default dtQueryFilter skips polygons that share no flag with its include mask.
        if (r.pmesh->areas[i] == RC_WALKABLE_AREA) r.pmesh->areas[i] = 0;
        r.pmesh->flags[i] = 1;
    }

    dtNavMeshCreateParams p{};
    p.verts = r.pmesh->verts;
    p.vertCount = r.pmesh->nverts;
    p.polys = r.pmesh->polys;
    p.polyAreas = r.pmesh->areas;
    p.polyFlags = r.pmesh->flags;
    p.polyCount = r.pmesh->npolys;
    p.nvp = r.pmesh->nvp;
    p.detailMeshes = r.dmesh->meshes;
    p.detailVerts = r.dmesh->verts;
    p.detailVertsCount = r.dmesh->nverts;
    p.detailTris = r.dmesh->tris;
    p.detailTriCount = r.dmesh->ntris;
    // Detour takes the agent's sizes in world units, not in the cell counts used for Recast.
    // Fields left at zero mean tile (0, 0) and no off-mesh links.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    rcVcopy(p.bmin, r.pmesh->bmin);
    rcVcopy(p.bmax, r.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &tile, &tileSize)) return fail(error, "Detour refused the polygons");
    return true;
}

}  // namespace

NavMesh::NavMesh() : impl_(std::make_unique<detail::NavMeshImpl>()) {}
NavMesh::~NavMesh() = default;

// Checks the size before reading the header, then the magic and version, then that the tile length
// matches the remaining bytes exactly, so surplus bytes are refused as well as missing ones.
std::unique_ptr<NavMesh> NavMesh::fromData(std::vector<uint8_t> bytes, std::string* error) {
    Header h;
    if (bytes.size() < sizeof(Header)) return fail(error, "too short for a walkable-area mesh"), nullptr;
    std::memcpy(&h, bytes.data(), sizeof(Header));
    if (h.magic != Magic || h.version != Version) return fail(error, "not a walkable-area mesh of this version"), nullptr;
    if (size_t(h.tileBytes) != bytes.size() - sizeof(Header)) return fail(error, "truncated walkable-area mesh"), nullptr;
    std::unique_ptr<NavMesh> nav(new NavMesh());
    auto& impl = *nav->impl_;
    impl.settings = h.settings;
    // Detour takes the tile over and frees it with the mesh.
    auto* tile = static_cast<unsigned char*>(dtAlloc(h.tileBytes, DT_ALLOC_PERM));
    if (!tile) return fail(error, "out of memory"), nullptr;
    // Detour writes links into the tile it is given, so it gets its own copy and `bytes` stays as
    // it was built, ready for data() to hand out.
    std::memcpy(tile, bytes.data() + sizeof(Header), h.tileBytes);
    impl.mesh = dtAllocNavMesh();
    // Ownership of the tile passes to Detour only when init succeeds. On failure it is freed here,
    // and the mesh pointer is cleared so that NavMeshImpl does not free the mesh again.
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(tile, int(h.tileBytes), DT_TILE_FREE_DATA))) {
        if (impl.mesh) dtFreeNavMesh(impl.mesh), impl.mesh = nullptr;
        dtFree(tile);
        return fail(error, "Detour could not read the walkable-area mesh"), nullptr;
    }
    impl.query = dtAllocNavMeshQuery();
    // The query can use at most 2048 search nodes. If this fails, destroying `nav` releases both
    // mesh and query.
    if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, 2048)))
        return fail(error, "out of memory for path queries"), nullptr;
    impl.bytes = std::move(bytes);
    return nav;
}

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string* error) {
    unsigned char* tile = nullptr;
    int tileSize = 0;
    if (!buildTile(geometry, settings, tile, tileSize, error)) return nullptr;
    Header h;
    h.settings = settings;
    h.tileBytes = uint32_t(tileSize);
    std::vector<uint8_t> bytes(sizeof(Header) + size_t(tileSize));
    std::memcpy(bytes.data(), &h, sizeof(Header));
    std::memcpy(bytes.data() + sizeof(Header), tile, size_t(tileSize));
    // fromData makes its own copy of the tile from `bytes`, so the builder's block is finished
    // with.
    dtFree(tile);
    return fromData(std::move(bytes), error);
}

const std::vector<uint8_t>& NavMesh::data() const { return impl_->bytes; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }

// Leaves `out` untouched when it returns false. Detour reports success with a zero ref when the
// box holds no polygon, hence the second test.
bool NavMesh::nearestPoint(const Vec3& p, const Vec3& extents, Vec3& out) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    const float at[3] = {p.x, p.y, p.z}, ext[3] = {extents.x, extents.y, extents.z};
    if (dtStatusFailed(impl_->query->findNearestPoly(at, ext, &impl_->filter, &ref, nearest)) || !ref) return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

// Searches a box half a metre wider than asked, then applies the exact limits. By default a
// nearest point 0.3 m to the side is found, but 0.09 exceeds 0.05 squared = 0.0025, so the answer
// is false.
bool NavMesh::contains(const Vec3& p, float horizontal, float vertical) const {
    Vec3 q;
    if (!nearestPoint(p, {horizontal + 0.5f, vertical, horizontal + 0.5f}, q)) return false;
    const float dx = q.x - p.x, dz = q.z - p.z;
    return dx * dx + dz * dz <= horizontal * horizontal && std::abs(q.y - p.y) <= vertical;
}

int NavMesh::polygonCount() const {
    const dtNavMesh* m = impl_->mesh;
    int n = 0;
    // Unused tile slots have no header and are skipped.
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

}  // namespace engine
