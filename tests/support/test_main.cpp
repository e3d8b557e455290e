#include "support/fresh_id_allocators.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(
        new veltrion::testing_support::FreshIdAllocators);
    return RUN_ALL_TESTS();
}
