#pragma once
// A sound as the mixer plays it: mono float samples at a sample rate (44100 Hz for every
// clip the game makes), with the name that logs and tests know it by.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    std::vector<float> samples;
    int sampleRate = kSampleRate;

    double length() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
    static std::shared_ptr<const AudioClip> make(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);
};

}  // namespace engine
