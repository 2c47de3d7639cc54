/*
 * Has no effect at run time: the void methods have empty bodies, poolCars returns an empty list
 * and inPool answers false for every object.
 */
#include "traffic/ESSpawnManager.h"
namespace traffic {
void ESSpawnManager::awake() {}
void ESSpawnManager::start() {}
void ESSpawnManager::remapRefs(const engine::CloneMap&) {}
void ESSpawnManager::ManageSpawnAI() {}
void ESSpawnManager::Spawn() {}
std::vector<ESVehicleAI*> ESSpawnManager::poolCars() const { return {}; }
bool ESSpawnManager::inPool(const engine::Object&) const { return false; }
void ESSpawnManager::generateSpawnPoints() {}
void ESSpawnManager::place(engine::Object&, ESVehicleAI&, ESGateWaySpawnSetup&) {}
}
