// Replaces the global operator new for the whole test program so a test can count the
// allocations a stretch of code on this thread makes. Kept in its own file: seen beside
// the calls, the compiler would pair new-expressions with malloc/free and warn.
#include <cstdlib>
#include <new>

#include "support/AllocationCounter.h"

namespace {
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (tCounting) ++tAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace test_support {

void startCountingAllocations() {
    tAllocations = 0;
    tCounting = true;
}

long stopCountingAllocations() {
    tCounting = false;
    return tAllocations;
}

}  // namespace test_support
