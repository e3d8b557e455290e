#pragma once

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace veltrion {

// Issues the stable IDs of one identified class: prefix, "_", a number that
// starts at 1 and only grows, skipping every ID reserved so far. Explicit IDs
// (from files and copies) are reserved unchanged. One allocator per class
// lives for the whole process and is never reset, so IDs generated for one
// project never collide with IDs seen earlier in the same run.
//
// Safe to use from several threads: a project may be built on a worker
// (a file being opened) while the current one is copied or drawn.
class StableIdAllocator {
public:
    explicit StableIdAllocator(QString prefix);
    ~StableIdAllocator();
    StableIdAllocator(const StableIdAllocator&) = delete;
    StableIdAllocator& operator=(const StableIdAllocator&) = delete;

    // The explicit ID, reserved; or, without one, the next free generated ID.
    QString resolve(const std::optional<QString>& explicitId);

    const QString& prefix() const { return prefix_; }
    std::int64_t nextNumber() const;
    bool isReserved(const QString& id) const;

    // Isolates tests from one another: while a scope lives, every allocator
    // of the process behaves as if freshly created; when it ends, each
    // allocator returns to the state it had before. Never used by the product.
    class TestScope {
    public:
        TestScope();
        ~TestScope();
        TestScope(const TestScope&) = delete;
        TestScope& operator=(const TestScope&) = delete;
    };

private:
    friend class TestScope;
    void resetForTest();

    QString prefix_;
    // Guarded by the process-wide lock of the allocators (see the source).
    std::int64_t next_ = 1;
    QSet<QString> reserved_;
};

}  // namespace veltrion
