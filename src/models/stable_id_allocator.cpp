#include "models/stable_id_allocator.h"

#include <algorithm>
#include <vector>

namespace veltrion {
namespace {

struct SavedState {
    StableIdAllocator* allocator;
    std::int64_t next;
    QSet<QString> reserved;
};

// Every allocator of the process, so that test scopes can reach them.
std::vector<StableIdAllocator*>& registry() {
    static std::vector<StableIdAllocator*> allocators;
    return allocators;
}

std::vector<std::vector<SavedState>>& scopeStack() {
    static std::vector<std::vector<SavedState>> stack;
    return stack;
}

}  // namespace

StableIdAllocator::StableIdAllocator(QString prefix) : prefix_(std::move(prefix)) {
    registry().push_back(this);
}

StableIdAllocator::~StableIdAllocator() {
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

QString StableIdAllocator::resolve(const std::optional<QString>& explicitId) {
    if (explicitId) {
        reserved_.insert(*explicitId);
        return *explicitId;
    }
    while (true) {
        QString candidate = prefix_ + u'_' + QString::number(next_++);
        if (!reserved_.contains(candidate)) {
            reserved_.insert(candidate);
            return candidate;
        }
    }
}

void StableIdAllocator::resetForTest() {
    next_ = 1;
    reserved_.clear();
}

StableIdAllocator::TestScope::TestScope() {
    std::vector<SavedState> saved;
    for (StableIdAllocator* allocator : registry()) {
        saved.push_back({allocator, allocator->next_, allocator->reserved_});
        allocator->resetForTest();
    }
    scopeStack().push_back(std::move(saved));
}

StableIdAllocator::TestScope::~TestScope() {
    std::vector<SavedState> saved = std::move(scopeStack().back());
    scopeStack().pop_back();
    // Allocators created inside the scope go back to their fresh state.
    for (StableIdAllocator* allocator : registry()) allocator->resetForTest();
    for (const SavedState& state : saved) {
        state.allocator->next_ = state.next;
        state.allocator->reserved_ = state.reserved;
    }
}

}  // namespace veltrion
