#pragma once
// The town's pedestrians: a person model on a navigation agent with its animation
// controller, the pedestrian behaviour, a small body volume (crossings, path nodes) and a
// wider watch volume that the cars drive into. Tagged "Humans", so traffic sensors ignore them.
#include <vector>

#include "traffic/HumanTemplate.h"

namespace scenes {

// One template; each pedestrian it makes has a look and a walking pace of its own.
traffic::HumanTemplate pedestrianTemplate();
// A few templates for the chatting groups to pick from.
std::vector<traffic::HumanTemplate> pedestrianTemplates();

// How far round a pedestrian a car is noticed, metres.
inline constexpr float PedestrianWatchRadius = 7.0f;

}  // namespace scenes
