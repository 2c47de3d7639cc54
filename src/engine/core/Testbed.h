#pragma once
// Small named scenes that exercise one engine feature each; shared by tests, benchmarks
// and `tarmac --testbed NAME`. Registered explicitly at start-up (static registrars would
// be dropped by the linker from a static library).
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

class Testbed {
public:
    using Builder = std::function<void(Scene&)>;
    static void add(std::string name, Builder builder);
    static const Builder* find(const std::string& name);
    static std::vector<std::string> names();
};


}  // namespace engine
