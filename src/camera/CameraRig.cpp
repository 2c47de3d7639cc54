#include "camera/CameraRig.h"

#include <memory>

#include "camera/BackupCamera.h"
#include "camera/CarCam.h"
#include "camera/SimpleActivatorMenu.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Text.h"
#include "scenes/models/CarModelBuilder.h"

namespace camera {

namespace {

using engine::Vec3;

constexpr float FarClip = 950.0f;  // the fog is complete at 900 m

// The named part of the car's model in the car's own space, if the model has it.
bool partPosition(const engine::Object& car, const char* part, Vec3& out) {
    const engine::Object* model = car.findChild(scenes::carpart::Model);
    const engine::Object* o = model ? model->findChild(part) : nullptr;
    if (!o) return false;
    out = car.transform().inverseTransformPoint(o->transform().position());
    return true;
}

engine::Camera& addViewCamera(engine::Object& view, Vec3 local, Vec3 lookAt, float fov, float nearClip) {
    engine::Object& o = view.createChild("Camera");
    o.tag = "MainCamera";
    o.transform().localPosition = local;
    if (lookAt != local) o.transform().localRotation = engine::math::lookRotation(lookAt - local);
    // The player hears from the view in use: only one of them is switched on at a time.
    o.addComponent<engine::AudioListener>();
    auto& cam = o.addComponent<engine::Camera>();
    cam.fieldOfView = fov;
    cam.nearClip = nearClip;
    cam.farClip = FarClip;
    return cam;
}

CarCam& addRig(engine::Scene& scene, engine::Object& car, const char* name, bool inside) {
    engine::Object& view = scene.createObject(name);
    view.transform().setPosition(car.transform().position());
    view.transform().setRotation(car.transform().rotation());
    auto& rig = view.addComponent<CarCam>();
    rig.car = car;
    rig.insideCam = inside;
    return rig;
}

}  // namespace

Vec3 driverEyePosition(const engine::Object& car) {
    Vec3 wheel;
    if (!partPosition(car, scenes::carpart::SteeringWheel, wheel)) {
        engine::log::warn("camera", "car '" + car.name + "' has no steering wheel; guessing the driver's seat");
        return {-0.36f, 1.15f, -0.1f};
    }
    // An adult's eyes sit about 0.55 m behind the rim and 0.4 m above its centre.
    return wheel + Vec3(0.0f, 0.40f, -0.55f);
}

BackupCamera& buildRearViewCamera(engine::Object& car, int width, int height) {
    Vec3 plate;
    if (!partPosition(car, scenes::carpart::NumberPlate, plate)) plate = {0.0f, 0.55f, -2.2f};
    engine::Object& o = car.createChild(BackupCamera::ObjectName);
    // Just above the rear plate and a little out from the tail, so the body is never in view.
    o.transform().localPosition = plate + Vec3(0.0f, 0.3f, -0.08f);
    o.transform().setLocalEulerAngles({18.0f, 180.0f, 0.0f});  // backwards, tipped towards the road
    auto& cam = o.addComponent<engine::Camera>();
    cam.fieldOfView = 75.0f;
    cam.nearClip = 0.05f;
    cam.farClip = 300.0f;
    cam.depth = -10.0f;  // drawn before the views that show its picture
    cam.targetTexture = std::make_shared<engine::RenderTexture>(width, height);
    cam.onlyWhenShown = true;  // only reversing shows it
    auto& backup = o.addComponent<BackupCamera>();
    backup.m_camera = cam;
    return backup;
}

CameraRig buildCameraRig(engine::Scene& scene, engine::Object& car, const CameraRigOptions& options) {
    CameraRig out;

    CarCam& chase = addRig(scene, car, "1", false);
    addViewCamera(chase.object(), {0.0f, 2.3f, -6.4f}, {0.0f, 0.9f, 3.0f}, 55.0f, 0.3f);

    // The seat view rides on the car with its origin at the driver's eyes, so an orbit
    // turns the driver's head rather than swinging the camera round the car.
    CarCam& inside = addRig(scene, car, SimpleActivatorMenu::InsideViewName, true);
    inside.insidePosition = driverEyePosition(car);
    // A close near plane keeps the dash and pillars from being clipped away.
    addViewCamera(inside.object(), {0.0f, 0.0f, 0.0f}, {0.0f, -0.06f, 1.0f}, 62.0f, 0.07f);
    inside.object().setActive(false);

    CarCam& high = addRig(scene, car, "3", false);
    addViewCamera(high.object(), {0.0f, 4.2f, -10.5f}, {0.0f, 0.6f, 4.0f}, 58.0f, 0.3f);
    high.object().setActive(false);

    out.rigs = {&chase, &inside, &high};

    engine::Object& switcherObject = scene.createObject("CameraSwitcher");
    auto& switcher = switcherObject.addComponent<SimpleActivatorMenu>();
    for (CarCam* r : out.rigs) switcher.objects.emplace_back(&r->object());
    switcher.car = car;
    if (options.switchLabel) switcher.camSwitchButton = options.switchLabel;
    out.switcher = &switcher;

    out.rearView = &buildRearViewCamera(car, options.rearViewWidth, options.rearViewHeight);
    return out;
}

}  // namespace camera
