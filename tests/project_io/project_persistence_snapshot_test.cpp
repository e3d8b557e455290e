/*
 * Compares and hashes the saved state of a project, which is its manifest text together with its
 * assets. The first tests put snapshots together by hand to settle what equality covers. The later
 * ones capture them from the layered fixture project and hold them against the format-7 mapper, so
 * that equal snapshots mean a save would store the same contents. From this follow the two
 * opposite checks, that persisted edits change a snapshot and that differences the file does not
 * keep leave it equal.
 */
#include "project_io/project_persistence_snapshot.h"

#include "project_io/layered_project_fixtures.h"
#include "project_io/project_file_error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

const QString logoPath = QStringLiteral("assets/company-logo.png");
const QString otherPath = QStringLiteral("assets/company-logo.jpg");

TEST(ProjectPersistenceSnapshotTest, comparesManifestTextAndAssetBytesButNotAssetOrder) {
    // The explicit length counts 0x89 and the eight characters after it. Index 8 is therefore the
    // last byte, which changedByte below turns from o into O.
    const QByteArray logo("\x89PNG-logo", 9);
    const ProjectPersistenceSnapshot snapshot(QStringLiteral("{}"), {{logoPath, logo}, {otherPath, "jpeg"}});

    // Equal bytes in other arrays and another map order: equal, same hash.
    const ProjectPersistenceSnapshot reordered(QStringLiteral("{}"),
                                               {{otherPath, QByteArray("jpeg")}, {logoPath, QByteArray(logo.constData(), 9)}});
    EXPECT_EQ(snapshot, reordered);
    EXPECT_EQ(hashValue(snapshot), hashValue(reordered));
    // The std::hash specialisation has to agree with hashValue(), or hashed containers and direct
    // callers would see different hashes.
    EXPECT_EQ(std::hash<ProjectPersistenceSnapshot>{}(snapshot), hashValue(snapshot));

    QByteArray changedByte = logo;
    changedByte[8] = 'O';
    // Each entry departs from the snapshot in one respect: manifest text, one asset byte, a
    // missing asset, an asset path, an asset length. The first shows that the manifest is compared
    // as text, since { } and {} are the same JSON.
    const std::vector<ProjectPersistenceSnapshot> different{
        ProjectPersistenceSnapshot(QStringLiteral("{ }"), {{logoPath, logo}, {otherPath, "jpeg"}}),
        ProjectPersistenceSnapshot(QStringLiteral("{}"), {{logoPath, changedByte}, {otherPath, "jpeg"}}),
        ProjectPersistenceSnapshot(QStringLiteral("{}"), {{logoPath, logo}}),
        ProjectPersistenceSnapshot(QStringLiteral("{}"), {{logoPath, logo}, {QStringLiteral("assets/x"), "jpeg"}}),
        ProjectPersistenceSnapshot(QStringLiteral("{}"), {{logoPath, logo + 'x'}, {otherPath, "jpeg"}}),
    };
    for (const ProjectPersistenceSnapshot& other : different) {
        EXPECT_FALSE(snapshot == other) << other.manifestJson().toStdString();
        // Unequal values may share a hash in general, so this holds for these inputs and is no
        // rule that callers can build on.
        EXPECT_NE(hashValue(snapshot), hashValue(other));
    }
}

TEST(ProjectPersistenceSnapshotTest, keepsItsOwnCopiesOfTheAssetBytes) {
    ProjectAssetMap assets{{logoPath, QByteArray("logo")}};
    const ProjectPersistenceSnapshot snapshot(QStringLiteral("{}"), assets);
    // QByteArray shares its buffer when copied. Equal contents would therefore prove nothing,
    // while different data pointers show that the bytes themselves were copied. constData() is
    // used because it does not detach.
    const QByteArray* given = assets.find(logoPath);
    EXPECT_NE(snapshot.assets().find(logoPath)->constData(), given->constData());
    (*assets.find(logoPath))[0] = 'L';
    EXPECT_EQ(*snapshot.assets().find(logoPath), QByteArray("logo"));
}

// ---- Captured from projects ----

using testing_support::layeredProject;

TEST(ProjectPersistenceSnapshotCaptureTest, holdsExactlyWhatASaveWouldStore) {
    const auto project = layeredProject();
    const ProjectPersistenceSnapshot snapshot = ProjectPersistenceSnapshot::capture(*project);
    // The mapper is run on the same project as an independent yardstick: the snapshot must hold
    // the text and assets of this bundle.
    const ProjectFileBundleV7 bundle = ProjectFileMapperV7::toFile(*project);
    EXPECT_EQ(snapshot.manifestJson(), bundle.file().encode());
    EXPECT_EQ(snapshot.assets(), bundle.assets());
    EXPECT_EQ(snapshot.assets().keys(), std::vector<QString>{logoPath});

    // The same project, and an equal one built separately, give equal
    // snapshots with equal hashes.
    const ProjectPersistenceSnapshot again = ProjectPersistenceSnapshot::capture(*project);
    const ProjectPersistenceSnapshot twin = ProjectPersistenceSnapshot::capture(*layeredProject());
    EXPECT_EQ(snapshot, again);
    EXPECT_EQ(snapshot, twin);
    EXPECT_EQ(hashValue(snapshot), hashValue(twin));
}

// Each edit changes one kind of persisted data, from the notes down to a single asset byte. If a
// change went unnoticed here, two different states of a project would count as the same.
TEST(ProjectPersistenceSnapshotCaptureTest, everyPersistedChangeMakesTheSnapshotDiffer) {
    const ProjectPersistenceSnapshot clean = ProjectPersistenceSnapshot::capture(*layeredProject());
    const std::vector<std::pair<const char*, std::function<void(CableProject&)>>> edits{
        {"note text",
         [](CableProject& p) {
             const DrawingNote note = p.drawingNotes()[0];
             p.updateDrawingNote(note.id(), note.copyWith({.text = QStringLiteral("Changed")}));
         }},
        {"custom field value",
         [](CableProject& p) {
             // The listed part data are carried over, and source and fingerprint are passed back
             // as they were, so the difference comes from the custom fields.
             const auto association = p.purchasedPartAssociations()[1];
             const PurchasedPartAssignment& old = association->assignment();
             p.storePurchasedPartAssignment(association->source(),
                                            PurchasedPartAssignment({.productName = old.productName(),
                                                                     .manufacturer = old.manufacturer(),
                                                                     .manufacturerPartNumber = old.manufacturerPartNumber(),
                                                                     .supplier = old.supplier(),
                                                                     .supplierPartNumber = old.supplierPartNumber(),
                                                                     .internalPartNumber = old.internalPartNumber(),
                                                                     .customFields = {CustomPartField(
                                                                         QStringLiteral("Colour code"), QStringLiteral("BK"))}}),
                                            association->assignedFingerprint());
         }},
        {"jacket window", [](CableProject& p) { p.cableRuns()[0]->addJacketWindow(JacketWindow(800, 10)); }},
        {"review status",
         [](CableProject& p) { p.resolveEngineeringReview(p.engineeringReviews()[0].id()); }},
        {"strip length", [](CableProject& p) { p.cableRuns()[0]->sideB()->wireEnds[0]->stripLengthMm = 4.0; }},
        {"individual shield", [](CableProject& p) { p.cableRuns()[0]->cable()->wires[2]->individualShield.reset(); }},
        {"logo byte",
         [](CableProject& p) {
             const CompanyLogo& logo = *p.companyIdentity.logo();
             QByteArray bytes = logo.bytes();
             // A QByteArray knows its length, so the added zero byte counts as content and does
             // not act as a terminator. Format and pixel size are passed on unchanged.
             bytes.append('\0');
             p.companyIdentity = CompanyIdentity(p.companyIdentity.companyName(),
                                                 {.logo = CompanyLogo(bytes, logo.format(), logo.pixelWidth(),
                                                                      logo.pixelHeight(), {.originalFileName = logo.originalFileName()})});
         }},
    };
    for (const auto& [name, edit] : edits) {
        // A fresh project for each edit keeps an earlier change from hiding an edit that has no
        // effect on the snapshot.
        auto project = layeredProject();
        edit(*project);
        const ProjectPersistenceSnapshot changed = ProjectPersistenceSnapshot::capture(*project);
        EXPECT_FALSE(changed == clean) << name;
        EXPECT_NE(hashValue(changed), hashValue(clean)) << name;
    }
}

TEST(ProjectPersistenceSnapshotCaptureTest, theOrderOfEditsThatTheFileDoesNotKeepLeavesItEqual) {
    // Windows are written in window order and notes by ID, so the order in
    // which they were added is not saved; nor is registering a review again.
    auto project = layeredProject();
    const ProjectPersistenceSnapshot clean = ProjectPersistenceSnapshot::capture(*project);
    const auto primary = project->primaryCableRun();
    for (const JacketWindow& window : primary->jacketWindows()) primary->removeJacketWindow(window.id());
    // Positions, lengths and IDs must repeat those of the removed windows, because the result is
    // compared with the untouched project.
    primary->addJacketWindow(JacketWindow(420, 25, {.id = QStringLiteral("jw1")}));
    primary->addJacketWindow(JacketWindow(600, 25, {.id = QStringLiteral("jw2")}));
    // The notes are copied before the removal, which empties the project's list, and are added
    // back from this copy.
    const std::vector<DrawingNote> notes = project->drawingNotes();
    for (const DrawingNote& note : notes) project->removeDrawingNote(note.id());
    for (const DrawingNote& note : notes) project->addDrawingNote(note);
    // Registering the same code, explanation, source, endpoint and side again must not leave a
    // second review in the file.
    const EngineeringReview review = project->engineeringReviews()[1];
    project->registerEngineeringReview(review.code(), review.explanation(), review.source(),
                                       {.endpoint = review.endpoint(), .side = review.side()});

    const ProjectPersistenceSnapshot after = ProjectPersistenceSnapshot::capture(*project);
    EXPECT_EQ(after, clean);
    EXPECT_EQ(hashValue(after), hashValue(clean));
}

TEST(ProjectPersistenceSnapshotCaptureTest, failsAsTheSaveWouldFail) {
    auto project = layeredProject();
    // The model takes the second note_1 without complaint, as this call stands outside the checked
    // lambda. The refusal comes from the mapping, so a state that cannot be saved yields an
    // exception and no snapshot.
    project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QStringLiteral("note_1"), .text = QStringLiteral("x")}));
    EXPECT_TRUE(testing_support::raisesProjectFileError(
        [&] { ProjectPersistenceSnapshot::capture(*project); }, ProjectFileErrorKind::invalidValue,
        QStringLiteral("$.project.extensions.drawingNotes"),
        QStringLiteral("Project contains invalid drawing-note data: {DrawingNoteValidationIssue.duplicateId}.")));
}

}  // namespace
}  // namespace veltrion
