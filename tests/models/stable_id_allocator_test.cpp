#include "models/conductor_endpoint_reference.h"
#include "models/stable_id_allocator.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(StableIdAllocator, GeneratesPrefixedNumbersSkippingReservedIds) {
    StableIdAllocator ids(QStringLiteral("single_wire"));
    EXPECT_EQ(ids.resolve(QStringLiteral("single_wire_2")), QStringLiteral("single_wire_2"));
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

TEST(ConductorEndpointReference, ComparesAllFourFields) {
    const auto core = ConductorEndpointReference::cableCore("cable_run_1", "wire_1", CableSide::a);
    EXPECT_EQ(core, ConductorEndpointReference::cableCore("cable_run_1", "wire_1", CableSide::a));
    EXPECT_EQ(std::hash<ConductorEndpointReference>{}(core),
              std::hash<ConductorEndpointReference>{}(
                  ConductorEndpointReference::cableCore("cable_run_1", "wire_1", CableSide::a)));
    EXPECT_NE(core, ConductorEndpointReference::cableCore("cable_run_1", "wire_1", CableSide::b));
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
    EXPECT_FALSE(enumFromName<CableSide>(u"B"));
}

}  // namespace
}  // namespace veltrion
