/*
 * Checks the two analyzers that turn leftover legacy shield and preparation fields into
 * engineering reviews. Each test builds a fixture project, changes legacy fields on its wires or
 * wire ends, and compares the findings of analyze with the expected codes, sources, endpoints and
 * explanation texts. registerReviews stores such findings as reviews in the project and returns
 * how many it added. Finding IDs are derived from the finding itself, so a second run recognises
 * reviews it has already stored and leaves their status alone.
 */
#include "models/legacy_review_analyzers.h"

#include "models/project_fixtures.h"
#include "support/error_matchers.h"
#include "utils/text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veltrion {
namespace {

using namespace testing_support;

// An explanation is put together in a fixed order: this opening, the legacy field values, the
// optional switch and invalid-value sentences, then the closing. The texts are compared whole, so
// a change of wording or spacing in the analyzer must be repeated here.
const QString shieldOpening = QStringLiteral(
    "Historical data suggests an intended individual wire shield, but its material and "
    "independent Side A/Side B preparation cannot be determined safely.");
const QString shieldClosing = QStringLiteral(
    "Configure a valid authoritative individual shield, or explicitly resolve this review to "
    "confirm that this wire has no individual shield.");
const QString switchSentence =
    QStringLiteral("The per-wire mode conflicts with the disabled global legacy shield switch.");
const QString invalidSentence =
    QStringLiteral("The new individualShield value is present but invalid.");

// Findings are ordered by the code units of their IDs, not by wire position or by code. Tests
// therefore look a finding up by its wire, side or code instead of relying on an index.
template <typename Finding>
bool sortedById(const std::vector<Finding>& findings) {
    return std::is_sorted(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return compareCodeUnits(a.id(), b.id()) < 0;
    });
}

// Sorted by code, since the findings themselves come in ID order. Expected lists in the tests must
// be written in alphabetical order, and a code that occurs twice stays in the list twice.
std::vector<QString> codesOf(const std::vector<LegacyPreparationReviewFinding>& findings) {
    std::vector<QString> codes;
    for (const auto& finding : findings) codes.push_back(finding.code());
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Side B is a normal end without a length, which is valid, so side A alone decides whether the
// whole shield is valid.
IndividualWireShield shieldWithSideA(IndividualWireShieldMode mode, std::optional<double> lengthMm) {
    return IndividualWireShield(IndividualWireShieldMaterial::foil,
                                IndividualWireShieldEnd(mode, lengthMm),
                                IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
}

TEST(LegacyIndividualShieldReviewAnalyzer, DefaultFieldsGiveNothingAndOtherLengthsAFinding) {
    const auto project = fixtureProject({.wireCount = 1});
    EXPECT_TRUE(LegacyIndividualShieldReviewAnalyzer::analyze(*project).empty());

    // Shield lengths of 15 mm with mode none are the defaults and say nothing about intent. A
    // single length that differs is enough for a finding, even with the mode still none and the
    // global switch off.
    project->cable()->wires[0]->shieldRightLength = 20;
    const auto findings = LegacyIndividualShieldReviewAnalyzer::analyze(*project);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].source(), EngineeringReviewSource::cableCore(QStringLiteral("R1"), QStringLiteral("w1")));
    EXPECT_EQ(findings[0].explanation(),
              shieldOpening +
                  QStringLiteral(" CableRun: R1. Wire: w1. Legacy wiresAreShielded: false. Legacy "
                                 "shieldMode: none. Legacy shieldLeftLength: 15 mm. Legacy "
                                 "shieldRightLength: 20 mm. ") +
                  shieldClosing);
    // The ID follows from the code and the source alone. Changing a legacy length later alters the
    // explanation but not the identity of the finding.
    EXPECT_EQ(findings[0].id(),
              EngineeringReview::stableIdFor(QStringLiteral("LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS"),
                                             findings[0].source()));
}

TEST(LegacyIndividualShieldReviewAnalyzer, Sentences) {
    const auto project = fixtureProject({.wireCount = 4});
    const auto& wires = project->cable()->wires;
    wires[0]->shieldMode = WireShieldMode::normal;
    wires[0]->shieldLeftLength = 12.5;
    // A valid individual shield settles the wire whatever its legacy fields.
    wires[1]->shieldMode = WireShieldMode::both;
    // An exposed side A with 4 mm makes this shield valid, so w2 yields no finding although its
    // legacy mode is both. That leaves three findings for four wires.
    wires[1]->individualShield = shieldWithSideA(IndividualWireShieldMode::exposed, 4.0);
    wires[2]->shieldMode = WireShieldMode::both;
    // An exposed end needs a length, so this shield is present but invalid. It does not settle w3
    // and adds the invalid-value sentence instead.
    wires[2]->individualShield = shieldWithSideA(IndividualWireShieldMode::exposed, std::nullopt);
    // NaN differs from the default 15 mm, so w4 is reported, and the number is written out as
    // "NaN".
    wires[3]->shieldLeftLength = std::nan("");

    auto findings = LegacyIndividualShieldReviewAnalyzer::analyze(*project);
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_TRUE(sortedById(findings));
    // Captures findings by reference, so after the second analysis below the same lambda reads the
    // new list. A wire without a finding gives an empty text, so each check that a sentence is
    // absent stands beside one that some text is present.
    const auto explanationOf = [&](const char* wireId) {
        for (const auto& finding : findings)
            if (finding.source().objectId() == QString::fromUtf8(wireId)) return finding.explanation();
        return QString();
    };
    EXPECT_EQ(explanationOf("w1"),
              shieldOpening +
                  QStringLiteral(" CableRun: R1. Wire: w1. Legacy wiresAreShielded: false. Legacy "
                                 "shieldMode: normal. Legacy shieldLeftLength: 12.5 mm. Legacy "
                                 "shieldRightLength: 15 mm. ") +
                  switchSentence + u' ' + shieldClosing);
    EXPECT_TRUE(explanationOf("w3").contains(QStringLiteral("Legacy shieldMode: both. ")));
    // The invalid-value sentence comes directly before the closing, after the place where the
    // switch sentence would go.
    EXPECT_TRUE(explanationOf("w3").endsWith(invalidSentence + u' ' + shieldClosing));
    EXPECT_TRUE(explanationOf("w4").contains(QStringLiteral("Legacy shieldLeftLength: NaN. ")));
    // With mode none there is nothing for the disabled switch to contradict, so the sentence is
    // left out.
    EXPECT_FALSE(explanationOf("w4").contains(switchSentence));

    // Turning the global switch on removes the conflict but not the finding: w1 still has a legacy
    // mode and no individual shield.
    project->cable()->wiresAreShielded = true;
    findings = LegacyIndividualShieldReviewAnalyzer::analyze(*project);
    EXPECT_TRUE(explanationOf("w1").contains(QStringLiteral("Legacy wiresAreShielded: true.")));
    EXPECT_FALSE(explanationOf("w1").contains(switchSentence));
}

TEST(LegacyIndividualShieldReviewAnalyzer, RegisteringTwiceAddsNothingAndKeepsStatuses) {
    const auto project = fixtureProject({.wireCount = 2});
    project->addCableRun(fixtureRun({.id = QStringLiteral("R0")}));
    // One wire in each of the two runs gets a legacy mode, so the analysis must cover the added
    // run as well as the primary one to reach two reviews.
    for (const auto& run : project->cableRuns()) run->cable()->wires[0]->shieldMode = WireShieldMode::left;

    EXPECT_EQ(LegacyIndividualShieldReviewAnalyzer::registerReviews(*project), 2);
    const auto reviews = project->engineeringReviews();
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0].code(), QStringLiteral("LEGACY_INDIVIDUAL_SHIELD_AMBIGUOUS"));
    // A shield finding concerns the core as a whole, so the review carries neither an endpoint nor
    // a side, unlike the preparation reviews further down.
    EXPECT_FALSE(reviews[0].endpoint());
    EXPECT_FALSE(reviews[0].side());
    project->acknowledgeEngineeringReview(reviews[1].id());

    // Both findings are still there, but their IDs are already registered. Nothing is added, so
    // the order is unchanged and index 1 is still the acknowledged review.
    EXPECT_EQ(LegacyIndividualShieldReviewAnalyzer::registerReviews(*project), 0);
    EXPECT_EQ(project->engineeringReviews()[1].status(), EngineeringReviewStatus::acknowledged);
}

TEST(LegacyIndividualShieldReviewAnalyzer, BlankWireIdEndsTheAnalysis) {
    const auto project = fixtureProject({.wireCount = 1});
    project->cable()->wires.push_back(fixtureWire(QStringLiteral(" ")));
    // The mode makes the blank-ID wire one that calls for a finding. The analysis then throws
    // instead of skipping the wire, so the caller gets no partial list.
    project->cable()->wires.back()->shieldMode = WireShieldMode::normal;
    EXPECT_TRUE(raisesArgumentError([&] { LegacyIndividualShieldReviewAnalyzer::analyze(*project); },
                                    QStringLiteral("wireId"), QStringLiteral("Must not be blank.")));
}

TEST(LegacyPreparationReviewAnalyzer, StrippedCoreEnds) {
    const auto project = fixtureProject({.wireCount = 1});
    EXPECT_TRUE(LegacyPreparationReviewAnalyzer::analyze(*project).empty());

    const auto& wireEnd = project->sideA()->wireEnds[0];
    wireEnd->termination->setType(TerminationType::tinned);
    wireEnd->terminationLengthMm = 6;
    // Same value as the termination length above. Equal lengths leave only the unknown strip
    // length to report; the next step makes them differ.
    project->cable()->wires[0]->coreLeft = 6;
    auto findings = LegacyPreparationReviewAnalyzer::analyze(*project);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code(), QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN"));
    EXPECT_EQ(findings[0].endpoint(), coreEnd(QStringLiteral("w1")));
    EXPECT_EQ(findings[0].source(),
              EngineeringReviewSource::cableCore(QStringLiteral("R1"), QStringLiteral("w1")));
    EXPECT_EQ(findings[0].explanation(),
              QStringLiteral("The legacy termination requires stripping, but no authoritative strip "
                             "length was stored. Legacy coreLeft: 6 mm. Legacy terminationLengthMm: 6 "
                             "mm. Legacy termination type: tinned. Authoritative stripLengthMm: "
                             "unknown. Authoritative tinningLengthMm: unknown. Side: A."));

    // Now 7 mm stands against a termination length of 6 mm, so the same end gets a second finding.
    // The strip length finding stays, and both explanations quote the new value.
    project->cable()->wires[0]->coreLeft = 7;
    findings = LegacyPreparationReviewAnalyzer::analyze(*project);
    EXPECT_EQ(codesOf(findings), (std::vector<QString>{QStringLiteral("LEGACY_PREPARATION_LENGTH_CONFLICT"),
                                                       QStringLiteral("LEGACY_REQUIRED_STRIP_LENGTH_UNKNOWN")}));
    EXPECT_TRUE(sortedById(findings));
    for (const auto& finding : findings)
        EXPECT_TRUE(finding.explanation().contains(QStringLiteral(" Legacy coreLeft: 7 mm. ")));

    // Side B reads coreRight.
    project->sideB()->wireEnds[0]->termination->setType(TerminationType::stripped);
    // Side B's core length is 6 mm, so 12.5 mm conflicts there too. Two findings on each side make
    // the four expected below.
    project->sideB()->wireEnds[0]->terminationLengthMm = 12.5;
    findings = LegacyPreparationReviewAnalyzer::analyze(*project);
    ASSERT_EQ(findings.size(), 4u);
    // The conflict code occurs on both sides by now, so the side has to be part of the search.
    const auto sideB = std::find_if(findings.begin(), findings.end(), [](const auto& finding) {
        return finding.endpoint().side == CableSide::b &&
               finding.code() == u"LEGACY_PREPARATION_LENGTH_CONFLICT";
    });
    // ASSERT and not EXPECT: the iterator is dereferenced next, which must not happen at the end
    // of the list.
    ASSERT_NE(sideB, findings.end());
    EXPECT_TRUE(sideB->explanation().contains(
        QStringLiteral("Legacy coreRight: 6 mm. Legacy terminationLengthMm: 12.5 mm. Legacy "
                       "termination type: stripped.")));
    EXPECT_TRUE(sideB->explanation().endsWith(QStringLiteral("Side: B.")));
}

TEST(LegacyPreparationReviewAnalyzer, SingleWireEndsInConnectorCavities) {
    // The connector's first cavity is empty and the second holds side A of S1, hence "X-2" in the
    // text. The wire has no termination of its own: sitting in a cavity is enough to ask for a
    // strip length.
    const auto project = fixtureProject(
        {.singleWireCount = 1,
         .project = {.connectors = {fixtureConnector(QStringLiteral("X"), {std::nullopt, singleEnd(QStringLiteral("S1"))})}}});
    auto findings = LegacyPreparationReviewAnalyzer::analyze(*project);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code(), QStringLiteral("LEGACY_CONNECTOR_STRIP_LENGTH_UNKNOWN"));
    EXPECT_EQ(findings[0].source(), EngineeringReviewSource::singleWire(QStringLiteral("S1")));
    EXPECT_EQ(findings[0].explanation(),
              QStringLiteral("The connector-assigned endpoint has no authoritative strip length. "
                             "Legacy terminationLengthMm: 15 mm. Legacy termination type: none. "
                             "Authoritative stripLengthMm: unknown. Authoritative tinningLengthMm: "
                             "unknown. Side: A. Connector assignment: X / X-2."));

    // A ferrule next to the connector assignment; never a length conflict.
    const auto ferrule = std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = TerminationType::ferrule}),
        .terminationLengthMm = 3});
    // The wire in the project is replaced by a changed copy under the same ID, so the connector's
    // assignment to S1 still applies.
    project->updateSingleWire(QStringLiteral("S1"),
                              project->findSingleWire(QStringLiteral("S1"))->copyWith({.sideA = ferrule}));
    findings = LegacyPreparationReviewAnalyzer::analyze(*project);
    // Inside a connector the strip length is asked for under the connector code; the code used for
    // a standalone termination does not appear beside it. The 3 mm length raises no conflict,
    // because a single wire has no separate legacy core length to compare with.
    EXPECT_EQ(codesOf(findings),
              (std::vector<QString>{QStringLiteral("LEGACY_CONNECTOR_STANDALONE_TERMINATION"),
                                    QStringLiteral("LEGACY_CONNECTOR_STRIP_LENGTH_UNKNOWN")}));
    // Both findings belong to the same end and their IDs decide which comes first, so the expected
    // opening is chosen by the code found at index 0.
    EXPECT_TRUE(findings[0].explanation().startsWith(
        findings[0].code() == u"LEGACY_CONNECTOR_STANDALONE_TERMINATION"
            ? QStringLiteral("A connector assignment and standalone legacy termination coexist; the "
                             "intended preparation must be confirmed. Legacy terminationLengthMm: 3 mm.")
            : QStringLiteral("The connector-assigned endpoint has no authoritative strip length. "
                             "Legacy terminationLengthMm: 3 mm.")));
}

// A run behind the primary run is never synchronised and may have fewer
// wire ends than wires: such an end has no stored preparation to review.
TEST(LegacyPreparationReviewAnalyzer, MissingWireEndsAreNotRead) {
    // The default project supplies the primary run. R2 is added after it and keeps its emptied
    // side A, while the connector still points at both ends of w1 in R2. Reading wire ends by wire
    // index without a bounds check would go past the end of that list.
    const auto project = fixtureProject();
    const auto behind = fixtureRun({.id = QStringLiteral("R2")});
    behind->sideA()->wireEnds.clear();
    project->addCableRun(behind);
    project->addProjectConnector(fixtureConnector(
        QStringLiteral("X"), {coreEnd(QStringLiteral("w1"), CableSide::a, QStringLiteral("R2")),
                              coreEnd(QStringLiteral("w1"), CableSide::b, QStringLiteral("R2"))}));

    const auto findings = LegacyPreparationReviewAnalyzer::analyze(*project);
    // No termination type is set on side B, yet its place in a cavity is enough for its differing
    // default lengths to count as a conflict.
    EXPECT_EQ(codesOf(findings),
              (std::vector<QString>{QStringLiteral("LEGACY_CONNECTOR_STRIP_LENGTH_UNKNOWN"),
                                    QStringLiteral("LEGACY_PREPARATION_LENGTH_CONFLICT")}));
    for (const auto& finding : findings)
        EXPECT_EQ(finding.endpoint(), coreEnd(QStringLiteral("w1"), CableSide::b, QStringLiteral("R2")));
}

TEST(LegacyPreparationReviewAnalyzer, RegisteringTwiceAddsNothing) {
    const auto project = fixtureProject({.wireCount = 1});
    project->sideB()->wireEnds[0]->termination->setType(TerminationType::stripped);
    // Setting the type alone yields two reviews, both for side B: the unknown strip length, and
    // the conflict between the fixture's default lengths.
    EXPECT_EQ(LegacyPreparationReviewAnalyzer::registerReviews(*project), 2);
    const auto reviews = project->engineeringReviews();
    for (const auto& review : reviews) {
        EXPECT_EQ(review.side(), CableSide::b);
        EXPECT_EQ(review.endpoint(), coreEnd(QStringLiteral("w1"), CableSide::b));
        EXPECT_EQ(review.status(), EngineeringReviewStatus::unresolved);
    }
    // A resolved review is not reopened, although the legacy data behind it has not changed and
    // the analyzer still finds it.
    project->resolveEngineeringReview(reviews[0].id());
    EXPECT_EQ(LegacyPreparationReviewAnalyzer::registerReviews(*project), 0);
    EXPECT_EQ(project->engineeringReviews()[0].status(), EngineeringReviewStatus::resolved);
}

}  // namespace
}  // namespace veltrion
