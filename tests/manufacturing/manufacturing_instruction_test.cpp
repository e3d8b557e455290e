// The manufacturing instruction model: source references, the twelve step
// kinds with their categories, sections and the result.

#include "manufacturing/manufacturing_instruction_result.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using testing_support::raisesArgumentError;

// The same text is expected for a blank run, object or parent ID, so the message does not tell
// which of them was refused.
const QString blankSource = u"Manufacturing source IDs must not be blank."_s;

// Separate calls with the same ID give equal references, which the equality test needs because it
// builds a new source for each instruction.
ManufacturingSourceReference source(const char* id = "x") {
    return ManufacturingSourceReference(ManufacturingSourceKind::jacketExposure, QString::fromUtf8(id), u"R1"_s);
}

// Gives one empty section per category, in the order of enumValues. The result test relies on this
// being the accepted order and then disturbs copies of it.
std::vector<ManufacturingInstructionSection> emptySections() {
    std::vector<ManufacturingInstructionSection> sections;
    for (const auto category : enumValues<ManufacturingInstructionCategory>()) sections.emplace_back(category, std::vector<ManufacturingInstruction>{});
    return sections;
}

TEST(ManufacturingInstructionTest, SourceReferences) {
    // Each refusal blanks a different ID: an empty run ID, then an object ID of one space, then a
    // parent ID of one tab. Whitespace alone counts as blank.
    EXPECT_TRUE(raisesArgumentError(
        [] { ManufacturingSourceReference(ManufacturingSourceKind::heatShrink, u"h1"_s, u""_s); },
        std::nullopt, blankSource));
    EXPECT_TRUE(raisesArgumentError(
        [] { ManufacturingSourceReference(ManufacturingSourceKind::heatShrink, u" "_s); }, std::nullopt,
        blankSource));
    EXPECT_TRUE(raisesArgumentError(
        [] {
            ManufacturingSourceReference(ManufacturingSourceKind::backshell, u"bs"_s, u"R1"_s,
                                         {.parentId = u"\t"_s});
        },
        std::nullopt, blankSource));
    // Leaving the run out is allowed, while passing an empty string for it is refused above, so
    // absent and blank are different inputs.
    const ManufacturingSourceReference noRun(ManufacturingSourceKind::heatShrink, u"h1"_s);
    EXPECT_FALSE(noRun.cableRunId());
    // The key has eight fields split by bars: kind, run, side, parent, object, then three for the
    // conductor endpoint. An absent value leaves its field empty instead of dropping it, so h1 is
    // in fifth place here just as c1 is in the next key.
    EXPECT_EQ(noRun.stableKey(), u"heatShrink||||h1|||"_s);
    EXPECT_EQ(ManufacturingSourceReference(ManufacturingSourceKind::connectorCavity, u"c1"_s, u"R1"_s,
                                           {.side = CableSide::b, .parentId = u"XB"_s})
                  .stableKey(),
              u"connectorCavity|R1|b|XB|c1|||"_s);

    const auto endA = ConductorEndpointReference::cableCore(u"R1"_s, u"w1"_s, CableSide::a);
    const auto endB = ConductorEndpointReference::cableCore(u"R1"_s, u"w1"_s, CableSide::b);
    // The object ID, run and side are all taken from the endpoint, and the endpoint also fills the
    // last three key fields.
    const auto a = ManufacturingSourceReference::conductor(endA);
    EXPECT_EQ(a.kind(), ManufacturingSourceKind::conductorEndpoint);
    EXPECT_EQ(a.objectId(), u"w1"_s);
    EXPECT_EQ(a.cableRunId(), u"R1"_s);
    EXPECT_EQ(a.side(), CableSide::a);
    EXPECT_EQ(a.conductorEndpoint(), endA);
    EXPECT_EQ(a.stableKey(), u"conductorEndpoint|R1|a||w1|cableRun|R1|w1"_s);
    // The two ends of core w1 differ only in side, so the side field is what keeps their keys
    // apart.
    EXPECT_NE(a.stableKey(), ManufacturingSourceReference::conductor(endB).stableKey());
    const auto single = ManufacturingSourceReference::conductor(
        ConductorEndpointReference::singleWire(u"S1"_s, CableSide::b));
    EXPECT_FALSE(single.cableRunId());
    // A single wire has no run, so the second field is empty, and its own ID S1 fills the object
    // field and both endpoint ID fields.
    EXPECT_EQ(single.stableKey(), u"conductorEndpoint||b||S1|singleWire|S1|S1"_s);
}

TEST(ManufacturingInstructionTest, EveryKindAnswersItsCategory) {
    using Category = ManufacturingInstructionCategory;
    const auto s = source();
    // Each entry sets only the source, so the status check below sees the default value, and
    // entries differ in nothing but their kind.
    const std::pair<ManufacturingInstruction, Category> cases[] = {
        {RemoveJacketInstruction{.source = s}, Category::preparation},
        {PrepareConductorInstruction{.source = s}, Category::preparation},
        {TwistGroupInstruction{.source = s}, Category::construction},
        {InstallCoveringInstruction{.source = s}, Category::construction},
        {InstallHeatShrinkInstruction{.source = s}, Category::construction},
        {InstallTerminationInstruction{.source = s}, Category::terminationInstallation},
        {InstallConnectorInstruction{.source = s}, Category::terminationInstallation},
        {InstallConnectorAccessoryInstruction{.source = s}, Category::terminationInstallation},
        {AssignConnectorCavityInstruction{.source = s}, Category::connectivity},
        {JoinSpliceInstruction{.source = s}, Category::connectivity},
        {TerminateShieldInstruction{.source = s}, Category::shieldEmc},
        {ApplyMarkingInstruction{.source = s}, Category::marking},
    };
    // The inner loop stops before i, so each pair is compared once: 12 kinds give 66 comparisons.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].first.category(), cases[i].second) << i;
        EXPECT_EQ(cases[i].first.source(), s);
        EXPECT_EQ(cases[i].first.status(), ManufacturingInstructionStatus::ready);
        // Same source and status, yet a different kind: never equal.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(cases[i].first, cases[j].first) << i << ' ' << j;
    }
}

TEST(ManufacturingInstructionTest, EqualityAndHashFollowTheFields) {
    // Only the length varies between calls, so a difference between two results comes from that
    // field alone.
    const auto make = [](double length) {
        return ManufacturingInstruction(PrepareConductorInstruction{
            .source = source(),
            .status = ManufacturingInstructionStatus::blocked,
            .conductorEndpoint = ConductorEndpointReference::singleWire(u"S1"_s, CableSide::a),
            .conductorLabel = u"S1"_s,
            .action = ConductorPreparationAction::tin,
            .lengthMm = length,
            .connectorReference = u"J1"_s,
        });
    };
    EXPECT_EQ(make(2.5), make(2.5));
    EXPECT_EQ(hashValue(make(2.5)), hashValue(make(2.5)));
    // Zero and negative zero compare equal as doubles but have different bits. A hash taken from
    // the raw bits would break the rule that equal instructions hash alike.
    EXPECT_EQ(hashValue(make(0.0)), hashValue(make(-0.0)));
    EXPECT_NE(make(2.5), make(3));
    // as() gives a pointer when the asked type is the one held, and null otherwise. The
    // instruction is a temporary, so the pointer may be used only within its own statement.
    ASSERT_NE(make(2.5).as<PrepareConductorInstruction>(), nullptr);
    EXPECT_EQ(make(2.5).as<RemoveJacketInstruction>(), nullptr);
}

TEST(ManufacturingInstructionTest, SectionsAndResultKeepTheirOrder) {
    // Removing a jacket belongs to preparation, so a construction section must refuse it.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            ManufacturingInstructionSection(ManufacturingInstructionCategory::construction,
                                            {RemoveJacketInstruction{.source = source()}});
        },
        std::nullopt, u"Every instruction must match its section."_s));

    const ManufacturingInstructionResult result(emptySections(), {});
    EXPECT_EQ(result.section(ManufacturingInstructionCategory::shieldEmc).category(),
              ManufacturingInstructionCategory::shieldEmc);

    // The swapped list has the right number of sections and only the order is wrong. The list of
    // seven starts with six correct sections and repeats the last, so a check that stopped after
    // six would miss it.
    auto swapped = emptySections();
    std::swap(swapped[1], swapped[2]);
    auto five = emptySections();
    five.pop_back();
    auto seven = emptySections();
    seven.push_back(seven.back());
    for (const auto& sections : {swapped, five, seven})
        EXPECT_TRUE(raisesArgumentError([&] { ManufacturingInstructionResult(sections, {}); }, std::nullopt,
                                        u"Sections must use the fixed category order."_s));
}

}  // namespace
}  // namespace veltrion
