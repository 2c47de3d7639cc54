#pragma once
// Helpers of the GL render tests: allocation counting on the calling thread.
namespace render_test {

void startCountingAllocations();
long stopCountingAllocations();

}  // namespace render_test
