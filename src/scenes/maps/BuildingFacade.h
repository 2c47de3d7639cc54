#pragma once
// The look of one town building, worked out from its footprint and the streets round it:
// storeys with framed windows and ledges, a door, a shop front with an awning on each side
// that faces a street, and a flat roof with parapet and roof boxes or, on a low house, a
// pitched roof. Geometry only (vertex colours), so the town still merges into a few meshes;
// the windows lit after dark go to a mesh of their own that the night switches on.
#include <array>
#include <cstdint>

#include "scenes/maps/MapData.h"
#include "scenes/models/MeshBuilder.h"

namespace maps {

struct RoadNetwork;

struct FacadePlan {
    // Sides in the building's own frame: +Z, +X, -Z, -X.
    static constexpr int Sides = 4;
    float floorY = 0.3f;  // the ground floor above the mesh origin (the lowest corner, 0.3 m down)
    float wallTop = 10.0f;
    int upperFloors = 0;
    bool pitchedRoof = false;
    std::array<bool, Sides> shopFront{};  // the side faces a street with a pavement
    int doorSide = 0;
    unsigned seed = 0;  // picks colours, lit windows and roof boxes, the same every load
};

// `rise`: how much higher the highest corner of the footprint stands than the lowest.
FacadePlan planFacade(const BuildingData& b, float rise, const RoadNetwork& net, unsigned seed);

// At most how many triangles facadeMesh makes of the building (both meshes): the map's
// limits count buildings by it, so a file of huge buildings is refused, not built.
int64_t facadeTriangles(const BuildingData& b);

// A building's look in the building's own frame (origin under the footprint's centre).
struct FacadeMeshes {
    scenes::MeshBuilder body;    // walls, panes, doors, shop fronts and roof: seen from any distance
    scenes::MeshBuilder detail;  // window and door frames and storey ledges: worth drawing only near
    scenes::MeshBuilder lit;     // the windows lit after dark
    scenes::MeshBuilder shadow;  // the few parts whose shadow shows: walls, roof and awnings
};
void facadeMesh(const BuildingData& b, const FacadePlan& plan, FacadeMeshes& out);

}  // namespace maps
