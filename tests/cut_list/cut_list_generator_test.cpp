/*
 * Generates cut lists from fixture projects and checks the two lists in the result: the pieces to
 * cut, and the conductor preparations with an optional end on each side. The generator tests
 * change the project in place first and call generate afterwards, because the expectations
 * describe the project as it stood at that call. The CutListValues tests bypass the generator and
 * build the value types directly, pinning the arguments they reject, the keys they produce and how
 * they compare. The two groups depend on each other: the generator has to leave out or normalise
 * input that the value constructors would refuse.
 */
#include "cut_list/cut_list_generator.h"

#include "manufacturing/manufacturing_fixtures.h"
#include "models/harness_covering.h"
#include "models/heat_shrink.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using namespace testing_support;
using Status = ConductorPreparationStatus;
using Blocker = ConductorPreparationReleaseBlocker;
using Issue = ConductorPreparationIssue;
using ReviewStatus = EngineeringReviewStatus;

// "category | source key | description | length | label" per piece.
std::vector<QString> cutListSummary(const CutListResult& result) {
    // A piece without an instance label prints as "-", so a label that is itself "-" would look
    // the same. Lengths use QString::number with its default six significant digits: 1000 prints
    // as 1000, but 1000000 would print as 1e+06.
    std::vector<QString> lines;
    for (const CutItem& item : result.items())
        lines.push_back(QStringList{enumName(item.category()), item.source().stableKey(), item.description(),
                                    QString::number(item.length().millimetres()),
                                    item.instanceLabel().value_or(QStringLiteral("-"))}
                            .join(QStringLiteral(" | ")));
    return lines;
}

// Dereferences the chosen side without testing it, so call this just for ends known to exist;
// MissingWireEndsGiveNoPreparation reads sideA() and sideB() directly for that reason. An index
// past the end throws through at(). The returned reference points into the result, which must
// outlive it, hence the named local result in the callers.
const EndPreparation& endOf(const CutListResult& result, std::size_t conductor, CableSide side) {
    const ConductorPreparation& preparation = result.preparations().at(conductor);
    return side == CableSide::a ? *preparation.sideA() : *preparation.sideB();
}

// The expected list fixes the order: the cable, its side A heat shrinks, its side B heat shrinks,
// its coverings, then the single wires. Within a group the order is that of the project's own
// list.
TEST(CutListGenerator, PiecesInProjectOrderWithTheirLabels) {
    auto project = fixtureProject();
    const auto run = project->primaryCableRun();
    // The padding must be trimmed off: the piece is expected with the label "W1".
    run->cable()->cableId = QStringLiteral("  W1 ");
    // These two differ in id alone and are still expected as two lines, so equal pieces are not
    // merged into one with a quantity.
    run->sideA()->heatShrinks = {HeatShrink({.id = QStringLiteral("h1"), .lengthMm = 30, .label = QStringLiteral("L")}),
                                 HeatShrink({.id = QStringLiteral("h2"), .lengthMm = 30, .label = QStringLiteral("L")})};
    // Sets neither length nor label. The expected line has 25 mm and "-", so the length comes from
    // a default while a missing label stays missing.
    run->sideB()->heatShrinks = {HeatShrink({.id = QStringLiteral("h3"), .color = HeatShrinkColor::greenYellow})};
    // The spiral wrap c2 has the same 200 mm length as the conduit c1 but yields no piece, so the
    // covering type decides this and not the length. The expected lines go straight from c1 to c3.
    run->cable()->harnessCoverings = {
        HarnessCovering(HarnessCoveringType::conduit, 200, 0, {.id = QStringLiteral("c1")}),
        HarnessCovering(HarnessCoveringType::spiralWrap, 200, 0, {.id = QStringLiteral("c2")}),
        HarnessCovering(HarnessCoveringType::braidedSleeve, 300, 0, {.id = QStringLiteral("c3")}),
    };
    // One padded name and one blank name. " Brake " becomes "Brake" in both lists. The blank one
    // gives a piece without a label, while its preparation, which must have a label, falls back to
    // a numbered one.
    project->addSingleWire(fixtureSingleWireWithEnds(QStringLiteral("S1"), {}, {}, QStringLiteral(" Brake ")));
    project->addSingleWire(fixtureSingleWireWithEnds(QStringLiteral("S2"), {}, {}, QStringLiteral("  ")));

    const CutListResult result = CutListGenerator::generate(*project);
    EXPECT_EQ(cutListSummary(result), (std::vector<QString>{
                                   "cable | cableRun|R1||R1 | Cable, raw cut length | 1000 | W1",
                                   "heatShrink | heatShrink|R1|a|h1 | Heat shrink, Black | 30 | L",
                                   "heatShrink | heatShrink|R1|a|h2 | Heat shrink, Black | 30 | L",
                                   "heatShrink | heatShrink|R1|b|h3 | Heat shrink, Green / Yellow | 25 | -",
                                   "conduit | harnessCovering|R1||c1 | Conduit | 200 | -",
                                   "braidedSleeve | harnessCovering|R1||c3 | Braided sleeve | 300 | -",
                                   "singleWire | singleWire|||S1 | Single wire, Red | 500 | Brake",
                                   "singleWire | singleWire|||S2 | Single wire, Red | 500 | -",
                               }));
    std::vector<QString> labels;
    for (const auto& preparation : result.preparations()) labels.push_back(preparation.displayLabel());
    // S2 is the fourth conductor here but the second single wire, and it reads "Single wire 2":
    // single wires are counted separately from the cores.
    EXPECT_EQ(labels, (std::vector<QString>{"Core 1", "Core 2", "Brake", "Single wire 2"}));

    // A blank cable id has to become a missing label, not an empty one, because CutItem rejects a
    // label that is present but blank. The first result is a finished value, so a fresh generate
    // call is needed to see the change.
    run->cable()->cableId = QStringLiteral("   ");
    EXPECT_FALSE(CutListGenerator::generate(*project).items()[0].instanceLabel());
}

// A custom label is used, trimmed, when something is left after trimming; otherwise the label is
// "Core" plus the position counted from one. Index 0 gives "PE", index 1 has no custom label and
// gives "Core 2", and index 2 holds a lone space and gives "Core 3".
TEST(CutListGenerator, CoresAreLabelledByCustomLabelOrPosition) {
    auto project = fixtureProject({.wireCount = 3});
    auto& wires = project->primaryCableRun()->cable()->wires;
    wires[0]->customLabel = QStringLiteral(" PE ");
    wires[2]->customLabel = QStringLiteral(" ");
    const CutListResult result = CutListGenerator::generate(*project);
    EXPECT_EQ(result.preparations()[0].displayLabel(), QStringLiteral("PE"));
    EXPECT_EQ(result.preparations()[1].displayLabel(), QStringLiteral("Core 2"));
    EXPECT_EQ(result.preparations()[2].displayLabel(), QStringLiteral("Core 3"));
    // The label is for display; the endpoint still carries the wire id. Fixture wire ids count
    // from one, so index 2 is "w3".
    EXPECT_EQ(result.preparations()[2].endpointB(), coreEnd(QStringLiteral("w3"), CableSide::b));
}

// CutLength throws on NaN, so the generator must skip the cable piece before building it;
// otherwise one bad length would cost the whole list.
TEST(CutListGenerator, PiecesWithoutAValidLengthAreDropped) {
    auto project = fixtureProject({.singleWireCount = 1});
    project->primaryCableRun()->cable()->length = std::numeric_limits<double>::quiet_NaN();
    const CutListResult result = CutListGenerator::generate(*project);
    // An assertion, because the next line indexes the first item and would read out of bounds on
    // an empty list.
    ASSERT_EQ(result.items().size(), 1u);
    EXPECT_EQ(result.items()[0].category(), CutItemCategory::singleWire);
    // The conductors are listed all the same.
    EXPECT_EQ(result.preparations().size(), 3u);
}

// Puts four cores into four situations: index 0 has invalid data, index 1 invalid data and an
// unresolved review, index 2 a resolved review alone, and index 3 a complete ferrule. setCoreEnd
// takes the index from zero while the reviews take wire ids from one, so "w2" is index 1 and "w3"
// is index 2.
TEST(CutListGenerator, StatusFollowsTheBlockers) {
    auto project = fixtureProject({.wireCount = 4});
    // Neither a strip length nor a tinning length is given, and a tinned end needs both. That is
    // the source of the two issues expected below.
    setCoreEnd(*project, 0, CableSide::a, {.type = TerminationType::tinned});
    setCoreEnd(*project, 1, CableSide::a, {.type = TerminationType::stripped});
    setCoreEnd(*project, 3, CableSide::a, {.type = TerminationType::ferrule, .insulated = true, .stripLengthMm = 8.0});
    project->restoreEngineeringReviews({
        corePreparationReview(QStringLiteral("w2"), CableSide::a, ReviewStatus::unresolved),
        corePreparationReview(QStringLiteral("w3"), CableSide::a, ReviewStatus::resolved),
    });
    const CutListResult result = CutListGenerator::generate(*project);

    const EndPreparation& tinned = endOf(result, 0, CableSide::a);
    EXPECT_EQ(tinned.status(), Status::blocked);
    // Two validation issues still add up to a single invalidPreparation blocker; the blockers name
    // kinds of obstacle, and the details stay in the issue set.
    EXPECT_EQ(tinned.releaseBlockers().values(), std::vector<Blocker>{Blocker::invalidPreparation});
    EXPECT_EQ(tinned.validationIssues().values(),
              (std::vector<Issue>{Issue::positiveStripLengthRequired, Issue::positiveTinningLengthRequired}));
    EXPECT_TRUE(tinned.reviewStatuses().empty());

    // Both blockers are present, and the review decides the status: reviewRequired outranks
    // blocked. The invalid preparation stays visible in the blockers, so resolving the review
    // alone would not make this end ready.
    const EndPreparation& reviewed = endOf(result, 1, CableSide::a);
    EXPECT_EQ(reviewed.status(), Status::reviewRequired);
    EXPECT_EQ(reviewed.releaseBlockers().values(),
              (std::vector<Blocker>{Blocker::invalidPreparation, Blocker::activeEngineeringReview}));
    EXPECT_EQ(reviewed.reviewStatuses(), std::vector<ReviewStatus>{ReviewStatus::unresolved});

    // A resolved review is still listed but adds no blocker. It was filed for side A, so side B of
    // the same core must show no review.
    const EndPreparation& resolved = endOf(result, 2, CableSide::a);
    EXPECT_EQ(resolved.status(), Status::ready);
    EXPECT_TRUE(resolved.releaseBlockers().empty());
    EXPECT_EQ(resolved.reviewStatuses(), std::vector<ReviewStatus>{ReviewStatus::resolved});
    EXPECT_EQ(endOf(result, 2, CableSide::b).reviewStatuses(), std::vector<ReviewStatus>{});

    // A ferrule is ready with its 8 mm strip length alone. The tinning length stays unset, which
    // is no issue for this type, unlike the tinned end above.
    const EndPreparation& ferrule = endOf(result, 3, CableSide::a);
    EXPECT_EQ(ferrule.status(), Status::ready);
    EXPECT_EQ(ferrule.terminationType(), TerminationType::ferrule);
    EXPECT_TRUE(ferrule.insulated());
    EXPECT_EQ(ferrule.stripLengthMm(), 8.0);
    EXPECT_FALSE(ferrule.tinningLengthMm());
}

// A shield review names a wire but no side and therefore concerns both ends, whereas a preparation
// review concerns one. Side B of w1 thus gets two statuses and side A gets the shield review's
// status alone.
TEST(CutListGenerator, ReviewStatusesOfEveryMatchingReviewInIdOrder) {
    auto project = fixtureProject();
    project->restoreEngineeringReviews({
        coreShieldReview(QStringLiteral("w1"), ReviewStatus::acknowledged),
        corePreparationReview(QStringLiteral("w1"), CableSide::b, ReviewStatus::resolved),
    });
    const CutListResult result = CutListGenerator::generate(*project);
    // The expected order is read from engineeringReviews(), filtered by the same matching rule,
    // and not from the order of the restore call above. The test then holds whatever ids the
    // review helpers assign.
    std::vector<ReviewStatus> expected;
    for (const auto& review : project->engineeringReviews())
        if (reviewConcernsPreparation(review, coreEnd(QStringLiteral("w1"), CableSide::b)))
            expected.push_back(review.status());
    // Without this check a matching rule that found nothing would leave both lists empty, and the
    // comparison below would pass without proving anything.
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(endOf(result, 0, CableSide::b).reviewStatuses(), expected);
    // Of the two reviews the resolved one does not block, so the acknowledged shield review causes
    // this status: acknowledging a review does not end it.
    EXPECT_EQ(endOf(result, 0, CableSide::b).status(), Status::reviewRequired);
    EXPECT_EQ(endOf(result, 0, CableSide::a).reviewStatuses(), std::vector<ReviewStatus>{ReviewStatus::acknowledged});
}

// The cavity is assigned by its id "XA-2", but the preparation must report the designation "2".
// coreEnd without a side means side A, so the seated end is read there; the second core stays
// unassigned and must have neither a connector nor a cavity.
TEST(CutListGenerator, EndsInACavityNameTheirConnector) {
    auto project = fixtureProject({.connectorA = true});
    project->reassignEndpointToConnectorCavity(QStringLiteral("XA"), QStringLiteral("XA-2"),
                                               coreEnd(QStringLiteral("w1")));
    const CutListResult result = CutListGenerator::generate(*project);
    const EndPreparation& seated = endOf(result, 0, CableSide::a);
    EXPECT_EQ(seated.connectionKind(), ConductorConnectionKind::connector);
    EXPECT_EQ(seated.connectorReference(), QStringLiteral("XA"));
    EXPECT_EQ(seated.cavityDesignation(), QStringLiteral("2"));
    const EndPreparation& free = endOf(result, 1, CableSide::a);
    EXPECT_EQ(free.connectionKind(), ConductorConnectionKind::free);
    EXPECT_FALSE(free.connectorReference());
    EXPECT_FALSE(free.cavityDesignation());
}

// Cutting side B down to one wire end leaves an end for the first core alone. The other two cores
// must keep their place in the list, with side A filled and side B empty, so that one missing end
// does not hide the conductor.
TEST(CutListGenerator, MissingWireEndsGiveNoPreparation) {
    auto project = fixtureProject({.wireCount = 3});
    project->primaryCableRun()->sideB()->wireEnds.resize(1);
    const CutListResult result = CutListGenerator::generate(*project);
    ASSERT_EQ(result.preparations().size(), 3u);
    EXPECT_TRUE(result.preparations()[0].sideB());
    EXPECT_FALSE(result.preparations()[1].sideB());
    EXPECT_FALSE(result.preparations()[2].sideB());
    EXPECT_TRUE(result.preparations()[2].sideA());
}

// The shield belongs to the wire and its material applies to both ends, but mode and length are
// set per side. Side A is complete with 12 mm. Side B is exposed without a length, which gives the
// lengthMissing issue and blocks that end. The second core has no shield and must report none.
TEST(CutListGenerator, IndividualShieldOfEachSide) {
    auto project = fixtureProject();
    project->primaryCableRun()->cable()->wires[0]->individualShield = IndividualWireShield(
        IndividualWireShieldMaterial::foil, IndividualWireShieldEnd(IndividualWireShieldMode::pulledBack, 12.0),
        IndividualWireShieldEnd(IndividualWireShieldMode::exposed, std::nullopt));
    const CutListResult result = CutListGenerator::generate(*project);
    EXPECT_EQ(endOf(result, 0, CableSide::a).individualShield(),
              IndividualShieldPreparation(IndividualWireShieldMaterial::foil, IndividualWireShieldMode::pulledBack, 12.0, {}));
    EXPECT_EQ(endOf(result, 0, CableSide::b).individualShield(),
              IndividualShieldPreparation(IndividualWireShieldMaterial::foil, IndividualWireShieldMode::exposed,
                                          std::nullopt, {IndividualWireShieldValidationIssue::lengthMissing}));
    EXPECT_EQ(endOf(result, 0, CableSide::b).status(), Status::blocked);
    EXPECT_FALSE(endOf(result, 1, CableSide::a).individualShield());
}

// Two results built independently must be equal and therefore hash alike. The tinned end without
// lengths brings validation issues into the comparison, and connector XA and the single wires
// widen it further.
TEST(CutListGenerator, RepeatedRunsAreEqual) {
    auto project = fixtureProject({.connectorA = true, .singleWireCount = 2});
    setCoreEnd(*project, 0, CableSide::b, {.type = TerminationType::tinned});
    const CutListResult first = CutListGenerator::generate(*project);
    const CutListResult second = CutListGenerator::generate(*project);
    EXPECT_EQ(first, second);
    EXPECT_EQ(hashValue(first), hashValue(second));
}

// Each raisesArgumentError call expects the name of the rejected argument and the message.
// std::nullopt stands for an error that concerns several arguments together and so names none.
TEST(CutListValues, ConstructionChecks) {
    const auto source = CutSourceReference::cableRun(QStringLiteral("R1"));
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(raisesArgumentError([&] { CutLength{bad}; }, QStringLiteral("millimetres"),
                                        QStringLiteral("Must be finite and greater than zero.")));
    EXPECT_TRUE(raisesArgumentError([&] { CutItem(CutItemCategory::cable, QStringLiteral(" "), CutLength(1), source); },
                                    QStringLiteral("description"), QStringLiteral("Must not be blank.")));
    // A tab counts as blank. Leaving the label out is allowed, as the case before this one omits
    // it and is refused for its description.
    EXPECT_TRUE(raisesArgumentError(
        [&] { CutItem(CutItemCategory::cable, QStringLiteral("Cable"), CutLength(1), source, QStringLiteral("\t")); },
        QStringLiteral("instanceLabel"), QStringLiteral("Must be null or nonblank.")));

    EXPECT_TRUE(raisesArgumentError([] { CutSourceReference::cableRun(QStringLiteral(" ")); },
                                    QStringLiteral("cableRunId"), QStringLiteral("Must not be blank.")));
    EXPECT_TRUE(raisesArgumentError([] { CutSourceReference::singleWire(QString()); },
                                    QStringLiteral("singleWireId"), QStringLiteral("Must not be blank.")));
    // Both ids are blank here and the error names heatShrinkId, so the shrink's own id is checked
    // before the run id. Swapping those checks would fail this case.
    EXPECT_TRUE(raisesArgumentError([] { CutSourceReference::heatShrink(QStringLiteral(" "), QString(), CableSide::a); },
                                    QStringLiteral("heatShrinkId"), QStringLiteral("Must not be blank.")));
    EXPECT_TRUE(raisesArgumentError([] { CutSourceReference::harnessCovering(QString(), QStringLiteral("c")); },
                                    QStringLiteral("cableRunId"), QStringLiteral("Must not be blank.")));

    // Insulation depends on the termination type: tinned refuses the flag, while
    // StatusFollowsTheBlockers builds an insulated ferrule.
    EXPECT_TRUE(raisesArgumentError(
        [] { EndPreparation({.terminationType = TerminationType::tinned, .insulated = true}); },
        QStringLiteral("insulated"), QStringLiteral("This termination type does not support insulation.")));

    const auto a = coreEnd(QStringLiteral("w1"));
    const auto b = coreEnd(QStringLiteral("w1"), CableSide::b);
    const QString endpointsMessage =
        QStringLiteral("Endpoint references must identify Side A and Side B of one conductor.");
    EXPECT_TRUE(raisesArgumentError([&] { ConductorPreparation(QStringLiteral(" "), a, b, {}, {}); },
                                    QStringLiteral("displayLabel"), QStringLiteral("Must not be blank.")));
    // The two endpoints must be side A and then side B of the same conductor. This case swaps the
    // sides, and the next one pairs w1 with w2.
    EXPECT_TRUE(raisesArgumentError([&] { ConductorPreparation(QStringLiteral("x"), b, a, {}, {}); }, std::nullopt,
                                    endpointsMessage));
    EXPECT_TRUE(raisesArgumentError(
        [&] { ConductorPreparation(QStringLiteral("x"), a, coreEnd(QStringLiteral("w2"), CableSide::b), {}, {}); },
        std::nullopt, endpointsMessage));
    // The endpoints are valid here, but a side B preparation sits in the side A slot. An empty
    // preparation is accepted in either slot, as generated conductors with a missing end show.
    EXPECT_TRUE(raisesArgumentError(
        [&] { ConductorPreparation(QStringLiteral("x"), a, b, EndPreparation({.side = CableSide::b}), {}); },
        std::nullopt, QStringLiteral("Preparation side must match its endpoint.")));
    EXPECT_NO_THROW(ConductorPreparation(QStringLiteral("x"), a, b, EndPreparation({.side = CableSide::a}),
                                         EndPreparation({.side = CableSide::b})));
}

TEST(CutListValues, SourceKeysAndMaterialSources) {
    // A key has four parts: kind, cable run id, side and own id. Parts that do not apply stay as
    // empty slots, so the positions are fixed: a single wire has neither run nor side and gives
    // "singleWire|||single_wire_1". A cable run fills both the run slot and the id slot with its
    // own id.
    const struct {
        CutSourceReference reference;
        const char* key;
        MaterialRequirementSource material;
    } cases[] = {
        {CutSourceReference::cableRun(QStringLiteral("cable_run_1")), "cableRun|cable_run_1||cable_run_1",
         MaterialRequirementSource::cableRun(QStringLiteral("cable_run_1"))},
        {CutSourceReference::singleWire(QStringLiteral("single_wire_1")), "singleWire|||single_wire_1",
         MaterialRequirementSource::singleWire(QStringLiteral("single_wire_1"))},
        {CutSourceReference::heatShrink(QStringLiteral("cable_run_1"), QStringLiteral("heat_shrink_2"), CableSide::a),
         "heatShrink|cable_run_1|a|heat_shrink_2",
         MaterialRequirementSource::heatShrink(QStringLiteral("cable_run_1"), QStringLiteral("heat_shrink_2"), CableSide::a)},
        {CutSourceReference::harnessCovering(QStringLiteral("R"), QStringLiteral("c")), "harnessCovering|R||c",
         MaterialRequirementSource::harnessCovering(QStringLiteral("R"), QStringLiteral("c"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.reference.stableKey(), QString::fromUtf8(c.key));
        // The converted source must equal one made by the material type's own factory, and the
        // stable keys are compared as well, so both types keep identifying the same object.
        EXPECT_EQ(c.reference.materialRequirementSource(), c.material);
        EXPECT_EQ(c.reference.materialRequirementSource().stableKey(), c.material.stableKey());
    }
}

TEST(CutListValues, SetsCompareWithoutOrderAndHashAlike) {
    using ShieldIssue = IndividualWireShieldValidationIssue;
    // Blockers, validation issues and shield issues are given here in one order and in the second
    // value in the reverse order. These fields are sets, so equality and the hash must ignore the
    // order, including inside the nested shield value.
    const EndPreparation first({.releaseBlockers = {Blocker::invalidPreparation, Blocker::activeEngineeringReview},
                                .validationIssues = {Issue::stripLengthNegative, Issue::tinningLengthNegative},
                                .individualShield = IndividualShieldPreparation(
                                    IndividualWireShieldMaterial::braid, IndividualWireShieldMode::exposed, -1.0,
                                    {ShieldIssue::lengthNegative, ShieldIssue::positiveLengthRequired})});
    const EndPreparation second({.releaseBlockers = {Blocker::activeEngineeringReview, Blocker::invalidPreparation},
                                 .validationIssues = {Issue::tinningLengthNegative, Issue::stripLengthNegative},
                                 .individualShield = IndividualShieldPreparation(
                                     IndividualWireShieldMaterial::braid, IndividualWireShieldMode::exposed, -1.0,
                                     {ShieldIssue::positiveLengthRequired, ShieldIssue::lengthNegative})});
    EXPECT_EQ(first, second);
    EXPECT_EQ(hashValue(first), hashValue(second));
    // Review statuses are a list: order counts.
    EXPECT_NE(EndPreparation({.reviewStatuses = {ReviewStatus::resolved, ReviewStatus::unresolved}}),
              EndPreparation({.reviewStatuses = {ReviewStatus::unresolved, ReviewStatus::resolved}}));
    // enumText puts the type name before the value, while enumName, used in cutListSummary, gives
    // the bare value name such as "braidedSleeve".
    EXPECT_EQ(enumText(Status::reviewRequired), QStringLiteral("ConductorPreparationStatus.reviewRequired"));
    EXPECT_EQ(enumText(CutItemCategory::braidedSleeve), QStringLiteral("CutItemCategory.braidedSleeve"));
}

}  // namespace
}  // namespace veltrion
