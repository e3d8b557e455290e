/*
 * Checks how stable IDs are handed out and how references to conductor ends compare. An allocator
 * either reserves an explicit ID or, when given none, generates the prefix followed by the next
 * free number. The tests cover skipped numbers, the scope that resets and restores the count, and
 * two threads sharing one allocator. The last test deals with endpoint references and the text
 * forms of their enumerations.
 */
#include "models/conductor_endpoint_reference.h"
#include "models/stable_id_allocator.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>
#include <vector>

namespace veltrion {
namespace {

TEST(StableIdAllocator, GeneratesPrefixedNumbersSkippingReservedIds) {
    StableIdAllocator ids(QStringLiteral("single_wire"));
    EXPECT_EQ(ids.resolve(QStringLiteral("single_wire_2")), QStringLiteral("single_wire_2"));
    // Reserving number 2 does not move the counter, so generation still starts at 1. The following
    // call finds 2 taken and moves on to 3, which leaves 4 as the next number.
    EXPECT_EQ(ids.resolve(std::nullopt), QStringLiteral("single_wire_1"));
    EXPECT_EQ(ids.resolve(std::nullopt), QStringLiteral("single_wire_3"));
    // Explicit IDs are accepted again, blank ones too, without advancing.
    EXPECT_EQ(ids.resolve(QStringLiteral("single_wire_2")), QStringLiteral("single_wire_2"));
    EXPECT_EQ(ids.resolve(QStringLiteral(" ")), QStringLiteral(" "));
    EXPECT_EQ(ids.nextNumber(), 4);
}

TEST(StableIdAllocator, NumbersAreNeverReused) {
    StableIdAllocator ids(QStringLiteral("wire"));
    for (const char* id : {"wire_1", "wire_2", "wire_3", "wire_4"}) ids.resolve(QString::fromUtf8(id));
    EXPECT_EQ(ids.resolve(std::nullopt), QStringLiteral("wire_5"));
    EXPECT_EQ(ids.resolve(std::nullopt), QStringLiteral("wire_6"));
}

// The allocator exists before the scope opens, yet it counts from 1 inside it. When the scope
// ends, the earlier state returns: only connector_1 is taken, so the next ID is connector_2 again.
TEST(StableIdAllocator, TestScopeRestoresEveryAllocator) {
    StableIdAllocator ids(QStringLiteral("connector"));
    ids.resolve(std::nullopt);
    {
        StableIdAllocator::TestScope scope;
        EXPECT_EQ(ids.resolve(std::nullopt), QStringLiteral("connector_1"));
        EXPECT_EQ(ids.resolve(std::nullopt), QStringLiteral("connector_2"));
    }
    EXPECT_EQ(ids.resolve(std::nullopt), QStringLiteral("connector_2"));
}

// A project built on a worker (a file being opened) while the current one
// is edited: the model objects of both take their ids at once.
TEST(StableIdAllocator, ThreadsTakingIdsAtOnceGetEachANumberOfItsOwn) {
    StableIdAllocator ids(QStringLiteral("wire"));
    constexpr int perThread = 4000;
    std::vector<QString> generated[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // The index t is captured by value because the loop changes it while the thread runs. Each
        // thread appends to its own vector, so the allocator is the only object both modify.
        threads.emplace_back([&ids, &generated, t] {
            for (int i = 0; i < perThread; ++i) {
                generated[t].push_back(ids.resolve(std::nullopt));
                // Explicit ids of a file being read, reserved meanwhile.
                ids.resolve(QStringLiteral("wire_x%1_%2").arg(t).arg(i));
            }
        });
    }
    // Both threads must have finished before their vectors are read.
    for (std::thread& thread : threads) thread.join();
    QSet<QString> all;
    for (const auto& list : generated)
        for (const QString& id : list) all.insert(id);
    // The set drops duplicates, so a size of 8000 proves that no ID was handed out twice. ASSERT
    // stops here on failure, before the loop below can report thousands of missing numbers.
    ASSERT_EQ(all.size(), 2 * perThread);
    // The numbers must also run from 1 to 8000 without a gap. The explicit IDs have an x after the
    // prefix, so they never take a number from the sequence.
    for (int number = 1; number <= 2 * perThread; ++number)
        EXPECT_TRUE(all.contains(QStringLiteral("wire_%1").arg(number))) << number;
    EXPECT_EQ(ids.nextNumber(), 2 * perThread + 1);
    EXPECT_TRUE(ids.isReserved(QStringLiteral("wire_x1_7")));
}

TEST(ConductorEndpointReference, ComparesAllFourFields) {
    const auto core = ConductorEndpointReference::cableCore("cable_run_1", "wire_1", CableSide::a);
    EXPECT_EQ(core, ConductorEndpointReference::cableCore("cable_run_1", "wire_1", CableSide::a));
    EXPECT_EQ(std::hash<ConductorEndpointReference>{}(core),
              std::hash<ConductorEndpointReference>{}(
                  ConductorEndpointReference::cableCore("cable_run_1", "wire_1", CableSide::a)));
    EXPECT_NE(core, ConductorEndpointReference::cableCore("cable_run_1", "wire_1", CableSide::b));
    // Differs from the core reference only in its member kind, since the run ID, wire ID and side
    // are the same.
    const ConductorEndpointReference sameTexts{ProjectMemberKind::singleWire, "cable_run_1",
                                               "wire_1", CableSide::a};
    EXPECT_NE(core, sameTexts);
    EXPECT_NE(ConductorEndpointReference::legacy("wire_1"), core);
    EXPECT_EQ(ConductorEndpointReference::singleWire("single_wire_1", CableSide::b).conductorId,
              QStringLiteral("single_wire_1"));
    EXPECT_EQ(enumText(CableSide::a), QStringLiteral("CableSide.a"));
    EXPECT_EQ(enumText(ProjectMemberKind::singleWire), QStringLiteral("ProjectMemberKind.singleWire"));
    EXPECT_EQ(enumName(ProjectMemberKind::singleWire), QStringLiteral("singleWire"));
    EXPECT_EQ(enumFromName<CableSide>(u"b"), CableSide::b);
    // Names are matched with their case, and an unknown name gives an empty result instead of an
    // error.
    EXPECT_FALSE(enumFromName<CableSide>(u"B"));
}

}  // namespace
}  // namespace veltrion
