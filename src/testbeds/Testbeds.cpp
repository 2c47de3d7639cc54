#include "testbeds/Testbeds.h"

#include "engine/core/Testbed.h"

namespace testbeds {

// Each testbed file defines its builder; add one line here per testbed.
void registerTestbeds() {}

}  // namespace testbeds
