#include "traffic/DestroyAi.h"
namespace traffic {
void DestroyAi::onTriggerEnter(engine::Collider&) {}
}
