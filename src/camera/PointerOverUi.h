#pragma once
// Asks the scene's UI whether a window point lies on a widget, so a drag that starts on a
// pedal or a button drives that control and never the camera orbit behind it.
#include "engine/core/MathUtil.h"

namespace engine {
class Scene;
}

namespace camera {

// True when a raycast-target widget of an active canvas covers the point (window pixels,
// as touches give them). A scene without UI has no widgets.
bool pointerOverUi(engine::Scene& scene, engine::Vec2 windowPosition);

}  // namespace camera
