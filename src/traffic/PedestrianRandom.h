#pragma once
// The pedestrians' own random numbers: thousands of draws a minute (looks, avoidance
// priorities, spawn places) that must not change where the traffic goes.
#include "engine/core/Random.h"

namespace traffic {

inline engine::RandomStream& pedestrianRandom() { return engine::Random::side(engine::Random::Side::Pedestrians); }

}  // namespace traffic
