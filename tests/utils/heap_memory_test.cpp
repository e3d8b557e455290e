#include "utils/heap_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace veltrion {
namespace {

#if defined(__GLIBC__) && defined(__linux__)
// The resident memory of the process in MB (Linux).
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0;
    std::size_t resident = 0;
    statm >> total >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}
#endif

// Memory freed between blocks still in use stays with the program until it
// is given back: 64 MB of small blocks written, all but every sixteenth
// freed again.
TEST(HeapMemory, FreeMemoryBetweenBlocksInUseGoesBackToTheSystem) {
#if defined(__GLIBC__) && defined(__linux__)
    constexpr std::size_t blockBytes = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks(1024);
    for (auto& block : blocks) {
        block = std::make_unique<char[]>(blockBytes);
        std::memset(block.get(), 1, blockBytes);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 16 != 15) blocks[i].reset();
    }
    const double before = residentMegabytes();
    returnFreeHeapMemory();
    EXPECT_LT(residentMegabytes(), before - 32);
#else
    GTEST_SKIP() << "only where the allocator gives memory back";
#endif
}

}  // namespace
}  // namespace veltrion
