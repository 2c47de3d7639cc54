#include "scenes/CarTemplates.h"

#include <memory>
#include <optional>
#include <string>

#include "challenges/NearMiss.h"
#include "challenges/NearMissTouch.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "menus/CarColor.h"
#include "menus/NumberPlate.h"
#include "vehicle/CarCollisionFX.h"
#include "vehicle/CarDamage.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/InstrumentCluster.h"
#include "scenes/maps/MapWorld.h"
#include "traffic/TrafficTags.h"
#include "vehicle/BrakeFade.h"
#include "vehicle/BrakeSqueak.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarController.h"
#include "vehicle/CarShadow.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/ParkingSensor.h"
#include "vehicle/ParticleSmoke.h"
#include "vehicle/RoadSound.h"
#include "vehicle/SourceSound.h"
#include "vehicle/WheelEffects.h"
#include "vehicle/WheelUpgrades.h"

namespace scenes {

using namespace vehicle;
namespace {

constexpr const char* BrakeSquealClip = "brakeSqueal";
constexpr const char* BeepClip = "beep";
constexpr const char* SkidClip = "skid";
constexpr const char* PopClip = "pop";
constexpr const char* TyreSmokeName = "Tyre Smoke";
constexpr const char* DragOpponentPlate = "DRG 202";
constexpr const char* ShadowPartName = "Shadow";  // the model's blob shadow
// The sensor sits this far behind the body's collider, so its ray starts in the open.
constexpr float SensorClearance = 0.05f;

const std::optional<CarCatalogue>& shippedCatalogue() {
    static const std::optional<CarCatalogue> catalogue = [] {
        auto c = loadCarCatalogue(defaultCarCataloguePath());
        if (!c) engine::log::warn("spawner", "the car catalogue did not load; every car is a plain default car");
        return c;
    }();
    return catalogue;
}

int checkedIndex(int carIndex) {
    if (carIndex >= 0 && carIndex < CarCatalogueSize) return carIndex;
    engine::log::warn("spawner", "there is no car " + std::to_string(carIndex) + "; using car 0");
    return 0;
}

void addBrakeEffects(engine::Object& car, scenes::CarModel& model) {
    auto& fade = car.addComponent<BrakeFade>();
    fade.fadeResist = DefaultFadeResist;
    for (const auto& disc : model.brakeDiscs) fade.brakes.push_back(disc);

    engine::Object& squealAt = car.createChild(BrakeSquealName);
    auto& squeal = squealAt.addComponent<engine::AudioSource>();
    squeal.setClip(BrakeSquealClip);
    squeal.loop = true;
    squealAt.addComponent<BrakeSqueak>().squeak = squeal;
}

// Skid sound and tyre smoke on each wheel mount, exhaust pops at the back.
void addSkidAndPops(engine::Object& car, CarController& controller) {
    for (const auto& ref : controller.m_WheelEffects) {
        WheelEffects* effects = ref.get();
        if (!effects) continue;
        engine::Object& mount = effects->object();
        auto& skid = mount.addComponent<engine::AudioSource>();
        skid.setClip(SkidClip);
        skid.loop = true;
        effects->m_AudioSource = std::make_shared<SourceSound>(skid);

        auto& smoke = mount.createChild(TyreSmokeName).addComponent<engine::ParticleEmitter>();
        smoke.lifetime = 1.6f;
        smoke.speed = 0.6f;
        smoke.spread = 60.0f;
        smoke.startSize = 0.4f;
        smoke.endSize = 1.6f;
        smoke.startColour = {0.85f, 0.85f, 0.85f, 0.55f};
        smoke.endColour = {0.9f, 0.9f, 0.9f, 0.0f};
        smoke.gravity = {0.0f, 0.4f, 0.0f};
        smoke.drag = 0.5f;
        effects->skidParticles = std::make_shared<ParticleSmoke>(smoke);
    }
    engine::Object* exhaust = car.findChild(std::string(scenes::carpart::Model) + "/" + scenes::carpart::Exhaust);
    auto& pops = (exhaust ? *exhaust : car).addComponent<engine::AudioSource>();
    pops.setClip(PopClip);
    controller.pops = std::make_shared<SourceSound>(pops);
}

void addParkingSensor(engine::Object& car, const CarSpec& data, CarUserControl& controls) {
    engine::Object& sensor = car.createChild(ParkingSensorName);
    sensor.transform().localPosition = {0.0f, data.bodyCentre.y,
                                        data.bodyCentre.z - data.bodySize.z * 0.5f - SensorClearance};
    // Shown by the input bridge while R is selected.
    sensor.setActive(false);
    auto& beep = sensor.addComponent<engine::AudioSource>();
    beep.setClip(BeepClip);
    sensor.addComponent<ParkingSensor>().beep = beep;
    controls.hasSensor = true;
    controls.sensor = sensor;
}

// The near-miss zone: the body's box grown by NearMissSideMargin on either side and by
// NearMissEndMargin at the front and the back, so a traffic car counts once it passes
// within about a metre and a half of the doors (closer than a neighbouring lane's car at
// the lane's middle, which is no near miss), or a metre of the bumpers.
void addNearMissZone(engine::Object& car, const CarSpec& data) {
    engine::Object& zone = car.createChild(NearMissZoneName);
    zone.layer = traffic::layers::NearMiss;
    auto& box = zone.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.centre = data.bodyCentre;
    box.size = data.bodySize + engine::Vec3(2.0f * NearMissSideMargin, NearMissHeightMargin, 2.0f * NearMissEndMargin);
    auto& nearMiss = zone.addComponent<challenges::NearMiss>();
    car.addComponent<challenges::NearMissTouch>().zone = nearMiss;
}

// The map's ground by the names its builder gives it; anything else is road.
RoadSurface surfaceOf(const engine::Collider* c) {
    if (!c) return RoadSurface::Road;
    const std::string& name = c->object().name;
    if (name == maps::TerrainName) return RoadSurface::Grass;
    if (name == maps::KerbsName || name == maps::CornersName) return RoadSurface::Kerb;
    return RoadSurface::Road;
}

void addShadow(engine::Object& car) {
    engine::Object* shadow = car.findChild(std::string(scenes::carpart::Model) + "/" + ShadowPartName);
    if (!shadow) return;
    shadow->addComponent<CarShadow>().Player = car;
}

// The body and tyres throw the car's shadow: the dozens of parts inside or on them would
// each cost a draw call in the sun's shadow pass and change nothing on the ground.
void castShadowFromBodyAndTyres(engine::Object& car) {
    for (engine::MeshRenderer* r : car.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const std::string& n = r->object().name;
        r->material().castShadows = n == "Hull" || n == "Roof" || n == scenes::carpart::Tyre;
    }
}

engine::Object& buildPlayerCar(engine::Scene& scene, const CarSpec& data, int carIndex, const engine::Vec3& position,
                               const engine::Quat& rotation) {
    CarBuildOptions options;
    options.player = true;
    options.position = position;
    options.rotation = rotation;
    engine::Object& car = buildCar(scene, data, carIndex, options);
    auto* controller = car.getComponent<CarController>();

    // After the controller: the bridge's physics step must see this step's mode keys.
    auto& controls = car.addComponent<CarUserControl>();
    scenes::CarModel& model = scenes::CarModelBuilder(data, carIndex).build(car);
    scenes::addInstrumentCluster(car, carIndex);

    auto& tyres = car.addComponent<WheelUpgrades>();
    if (controller) {
        tyres.w1 = controller->m_WheelColliders[0];
        tyres.w2 = controller->m_WheelColliders[1];
        tyres.w3 = controller->m_WheelColliders[2];
        tyres.w4 = controller->m_WheelColliders[3];
        addSkidAndPops(car, *controller);
    }
    addBrakeEffects(car, model);
    if (controller) RoadSound::addTo(car, *controller).surfaceOf = surfaceOf;
    addParkingSensor(car, data, controls);
    addShadow(car);
    castShadowFromBodyAndTyres(car);
    // Dents on the body panels, sparks where it touches.
    auto& damage = car.addComponent<CarDamage>();
    for (const auto& r : model.paint) damage.MeshList.push_back(r);
    // Sized for our cars: a dent spreads over about a door's width, a town crash (50 km/h)
    // pushes the panel in a few centimetres, and the push bends towards the car's middle.
    damage.demolutionRange = 1.4f;
    damage.maxMoveDelta = 0.12f;
    damage.maxCollisionStrength = 40.0f;
    damage.impactDirManipulator = 0.75f;
    car.addComponent<CarCollisionFX>().partSys = &CarCollisionFX::sparks;
    addNearMissZone(car, data);
    return car;
}

engine::Object& buildDisplayCar(engine::Scene& scene, const CarSpec& data, int carIndex, const engine::Vec3& position,
                                const engine::Quat& rotation) {
    engine::Object& car = scene.createObject(data.name);
    car.transform().localPosition = position;
    car.transform().localRotation = rotation;
    scenes::CarModel& model = scenes::CarModelBuilder(data, carIndex).build(car);
    // The garage previews its paint choices on this car.
    if (auto* colours = model.getComponent<menus::CarColor>()) colours->display = true;
    return car;
}

}  // namespace

const CarSpec& catalogueCar(int carIndex) {
    static const CarSpec plain{};
    const auto& catalogue = shippedCatalogue();
    return catalogue ? catalogue->cars[size_t(checkedIndex(carIndex))] : plain;
}

CarTemplate carTemplate(const CarSpec& data, int carIndex) {
    return [data, carIndex](engine::Scene& scene, const engine::Vec3& position,
                            const engine::Quat& rotation) -> engine::Object& {
        return buildPlayerCar(scene, data, carIndex, position, rotation);
    };
}

CarTemplate carTemplate(int carIndex) {
    const int index = checkedIndex(carIndex);
    return carTemplate(catalogueCar(index), index);
}

std::vector<CarTemplate> carTemplates() {
    std::vector<CarTemplate> list;
    for (int i = 0; i < CarCatalogueSize; ++i) list.push_back(carTemplate(i));
    return list;
}

int checkedCarIndex(int carIndex) { return checkedIndex(carIndex); }

void setOwnPlates(CarModel& model, const std::string& text) {
    // The plate component would copy the player's plate every frame.
    for (menus::NumberPlate* p : model.object().getComponentsInChildren<menus::NumberPlate>(true)) {
        if (engine::TextMesh3D* t = p->PlateText.get()) t->setText(text);
        p->setEnabled(false);
        p->object().destroyComponent(p);
    }
}

int dragOpponentCar(int playerCar) {
    const int car = checkedIndex(playerCar);
    return car + 1 < CarCatalogueSize ? car + 1 : car;
}

engine::Object& buildDragOpponent(engine::Scene& scene, int carIndex, int playerPaint, const engine::Vec3& position,
                                  const engine::Quat& rotation) {
    const int index = checkedIndex(carIndex);
    const CarSpec& data = catalogueCar(index);
    CarBuildOptions options;
    options.name = "DragCar";
    options.ai = true;
    options.position = position;
    options.rotation = rotation;
    engine::Object& car = buildCar(scene, data, index, options);
    car.tag = "DragCar";
    scenes::CarModel& model = scenes::CarModelBuilder(data, index).build(car);
    // Its own paint, not the colours the player bought for this model in the garage.
    const auto& palette = menus::CarColorGenerator::shared().colours;
    const int own = (playerPaint >= 0 && playerPaint < int(palette.size()) ? playerPaint + 4 : 4) % int(palette.size());
    for (const auto& r : model.paint)
        if (engine::MeshRenderer* m = r.get()) m->material().colour = palette[size_t(own)];
    if (auto* colours = model.getComponent<menus::CarColor>()) {
        colours->Paint.clear();
        colours->Rims.clear();
    }
    setOwnPlates(model, DragOpponentPlate);
    return car;
}

CarTemplate displayCarTemplate(int carIndex) {
    const int index = checkedIndex(carIndex);
    const CarSpec data = catalogueCar(index);
    return [data, index](engine::Scene& scene, const engine::Vec3& position,
                         const engine::Quat& rotation) -> engine::Object& {
        return buildDisplayCar(scene, data, index, position, rotation);
    };
}

std::vector<CarTemplate> displayCarTemplates() {
    std::vector<CarTemplate> list;
    for (int i = 0; i < CarCatalogueSize; ++i) list.push_back(displayCarTemplate(i));
    return list;
}

}  // namespace scenes
