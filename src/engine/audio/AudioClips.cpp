/*
 * Keeps named clips in one map that is built on first access and then read or changed under a
 * mutex. Clips are handed out as shared pointers to const data, so replacing an entry leaves
 * earlier holders with the clip they have.
 */
#include "engine/audio/AudioClips.h"

#include <map>
#include <mutex>

#include "engine/audio/ClipSynthesis.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Library {
    std::mutex mutex;
    // std::less<> lets find() take a string_view without building a string.
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;

    Library() {
        using Recipe = std::vector<float> (*)();
        const std::pair<const char*, Recipe> recipes[] = {
            {"engine", synth::engineHum}, {"horn", synth::horn},       {"beep", synth::beep},
            {"click", synth::click},      {"cash", synth::cash},       {"spray", synth::spray},
            {"gear", synth::gear},        {"handbrake", synth::handbrake}, {"brakeSqueal", synth::brakeSqueal},
            {"skid", synth::skid},        {"whoosh", synth::whoosh},   {"pop", synth::pop},
            {"starter", synth::starter},  {"roadRumble", synth::roadRumble}, {"wind", synth::wind},
            {"bump", synth::bump},        {"crunch", synth::crunch},   {"thump", synth::thump},
            {"birds", synth::birds},      {"townHum", synth::townHum},
        };
        for (auto& [name, make] : recipes) clips[name] = AudioClip::make(name, make());
    }
};

Library& library() {
    // Initialisation of a local static is thread-safe, so the recipes run once, a second caller
    // waits for them, and the constructor needs no lock.
    static Library lib;
    return lib;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClips::get(std::string_view name) {
    Library& l = library();
    std::lock_guard lock(l.mutex);
    auto it = l.clips.find(name);
    if (it != l.clips.end()) return it->second;
    log::warn("audio", "no sound clip named '" + std::string(name) + "'");
    return nullptr;
}

bool AudioClips::has(std::string_view name) {
    Library& l = library();
    std::lock_guard lock(l.mutex);
    return l.clips.find(name) != l.clips.end();
}

std::vector<std::string> AudioClips::names() {
    Library& l = library();
    std::lock_guard lock(l.mutex);
    std::vector<std::string> out;
    // Map order, so the names come out sorted.
    for (auto& [name, clip] : l.clips) out.push_back(name);
    return out;
}

void AudioClips::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip || clip->name.empty()) {
        log::warn("audio", "a clip without a name cannot join the library");
        return;
    }
    Library& l = library();
    std::lock_guard lock(l.mutex);
    // std::move is only a cast here: the key is read from clip before the assignment empties it.
    l.clips[clip->name] = std::move(clip);
}

void AudioClips::load() { (void)library(); }

}  // namespace engine
