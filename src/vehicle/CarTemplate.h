#pragma once
// A car template: a function that builds one car into a scene at a given pose and returns
// its root. The spawner keeps a list of them in car-index order; CarTemplates.h makes the
// nine catalogue cars.
#include <functional>

#include "engine/core/MathUtil.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace vehicle {

using CarTemplate = std::function<engine::Object&(engine::Scene&, const engine::Vec3& position,
                                                  const engine::Quat& rotation)>;

}  // namespace vehicle
