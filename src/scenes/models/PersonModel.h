#pragma once
// A low-poly person built in code: a torso with head and hair, two arms hanging from the
// shoulders and two legs from the hips, each limb on a pivot the walk cycle swings. Looks
// differ by skin, hair and clothing colours; each look's meshes are made once and shared.
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace scenes {

// The parts of one person, for the animation controller and the fall on death.
struct PersonModel {
    engine::Ref<engine::Object> model;  // tips over on death (origin at the feet)
    engine::Ref<engine::Object> body;   // bobs with the steps
    engine::Ref<engine::Object> armLeft, armRight, legLeft, legRight;  // pivots
};

// How many looks there are (look indices 0 to PersonLooks - 1).
inline constexpr int PersonLooks = 8;

// Builds "Model" under `parent` with the given look.
PersonModel buildPersonModel(engine::Object& parent, int look);

}  // namespace scenes
