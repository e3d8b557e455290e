#include "utils/heap_memory.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veltrion {

void limitHeapArenas() {
#if defined(__GLIBC__)
    // Two arenas: the UI thread's and one the workers share. With one per
    // worker, twenty opens of a large project kept half as much memory
    // again as the first open; with two, a sixth.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreeHeapMemory() {
#if defined(__GLIBC__)
    // Less is not worth the walk, nor the page faults of taking it again.
    constexpr std::size_t worthReturning = std::size_t{32} << 20;
    if (mallinfo2().fordblks >= worthReturning) malloc_trim(0);
#endif
}

}  // namespace veltrion
