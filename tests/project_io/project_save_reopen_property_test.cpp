// Whatever state the model lets the main page reach, a save either writes a
// file that reopens or is refused before anything is written. Each case
// edits a fresh project the way the main page can, then saves it through
// the format-7 chain (mapping and manifest encoding, everything before
// bytes are written) and reopens the result.

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_run.h"
#include "models/wire.h"
#include "project_io/layered_project_fixtures.h"
#include "project_io/project_file_exception.h"
#include "project_io/v6/project_file_mapper_v6.h"
#include "project_io/v7/project_file_mapper_v7.h"
#include "support/non_finite.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace veltrion {
namespace {

using testing_support::layeredProject;


// With reopens, the save succeeds, the file can be read and saving it again gives the same text.
// With refused, mapping or encoding ends in one of the two error types that the test catches.
enum class Outcome { reopens, refused };

// One row of the table. The base makes a new project for each case, so no edit reaches another
// case. The edit itself must not throw, even where the save is expected to be refused, and the
// name marks the case in failure output.
struct EditCase {
    const char* name;
    std::function<std::unique_ptr<CableProject>()> base;
    std::function<void(CableProject&)> edit;
    Outcome expected;
};

// Starts from file contents read through the mapper, unlike the layered fixture.
std::unique_ptr<CableProject> sample() {
    return ProjectFileMapperV7::fromFile(testing_support::formatSevenSample());
}

// The format-1 manifest is decoded and migrated to the model without a detour through a format-7
// file, so saving it is its first passage through format 7. The assets are handed over separately
// because the bundle needs them beside the manifest.
std::unique_ptr<CableProject> migratedFormatOne() {
    return ProjectFileMapperV6::migrateV1(ProjectFileBundleV1(
        ProjectFileV1::decode(testing_support::projectManifestFixture(QStringLiteral("format1_full_project.json"))),
        testing_support::pngSampleAssets()));
}

// The main page's wire removal: the wire leaves the primary cable, then the
// dependent data follow.
void removeWire(CableProject& project, const QString& wireId) {
    // An ID that no wire has removes nothing, and the remaining wires keep their order.
    auto& wires = project.cable()->wires;
    wires.erase(std::remove_if(wires.begin(), wires.end(), [&](const auto& wire) { return wire->id() == wireId; }),
                wires.end());
    // This has to come after the erase, since it works from the wires still in the cable.
    project.synchronizeCableEnds();
}

// Takes the wire first and the side second, the reverse of the constructor, so that the table
// reads like "w1, side b".
SpliceConnection at(const char* wireId, CableSide side) { return SpliceConnection(side, QString::fromUtf8(wireId)); }

// The ID is left empty in the ordinary cases and given where a blank or repeated ID is the point.
// The connections are passed on unchecked, so a case can name wires that do not exist.
void addSplice(CableProject& project, std::vector<SpliceConnection> connections,
               std::optional<QString> id = std::nullopt) {
    project.addElectricalSplice(ElectricalSplice(std::move(connections), QStringLiteral("SPX"), {.id = std::move(id)}));
}

// Needed before the primary run can go: notes that still name it are reason enough for the save to
// be refused, as one of the cases below expects.
void removeAllNotes(CableProject& project) {
    for (const DrawingNote& note : project.drawingNotes()) project.removeDrawingNote(note.id());
}

// Replaces the whole list of custom fields of the association at this position, which must exist;
// an empty list removes them. Listed part data, source and fingerprint are carried over, so a case
// changes nothing else about the assignment.
void storeCustomFields(CableProject& project, std::size_t position, std::vector<CustomPartField> fields) {
    const auto association = project.purchasedPartAssociations()[position];
    const PurchasedPartAssignment& old = association->assignment();
    project.storePurchasedPartAssignment(association->source(),
                                         PurchasedPartAssignment({.productName = old.productName(),
                                                                  .manufacturer = old.manufacturer(),
                                                                  .manufacturerPartNumber = old.manufacturerPartNumber(),
                                                                  .supplier = old.supplier(),
                                                                  .supplierPartNumber = old.supplierPartNumber(),
                                                                  .internalPartNumber = old.internalPartNumber(),
                                                                  .customFields = std::move(fields)}),
                                         association->assignedFingerprint());
}

// The anchor is the one position a case can choose, for example to pass a value that is not a
// number. The offsets are fixed because no case is about them.
DrawingNote note(const QString& runId, const QString& text, double anchor = 100) {
    return DrawingNote(runId, {.id = std::nullopt,
                               .text = text,
                               .anchorPositionMm = anchor,
                               .anchorTransverseOffsetMm = 0,
                               .textBoxOffsetXMm = 40,
                               .textBoxOffsetYMm = -20});
}

// Gives the first wire a shield whose exposed end has the chosen length or none. The other end is
// normal and has no length, so the outcome depends on the one argument.
void setShield(CableProject& project, std::optional<double> lengthMm) {
    project.cable()->wires[0]->individualShield =
        IndividualWireShield(IndividualWireShieldMaterial::braid,
                             IndividualWireShieldEnd(IndividualWireShieldMode::exposed, lengthMm),
                             IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
}

// The table of all edits, grouped by the kind of data they touch. Refused rows mostly have a close
// neighbour that is saved, which narrows down the reason for the refusal. For the window rows, the
// layered fixture has jw1 from 420 to 445 and jw2 from 600 to 625. A new window from 430 to 440
// thus overlaps the first, and a cable cut to 610 ends within the second.
std::vector<EditCase> editCases() {
    const auto layered = [] { return layeredProject(); };
    // Captured by value in the rows below. The returned lambdas outlive this function, so a
    // reference to these strings would dangle.
    const auto R1 = QStringLiteral("R1");
    const auto R2 = QStringLiteral("R2");
    return {
        // Splices, edited by the main page without any check.
        {"a connection used by two splices", layered,
         [](CableProject& p) { addSplice(p, {at("w1", CableSide::b), at("w3", CableSide::a)}); }, Outcome::refused},
        {"a splice appended twice", layered,
         [](CableProject& p) { p.electricalSplices.push_back(p.electricalSplices[0]); }, Outcome::refused},
        {"a splice added after its wire was removed", layered,
         [](CableProject& p) {
             // The wire goes first and the splice comes after it. Nothing done at the removal can
             // catch such a splice, so the save has to.
             removeWire(p, QStringLiteral("w3"));
             addSplice(p, {at("w3", CableSide::a), at("w1", CableSide::a)});
         },
         Outcome::refused},
        {"a splice replaced by one naming a removed wire", layered,
         [](CableProject& p) {
             // Here the stale wire arrives by an update and not by an addition. One connection to
             // a removed wire is enough, although the other names a wire that is still there.
             removeWire(p, QStringLiteral("w3"));
             const ElectricalSplice& old = p.electricalSplices[0];
             p.updateElectricalSplice(old.id(), old.copyWith({.connections = std::vector<SpliceConnection>{
                                                                  at("w1", CableSide::b), at("w3", CableSide::b)}}));
         },
         Outcome::refused},
        {"a splice naming an unknown wire", layered,
         [](CableProject& p) { addSplice(p, {at("w9", CableSide::a), at("w1", CableSide::a)}); }, Outcome::refused},
        {"a splice with a blank ID", layered,
         [](CableProject& p) { addSplice(p, {at("w3", CableSide::a), at("w2", CableSide::a)}, QStringLiteral(" ")); },
         Outcome::refused},
        {"two splices with one ID", layered,
         [](CableProject& p) { addSplice(p, {at("w3", CableSide::a), at("w2", CableSide::a)}, QStringLiteral("sp1")); },
         Outcome::refused},
        {"a splice in a project without cable run", layered,
         [](CableProject& p) {
             // Leftover notes would get the save refused by themselves, and the case would then
             // say nothing about the splice.
             removeAllNotes(p);
             p.removeCableRun(QStringLiteral("R1"));
             p.removeCableRun(QStringLiteral("R2"));
             addSplice(p, {at("w1", CableSide::a), at("w2", CableSide::a)});
         },
         Outcome::refused},
        {"a splice sharing a wire end with a connector cavity", layered,
         [](CableProject& p) { addSplice(p, {at("w1", CableSide::a), at("w3", CableSide::a)}); }, Outcome::reopens},
        {"a splice removed and another added", layered,
         [](CableProject& p) {
             p.removeElectricalSplice(QStringLiteral("sp1"));
             // Side b of w1 is free again because sp1 is gone; with sp1 in place the first case is
             // refused for using that end twice. Three connections also show that a splice is not
             // limited to a pair.
             addSplice(p, {at("w1", CableSide::b), at("w3", CableSide::b), at("w2", CableSide::a)});
         },
         Outcome::reopens},
        {"the first wire removed", layered, [](CableProject& p) { removeWire(p, QStringLiteral("w1")); },
         Outcome::reopens},
        {"the last wire removed", layered, [](CableProject& p) { removeWire(p, QStringLiteral("w3")); },
         Outcome::reopens},
        // Cable runs and other members.
        {"the primary run removed while notes still name it", layered,
         [](CableProject& p) { p.removeCableRun(QStringLiteral("R1")); }, Outcome::refused},
        {"the primary run removed with its notes", layered,
         [](CableProject& p) {
             // Removing the notes is the one difference from the refused case before this.
             removeAllNotes(p);
             p.removeCableRun(QStringLiteral("R1"));
         },
         Outcome::reopens},
        {"the second run removed", layered, [](CableProject& p) { p.removeCableRun(QStringLiteral("R2")); },
         Outcome::reopens},
        {"a single wire removed", layered, [](CableProject& p) { p.removeSingleWire(QStringLiteral("S1")); },
         Outcome::reopens},
        {"a project connector removed", layered, [](CableProject& p) { p.removeProjectConnector(QStringLiteral("XA")); },
         Outcome::reopens},
        {"an endpoint disconnected", layered,
         [](CableProject& p) { p.disconnectEndpoint(testing_support::coreEnd(QStringLiteral("w1"))); }, Outcome::reopens},
        {"a wire cross-section that is not a number", layered,
         [](CableProject& p) { p.cable()->wires[1]->crossSectionMm2 = nan; }, Outcome::refused},
        // Drawing notes.
        {"a note with a blank text", layered, [R1](CableProject& p) { p.addDrawingNote(note(R1, QStringLiteral(" "))); },
         Outcome::refused},
        {"two notes with one ID", layered,
         [](CableProject& p) { p.addDrawingNote(p.drawingNotes()[0].copyWith({.text = QStringLiteral("Twin")})); },
         Outcome::refused},
        {"a note anchored at no number", layered,
         [R1](CableProject& p) { p.addDrawingNote(note(R1, QStringLiteral("x"), nan)); }, Outcome::refused},
        {"a note on the second run", layered, [R2](CableProject& p) { p.addDrawingNote(note(R2, QStringLiteral("x"))); },
         Outcome::refused},
        {"a note added and another edited", layered,
         [R1](CableProject& p) {
             p.addDrawingNote(note(R1, QStringLiteral("Neu: Schirm auflegen")));
             // Read after the addition and held by value, so the update does not depend on a
             // reference into the list it changes.
             const DrawingNote first = p.drawingNotes()[0];
             p.updateDrawingNote(first.id(), first.copyWith({.anchorPositionMm = 999.5}));
         },
         Outcome::reopens},
        {"the raw cable length made zero under notes", layered, [](CableProject& p) { p.cable()->length = 0; },
         Outcome::refused},
        // Jacket windows.
        {"overlapping windows", layered, [](CableProject& p) { p.primaryCableRun()->addJacketWindow(JacketWindow(430, 10)); },
         Outcome::refused},
        {"a window beyond the jacket body", layered,
         [](CableProject& p) { p.primaryCableRun()->addJacketWindow(JacketWindow(995, 10)); }, Outcome::refused},
        {"a window of zero length", layered,
         [](CableProject& p) { p.primaryCableRun()->addJacketWindow(JacketWindow(800, 0)); }, Outcome::refused},
        {"a window ID used twice on one run", layered,
         [](CableProject& p) {
             // A window from 800 to 810 is acceptable by itself, so the repeated ID is what the
             // save must object to.
             p.primaryCableRun()->addJacketWindow(JacketWindow(800, 10, {.id = QStringLiteral("jw1")}));
         },
         Outcome::refused},
        {"the cable shortened below its windows", layered, [](CableProject& p) { p.cable()->length = 610; },
         Outcome::refused},
        {"windows moved and added on both runs", layered,
         [](CableProject& p) {
             const auto primary = p.primaryCableRun();
             // The window moves to 700 to 730 and keeps its ID, given both as the key and in the
             // new value.
             primary->updateJacketWindow(QStringLiteral("jw2"), JacketWindow(700, 30, {.id = QStringLiteral("jw2")}));
             // Added last but first by position, and starting at 0, the lowest position in the
             // table. Order of adding and order of position therefore differ in this case.
             primary->addJacketWindow(JacketWindow(0, 5));
             // Windows are measured against their own run: 2000 to 2100 is accepted here, while
             // the primary run refuses a window that ends at 1005.
             p.cableRuns()[1]->addJacketWindow(JacketWindow(2000, 100));
         },
         Outcome::reopens},
        // Purchased-part assignments and their custom fields.
        {"custom fields on an association that had none", layered,
         [](CableProject& p) {
             storeCustomFields(p, 0, {CustomPartField(QStringLiteral("Reel"), QStringLiteral("100 m"))});
         },
         Outcome::reopens},
        {"custom field names with surrounding space and umlauts", layered,
         [](CableProject& p) {
             // Spaces, umlauts and the empty value that reach the manifest must survive reading,
             // or the text encoded after reopening would differ from it.
             storeCustomFields(p, 2, {CustomPartField(QStringLiteral("  Größe "), QString()),
                                      CustomPartField(QStringLiteral("Ø"), QStringLiteral(" 7 mm "))});
         },
         Outcome::reopens},
        {"custom fields removed", layered, [](CableProject& p) { storeCustomFields(p, 1, {}); }, Outcome::reopens},
        {"an assignment of custom fields alone", layered,
         [](CableProject& p) {
             // No part data are set at all, so the single custom field is the whole content of
             // this assignment.
             p.storePurchasedPartAssignment(
                 MaterialRequirementSource::singleWire(QStringLiteral("S2")),
                 PurchasedPartAssignment({.customFields = {CustomPartField(QStringLiteral("Batch"), QStringLiteral("7"))}}),
                 MaterialRequirementFingerprint(1, QStringLiteral("singleWire"), {}));
         },
         Outcome::reopens},
        {"an association removed before one with custom fields", layered,
         [](CableProject& p) {
             // Storing an empty assignment is meant to take the first association out, which
             // shifts the later ones. Custom fields must then still belong to the right
             // association in the file.
             p.storePurchasedPartAssignment(p.purchasedPartAssociations()[0]->source(), PurchasedPartAssignment(),
                                            p.purchasedPartAssociations()[0]->assignedFingerprint());
         },
         Outcome::reopens},
        // Preparations, shields and reviews.
        {"a strip length that is not a number", layered,
         [](CableProject& p) { p.sideA()->wireEnds[1]->stripLengthMm = nan; }, Outcome::refused},
        {"a negative tinning length", layered, [](CableProject& p) { p.sideB()->wireEnds[1]->tinningLengthMm = -1.0; },
         Outcome::refused},
        {"lengths of zero", layered,
         [](CableProject& p) {
             // Zero is the boundary: the case before this one has a length of -1 refused, while
             // zero is saved.
             p.sideB()->wireEnds[1]->stripLengthMm = 0.0;
             p.sideB()->wireEnds[1]->tinningLengthMm = 0.0;
         },
         Outcome::reopens},
        {"an exposed shield end without length", layered, [](CableProject& p) { setShield(p, std::nullopt); },
         Outcome::reopens},
        {"an infinite shield length", layered,
         [](CableProject& p) { setShield(p, std::numeric_limits<double>::infinity()); }, Outcome::refused},
        {"a review of a wire that is gone, acknowledged", layered,
         [](CableProject& p) {
             // There is no wire w9 in the project. A review may name a wire that is gone, whereas
             // a splice connection to the same w9 is refused above.
             const EngineeringReview review = p.registerEngineeringReview(
                 QStringLiteral("CHECK"), QStringLiteral("Check it."),
                 EngineeringReviewSource::cableCore(QStringLiteral("R1"), QStringLiteral("w9")));
             p.acknowledgeEngineeringReview(review.id());
             p.resolveEngineeringReview(p.engineeringReviews()[0].id());
         },
         Outcome::reopens},
        // The samples.
        {"the format-7 sample with a repeated splice connection", sample,
         [](CableProject& p) { addSplice(p, {at("wire_2", CableSide::b), at("wire_3", CableSide::a)}); },
         Outcome::refused},
        {"the format-7 sample without its shielded wire", sample,
         [](CableProject& p) { removeWire(p, QStringLiteral("wire_3")); }, Outcome::reopens},
        {"the format-7 sample without its splice wires", sample,
         [](CableProject& p) {
             removeWire(p, QStringLiteral("wire_2"));
             // The new splice names wire_2, removed in the line before. It is the same kind of
             // state as with w3 above, reached from file contents.
             addSplice(p, {at("wire_1", CableSide::b), at("wire_2", CableSide::b)});
         },
         Outcome::refused},
        {"the migrated format-1 sample with a note and custom fields", migratedFormatOne,
         [](CableProject& p) {
             // The run's ID is asked from the project, since a migrated project need not use the
             // IDs of the layered fixture.
             p.addDrawingNote(note(p.primaryCableRun()->id(), QStringLiteral("Note")));
             storeCustomFields(p, 0, {CustomPartField(QStringLiteral("Key"), QStringLiteral("Value"))});
         },
         Outcome::reopens},
    };
}

// Runs each row through edit, save and reopening. A refusal is a good result only where the row
// expects it, and a successful save counts only once the file has been read back and encoded to
// the same text.
TEST(ProjectSaveReopenPropertyTest, everySaveReopensOrIsRefusedBeforeWriting) {
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.name);
        auto project = c.base();
        // The edit has to succeed because the cases are about states the model accepts. A failure
        // here leaves the test function, so the remaining rows are not run.
        ASSERT_NO_THROW(c.edit(*project));

        // Everything a save does before it writes bytes: the mapping and the
        // manifest text.
        std::optional<ProjectFileBundleV7> written;
        // Kept outside the try, like the bundle, because reopening needs both the text and the
        // assets.
        QString manifest;
        std::optional<QString> refusal;
        try {
            // Mapping and encoding share one try, since a refusal by either still comes before
            // bytes are written.
            written.emplace(ProjectFileMapperV7::toFile(*project));
            manifest = written->file().encode();
        } catch (const ProjectFileException& error) {
            // These two error types count as an orderly refusal. Another exception is not caught
            // and fails the test.
            refusal = error.toString();
        } catch (const ArgumentError& error) {
            refusal = error.toString();
        }
        if (c.expected == Outcome::refused) {
            EXPECT_TRUE(refusal.has_value()) << "saved although it should be refused";
            // A case that was saved against expectation goes on to the reopening, so the output
            // also tells whether the file would have been readable.
            if (refusal) continue;
        } else {
            // The streamed message is evaluated only when the assertion fails, that is, when
            // refusal holds a value, so the dereference is valid.
            ASSERT_FALSE(refusal.has_value()) << refusal->toStdString();
        }

        try {
            // Reading starts from the encoded text and not from the bundle in memory, so errors in
            // the text itself come to light. The assets are taken over from the bundle.
            const auto reopened =
                ProjectFileMapperV7::fromFile(ProjectFileBundleV7(ProjectFileV7::decode(manifest), written->assets()));
            // Encoding once more catches data that reading drops or alters without raising an
            // error.
            EXPECT_EQ(ProjectFileMapperV7::toFile(*reopened).file().encode(), manifest);
        } catch (const std::exception& error) {
            // Here an exception of the standard kind is a failure of the save, whatever its type,
            // but the loop goes on to the next row.
            ADD_FAILURE() << "saved, but the file does not reopen: " << error.what();
        }
    }
}

// Without the splice check the writer produces a file that its own reader
// refuses: the save would lose the user's work.
TEST(ProjectSaveReopenPropertyTest, spliceDataTheReaderRefusesIsRefusedOnSaving) {
    // Both edits also stand in the table as refused. There the refusal alone is checked, here also
    // that it is needed.
    const std::vector<std::pair<const char*, std::function<void(CableProject&)>>> edits{
        {"repeated connection",
         [](CableProject& p) { addSplice(p, {at("w1", CableSide::b), at("w3", CableSide::a)}); }},
        {"removed wire",
         [](CableProject& p) {
             removeWire(p, QStringLiteral("w3"));
             addSplice(p, {at("w3", CableSide::a), at("w1", CableSide::a)});
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        auto project = layeredProject();
        edit(*project);
        // Puts a format-7 file together from the format-6 mapping and the collected extensions,
        // going around ProjectFileMapperV7::toFile. The steps have to succeed, for the file must
        // exist before the reader can refuse it.
        const ProjectFileBundleV6 unchecked = ProjectFileMapperV6::toFile(*project);
        const ProjectFileV7 file(ProjectV7(unchecked.file().project(), ProjectFileMapperV7::collectExtensions(*project)));
        // Decoding and mapping stand in one statement, so the test leaves open which of them
        // refuses the splices.
        EXPECT_THROW(ProjectFileMapperV7::fromFile(ProjectFileBundleV7(ProjectFileV7::decode(file.encode()),
                                                                       unchecked.assets())),
                     ProjectFileException);
        try {
            // The regular save of the same project must fail in the writer, with a path and a
            // message that lead to the splices.
            ProjectFileMapperV7::toFile(*project);
            ADD_FAILURE() << "saved";
        } catch (const ProjectFileException& error) {
            EXPECT_EQ(error.kind(), ProjectFileErrorKind::invalidValue);
            // The three base steps go down through the nested layers of the format-7 document to
            // the one that holds the splices.
            EXPECT_EQ(error.path(), QStringLiteral("$.project.base.base.base.electricalSplices"));
            // Only the start of the message is fixed, so both edits can share this check though
            // their problems differ.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Project contains invalid electrical-splice data: ")))
                << error.what();
        }
    }
}

}  // namespace
}  // namespace veltrion
