#pragma once
// The recipes of the built-in clips: additive tones, filtered noise and envelopes, all
// from a fixed seed so every run makes the same samples.
#include <vector>

namespace engine::synth {

std::vector<float> engineHum();
std::vector<float> horn();
std::vector<float> beep();
std::vector<float> click();
std::vector<float> cash();
std::vector<float> spray();
std::vector<float> gear();
std::vector<float> handbrake();
std::vector<float> brakeSqueal();
std::vector<float> skid();
std::vector<float> whoosh();
std::vector<float> pop();

}  // namespace engine::synth
