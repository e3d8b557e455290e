/*
 * Checks how a project keeps its engineering reviews: registering findings, restoring a whole set,
 * moving a review on to acknowledged or resolved, and asking whether the source of a review still
 * exists. A review's ID does not depend on its explanation, so a repeated registration meets its
 * earlier entry and the later steps can address it by ID. An unknown ID raises an argument error,
 * while a step that the review's state or its wire does not allow raises a state error.
 */
#include "models/cable_project.h"

#include "models/project_fixtures.h"
#include "support/error_matchers.h"
#include "utils/text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veltrion {
namespace {

using namespace testing_support;
using Status = EngineeringReviewStatus;

// Reviews with this code have an extra condition: resolving them first looks at the present shield
// of the wire they are about. Others, such as CODE below, resolve without it.
const QString shieldCode = QStringLiteral("LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS");

// The owner is fixed to R1, the run of the fixture project. The wire ID is not checked here, which
// lets a test name a core that does not exist.
EngineeringReviewSource core(const char* wireId) {
    return EngineeringReviewSource::cableCore(QStringLiteral("R1"), QString::fromUtf8(wireId));
}

// Builds a review outside a project, for handing to restoreEngineeringReviews with a status of its
// own.
EngineeringReview review(const char* code, const EngineeringReviewSource& source,
                         Status status = Status::unresolved) {
    return EngineeringReview(QString::fromUtf8(code), source, QStringLiteral("Why."), status);
}

// Reopening a file registers its findings again; the decisions people made
// about them must survive that.
TEST(CableProjectReviews, RegisteringAgainKeepsStatusAndPosition) {
    const auto project = fixtureProject();
    const EngineeringReview first = project->registerEngineeringReview(
        QStringLiteral("CODE"), QStringLiteral("Old."), core("w1"),
        {.endpoint = coreEnd(QStringLiteral("w1")), .side = CableSide::a});
    EXPECT_EQ(first.status(), Status::unresolved);
    EXPECT_EQ(first.endpoint(), coreEnd(QStringLiteral("w1")));
    // Gives the list a second entry, so that a repeated registration that was added instead of
    // merged would show as three.
    project->registerEngineeringReview(QStringLiteral("OTHER"), QStringLiteral("x"), core("w2"));
    // The status has to differ from unresolved, which a new registration gets, or keeping it could
    // not be told from resetting it.
    project->acknowledgeEngineeringReview(first.id());

    // Code, source, endpoint and side are the same as before, only the text is new. The ID and the
    // acknowledged status stay, and the explanation is replaced.
    const EngineeringReview again = project->registerEngineeringReview(
        QStringLiteral("CODE"), QStringLiteral("New."), core("w1"),
        {.endpoint = coreEnd(QStringLiteral("w1")), .side = CableSide::a});
    EXPECT_EQ(again.id(), first.id());
    EXPECT_EQ(again.status(), Status::acknowledged);
    EXPECT_EQ(again.explanation(), QStringLiteral("New."));
    EXPECT_EQ(project->engineeringReviews().size(), 2u);

    EXPECT_TRUE(raisesArgumentError(
        [&] { project->registerEngineeringReview(QStringLiteral(" "), QStringLiteral("x"), core("w1")); },
        QStringLiteral("code"), QStringLiteral("Must not be blank.")));
}

// A restore replaces the whole list or, if it is refused, leaves the old one. Unlike a
// registration, it does not merge with what is there.
TEST(CableProjectReviews, RestoringReplacesAllAtOnce) {
    const auto project = fixtureProject();
    const EngineeringReview a = review("A", core("w1"));
    const EngineeringReview b = review("B", core("w1"), Status::resolved);
    project->restoreEngineeringReviews({b, a});
    std::vector<QString> ids;
    for (const auto& stored : project->engineeringReviews()) ids.push_back(stored.id());
    std::vector<QString> expected{a.id(), b.id()};
    // The order by ID is worked out here with compareCodeUnits, because the IDs are derived and
    // not written out in the test. The order of the input, b before a, must not matter.
    std::sort(expected.begin(), expected.end(),
              [](const QString& x, const QString& y) { return compareCodeUnits(x, y) < 0; });
    EXPECT_EQ(ids, expected);

    // The review a occurs twice, so the whole list is refused, including C, and the two reviews
    // restored before remain.
    EXPECT_TRUE(raisesArgumentError([&] { project->restoreEngineeringReviews({review("C", core("w2")), a, a}); },
                                    QStringLiteral("reviews"),
                                    QStringLiteral("Duplicate engineering review identity."),
                                    u'"' + a.id() + u'"'));
    EXPECT_EQ(project->engineeringReviews().size(), 2u);

    // An empty list is valid input and clears the reviews.
    project->restoreEngineeringReviews({});
    EXPECT_TRUE(project->engineeringReviews().empty());
}

// The status moves forward only. Repeating a step is allowed and returns the same status, but a
// resolved review cannot go back to acknowledged.
TEST(CableProjectReviews, AcknowledgingAndResolving) {
    const auto project = fixtureProject();
    const QString id =
        project->registerEngineeringReview(QStringLiteral("CODE"), QStringLiteral("x"), core("w1")).id();
    EXPECT_TRUE(raisesArgumentError([&] { project->acknowledgeEngineeringReview(QStringLiteral("nope")); },
                                    QStringLiteral("reviewId"), QStringLiteral("Unknown review."),
                                    QStringLiteral("\"nope\"")));
    EXPECT_TRUE(raisesArgumentError([&] { project->resolveEngineeringReview(QStringLiteral("nope")); },
                                    QStringLiteral("reviewId"), QStringLiteral("Unknown review.")));

    EXPECT_EQ(project->acknowledgeEngineeringReview(id).status(), Status::acknowledged);
    EXPECT_EQ(project->acknowledgeEngineeringReview(id).status(), Status::acknowledged);
    EXPECT_EQ(project->resolveEngineeringReview(id).status(), Status::resolved);
    EXPECT_EQ(project->resolveEngineeringReview(id).status(), Status::resolved);
    EXPECT_TRUE(raisesStateError([&] { project->acknowledgeEngineeringReview(id); },
                                 QStringLiteral("A resolved engineering review cannot be acknowledged.")));
    EXPECT_EQ(project->engineeringReviews()[0].status(), Status::resolved);
}

// Resolving needs a core that exists and has either a complete shield or none. The rule is applied
// at the moment of resolving, so a review refused once can pass after the wire has changed.
TEST(CableProjectReviews, LegacyShieldReviewNeedsADecision) {
    const QString refused = QStringLiteral(
        "This legacy individual shield review requires either a valid authoritative configuration "
        "or an explicit no-shield decision.");
    const auto project = fixtureProject();
    // Points at the wire inside the project's cable, so changes made through it count for the next
    // attempt to resolve.
    const auto wire = project->cable()->wires[0];
    // Side A is exposed but has no value, which makes the configuration invalid. Side B has none
    // either, but in normal mode it needs none: completing side A alone is enough below.
    wire->individualShield = IndividualWireShield(
        IndividualWireShieldMaterial::braid,
        IndividualWireShieldEnd(IndividualWireShieldMode::exposed, std::nullopt),
        IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
    const QString id =
        project->registerEngineeringReview(shieldCode, QStringLiteral("x"), core("w1")).id();

    EXPECT_TRUE(raisesStateError([&] { project->resolveEngineeringReview(id); }, refused));
    // Only side A is replaced, now with 5.0; the same review then resolves without being
    // registered again.
    wire->individualShield = wire->individualShield->copyWith(
        {.sideA = IndividualWireShieldEnd(IndividualWireShieldMode::exposed, 5.0)});
    EXPECT_EQ(project->resolveEngineeringReview(id).status(), Status::resolved);

    // No shield at all is the explicit no-shield decision.
    const QString second =
        project->registerEngineeringReview(shieldCode, QStringLiteral("x"), core("w2")).id();
    EXPECT_EQ(project->resolveEngineeringReview(second).status(), Status::resolved);

    // A review of a wire that is gone cannot be resolved.
    const QString gone =
        project->registerEngineeringReview(shieldCode, QStringLiteral("x"), core("w9")).id();
    EXPECT_TRUE(raisesStateError([&] { project->resolveEngineeringReview(gone); }, refused));
    // The source is a single wire and not a core, so there is no core shield to decide on and the
    // same refusal applies.
    const QString notACore = project->registerEngineeringReview(
        shieldCode, QStringLiteral("x"), EngineeringReviewSource::singleWire(QStringLiteral("S1"))).id();
    EXPECT_TRUE(raisesStateError([&] { project->resolveEngineeringReview(notACore); }, refused));
}

TEST(CableProjectReviews, SourcesThatStillExist) {
    const auto project = fixtureProject(
        {.connectorA = true,
         .singleWireCount = 1,
         .project = {.electricalSplices = {ElectricalSplice(
                         {SpliceConnection(CableSide::a, QStringLiteral("w1")),
                          SpliceConnection(CableSide::b, QStringLiteral("w1"))},
                         QStringLiteral("SP"), {.id = QStringLiteral("SP1")})}}});
    using Kind = EngineeringReviewSourceKind;
    // Builds the source from its parts, so that a test can pair an object with a wrong owner.
    // Kinds that stand on their own leave the owner out.
    const auto exists = [&](Kind kind, const char* objectId, std::optional<QString> ownerId = std::nullopt) {
        return project->engineeringReviewSourceExists(
            EngineeringReviewSource::fromParts(kind, QString::fromUtf8(objectId), ownerId));
    };
    EXPECT_TRUE(exists(Kind::project, "project"));
    EXPECT_TRUE(exists(Kind::cableRun, "R1"));
    EXPECT_FALSE(exists(Kind::cableRun, "R2"));
    // A core is looked up within its owning run. The fixture run has two wires, so w2 is the last
    // one found and w3 the first one missing.
    EXPECT_TRUE(exists(Kind::cableCore, "w2", QStringLiteral("R1")));
    EXPECT_FALSE(exists(Kind::cableCore, "w3", QStringLiteral("R1")));
    EXPECT_TRUE(exists(Kind::singleWire, "S1"));
    EXPECT_FALSE(exists(Kind::singleWire, "S2"));
    EXPECT_TRUE(exists(Kind::connector, "XA"));
    EXPECT_FALSE(exists(Kind::connector, "XB"));
    EXPECT_TRUE(exists(Kind::electricalSplice, "SP1", QStringLiteral("R1")));
    EXPECT_FALSE(exists(Kind::electricalSplice, "SP2", QStringLiteral("R1")));
    // The splice is still there, but the run that owned it is not.
    EXPECT_FALSE(exists(Kind::electricalSplice, "SP1", QStringLiteral("R0")));
}

}  // namespace
}  // namespace veltrion
