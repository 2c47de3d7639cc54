#pragma once
// The `lights` testbed: a night street with a car whose headlamps are spot lights, a street
// lamp, road markings laid over the asphalt, glass, a blob shadow, exhaust smoke and a 3D
// sign: the renderer's night look and its blended passes on one screen.
namespace testbeds {

void registerNightLightsTestbed();

}  // namespace testbeds
