#pragma once

// How the process's heap hands memory back to the system. The C library's
// allocator keeps an arena for each thread that allocates at the same time
// as another, and freed memory stays in it; with a pool of workers that lay
// out and paint large drawings, that memory adds up over a working day.
// Where the allocator allows it, the program keeps few arenas; elsewhere
// these calls do nothing.

namespace veltrion {

// Bounds the allocator's arenas; called once at start-up, before worker
// threads allocate.
void limitHeapArenas();

}  // namespace veltrion
