#pragma once
// "pedestrian-run": a square of pavement on the test ground with a few people standing
// about, and the player's car coming straight at them at 40 km/h: they run aside.
namespace testbeds {

void registerPedestrianTestbed();

}  // namespace testbeds
