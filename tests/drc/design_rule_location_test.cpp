/*
 * Checks the factories of DesignRuleLocation: the fields and stable key they produce, the blank
 * IDs they refuse, and equality with hashing. The expected keys fix one layout of nine fields
 * joined by a separator: kind, cable run, parent object, object, side, and four fields for an
 * endpoint. An absent value leaves its field empty, so the number of separators stays the same for
 * every kind. IDs are escaped before joining, which keeps keys of different elements distinct.
 */
#include "drc/design_rule_location.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

using testing_support::raisesArgumentError;

TEST(DesignRuleLocationTest, ConstructorsFillTheirFieldsAndKeys) {
    // This endpoint of a cable core supplies both the conductor endpoint case and the review case
    // below, which treat its side differently. The former copies side b into the location's own
    // side field, while the latter leaves that field empty because no side was passed.
    const auto endpoint = ConductorEndpointReference::cableCore(u"R1"_s, u"w1"_s, CableSide::b);
    struct Case {
        DesignRuleLocation location;
        const char* key;
    };
    // A cavity puts its connector in the parent field, and a review puts its source object there,
    // so rv follows w1 in the key. A single wire has no cable run, and its endpoint repeats S1 as
    // both owner and conductor.
    const Case cases[] = {
        {DesignRuleLocation::cableRun(u"R1"_s), "cableRun|R1|||||||"},
        {DesignRuleLocation::singleWire(u"S1"_s), "singleWire|||S1|||||"},
        {DesignRuleLocation::connector({.connectorId = u"X1"_s}), "connector|||X1|||||"},
        {DesignRuleLocation::connector({.cableRunId = u"R1"_s, .connectorId = u"X1"_s, .side = CableSide::a}),
         "connector|R1||X1|a||||"},
        {DesignRuleLocation::connectorCavity({.cableRunId = u"cable_run_1"_s,
                                              .cavityId = u"connector_cavity_3"_s,
                                              .connectorId = u"connector_1"_s,
                                              .side = CableSide::a}),
         "connectorCavity|cable_run_1|connector_1|connector_cavity_3|a||||"},
        {DesignRuleLocation::conductorEndpoint(endpoint), "conductorEndpoint|R1||R1|b|cableRun|R1|w1|b"},
        {DesignRuleLocation::conductorEndpoint(ConductorEndpointReference::singleWire(u"S1"_s, CableSide::a)),
         "conductorEndpoint|||S1|a|singleWire|S1|S1|a"},
        {DesignRuleLocation::shieldTermination(u"R1"_s, u"t1"_s, CableSide::b), "shieldTermination|R1||t1|b||||"},
        {DesignRuleLocation::wireGroup(u"R1"_s, u"g1"_s), "wireGroup|R1||g1|||||"},
        {DesignRuleLocation::jacketMarking(u"R1"_s, u"m1"_s), "jacketMarking|R1||m1|||||"},
        {DesignRuleLocation::electricalSplice(u"R1"_s, u"sp1"_s), "electricalSplice|R1||sp1|||||"},
        {DesignRuleLocation::engineeringReview({.reviewId = u"rv"_s, .sourceObjectId = u"w1"_s}),
         "engineeringReview||w1|rv|||||"},
        {DesignRuleLocation::engineeringReview(
             {.cableRunId = u"R1"_s, .reviewId = u"rv"_s, .sourceObjectId = u"w1"_s, .endpoint = endpoint}),
         "engineeringReview|R1|w1|rv||cableRun|R1|w1|b"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.location.stableKey(), QString::fromUtf8(c.key));

    // For a cable core the object is the cable run itself, not the core: objectId() gives R1, and
    // w1 appears in the endpoint alone.
    const DesignRuleLocation core = DesignRuleLocation::conductorEndpoint(endpoint);
    EXPECT_EQ(core.kind(), DesignRuleLocationKind::conductorEndpoint);
    EXPECT_EQ(core.cableRunId(), u"R1"_s);
    EXPECT_EQ(core.objectId(), u"R1"_s);
    EXPECT_EQ(core.side(), CableSide::b);
    EXPECT_EQ(core.endpoint(), endpoint);
    EXPECT_FALSE(core.parentObjectId());
}

// Each factory must throw for a blank ID and name the argument at fault. An optional cable run may
// be left out, but one that is given as a tab is refused like a required ID.
TEST(DesignRuleLocationTest, BlankIdsAreRefusedWithTheArgumentName) {
    struct Case {
        // The call is stored rather than made here, so that the exception is raised inside
        // raisesArgumentError and not while the table is built.
        std::function<void()> make;
        const char* name;
    };
    const Case cases[] = {
        {[] { DesignRuleLocation::cableRun(u" "_s); }, "cableRunId"},
        {[] { DesignRuleLocation::singleWire(u""_s); }, "singleWireId"},
        {[] { DesignRuleLocation::connector({.cableRunId = u"\t"_s, .connectorId = u"X"_s}); }, "cableRunId"},
        {[] { DesignRuleLocation::connector({.connectorId = u" "_s}); }, "connectorId"},
        {[] { DesignRuleLocation::connectorCavity({.cavityId = u" "_s, .connectorId = u"X"_s}); }, "cavityId"},
        {[] { DesignRuleLocation::connectorCavity({.cavityId = u"c"_s, .connectorId = u""_s}); }, "connectorId"},
        {[] {
             // The text w1 is not blank, yet a legacy reference is still refused, with the error
             // placed on the endpoint's member ID.
             DesignRuleLocation::conductorEndpoint(ConductorEndpointReference::legacy(u"w1"_s));
         },
         "endpoint.memberId"},
        {[] {
             DesignRuleLocation::conductorEndpoint(
                 ConductorEndpointReference::cableCore(u"R1"_s, u" "_s, CableSide::a));
         },
         "endpoint.conductorId"},
        {[] { DesignRuleLocation::shieldTermination(u"R1"_s, u" "_s, CableSide::a); }, "terminationId"},
        {[] { DesignRuleLocation::wireGroup(u" "_s, u"g"_s); }, "cableRunId"},
        {[] { DesignRuleLocation::wireGroup(u"R1"_s, u" "_s); }, "groupId"},
        {[] { DesignRuleLocation::jacketMarking(u"R1"_s, u" "_s); }, "markingId"},
        {[] { DesignRuleLocation::electricalSplice(u"R1"_s, u" "_s); }, "spliceId"},
        {[] { DesignRuleLocation::engineeringReview({.reviewId = u" "_s, .sourceObjectId = u"s"_s}); },
         "reviewId"},
        {[] { DesignRuleLocation::engineeringReview({.reviewId = u"r"_s, .sourceObjectId = u" "_s}); },
         "sourceObjectId"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(raisesArgumentError(c.make, QString::fromUtf8(c.name), u"Must not be blank."_s))
            << c.name;
}

// IDs may hold any text, the key separator included: the key must still
// tell the elements apart.
TEST(DesignRuleLocationTest, KeysStayDistinctWhenIdsHoldTheSeparator) {
    // Joined without escaping, both keys would read shieldTermination|r|||t|a||||, since the bar
    // could belong to either ID.
    const DesignRuleLocation first = DesignRuleLocation::shieldTermination(u"r"_s, u"|t"_s, CableSide::a);
    const DesignRuleLocation second = DesignRuleLocation::shieldTermination(u"r|"_s, u"t"_s, CableSide::a);
    EXPECT_NE(first, second);
    EXPECT_NE(first.stableKey(), second.stableKey());
    // The doubled backslash is C++ notation for one character: a bar inside an ID is written as a
    // backslash and a bar.
    EXPECT_EQ(first.stableKey(), u"shieldTermination|r||\\|t|a||||"_s);

    // These IDs also contain the escape character. Unescaped, both keys would start with
    // wireGroup|a\|||b, so the pair checks that a backslash at the end of an ID cannot be confused
    // with an escaped separator.
    const DesignRuleLocation third = DesignRuleLocation::wireGroup(u"a\\"_s, u"|b"_s);
    const DesignRuleLocation fourth = DesignRuleLocation::wireGroup(u"a\\|"_s, u"b"_s);
    EXPECT_NE(third.stableKey(), fourth.stableKey());
}

TEST(DesignRuleLocationTest, EqualLocationsHashAlike) {
    // Every call builds a new location, so the comparisons below test values and not object
    // identity.
    const auto make = [] {
        return DesignRuleLocation::engineeringReview(
            {.cableRunId = u"R1"_s,
             .reviewId = u"rv"_s,
             .sourceObjectId = u"w1"_s,
             .side = CableSide::a,
             .endpoint = ConductorEndpointReference::cableCore(u"R1"_s, u"w1"_s, CableSide::a)});
    };
    EXPECT_EQ(make(), make());
    EXPECT_EQ(hashValue(make()), hashValue(make()));
    // Leaving out the endpoint alone must make the locations unequal.
    EXPECT_NE(make(), DesignRuleLocation::engineeringReview(
                          {.cableRunId = u"R1"_s, .reviewId = u"rv"_s, .sourceObjectId = u"w1"_s,
                           .side = CableSide::a}));
}

}  // namespace
}  // namespace veltrion
