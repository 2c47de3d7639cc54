#pragma once
// The "audio" testbed: every synthesised clip on a button, the engine hum with a revs
// slider, and a readout of what the mixer plays.
namespace testbeds {

void registerAudioTestbed();

}  // namespace testbeds
