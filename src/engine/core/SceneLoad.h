#pragma once
// The one way the game leaves a scene for another: the loading overlay comes up, a short
// wait in game time, then the load. When the scene is not in the build or its build
// fails, the overlay goes away again and the caller's busy flag is cleared, so the screen
// that asked stays usable instead of hanging behind the overlay.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

// For a component's startRoutine; `busy` (the component's own "a load is under way" flag)
// must outlive the routine, which a member does.
Routine loadBehindOverlay(Ref<Object> overlay, int sceneIndex, float delaySeconds, bool& busy);

}  // namespace engine
