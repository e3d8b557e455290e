#include "utils/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace veltrion {
namespace {

TEST(ParallelForTest, HandlesEveryIndexExactlyOnce) {
    for (const std::size_t count : {0u, 1u, 15u, 16u, 1000u}) {
        std::vector<std::atomic<int>> calls(count);
        parallelFor(count, [&](std::size_t i) { ++calls[i]; }, 4);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i].load(), 1) << count << " index " << i;
    }
}

TEST(ParallelForTest, ABodysExceptionIsThrownAfterEveryThreadEnded) {
    std::atomic<int> calls = 0;
    EXPECT_THROW(parallelFor(
                     200,
                     [&](std::size_t i) {
                         ++calls;
                         if (i == 7) throw std::runtime_error("failed");
                     },
                     1),
                 std::runtime_error);
    EXPECT_GE(calls.load(), 1);
}

}  // namespace
}  // namespace veltrion
