// Every format version from the sample files through the entry the file
// controller uses for it, then saved as format 7 and reopened.

#include "models/cable_end.h"
#include "models/cable_run.h"
#include "models/legacy_review_analyzers.h"
#include "project_io/layered_project_fixtures.h"
#include "project_io/project_manifest_fixtures.h"
#include "project_io/v6/project_file_mapper_v6.h"
#include "project_io/v7/project_file_mapper_v7.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrion {
namespace {

using testing_support::jpegSampleAssets;
using testing_support::pngSampleAssets;
using testing_support::projectManifestFixture;
using testing_support::saveAndReopen;

QString fixture(const char* name) { return projectManifestFixture(QString::fromUtf8(name)); }

// The reader is a function, so that decoding and migrating happen inside the running test, where a
// failure is traced to its file. The version decides which checks apply.
struct FormatCase {
    const char* file;
    int version;
    std::function<std::unique_ptr<CableProject>()> read;
};

// The order matters: the last test picks cases by index. Two samples have version 1, at 0 and 1,
// so from index 2 on the index equals the version. A case put in the middle would shift them.
std::vector<FormatCase> formatCases() {
    return {
        {"format1_full_project.json", 1,
         [] {
             // Versions 1 to 5 each have their own migration in the version 6 mapper. Version 6 is
             // read by the same mapper directly, and version 7 by its own.
             return ProjectFileMapperV6::migrateV1(
                 ProjectFileBundleV1(ProjectFileV1::decode(fixture("format1_full_project.json")), pngSampleAssets()));
         }},
        {"format1_early_writer.json", 1,
         [] {
             return ProjectFileMapperV6::migrateV1(
                 ProjectFileBundleV1(ProjectFileV1::decode(fixture("format1_early_writer.json")), {}));
         }},
        {"format2_project.json", 2,
         [] {
             return ProjectFileMapperV6::migrateV2(
                 ProjectFileBundleV2(ProjectFileV2::decode(fixture("format2_project.json")), jpegSampleAssets()));
         }},
        {"format3_project.json", 3,
         [] {
             return ProjectFileMapperV6::migrateV3(
                 ProjectFileBundleV3(ProjectFileV3::decode(fixture("format3_project.json")), pngSampleAssets()));
         }},
        {"format4_project.json", 4,
         [] {
             return ProjectFileMapperV6::migrateV4(
                 ProjectFileBundleV4(ProjectFileV4::decode(fixture("format4_project.json")), pngSampleAssets()));
         }},
        {"format5_project.json", 5,
         [] {
             return ProjectFileMapperV6::migrateV5(
                 ProjectFileBundleV5(ProjectFileV5::decode(fixture("format5_project.json")), {}));
         }},
        {"format6_project.json", 6,
         [] {
             return ProjectFileMapperV6::fromFile(
                 ProjectFileBundleV6(ProjectFileV6::decode(fixture("format6_project.json")), {}));
         }},
        {"format7_full_project.json", 7, [] { return ProjectFileMapperV7::fromFile(testing_support::formatSevenSample()); }},
    };
}

// True as soon as one conductor end has either length. Each side of a cable run holds a list of
// wire ends, while each side of a single wire is a wire end itself, hence the extra loop for runs.
bool hasStripOrTinningLength(const CableProject& project) {
    for (const auto& run : project.cableRuns())
        for (const auto& end : {run->sideA(), run->sideB()})
            for (const auto& wireEnd : end->wireEnds)
                if (wireEnd->stripLengthMm || wireEnd->tinningLengthMm) return true;
    for (const auto& wire : project.singleWires())
        for (const auto& wireEnd : {wire->sideA(), wire->sideB()})
            if (wireEnd->stripLengthMm || wireEnd->tinningLengthMm) return true;
    return false;
}

TEST(ProjectFormatChainTest, everyVersionIsReadMigratedSavedAsFormatSevenAndReopened) {
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<CableProject> project;
        // Stops at the first case that cannot be read, since the checks below need a project.
        ASSERT_NO_THROW(project = c.read());

        // Files before format 5 carry no preparations: every conductor end
        // whose legacy data leaves them open has a review instead.
        if (c.version <= 4) {
            EXPECT_FALSE(hasStripOrTinningLength(*project));
            // The analyzer runs afresh on the migrated project, and each finding must have a
            // review with the same ID. A migration that forgot to store one would fail here.
            for (const auto& finding : LegacyPreparationReviewAnalyzer::analyze(*project)) {
                const auto reviews = project->engineeringReviews();
                EXPECT_TRUE(std::any_of(reviews.begin(), reviews.end(),
                                        [&](const EngineeringReview& r) { return r.id() == finding.id(); }))
                    << finding.code().toStdString();
            }
        }
        // Every read leaves no legacy shield finding without its review.
        for (const auto& finding : LegacyIndividualShieldReviewAnalyzer::analyze(*project)) {
            // Both search iterators must come from the same list, so it is held in a local first.
            const auto reviews = project->engineeringReviews();
            EXPECT_TRUE(std::any_of(reviews.begin(), reviews.end(),
                                    [&](const EngineeringReview& r) { return r.id() == finding.id(); }));
        }

        const auto trip = saveAndReopen(*project);
        // Whatever version the sample had, the saved manifest must state 7.
        EXPECT_EQ(parseProjectJson(trip.manifest)["formatVersion"], 7);
        // These comparisons are against the project before saving, so they catch data lost on the
        // way out as well as on the way in.
        EXPECT_EQ(trip.reopened->engineeringReviews(), project->engineeringReviews());
        EXPECT_EQ(trip.reopened->drawingNotes(), project->drawingNotes());
        EXPECT_EQ(trip.reopened->connectors(), project->connectors());
        EXPECT_EQ(trip.reopened->electricalSplices, project->electricalSplices);
        EXPECT_EQ(trip.reopened->companyIdentity, project->companyIdentity);
        // Saving the reopened project once more must give the same text. This also covers stored
        // parts that are not compared one by one above, but it cannot notice what the first save
        // already dropped.
        EXPECT_EQ(ProjectFileMapperV7::toFile(*trip.reopened).file().encode(), trip.manifest);
    }
}

TEST(ProjectFormatChainTest, theLayersOfEachVersionArriveInTheProject) {
    const auto one = formatCases()[0].read();
    EXPECT_FALSE(one->connectors().empty());  // embedded connectors became project connectors
    const auto two = formatCases()[2].read();
    // The sample was given JPEG assets, so the logo's format shows that the image went through the
    // migration and was not just replaced by a default.
    EXPECT_EQ(two->companyIdentity.logo()->format(), CompanyLogoFormat::jpeg);
    const auto four = formatCases()[4].read();
    // One cavity with a contact anywhere is enough; which connector holds it does not matter.
    bool anyContact = false;
    for (const Connector& connector : four->connectors())
        for (const ConnectorCavity& cavity : connector.cavities()) anyContact = anyContact || cavity.contact().has_value();
    EXPECT_TRUE(anyContact);
    const auto five = formatCases()[5].read();
    // The counterpart of the check for versions up to 4, where the same function must return
    // false.
    EXPECT_TRUE(hasStripOrTinningLength(*five));
    const auto six = formatCases()[6].read();
    EXPECT_EQ(six->drawingNotes().size(), 1u);
    const auto seven = formatCases()[7].read();
    // Looks at the second association, so the sample must keep at least two, in this order.
    EXPECT_FALSE(seven->purchasedPartAssociations()[1]->assignment().customFields().empty());
}

}  // namespace
}  // namespace veltrion
