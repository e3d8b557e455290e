#include "utils/heap_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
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

// A reserve holds what it was asked for, its pages in place, up to a cap
// that a wrong estimate cannot pass.
TEST(HeapMemory, AReserveHoldsItsPagesUpToItsCap) {
#if defined(__GLIBC__) && defined(__linux__)
    constexpr std::size_t mb = std::size_t{1} << 20;
    {
        const HeapReserve none(0);
        EXPECT_EQ(none.size(), 0u);
    }
    {
        const double before = residentMegabytes();
        const HeapReserve some(16 * mb);
        EXPECT_GE(some.size(), 16 * mb);
        EXPECT_GT(residentMegabytes(), before + 15);
    }
    {
        const HeapReserve huge(std::size_t{1} << 40);
        EXPECT_GT(huge.size(), 0u);
        EXPECT_LE(huge.size(), 64 * mb);
    }
#else
    GTEST_SKIP() << "only where the allocator is known";
#endif
}

#if defined(__GLIBC__) && defined(__linux__)
// The minor page faults of the calling thread so far.
long threadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A drawing's worth of small pieces made and written on the calling thread;
// answers how many page faults that took. The pieces are freed after.
long faultsOfWork(std::size_t bytes) {
    constexpr std::size_t pieceBytes = 2000;
    std::vector<std::unique_ptr<char[]>> pieces(bytes / pieceBytes);
    const long before = threadPageFaults();
    for (auto& piece : pieces) {
        piece = std::make_unique<char[]>(pieceBytes);
        std::memset(piece.get(), 1, pieceBytes);
    }
    return threadPageFaults() - before;
}
#endif

// Heap a thread set aside is what its next work allocates from, its pages
// in place even where the free memory went back to the system meanwhile;
// a thread that ends lets go of what it set aside.
TEST(HeapMemory, HeapSetAsideServesItsThreadsNextWorkAndGoesWithTheThread) {
#if defined(__GLIBC__) && defined(__linux__)
    constexpr std::size_t mb = std::size_t{1} << 20;
    constexpr std::size_t work = 16 * mb;
    constexpr long pages = long(work / 4096);
    std::size_t inUseWithReserve = 0;
    std::thread([&] {
        // Without: the work, after the free memory went back, faults for
        // most of its pages.
        malloc_trim(0);
        EXPECT_GT(faultsOfWork(work), pages / 2);
        malloc_trim(0);
        setHeapAsideForThisThread(work + 4 * mb);
        malloc_trim(0);
        EXPECT_GE(takeHeapSetAsideForThisThread(), work);
        EXPECT_EQ(takeHeapSetAsideForThisThread(), 0u) << "taken once";
        EXPECT_LT(faultsOfWork(work), pages / 10);
        setHeapAsideForThisThread(work);
        inUseWithReserve = heapBytesInUse().value_or(0);
    }).join();
    EXPECT_LT(heapBytesInUse().value_or(0) + work / 2, inUseWithReserve);
#else
    GTEST_SKIP() << "only where the allocator is known";
#endif
}

// The return waits for the work that frees memory: made once, when the
// last hold ends, however the holds and the asking interleave.
TEST(HeapMemory, ReturnAskedForIsMadeOnceWhenTheLastHoldEnds) {
    int returns = 0;
    HeapReturnAfterWork heapReturn([&] { ++returns; });

    // Asked for with nothing in flight: made at once.
    heapReturn.request();
    EXPECT_EQ(returns, 1);

    // Holds ending without a request make none.
    heapReturn.hold().reset();
    EXPECT_EQ(returns, 1);

    // Asked for (twice) while two holds run: made when the second ends.
    std::shared_ptr<void> outdatedBuild = heapReturn.hold();
    std::shared_ptr<void> replacedDrawing = heapReturn.hold();
    std::shared_ptr<void> copy = replacedDrawing;
    heapReturn.request();
    heapReturn.request();
    outdatedBuild.reset();
    replacedDrawing.reset();
    EXPECT_EQ(returns, 1) << "a copy of a hold still holds";
    // A hold taken meanwhile holds it back too.
    std::shared_ptr<void> edit = heapReturn.hold();
    copy.reset();
    EXPECT_EQ(returns, 1);
    edit.reset();
    EXPECT_EQ(returns, 2);
    heapReturn.hold().reset();
    EXPECT_EQ(returns, 2);
}

TEST(HeapMemory, HoldsEndingOnWorkersAfterTheOwnerMakeOneReturn) {
    std::atomic<int> returns = 0;
    std::vector<std::shared_ptr<void>> holds;
    {
        HeapReturnAfterWork heapReturn([&] { ++returns; });
        for (int i = 0; i < 8; ++i) holds.push_back(heapReturn.hold());
        heapReturn.request();
    }
    std::vector<std::thread> workers;
    for (std::shared_ptr<void>& hold : holds)
        workers.emplace_back([hold = std::move(hold)]() mutable { hold.reset(); });
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(returns, 1);
}

}  // namespace
}  // namespace veltrion
