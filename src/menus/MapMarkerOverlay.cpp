#include "menus/MapMarkerOverlay.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace menus {

engine::Vec2 MapMarkerOverlay::placeOf(const engine::Vec3& world) const {
    const engine::Camera* cam = camera.get();
    if (!cam || !(mapSize.x > 0.0f && mapSize.y > 0.0f)) return engine::Vec2(0.0f);
    // The image shows the camera's whole view: viewport 0..1 (y up) onto the image (y down).
    const engine::Vec3 vp = cam->worldToViewportPoint(world, mapSize.x / mapSize.y);
    engine::Vec2 at{(vp.x - 0.5f) * mapSize.x, (0.5f - vp.y) * mapSize.y};
    const engine::Vec2 half = mapSize * 0.5f - engine::Vec2(edgeInset);
    // Beyond the map: along the line to it, onto the edge.
    const float over = std::max(std::abs(at.x) / half.x, std::abs(at.y) / half.y);
    if (over > 1.0f) at /= over;
    return at;
}

void MapMarkerOverlay::lateUpdate() {
    for (const Dot& d : dots)
        if (engine::ui::Image* img = d.image.get())
            if (auto* rect = img->object().getComponent<engine::ui::RectTransform>())
                rect->anchoredPosition = placeOf(d.world);
}

void MapMarkerOverlay::remapRefs(const engine::CloneMap& map) {
    map.remap(camera);
    for (Dot& d : dots) map.remap(d.image);
}

}  // namespace menus
