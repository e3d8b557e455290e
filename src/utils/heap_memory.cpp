#include "utils/heap_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veltrion {

void limitHeapArenas() {
#if defined(__GLIBC__)
    // Two arenas: the UI thread's and one the workers share. More gave the
    // workers no measurable speed and kept several times the memory.
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace veltrion
