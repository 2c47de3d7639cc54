#pragma once
// A pedestrian template: a function that builds one pedestrian into a scene at a pose and
// returns its root (PedestrianTemplates.h in scenes makes the town's people).
#include <functional>

#include "engine/core/MathUtil.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace traffic {

using HumanTemplate =
    std::function<engine::Object&(engine::Scene&, const engine::Vec3& position, const engine::Quat& rotation)>;

}  // namespace traffic
