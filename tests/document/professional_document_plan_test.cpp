/*
 * Pins which sections a professional document can offer for a given project, and how the export
 * settings carry the user's choices. The plan builder works from a project or from a ready
 * snapshot and marks each of nine sections as available or not, judging by content. The selected
 * sections are a separate matter and don't alter that result. The remaining test checks that
 * attaching a text catalogue to the settings keeps the choices and the sheet format.
 */
#include "document/professional_document_plan.h"

#include "document/engineering_export_snapshot.h"
#include "l10n/app_localizations_de.h"
#include "models/project_fixtures.h"

#include "support/export_settings_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;
using Section = ProfessionalDocumentSection;

// Reduces a plan to its flags. It also checks that the sections stand in enum order, because the
// expected lists below name no section and rely on position alone.
std::vector<bool> availability(const ProfessionalDocumentPlan& plan) {
    std::vector<bool> available;
    for (std::size_t i = 0; i < plan.sections.size(); ++i) {
        EXPECT_EQ(plan.sections[i].section, static_cast<Section>(i));
        available.push_back(plan.sections[i].available);
    }
    return available;
}

ProfessionalDocumentExportSettings allSelected() {
    return testing_support::everySectionSelected(ProfessionalSheetFormat::a4Portrait);
}

TEST(ProfessionalDocumentPlanTest, AvailabilityRules) {
    // The second flag turns true once there is a cable run. Notes of only whitespace leave the
    // sixth flag false in the second case, while " x " and "Test." set the seventh and eighth.
    // More than one run sets hasMultipleCableRuns.
    const struct {
        const char* name;
        std::function<std::unique_ptr<CableProject>()> project;
        std::vector<bool> available;
        bool multipleRuns;
    } cases[] = {
        {"single wires only",
         [] { return fixtureProject({.withRun = false, .singleWireCount = 1}); },
         {true, false, true, true, true, false, false, false, true},
         false},
        {"one run with notes",
         [] {
             auto project = fixtureProject();
             project->generalNotes = u" \n\t "_s;
             project->manufacturingNotes = u" x "_s;
             project->testSpecification = u"Test."_s;
             return project;
         },
         {true, true, true, true, true, false, true, true, true},
         false},
        {"two runs",
         [] {
             return CableProject::fromCableRuns(
                 {fixtureRun(), fixtureRun({.id = u"R2"_s, .wireIds = {u"v1"_s}})});
         },
         {true, true, true, true, true, false, false, false, true},
         true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto project = entry.project();
        // Empty settings select nothing, and the plan still lists all nine sections.
        const ProfessionalDocumentPlan plan = ProfessionalDocumentPlanBuilder::build(*project, {});
        ASSERT_EQ(plan.sections.size(), 9u);
        EXPECT_EQ(availability(plan), entry.available);
        EXPECT_EQ(plan.hasMultipleCableRuns, entry.multipleRuns);
        // The choices never change what is available.
        const ProfessionalDocumentPlan selected =
            ProfessionalDocumentPlanBuilder::build(*project, allSelected());
        EXPECT_EQ(selected.sections, plan.sections);
    }
}

TEST(ProfessionalDocumentPlanTest, CutListAndWiringFromTheirContent) {
    // Preparations without cut items, and an unresolved reference without
    // conductor rows.
    EngineeringExportSnapshotValues values;
    // The cut list counts as present because of its one conductor preparation, even with no items
    // to cut.
    values.cutList = std::make_shared<const CutListResult>(
        std::vector<CutItem>{},
        std::vector<ConductorPreparation>{ConductorPreparation(
            u"Core 1"_s, coreEnd(u"w1"_s), coreEnd(u"w1"_s, CableSide::b), std::nullopt, std::nullopt)});
    // One unresolved reference is enough to make the wiring section available, so the problem gets
    // printed although there are no rows, splices or shields.
    values.wiringTable = std::make_shared<const WiringTableResult>(
        std::vector<WiringConductorRow>{}, std::vector<WiringSpliceNode>{},
        std::vector<WiringShieldConnection>{},
        std::vector<WiringUnresolvedReference>{
            WiringUnresolvedReference(WiringUnresolvedReferenceKind::connectorCavityWire, u"XA-1"_s,
                                      u"Unavailable conductor"_s, u"w9"_s, u"R1"_s, CableSide::a)});
    const ProfessionalDocumentPlan plan =
        ProfessionalDocumentPlanBuilder::fromSnapshot(EngineeringExportSnapshot(std::move(values)));
    // The third flag is false because the snapshot has no parts-list items. The first and last
    // stay true even for this nearly empty snapshot.
    EXPECT_EQ(availability(plan), (std::vector{true, false, false, true, true, false, false, false, true}));
}

TEST(ProfessionalDocumentPlanTest, WithTextsKeepsEveryChoice) {
    const ProfessionalDocumentExportSettings settings = allSelected();
    // Settings start without a catalogue, so a caller has to supply one through withTexts.
    EXPECT_FALSE(settings.texts);
    const auto german = ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>());
    const ProfessionalDocumentExportSettings withTexts = settings.withTexts(german);
    ASSERT_TRUE(withTexts.texts);
    EXPECT_TRUE(withTexts.texts->isGerman());
    EXPECT_EQ(withTexts.format, ProfessionalSheetFormat::a4Portrait);
    // Joined with && so that a single choice lost in the copy fails the check.
    EXPECT_TRUE(withTexts.includeTitleBlock && withTexts.includeCableCrossSection &&
                withTexts.includePartsList && withTexts.includeCutList && withTexts.includeWiring &&
                withTexts.includeGeneralNotes && withTexts.includeManufacturingNotes &&
                withTexts.includeTestSpecification && withTexts.includeDesignCheck);
    // The opposite case: a copy that simply switched everything on would pass the check above but
    // not this one.
    const ProfessionalDocumentExportSettings none = ProfessionalDocumentExportSettings{}.withTexts(german);
    EXPECT_FALSE(none.includeTitleBlock || none.includeCableCrossSection || none.includePartsList ||
                 none.includeCutList || none.includeWiring || none.includeGeneralNotes ||
                 none.includeManufacturingNotes || none.includeTestSpecification || none.includeDesignCheck);
    // The text form includes the type name before the value, separated by a dot.
    EXPECT_EQ(enumText(Section::cableCrossSection), u"ProfessionalDocumentSection.cableCrossSection"_s);
}

}  // namespace
}  // namespace veltrion
