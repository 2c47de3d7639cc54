#include "scenes/TrafficCarTemplates.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "menus/CarColor.h"
#include "scenes/CarTemplates.h"
#include "scenes/models/CarModel.h"
#include "scenes/models/CarModelBuilder.h"
#include "scenes/models/TrafficModel.h"
#include "traffic/ESCheckFlip.h"
#include "traffic/ESSpringBalance.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficHeadlights.h"
#include "traffic/TrafficHorn.h"
#include "traffic/TrafficTags.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarData.h"
#include "vehicle/EngineSound.h"
#include "vehicle/RoadSound.h"

namespace scenes {

namespace {

// Town traffic: a steady cruise that still leaves the player room to pass, and a pull
// away from a light of about a quarter of g.
constexpr float CruiseSpeed = 55.0f;  // the traffic's own km/h
constexpr float PullAway = 2.5f;      // m/s² of motor force at rest
constexpr float AntiRoll = 6000.0f;   // N at full travel difference
constexpr float NodeReach = 4.0f;     // m: a node counts as reached this close
constexpr int TrafficPaints = 10;     // traffic wears the first colours of the palette
// The sensor zone: a box just ahead of the front bumper. It only needs to reach as far
// as a car moves in one frame or two, since braking stops a traffic car dead.
constexpr float SensorReach = 2.0f;
constexpr float SensorGap = 0.1f;

std::string randomPlate() {
    std::string s;
    for (int i = 0; i < 3; ++i) s += char('A' + engine::Random::range(0, 26));
    s += ' ';
    for (int i = 0; i < 3; ++i) s += char('0' + engine::Random::range(0, 10));
    return s;
}

void addSensor(engine::Object& car, const vehicle::CarSpec& data, traffic::ESVehicleAI& ai) {
    engine::Object& sensor = car.createChild("Sensor");
    sensor.layer = traffic::layers::Sensor;
    auto& box = sensor.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    const float front = data.bodyCentre.z + data.bodySize.z * 0.5f;
    box.size = {data.bodySize.x * 0.85f, data.bodySize.y, SensorReach};
    box.centre = {0.0f, data.bodyCentre.y, front + SensorGap + SensorReach * 0.5f};
    sensor.addComponent<traffic::ESVehicleSensor>().ai = ai;
}

// What other traffic cars brake for: a copy of the body's box that only their sensors see.
void addObstacle(engine::Object& car, const vehicle::CarSpec& data) {
    engine::Object& o = car.createChild("Obstacle");
    o.tag = traffic::ObstacleTag;
    o.layer = traffic::layers::Obstacle;
    auto& box = o.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = data.bodySize;
    box.centre = data.bodyCentre;
}

void addHorn(engine::Object& car, traffic::ESVehicleAI& ai) {
    auto& horn = car.createChild("Horn").addComponent<engine::AudioSource>();
    horn.setClip("horn");
    horn.loop = true;
    horn.spatial = true;
    horn.minDistance = 8.0f;
    horn.maxDistance = 200.0f;
    horn.dopplerLevel = 1.0f;
    horn.priority = 140;  // above the engines: a honk at the player is meant to be heard
    auto& h = car.addComponent<traffic::TrafficHorn>();
    h.ai = ai;
    h.horn = horn;
}

engine::Object& buildTrafficCar(engine::Scene& scene, const vehicle::CarSpec& data, int carIndex,
                                const engine::Vec3& position, const engine::Quat& rotation) {
    vehicle::CarChassis chassis = vehicle::buildChassis(scene, data, "Traffic " + data.name, position, rotation);
    engine::Object& car = *chassis.car;
    // Switched off while it is assembled: the pool places and switches it on.
    car.setActive(false);
    car.tag = traffic::TrafficCarTag;
    car.layer = traffic::layers::Body;
    if (auto* body = car.getComponent<engine::RigidBody>()) {
        body->setCenterOfMass(data.centreOfMass);
        body->setSleepingAllowed(false);
    }

    auto& ai = car.addComponent<traffic::ESVehicleAI>();
    ai.topspeed = ai.backuptopspeed = CruiseSpeed;
    // Our lanes have a node every 20 m and tight town junctions: a car that turned for the
    // next node 10 m early would cut every corner across the pavement.
    ai.DistanceApart = NodeReach;
    ai.EngineTorque = data.mass * PullAway * data.wheels.radius / 4.0f;
    // Sensors above the kerbs and the road, so only cars, walls and people are seen.
    ai.center = {0.0f, data.bodyCentre.y + data.bodySize.y * 0.5f + ai.sensorsize * 0.4f, 0.0f};
    ai.Height = data.bodyCentre.y + 0.3f;
    ai.StartSensorPosition = data.wheels.rearAxleZ - 0.6f;
    for (int i = 0; i < 4; ++i) {
        auto& wheels = i < 2 ? ai.frontwheel : ai.rearwheel;
        wheels.emplace_back(chassis.wheels[size_t(i)]);
    }
    for (int axle = 0; axle < 2; ++axle) {
        auto& balance = car.addComponent<traffic::ESSpringBalance>();
        balance.m_mywheelleft = chassis.wheels[size_t(axle * 2)];
        balance.m_mywheelright = chassis.wheels[size_t(axle * 2 + 1)];
        balance.AntiRollFactor = AntiRoll;
    }
    car.addComponent<traffic::ESCheckFlip>();

    // The model hangs its wheels from the chassis' wheel objects when it finds no controller
    // there; its "Wheel Mesh" mounts under Model are what the AI turns and spins.
    CarModel& model = CarModelBuilder(data, carIndex).build(car);
    for (int i = 0; i < 4; ++i) {
        engine::Object* visual = model.wheels[size_t(i)].get();
        engine::Object* mount = visual ? visual->parent() : nullptr;
        (i < 2 ? ai.frontwheelmeshes : ai.rearwheelmeshes).emplace_back(mount);
    }
    if (engine::Object* brake = model.brakeLights.get()) {
        ai.hasBrakeLights = true;
        ai.brakeL.emplace_back(brake);
    }
    if (engine::Object* low = model.lowBeam.get()) {
        // Lenses only: the spot lights stay with the player's car.
        for (engine::Light* beam : low->getComponentsInChildren<engine::Light>(true)) beam->object().destroy();
        car.addComponent<traffic::TrafficHeadlights>().lamps = low;
    }
    const auto& palette = menus::CarColorGenerator::shared().colours;
    // Paint from the first ten colours of the palette, rims from all of them.
    const engine::Vec4 paint = palette[size_t(engine::Random::range(0, TrafficPaints))];
    compactForTraffic(model, paint, palette[size_t(engine::Random::range(0, int(palette.size())))]);
    setOwnPlates(model, randomPlate());
    // The chassis' own wheel objects carry nothing here.
    for (engine::Object* m : chassis.wheelMeshes) m->destroy();

    addSensor(car, data, ai);
    addObstacle(car, data);
    vehicle::EngineSound::addTo(car, data, carIndex, true).cranks = false;
    vehicle::RoadSound::addToTraffic(car, chassis.wheels);
    addHorn(car, ai);
    return car;
}

}  // namespace

vehicle::CarTemplate trafficCarTemplate(int carIndex) {
    const int index = checkedCarIndex(carIndex);
    const vehicle::CarSpec data = catalogueCar(index);
    return [data, index](engine::Scene& scene, const engine::Vec3& position,
                         const engine::Quat& rotation) -> engine::Object& {
        return buildTrafficCar(scene, data, index, position, rotation);
    };
}

std::vector<vehicle::CarTemplate> trafficCarTemplates(const std::vector<int>& carIndices) {
    std::vector<vehicle::CarTemplate> out;
    if (carIndices.empty())
        for (int i = 0; i < vehicle::CarCatalogueSize; ++i) out.push_back(trafficCarTemplate(i));
    for (int i : carIndices) out.push_back(trafficCarTemplate(i));
    return out;
}

}  // namespace scenes
