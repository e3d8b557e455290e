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

// Gives the free memory of the heap back to the system when there is much
// of it (another project's drawing was let go). The allocator keeps freed
// memory wherever pieces still in use lie around it, so the memory a large
// drawing's layout used in passing would stay with the program. Walks the
// heap and holds up allocations meanwhile, and the memory given back costs
// page faults when it is taken again: for a worker, after a project is
// opened, not after every edit.
void returnFreeHeapMemory();

}  // namespace veltrion
