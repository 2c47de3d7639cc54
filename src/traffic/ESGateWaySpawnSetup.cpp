#include "traffic/ESGateWaySpawnSetup.h"
namespace traffic {
void ESGateWaySpawnSetup::setup() {}
void ESGateWaySpawnSetup::fixedUpdate() {}
void ESGateWaySpawnSetup::onTriggerEnter(engine::Collider&) {}
void ESGateWaySpawnSetup::onTriggerStay(engine::Collider&) {}
void ESGateWaySpawnSetup::onTriggerExit(engine::Collider&) {}
void ESGateWaySpawnSetup::remapRefs(const engine::CloneMap&) {}
}
