#include "state/StoreSetup.h"

#include <map>
#include <memory>
#include <string>

#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/Starter.h"

namespace state {

void configureStore(engine::Prefs& store) {
    store.setRequiredKeys({std::string(keys::Start)});
    // The first start itself, run on a store that never touches a disk, is the one
    // source of the starting values.
    auto firstStart = std::make_shared<std::map<std::string, float, std::less<>>>();
    {
        engine::Prefs scratch;
        writeFirstStart(scratch);
        scratch.forEachSorted([&](std::string_view key, engine::Prefs::Type type, int, float f, const std::string&) {
            if (type == engine::Prefs::Type::Float) firstStart->emplace(std::string(key), f);
        });
    }
    store.setFloatFallback([firstStart](std::string_view key) {
        const auto it = firstStart->find(key);
        return it == firstStart->end() ? 0.0f : it->second;
    });
}

}  // namespace state
