// The input and audio modules for this run: SDL-backed in a window, injected/replayed input
// and a silent but tracking mixer headless (no SDL device is opened headless).
#include "app/PlatformSetup.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/InputModule.h"

namespace app {

std::unique_ptr<engine::InputModule> makeInputModule(const Options& opt) {
    engine::InputModule::Options o;
    o.sdl = !opt.headless;
    o.recordPath = opt.record;
    o.replayPath = opt.replay;
    return std::make_unique<engine::InputModule>(std::move(o));
}

std::unique_ptr<engine::EngineModule> makeAudioModule(const Options& opt) {
    engine::AudioModule::Options o;
    o.device = !opt.headless;
    return std::make_unique<engine::AudioModule>(o);
}

}  // namespace app
