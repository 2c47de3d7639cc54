/*
 * Keeps a table of scene builders by name, created on first use; adding a name again replaces its
 * builder.
 */
#include "engine/core/Testbed.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, Testbed::Builder>& registry() {
    static std::map<std::string, Testbed::Builder> r;
    return r;
}
}  // namespace

void Testbed::add(std::string name, Builder builder) { registry()[std::move(name)] = std::move(builder); }

// The pointer stays valid as more names are added, since std::map does not move its entries.
const Testbed::Builder* Testbed::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> Testbed::names() {
    std::vector<std::string> out;
    for (auto& [n, b] : registry()) out.push_back(n);
    return out;
}

}  // namespace engine
