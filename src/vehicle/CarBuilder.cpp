/*
 * Cars are assembled in two stages. buildChassis makes the physical parts and hands back pointers
 * to them; buildCar then adds the controller, copies the catalogue values into it and connects
 * wheels, effects, exhaust flame and engine sound. One wheel index runs through the name tables,
 * the chassis arrays and the controller's arrays, so a change of wheel order has to be made in all
 * of them together.
 */
#include "vehicle/CarBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/TrailRenderer.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelEffects.h"
#include "vehicle/EngineSound.h"

namespace vehicle {
namespace {

// Makes the trail as an object of the scene, not as a child of the car, so it does not move along
// with the car's transform.
engine::Object& makeSkidTrail(engine::Scene& scene) {
    engine::Object& trail = scene.createObject(SkidTrailName);
    trail.addComponent<engine::TrailRenderer>();
    return trail;
}

}  // namespace

// The returned struct owns nothing: its pointers refer to objects and components that live in the
// scene, and hold only as long as those do.
CarChassis buildChassis(engine::Scene& scene, const CarSpec& carSpec, const std::string& name,
                        const engine::Vec3& position, const engine::Quat& rotation) {
    CarChassis chassis;
    engine::Object& car = scene.createObject(name);
    chassis.car = &car;
    // The car has no parent, so its local pose is also its pose in the world.
    car.transform().localPosition = position;
    car.transform().localRotation = rotation;

    auto& body = car.addComponent<engine::RigidBody>();
    body.setMass(carSpec.mass);
    body.setDrag(carSpec.drag);
    auto& box = car.addComponent<engine::BoxCollider>();
    box.size = carSpec.bodySize;
    box.centre = carSpec.bodyCentre;

    const WheelSpec& ws = carSpec.wheels;
    for (int i = 0; i < 4; ++i) {
        // Bit arithmetic on the wheel order: index 2 is not below 2 and is even, so it is the rear
        // left wheel, at -halfTrack and rearAxleZ.
        const bool front = i < 2;
        const bool left = i % 2 == 0;
        const engine::Vec3 mountAt{left ? -ws.halfTrack : ws.halfTrack, ws.mountHeight,
                                   front ? ws.frontAxleZ : ws.rearAxleZ};

        engine::Object& mount = car.createChild(WheelMountNames[i]);
        mount.transform().localPosition = mountAt;
        auto& wheel = mount.addComponent<engine::WheelCollider>();
        wheel.radius = ws.radius;
        wheel.mass = ws.mass;
        wheel.suspensionDistance = ws.travel;
        wheel.spring = ws.spring;
        wheel.damper = ws.damper;
        wheel.targetPosition = ws.target;
        wheel.forwardFriction.stiffness = ws.forwardStiffness;
        wheel.sidewaysFriction.stiffness = ws.sidewaysStiffness;

        engine::Object& mesh = car.createChild(WheelMeshNames[i]);
        // The mesh hangs below the mount by the part of the travel that the target leaves over: a
        // travel of 0.2 with a target of 0.5 puts it 0.1 lower, and a target of 1 puts it at the
        // mount. It is a child of the car, not of the mount, so moving the mount does not carry it
        // along.
        mesh.transform().localPosition = mountAt - engine::Vec3(0.0f, ws.travel * (1.0f - ws.target), 0.0f);
        chassis.wheels[size_t(i)] = &wheel;
        chassis.wheelMeshes[size_t(i)] = &mesh;
    }
    return chassis;
}

// The player and ai options are independent. The first decides the tag, the placing of the engine
// note and the fuel reading; the second decides the controller's AI flag and the wheel effects.
// With both off, the car still gets wheel effects, but no "Player" tag and an engine note placed
// in the world.
engine::Object& buildCar(engine::Scene& scene, const CarSpec& carSpec, int carIndex, const CarBuildOptions& options) {
    const CarChassis chassis =
        buildChassis(scene, carSpec, options.name.empty() ? carSpec.name : options.name, options.position, options.rotation);
    engine::Object& car = *chassis.car;
    if (options.player) car.tag = "Player";

    auto& controller = car.addComponent<CarController>();
    controller.AI = options.ai;
    controller.CurrentCar = carIndex;
    controller.m_CarDriveType = carSpec.driveType;
    controller.m_CentreOfMassOffset = carSpec.centreOfMass;
    controller.m_MaximumSteerAngle = carSpec.maximumSteerAngle;
    controller.m_SteerHelper = carSpec.steerHelper;
    controller.m_TractionControl = carSpec.tractionControl;
    controller.m_FullTorqueOverAllWheels = carSpec.fullTorqueOverAllWheels;
    controller.m_ReverseTorque = carSpec.reverseTorque;
    controller.m_Downforce = carSpec.downforce;
    controller.m_SpeedType = carSpec.speedType;
    controller.m_Topspeed = carSpec.topSpeed;
    controller.NoOfGears = carSpec.gears;
    controller.m_RevRangeBoundary = carSpec.revRangeBoundary;
    controller.m_SlipLimit = carSpec.slipLimit;
    controller.m_BrakeTorque = carSpec.brakeTorque;

    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider& wheel = *chassis.wheels[size_t(i)];
        controller.m_WheelColliders[size_t(i)] = wheel;
        // The opponent makes no skid marks, smoke or sound: its controller skips the effects.
        if (!options.ai) {
            auto& effects = wheel.object().addComponent<WheelEffects>();
            effects.m_WheelCollider = wheel;
            // The function itself is handed over, so no trail object exists until it is called.
            effects.SkidTrailPrefab = makeSkidTrail;
            controller.m_WheelEffects[size_t(i)] = effects;
        }
        controller.m_WheelMeshes[size_t(i)] = *chassis.wheelMeshes[size_t(i)];
    }

    engine::Object& flame = car.createChild(ExhaustFlameName);
    // Set off to the right and 0.9 beyond the rear axle along -z: an axle at -1.3 puts the flame
    // at -2.2.
    flame.transform().localPosition = {0.35f, 0.35f, carSpec.wheels.rearAxleZ - 0.9f};
    // Starts hidden; the controller gets a reference to it in fire.
    flame.setActive(false);
    controller.fire = flame;

    // Its engine note: the player's sits in the middle of the mix, any other car's is placed
    // in the world.
    EngineSound& engineSound = EngineSound::addTo(car, carSpec, carIndex, !options.player);
    engineSound.controller = controller;
    engineSound.readsFuel = options.player;
    return car;
}

}  // namespace vehicle
