#pragma once
// Counts the heap allocations this thread makes between the two calls. A test program
// that links support/AllocationCounter.cpp replaces the global operator new to do it
// (the GL driver's own threads are not counted).
namespace test_support {

void startCountingAllocations();
long stopCountingAllocations();

}  // namespace test_support
