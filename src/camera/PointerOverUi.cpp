#include "camera/PointerOverUi.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace camera {

bool pointerOverUi(engine::Scene& scene, engine::Vec2 windowPosition) {
    auto* ui = scene.findSystem<engine::ui::UiSystem>();
    if (!ui) return false;
    // Touches are in window coordinates; the UI may lay out in drawable pixels (high-DPI).
    const engine::Vec2 window = engine::Input::windowSize();
    engine::Vec2 toLayout(1.0f);
    if (window.x > 0 && window.y > 0) toLayout = ui->screenSize() / window;
    ui->layout();
    return ui->raycast(windowPosition * toLayout) != nullptr;
}

}  // namespace camera
