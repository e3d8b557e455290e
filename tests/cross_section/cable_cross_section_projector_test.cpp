/*
 * Checks how cable runs become schematic cross-section projections: run labels, cores, wire
 * groups, shields, jackets and internal elements, plus the text printed for the enumerations. The
 * runs come from the builders in cross_section_fixtures.h. They go either through project, which
 * takes a whole project and labels its runs, or through projectRun, which takes one run with the
 * label and wire label mode handed in. The tests share no state, so each can run alone and in
 * whatever order.
 */
#include "cross_section/cable_cross_section_projector.h"

#include "cross_section/cross_section_fixtures.h"
#include "l10n/drawing_text_catalog.h"
#include "l10n/app_localizations_de.h"
#include "models/cable_project.h"
#include "models/project_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace testing_support;

// Stands for a caller without localized texts, so the labels expected below are the fallback words
// such as "CableRun", "Core" and "Group". The reference is passed straight on, so none() has to
// return an object that outlives the call.
const DrawingTextCatalog& noTexts() { return DrawingTextCatalog::none(); }

// The index counts from zero while the printed number counts from one. A lone run shows just its
// trimmed cable ID, or the plain word when the ID is blank. With several runs the number always
// appears and the ID follows in brackets if there is one: index 1 of 3 with " W-12 " gives
// "CableRun 2 (W-12)".
TEST(CableCrossSectionProjectorTest, RunLabelsFollowTheRunCountAndTheCableId) {
    struct Case {
        std::size_t index;
        std::size_t count;
        QString cableId;
        QString label;
    };
    const std::vector<Case> cases{
        {0, 1, QStringLiteral("  W-12 "), QStringLiteral("W-12")},
        {0, 1, QStringLiteral(" \t"), QStringLiteral("CableRun")},
        {1, 3, QStringLiteral(" W-12 "), QStringLiteral("CableRun 2 (W-12)")},
        {2, 3, QString(), QStringLiteral("CableRun 3")},
    };
    // The raw cable ID is streamed into the failure message, because the loop reports the same
    // source line for each row.
    for (const auto& c : cases)
        EXPECT_EQ(CableCrossSectionProjector::runLabel(c.index, c.count, c.cableId, noTexts()), c.label)
            << c.cableId.toStdString();
    const auto german = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>());
    // A catalog replaces only the word. The rules for number and brackets stay the same, so a
    // single run without an ID is still unnumbered.
    EXPECT_EQ(CableCrossSectionProjector::runLabel(0, 1, QString(), german), QStringLiteral("Kabelverlauf"));
    EXPECT_EQ(CableCrossSectionProjector::runLabel(0, 2, QStringLiteral("W1"), german),
              QStringLiteral("Kabelverlauf 1 (W1)"));
}

TEST(CableCrossSectionProjectorTest, ProjectsEveryRunInOrderUnderItsLabel) {
    const CableCrossSectionProjector projector;
    // A project that has single wires but no cable run gives an empty list, not a null or blank
    // projection.
    EXPECT_TRUE(projector.project(*fixtureProject({.withRun = false, .singleWireCount = 1}), noTexts()).empty());

    // Neither run has a cable ID, so the labels expected below carry a number without brackets.
    std::vector<std::shared_ptr<CableRun>> runs{
        sectionRun({.runId = QStringLiteral("R1"), .wires = {sectionWire(QStringLiteral("a1"))}}),
        sectionRun({.runId = QStringLiteral("R2"), .wires = {sectionWire(QStringLiteral("b1"))}})};
    auto project = CableProject::fromCableRuns(runs);
    // project has no parameter for the wire label mode, so the mode must come from the project's
    // own presentation settings.
    project->drawingPresentation.wireLabelMode = WireLabelMode::letters;
    const auto projections = projector.project(*project, noTexts());
    // ASSERT leaves the test here on a wrong size, before the indexing below could read past the
    // end.
    ASSERT_EQ(projections.size(), 2u);
    EXPECT_EQ(projections[0]->cableRunId, QStringLiteral("R1"));
    EXPECT_EQ(projections[0]->label, QStringLiteral("CableRun 1"));
    EXPECT_EQ(projections[1]->label, QStringLiteral("CableRun 2"));
    // Lettering starts again in each run: b1 is the second wire overall but the first of R2, so it
    // is A and not B.
    EXPECT_EQ(projections[1]->cores.at(0).label, QStringLiteral("Core A"));
}

TEST(CableCrossSectionProjectorTest, ProjectsCoresGroupsShieldsAndInternalElements) {
    // One colour carries two values and the other has a name but no values, to show that both pass
    // through unchanged.
    const WireColor twoColours(QStringLiteral("Green / Yellow"), {0xFF00A000u, 0xFFFFE000u});
    const WireColor noValues(QStringLiteral("Natural"), {});
    // The wire positions decide the numbers expected later: w1, w2, w1 again and d stand at 1, 2,
    // 3 and 4. Group g2 names a drain wire that is not in the run, and g3 has neither name, shield
    // nor drain.
    const auto run = sectionRun({
        .wires = {sectionWire(QStringLiteral("w1"), twoColours, IndividualWireShieldMaterial::foilAndBraid),
                  sectionWire(QStringLiteral("w2"), noValues), sectionWire(QStringLiteral("w1")),
                  sectionWire(QStringLiteral("d"))},
        .groups = {sectionGroup(QStringLiteral("g1"), {QStringLiteral("w1"), QStringLiteral("w2")},
                                GroupShieldType::braid, QStringLiteral("d"), QStringLiteral(" Signal ")),
                   sectionGroup(QStringLiteral("g2"), {QStringLiteral("w2")}, GroupShieldType::foil,
                                QStringLiteral("missing")),
                   sectionGroup(QStringLiteral("g3"), {QStringLiteral("d")})},
        .overallShield = OverallShieldType::foilAndBraid,
        .innerJacket = basicWireColor(u"White"),
        .internalElements = {CableInternalElementType::filler, CableInternalElementType::strengthMember,
                             CableInternalElementType::filler},
    });
    const auto projection =
        CableCrossSectionProjector().projectRun(*run, QStringLiteral("Run"), noTexts(), WireLabelMode::numbers);

    EXPECT_EQ(projection->scaleMode, CableCrossSectionScaleMode::schematic);
    EXPECT_EQ(projection->notice, QStringLiteral("Schematic \u2013 not to scale"));
    EXPECT_EQ(projection->outerJacket.color.name, QStringLiteral("Grey"));
    ASSERT_TRUE(projection->overallShield);
    EXPECT_EQ(projection->overallShield->material, CableCrossSectionShieldMaterial::foilAndBraid);
    ASSERT_TRUE(projection->innerJacket);
    EXPECT_EQ(projection->innerJacket->color.name, QStringLiteral("White"));

    // The repeated ID w1 takes the later wire's label for both cores.
    ASSERT_EQ(projection->cores.size(), 4u);
    // Labels are looked up by wire ID. Position 3 overwrites position 1 for w1, so "Core 1"
    // appears nowhere although four cores are projected.
    EXPECT_EQ(projection->cores[0].label, QStringLiteral("Core 3"));
    EXPECT_EQ(projection->cores[2].label, QStringLiteral("Core 3"));
    EXPECT_EQ(projection->cores[1].label, QStringLiteral("Core 2"));
    // Colour and shield come from the core's own wire, unlike the label. Core 0 keeps the two
    // colours and the shield of the first w1, while the later w1 is plain black and unshielded.
    EXPECT_EQ(projection->cores[0].color.argbValues, (std::vector<ArgbColor>{0xFF00A000u, 0xFFFFE000u}));
    EXPECT_TRUE(projection->cores[1].color.argbValues.empty());
    ASSERT_TRUE(projection->cores[0].shield);
    EXPECT_EQ(projection->cores[0].shield->material, CableCrossSectionShieldMaterial::foilAndBraid);
    EXPECT_FALSE(projection->cores[1].shield);

    ASSERT_EQ(projection->groups.size(), 3u);
    const auto& g1 = projection->groups[0];
    // The group name is trimmed like the cable ID.
    EXPECT_EQ(g1.label, QStringLiteral("Signal"));
    EXPECT_EQ(g1.memberWireIds, (std::vector<QString>{QStringLiteral("w1"), QStringLiteral("w2")}));
    EXPECT_EQ(g1.shield->material, CableCrossSectionShieldMaterial::braid);
    EXPECT_EQ(g1.drainWireId, QStringLiteral("d"));
    // The drain label reuses the core label of the wire it names: d is the fourth wire, hence
    // "Core 4". The drain need not be a member, as g1 lists only w1 and w2.
    EXPECT_EQ(g1.drainLabel, QStringLiteral("Core 4"));
    EXPECT_EQ(g1.drainLocation, CableCrossSectionDrainLocation::unspecified);
    const auto& g2 = projection->groups[1];
    EXPECT_EQ(g2.shield->material, CableCrossSectionShieldMaterial::foil);
    // An unresolved drain ID is kept as given and just the label stays absent, so a reader of the
    // projection can tell "unknown wire" from "no drain", where both are absent as in g3.
    EXPECT_EQ(g2.drainWireId, QStringLiteral("missing"));
    EXPECT_FALSE(g2.drainLabel);
    const auto& g3 = projection->groups[2];
    // An empty name falls back to the group's position, counted from one.
    EXPECT_EQ(g3.label, QStringLiteral("Group 3"));
    EXPECT_FALSE(g3.shield);
    EXPECT_FALSE(g3.drainWireId);
    EXPECT_FALSE(g3.drainLabel);

    // Numbers follow the position in the whole list, not a count per type, so the second filler is
    // "Filler 3" and not "Filler 2".
    ASSERT_EQ(projection->internalElements.size(), 3u);
    EXPECT_EQ(projection->internalElements[0].label, QStringLiteral("Filler 1"));
    EXPECT_EQ(projection->internalElements[1].label, QStringLiteral("Strength member 2"));
    EXPECT_EQ(projection->internalElements[1].type, CableInternalElementType::strengthMember);
    EXPECT_EQ(projection->internalElements[2].label, QStringLiteral("Filler 3"));
    EXPECT_EQ(projection->internalElements[2].id, QStringLiteral("ie3"));
    EXPECT_EQ(projection->internalElements[2].color.name, QStringLiteral("Grey"));
}

TEST(CableCrossSectionProjectorTest, OptionalLayersAreAbsentWhenTheCableHasNone) {
    // The fixture defaults give no wires, overall shield or inner jacket. The projection must then
    // leave the optional layers unset, while the outer jacket is still present with its colour.
    const auto run = sectionRun({.runId = QStringLiteral("R9")});
    const auto projection =
        CableCrossSectionProjector().projectRun(*run, QStringLiteral("Run"), noTexts(), WireLabelMode::numbers);
    EXPECT_EQ(projection->cableRunId, QStringLiteral("R9"));
    EXPECT_FALSE(projection->overallShield);
    EXPECT_FALSE(projection->innerJacket);
    EXPECT_TRUE(projection->cores.empty());
    EXPECT_EQ(projection->outerJacket.color.argbValues, basicWireColor(u"Grey").colors());
}

TEST(CableCrossSectionProjectorTest, EnumerationsPrintTheirTypeAndValue) {
    // The expected form is the type name, a dot and the enumerator, so renaming either one changes
    // this text.
    EXPECT_EQ(enumText(CableCrossSectionShieldMaterial::foilAndBraid),
              QStringLiteral("CableCrossSectionShieldMaterial.foilAndBraid"));
    EXPECT_EQ(enumText(CableCrossSectionScaleMode::schematic), QStringLiteral("CableCrossSectionScaleMode.schematic"));
    EXPECT_EQ(enumText(CableCrossSectionDrainLocation::unspecified),
              QStringLiteral("CableCrossSectionDrainLocation.unspecified"));
}

}  // namespace
}  // namespace veltrion
