#include "traffic/ESSpringBalance.h"
namespace traffic {
void ESSpringBalance::start() {}
void ESSpringBalance::fixedUpdate() {}
void ESSpringBalance::remapRefs(const engine::CloneMap&) {}
}
