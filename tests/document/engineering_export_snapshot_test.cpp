/*
 * Checks that an export snapshot takes over a project's manufacturing data at build time and keeps
 * it through later edits to the project. Each test makes a project from the shared fixtures,
 * passes it to buildWithTexts and reads the result back through the snapshot's accessors. The
 * tests also pin the cross-section projections, which come one per cable run in run order, with
 * labels in the language of the catalogue passed in.
 */
#include "document/engineering_export_snapshot.h"

#include "l10n/app_localizations_de.h"
#include "models/project_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;

TEST(EngineeringExportSnapshotTest, FreezesTheProjectsManufacturingData) {
    auto project = fixtureProject({.wireCount = 3, .connectorA = true, .singleWireCount = 2});
    project->generalNotes = u"  \n "_s;
    project->manufacturingNotes = u"Crimp all."_s;
    project->documentMetadata.title = u"Harness"_s;

    const auto snapshot = EngineeringExportSnapshotBuilder::buildWithTexts(*project);
    EXPECT_FALSE(snapshot->bomItems().empty());
    // Three cable wires plus two single wires make five preparations, and the wiring table below
    // counts the same five conductors.
    EXPECT_EQ(snapshot->cutList().preparations().size(), 5u);
    EXPECT_EQ(snapshot->wiringTable().conductors().size(), 5u);
    EXPECT_EQ(snapshot->cableRunCount(), 1);
    EXPECT_EQ(snapshot->singleWireCount(), 2);
    // Notes made only of whitespace arrive untrimmed, so deciding whether they count as empty is
    // left to the reader of the snapshot.
    EXPECT_EQ(snapshot->generalNotes(), u"  \n "_s);
    EXPECT_EQ(snapshot->manufacturingNotes(), u"Crimp all."_s);
    EXPECT_EQ(snapshot->documentMetadata().title, u"Harness"_s);
    ASSERT_EQ(snapshot->crossSectionProjections().size(), 1u);

    // Later edits never reach the snapshot.
    const auto bomCount = snapshot->bomItems().size();
    // A live view of the project would now report three single wires and six conductors.
    project->addSingleWire(fixtureSingleWire(u"S9"_s));
    project->manufacturingNotes = u"Changed"_s;
    project->documentMetadata.title = u"Changed"_s;
    EXPECT_EQ(snapshot->bomItems().size(), bomCount);
    EXPECT_EQ(snapshot->singleWireCount(), 2);
    EXPECT_EQ(snapshot->wiringTable().conductors().size(), 5u);
    EXPECT_EQ(snapshot->manufacturingNotes(), u"Crimp all."_s);
    EXPECT_EQ(snapshot->documentMetadata().title, u"Harness"_s);
}

TEST(EngineeringExportSnapshotTest, OneProjectionPerRunInRunOrder) {
    const auto project = CableProject::fromCableRuns({fixtureRun({.id = u"R1"_s}),
                                                      fixtureRun({.id = u"R2"_s, .wireIds = {u"v1"_s}}),
                                                      fixtureRun({.id = u"R3"_s, .wireIds = {u"u1"_s}})});
    // With no catalogue argument the labels come out in English.
    const auto english = EngineeringExportSnapshotBuilder::buildWithTexts(*project);
    EXPECT_EQ(english->cableRunCount(), 3);
    ASSERT_EQ(english->crossSectionProjections().size(), 3u);
    EXPECT_EQ(english->crossSectionProjections()[0]->cableRunId, u"R1"_s);
    EXPECT_EQ(english->crossSectionProjections()[2]->cableRunId, u"R3"_s);
    // Run numbers in labels start at one, so index 1 reads "CableRun 2".
    EXPECT_TRUE(english->crossSectionProjections()[1]->label.startsWith(u"CableRun 2"));

    const auto german = EngineeringExportSnapshotBuilder::buildWithTexts(
        *project, DrawingTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>()));
    EXPECT_TRUE(german->crossSectionProjections()[1]->label.startsWith(u"Kabelverlauf 2"));
}

TEST(EngineeringExportSnapshotTest, SingleWiresOnly) {
    const auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
    const auto snapshot = EngineeringExportSnapshotBuilder::buildWithTexts(*project);
    EXPECT_EQ(snapshot->cableRunCount(), 0);
    EXPECT_EQ(snapshot->singleWireCount(), 1);
    EXPECT_TRUE(snapshot->crossSectionProjections().empty());
}

}  // namespace
}  // namespace veltrion
