/*
 * Turns engine callbacks into writes of the shared store, timing the per-frame one by unscaled
 * rather than game time.
 */
#include "engine/prefs/PrefsModule.h"

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace engine {

PrefsModule::~PrefsModule() { store_.flush(); }

void PrefsModule::endFrame() { store_.flushIfDue(Time::unscaledTime()); }
void PrefsModule::beforeSceneSwitch() { store_.checkpoint(); }
void PrefsModule::shutdown() { store_.flush(); }

}  // namespace engine
