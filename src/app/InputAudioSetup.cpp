// Placeholder until the input and audio modules land: no modules.
#include "app/PlatformSetup.h"

namespace app {
std::unique_ptr<engine::EngineModule> makeInputModule(const Options&) { return nullptr; }
std::unique_ptr<engine::EngineModule> makeAudioModule(const Options&) { return nullptr; }
}  // namespace app
