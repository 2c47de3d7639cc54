#pragma once
// Points of interest over the pause menu's top-down map: a dot per zone, placed where the
// map camera sees it at whatever zoom it has, and held at the map's edge when the zone lies
// beyond it so that no zone is ever off the map.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
namespace ui {
class Image;
}
}  // namespace engine

namespace menus {

class MapMarkerOverlay : public engine::Component {
public:
    struct Dot {
        engine::Vec3 world{0.0f};
        engine::Ref<engine::ui::Image> image;  // a child of the map image, centre-anchored
    };

    engine::Ref<engine::Camera> camera;  // north-up, looking straight down
    engine::Vec2 mapSize{1.0f};          // the map image's size in canvas units
    float edgeInset = 10.0f;             // a dot at the edge stays this far inside
    std::vector<Dot> dots;

    void lateUpdate() override;
    void remapRefs(const engine::CloneMap& map) override;

    // Where `world` shows on the map, in canvas units from the map's centre (y down).
    engine::Vec2 placeOf(const engine::Vec3& world) const;
};

}  // namespace menus
