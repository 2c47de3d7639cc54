#pragma once
// Traffic on the test ground: a rectangular loop of lane nodes in both directions with a
// queue of traffic cars on each, watched from behind one of them. Registered as "traffic".
namespace engine {
class Scene;
}

namespace testbeds {

void buildTrafficTestbed(engine::Scene& scene);
void registerTrafficTestbed();

}  // namespace testbeds
