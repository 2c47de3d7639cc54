#include "traffic/ESVehicleAI.h"
namespace traffic {
ESVehicleAI::ESVehicleAI() = default;
void ESVehicleAI::awake() {}
void ESVehicleAI::onEnable() {}
void ESVehicleAI::update() {}
void ESVehicleAI::fixedUpdate() {}
void ESVehicleAI::remapRefs(const engine::CloneMap&) {}
void ESVehicleAI::ReturnTopseed() {}
void ESVehicleAI::CheckDist() {}
void ESVehicleAI::Behaviour() {}
void ESVehicleAI::Avoid() {}
void ESVehicleAI::switchOff() {}
void ESVehicleAI::sensorEnter(engine::Collider&) {}
void ESVehicleAI::sensorStay(engine::Collider&) {}
void ESVehicleAI::sensorExit(engine::Collider&) {}
void ESVehicleSensor::onTriggerEnter(engine::Collider& o) { if (ai) ai->sensorEnter(o); }
void ESVehicleSensor::onTriggerStay(engine::Collider& o) { if (ai) ai->sensorStay(o); }
void ESVehicleSensor::onTriggerExit(engine::Collider& o) { if (ai) ai->sensorExit(o); }
}
