#pragma once

// The allocator settings of the program, in a header of their own so that
// the program's main() sets them before the application object starts any
// thread, and the tests and benchmarks that measure the drawing's memory
// run with them too. Needs nothing but the C library.

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veltrion {

// Sets how the allocator serves and keeps large blocks to what it settles
// at by itself after a while, from the start. By default it maps every
// block of more than a small size anew from the system until blocks that
// large have been freed, and hands back the free top of a heap beyond a
// small size at each free: the first drawings' large vectors and images
// then cost a page fault for every page, drawing after drawing, until the
// allocator has adjusted. Call once at start, before other threads run
// (the program's main(), a test or benchmark program's first statement).
inline void settleHeapThresholds() {
#if defined(__GLIBC__)
    // The largest block served from a heap, and how much free top a heap
    // keeps: the ceilings the allocator's own adjustment reaches (on 64-bit
    // systems).
    constexpr std::size_t heapBlockCeiling = std::size_t{32} << 20;
    constexpr std::size_t keptHeapTop = 2 * heapBlockCeiling;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(heapBlockCeiling));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(keptHeapTop));
#endif
}

}  // namespace veltrion
