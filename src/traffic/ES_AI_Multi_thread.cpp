#include "traffic/ES_AI_Multi_thread.h"
namespace traffic {
void AIBehaviour::resize(std::size_t) {}
void AIBehaviour::Execute(std::size_t) {}
void ES_AI_Multi_thread::start() {}
void ES_AI_Multi_thread::update() {}
void ES_AI_Multi_thread::remapRefs(const engine::CloneMap&) {}
void ES_AI_Multi_thread::runJob() {}
}
