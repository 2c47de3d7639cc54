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
std::vector<float> starter();
std::vector<float> roadRumble();
std::vector<float> wind();
std::vector<float> bump();
std::vector<float> crunch();
std::vector<float> thump();
std::vector<float> birds();
std::vector<float> townHum();

// What makes one engine sound like itself.
struct EngineVoice {
    int cylinders = 4;
    // Crank degrees from each firing to the next over one engine cycle (720 degrees in all);
    // empty fires evenly. Uneven intervals give the lumpy beat of a V8 or a flat four.
    std::vector<float> firing;
    float rasp = 0.4f;    // 0..1: how much the exhaust rings (bright, harsh) against a dull thud
    float rumble = 0.3f;  // 0..1: how much the cylinders differ, the once-a-cycle burble
    float intake = 0.3f;  // 0..1: breathy induction noise over the firing
};
// One second of the engine turning at `cycleHz` whole engine cycles a second (rpm / 120),
// seamless as a loop. Its firing frequency is cylinders × cycleHz.
std::vector<float> engineLayer(const EngineVoice& voice, int cycleHz, unsigned seed);

}  // namespace engine::synth
