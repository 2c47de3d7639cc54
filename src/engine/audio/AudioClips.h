#pragma once
// The game's sound library: every clip is synthesised in code the first time the library
// is used (the audio module does that at start-up), so the game ships no sound files.
// "engine", "horn", "brakeSqueal", "skid", "roadRumble", "wind", "birds" and "townHum" loop
// seamlessly.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioClips {
public:
    // The clip, or null (with a warning) when no clip has that name.
    static std::shared_ptr<const AudioClip> get(std::string_view name);
    static bool has(std::string_view name);
    static std::vector<std::string> names();
    // Adds or replaces a clip under its own name.
    static void add(std::shared_ptr<const AudioClip> clip);
    // Synthesises the built-in clips now rather than on first use.
    static void load();
};

}  // namespace engine
