#pragma once
// Builds the driving views around the player's car: the view rigs "1" (chase), "2" (the
// driver's seat) and "3" (a high, wide chase), the switcher that cycles them, and the
// rear-view camera "RearView" that draws into a texture for the dashboard's small screen.
#include <vector>

#include "engine/core/MathUtil.h"

namespace engine {
class Camera;
class Object;
class Scene;
namespace ui {
class Text;
}
}  // namespace engine

namespace camera {

class BackupCamera;
class CarCam;
class SimpleActivatorMenu;

struct CameraRig {
    SimpleActivatorMenu* switcher = nullptr;
    std::vector<CarCam*> rigs;  // in switching order; rigs[0] is shown first
    BackupCamera* rearView = nullptr;
};

struct CameraRigOptions {
    engine::ui::Text* switchLabel = nullptr;  // optional label naming the active view
    int rearViewWidth = 384;                  // size of the rear-view picture, pixels
    int rearViewHeight = 216;
};

// The car must already carry its model (for the seat and the rear plate) and stand at
// its start pose.
CameraRig buildCameraRig(engine::Scene& scene, engine::Object& car, const CameraRigOptions& options = {});

// Only the rear-view camera, on the car's tail, drawing into its own texture.
BackupCamera& buildRearViewCamera(engine::Object& car, int width = 384, int height = 216);

// Where the driver's eyes are, in the car's own space: behind and above the steering wheel.
engine::Vec3 driverEyePosition(const engine::Object& car);

}  // namespace camera
