#include "models/stable_id_allocator.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace veltrion {
namespace {

struct SavedState {
    StableIdAllocator* allocator;
    std::int64_t next;
    QSet<QString> reserved;
};

// Guards the registry and every allocator's state: one lock for all, as a
// test scope reaches every allocator at once and allocating is short.
// Made before the first allocator, so it outlives them all.
std::mutex& allocatorsLock() {
    static std::mutex lock;
    return lock;
}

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
    const std::lock_guard guard(allocatorsLock());
    registry().push_back(this);
}

StableIdAllocator::~StableIdAllocator() {
    const std::lock_guard guard(allocatorsLock());
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::int64_t StableIdAllocator::nextNumber() const {
    const std::lock_guard guard(allocatorsLock());
    return next_;
}

bool StableIdAllocator::isReserved(const QString& id) const {
    const std::lock_guard guard(allocatorsLock());
    return reserved_.contains(id);
}

QString StableIdAllocator::resolve(const std::optional<QString>& explicitId) {
    const std::lock_guard guard(allocatorsLock());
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
    const std::lock_guard guard(allocatorsLock());
    std::vector<SavedState> saved;
    for (StableIdAllocator* allocator : registry()) {
        saved.push_back({allocator, allocator->next_, allocator->reserved_});
        allocator->resetForTest();
    }
    scopeStack().push_back(std::move(saved));
}

StableIdAllocator::TestScope::~TestScope() {
    const std::lock_guard guard(allocatorsLock());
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
