/*
 * Exercises the release check for one conductor end, which turns the state of a project into a set
 * of blockers, and the indexed lookup that answers the same questions about ends. Each test builds
 * a fixture project, changes ends, shields or restored reviews, and then evaluates an endpoint
 * reference against it. An end is eligible when its blocker list is empty. A missing endpoint, an
 * invalid preparation and an active legacy review are the three reasons seen here. The last test
 * compares the lookup with plain scans of the same project, so the two must agree on cavities and
 * on reviews.
 */
#include "models/conductor_preparation_release.h"

#include "models/conductor_end_lookup.h"
#include "manufacturing/manufacturing_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace testing_support;
using Blocker = ConductorPreparationReleaseBlocker;
using Status = EngineeringReviewStatus;
using Blockers = std::vector<Blocker>;

// Evaluates afresh on each call, so a test can change the project between two calls and see the
// effect. The blockers come back as a vector, so comparisons in these tests also check their
// order, unlike comparing two results directly.
Blockers blockersOf(const CableProject& project, const ConductorEndpointReference& endpoint) {
    return ConductorPreparationReleaseProjection::evaluate(project, endpoint).blockers().values();
}

// Stripping needs a positive strip length, and 8.0 meets that without any tinning length.
const FixtureEnd validEnd{.type = TerminationType::stripped, .stripLengthMm = 8.0};
// Tinning needs both a strip and a tinning length, so this end breaks two preparation rules at
// once.
const FixtureEnd tinnedWithoutLengths{.type = TerminationType::tinned};

// The first end belongs to side A and the second to side B. The invalid preparation test depends
// on this order.
IndividualWireShield shieldWithEnds(IndividualWireShieldEnd a, IndividualWireShieldEnd b) {
    return IndividualWireShield(IndividualWireShieldMaterial::braid, a, b);
}

TEST(ConductorPreparationRelease, ValidEndWithoutReviewsIsEligible) {
    const auto project = fixtureProject({.singleWireCount = 1});
    // Index 0 addresses the core that references call w1. coreEnd without a side means side A, so
    // the end set here is the one evaluated below.
    setCoreEnd(*project, 0, CableSide::a, validEnd);
    const auto result = ConductorPreparationReleaseProjection::evaluate(*project, coreEnd(QStringLiteral("w1")));
    EXPECT_TRUE(result.isEligible());
    // An end with no termination and no lengths is valid too.
    EXPECT_TRUE(ConductorPreparationReleaseProjection::evaluate(*project, singleEnd(QStringLiteral("S1")))
                    .isEligible());
}

TEST(ConductorPreparationRelease, EndsThatCannotBeFoundGiveTheOneMissingResult) {
    const auto project = fixtureProject({.singleWireCount = 1});
    // Dropping the last entry relies on w2 being the last core at side B. The core itself stays in
    // the cable, so only its end record is gone.
    project->primaryCableRun()->sideB()->wireEnds.pop_back();  // w2 has no end at side B
    // Covers the ways a reference can fail: an unknown run, an unknown core, a known core without
    // an end on that side, a single wire reference whose two ids disagree, and an unknown single
    // wire.
    const std::vector<ConductorEndpointReference> missing{
        coreEnd(QStringLiteral("w1"), CableSide::a, QStringLiteral("R9")),
        coreEnd(QStringLiteral("w9")),
        coreEnd(QStringLiteral("w2"), CableSide::b),
        {ProjectMemberKind::singleWire, QStringLiteral("S1"), QStringLiteral("S2"), CableSide::a},
        singleEnd(QStringLiteral("S9")),
    };
    for (const auto& endpoint : missing) {
        const auto result = ConductorPreparationReleaseProjection::evaluate(*project, endpoint);
        // Whatever the cause, the result must equal the one shared value. The endpoint text in the
        // failure message tells which reference of the loop went wrong.
        EXPECT_EQ(result, ConductorPreparationReleaseResult::endpointMissing()) << endpoint.toString().toStdString();
        EXPECT_EQ(result.blockers().values(), Blockers{Blocker::endpointMissing});
    }
    // A missing end counts per side: w2 still has its end at side A and stays free of blockers.
    EXPECT_TRUE(blockersOf(*project, coreEnd(QStringLiteral("w2"), CableSide::a)).empty());
}

TEST(ConductorPreparationRelease, ReviewStatusDecidesWhetherALegacyReviewBlocks) {
    // Acknowledging a review is not enough to free the end. Of the three statuses, resolved alone
    // leaves the list empty.
    const struct {
        Status status;
        Blockers expected;
    } cases[] = {
        {Status::unresolved, {Blocker::activeEngineeringReview}},
        {Status::acknowledged, {Blocker::activeEngineeringReview}},
        {Status::resolved, {}},
    };
    for (const auto& c : cases) {
        // A new project for each status keeps the reviews of one case out of the next.
        const auto project = fixtureProject();
        project->restoreEngineeringReviews({corePreparationReview(QStringLiteral("w1"), CableSide::a, c.status)});
        EXPECT_EQ(blockersOf(*project, coreEnd(QStringLiteral("w1"))), c.expected) << enumText(c.status).toStdString();
        // Another side or another code does not concern the end.
        EXPECT_TRUE(blockersOf(*project, coreEnd(QStringLiteral("w1"), CableSide::b)).empty());
    }
    // Status and endpoint both match a blocking review here, so the code alone decides that this
    // one does not count.
    const auto project = fixtureProject();
    project->restoreEngineeringReviews(
        {corePreparationReview(QStringLiteral("w1"), CableSide::a, Status::unresolved, QStringLiteral("OTHER"))});
    EXPECT_TRUE(blockersOf(*project, coreEnd(QStringLiteral("w1"))).empty());
}

TEST(ConductorPreparationRelease, EveryLegacyPreparationCodeBlocks) {
    // Walking the shared code list means that a code added there is covered without a change here.
    // The review sits on w2 side B, so neither the first core nor the default side can hide a
    // wrong match.
    for (const QString& code : legacyPreparationReviewCodes()) {
        const auto project = fixtureProject();
        project->restoreEngineeringReviews(
            {corePreparationReview(QStringLiteral("w2"), CableSide::b, Status::unresolved, code)});
        EXPECT_EQ(blockersOf(*project, coreEnd(QStringLiteral("w2"), CableSide::b)),
                  Blockers{Blocker::activeEngineeringReview})
            << code.toStdString();
    }
}

TEST(ConductorPreparationRelease, ShieldReviewBlocksBothEndsOfItsCoreAndNeverASingleWire) {
    const auto project = fixtureProject({.singleWireCount = 1});
    // The first review names core w1 without a side, so it must reach both ends. The other two try
    // to hit single wire S1 with the same shield code: one through a single wire source, one
    // through a core source that merely shares its ids.
    project->restoreEngineeringReviews(
        {coreShieldReview(QStringLiteral("w1"), Status::acknowledged),
         fixtureReview(legacyShieldAmbiguous, EngineeringReviewSource::singleWire(QStringLiteral("S1")),
                       Status::unresolved, singleEnd(QStringLiteral("S1"))),
         fixtureReview(legacyShieldAmbiguous,
                       EngineeringReviewSource::cableCore(QStringLiteral("S1"), QStringLiteral("S1")),
                       Status::unresolved)});
    EXPECT_EQ(blockersOf(*project, coreEnd(QStringLiteral("w1"), CableSide::a)),
              Blockers{Blocker::activeEngineeringReview});
    EXPECT_EQ(blockersOf(*project, coreEnd(QStringLiteral("w1"), CableSide::b)),
              Blockers{Blocker::activeEngineeringReview});
    EXPECT_TRUE(blockersOf(*project, coreEnd(QStringLiteral("w2"))).empty());
    // Matching ids are not enough: a shield review must come from a core and also be asked about a
    // core end.
    EXPECT_TRUE(blockersOf(*project, singleEnd(QStringLiteral("S1"))).empty());
}

TEST(ConductorPreparationRelease, InvalidPreparationIsOneBlockerBeforeTheReview) {
    const auto project = fixtureProject();
    // Side A is given several faults: neither length for its tinning, and an exposed shield
    // without a length. They must still add up to one invalidPreparation blocker, not one for each
    // fault.
    setCoreEnd(*project, 0, CableSide::a, tinnedWithoutLengths);
    project->primaryCableRun()->cable()->wires[0]->individualShield =
        shieldWithEnds(IndividualWireShieldEnd(IndividualWireShieldMode::exposed, std::nullopt),
                       IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    EXPECT_EQ(blockersOf(*project, coreEnd(QStringLiteral("w1"))), Blockers{Blocker::invalidPreparation});

    project->restoreEngineeringReviews({corePreparationReview(QStringLiteral("w1"), CableSide::a, Status::unresolved)});
    // The preparation blocker comes before the review blocker. The extra parentheses keep the
    // macro from splitting the braced list at its comma.
    EXPECT_EQ(blockersOf(*project, coreEnd(QStringLiteral("w1"))),
              (Blockers{Blocker::invalidPreparation, Blocker::activeEngineeringReview}));

    // The shield alone makes side B invalid only when that end is invalid.
    EXPECT_TRUE(blockersOf(*project, coreEnd(QStringLiteral("w1"), CableSide::b)).empty());
    // Side A goes back to a normal shield and side B becomes pulled back by 0.0. Side B's
    // termination is untouched, so the shield accounts for its new blocker.
    project->primaryCableRun()->cable()->wires[0]->individualShield =
        shieldWithEnds(IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt),
                       IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 0.0));
    EXPECT_EQ(blockersOf(*project, coreEnd(QStringLiteral("w1"), CableSide::b)),
              Blockers{Blocker::invalidPreparation});
}

TEST(ConductorPreparationRelease, ResultsCompareAsSetsWithAgreeingHashes) {
    const ConductorPreparationReleaseResult forward({Blocker::invalidPreparation, Blocker::activeEngineeringReview});
    const ConductorPreparationReleaseResult backward({Blocker::activeEngineeringReview, Blocker::invalidPreparation});
    EXPECT_EQ(forward, backward);
    // Equality ignores order, so the hash must ignore it too. Otherwise equal results could land
    // in different buckets of a hashed container.
    EXPECT_EQ(hashValue(forward), hashValue(backward));
    EXPECT_NE(forward, ConductorPreparationReleaseResult::endpointMissing());
    EXPECT_EQ(enumText(Blocker::activeEngineeringReview),
              QStringLiteral("ConductorPreparationReleaseBlocker.activeEngineeringReview"));
}

// The lookup answers exactly as the plain scans over the project do.
TEST(ConductorEndLookup, AgreesWithThePlainScans) {
    auto project = fixtureProject({.connectorA = true, .singleWireCount = 2});
    project->addProjectConnector(fixtureConnector(
        QStringLiteral("Y"), {std::nullopt, singleEnd(QStringLiteral("S2"), CableSide::b)}));
    // Together with Y, which holds S2 side B, these moves place core and single wire ends in two
    // connectors, so the lookup has to find both kinds.
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-2"),
                                               coreEnd(QStringLiteral("w1")));
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-1"),
                                               singleEnd(QStringLiteral("S1")));
    // Resolved reviews are included on purpose: whether a review concerns an end does not depend
    // on its status. The last one has a code that is not about preparation and must not be found.
    project->restoreEngineeringReviews({
        corePreparationReview(QStringLiteral("w1"), CableSide::a, Status::resolved),
        corePreparationReview(QStringLiteral("w1"), CableSide::a, Status::unresolved,
                              QStringLiteral("LEGACY_PREPARATION_LENGTH_CONFLICT")),
        coreShieldReview(QStringLiteral("w1"), Status::acknowledged),
        coreShieldReview(QStringLiteral("w2"), Status::resolved),
        fixtureReview(legacyStripUnknown, EngineeringReviewSource::singleWire(QStringLiteral("S2")),
                      Status::unresolved, singleEnd(QStringLiteral("S2"), CableSide::b)),
        fixtureReview(QStringLiteral("OTHER"), EngineeringReviewSource::singleWire(QStringLiteral("S2")),
                      Status::unresolved, singleEnd(QStringLiteral("S2"), CableSide::b)),
    });

    // Built after the last change to the project, so the lookup and the scans describe the same
    // state.
    const ConductorEndLookup lookup(*project);
    const auto reviews = project->engineeringReviews();
    std::size_t concerned = 0;
    for (const QString& id : {QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("S1"), QStringLiteral("S2")})
        for (CableSide side : {CableSide::a, CableSide::b}) {
            const auto endpoint = id.startsWith(u'w') ? coreEnd(id, side) : singleEnd(id, side);
            SCOPED_TRACE(endpoint.toString().toStdString());
            const auto scanned = project->cavityContainingEndpoint(endpoint);
            const auto indexed = lookup.cavityHolding(endpoint);
            // Stops the test when just one of the two finds a cavity, because the lines below
            // dereference both results.
            ASSERT_EQ(scanned.has_value(), indexed.has_value());
            if (scanned) {
                EXPECT_EQ(*indexed->connector, scanned->connector);
                EXPECT_EQ(*indexed->cavity, scanned->cavity);
            }
            std::vector<EngineeringReview> expected;
            // Keeps project order, so the vector comparison below also requires the lookup to
            // return its reviews in that order.
            for (const auto& review : reviews)
                if (reviewConcernsPreparation(review, endpoint)) expected.push_back(review);
            std::vector<EngineeringReview> found;
            for (const auto* review : lookup.preparationReviews(endpoint)) found.push_back(*review);
            EXPECT_EQ(found, expected);
            concerned += found.size();
        }
    // Both legacy reviews of w1 side A, the shield reviews twice each and S2's review.
    EXPECT_EQ(concerned, 7u);
}

}  // namespace
}  // namespace veltrion
