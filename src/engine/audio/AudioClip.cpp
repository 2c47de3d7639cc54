/*
 * Fills a clip while it is still mutable, then hands it out as shared and const.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, std::vector<float> samples, int sampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->samples = std::move(samples);
    c->sampleRate = sampleRate;
    return c;
}

}  // namespace engine
