#pragma once

#include "models/stable_id_allocator.h"

#include <gtest/gtest.h>

#include <memory>

namespace veltrion::testing_support {

// Every test starts with fresh ID allocators, so that no test depends on the
// IDs that earlier tests generated or on the order in which tests run.
class FreshIdAllocators : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        scope_ = std::make_unique<StableIdAllocator::TestScope>();
    }
    void OnTestEnd(const testing::TestInfo&) override { scope_.reset(); }

    std::unique_ptr<StableIdAllocator::TestScope> scope_;
};

}  // namespace veltrion::testing_support
