#pragma once
// Helpers of the GL render tests: allocation counting on the calling thread.
#include "support/AllocationCounter.h"

namespace render_test {

using test_support::startCountingAllocations;
using test_support::stopCountingAllocations;

}  // namespace render_test
