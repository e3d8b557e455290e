#include "utils/heap_memory.h"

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

}  // namespace veltrion
