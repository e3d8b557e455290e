/*
 * Drives the main page through edits and checks that its unsaved-change flag gives the same answer
 * as comparing the whole saved project with the clean one. The fixture starts a page, prepares a
 * few values and declares the result clean; a table then pairs changes with the edits that take
 * them back, and tests run it entry by entry, in pairs and as a random walk. Further tests cover
 * values that save alike or cannot be saved, changes that throw halfway, a baseline taken from a
 * save, and the tracker on its own. The undo edits write the starting values as literals, so
 * fixture and table must change together.
 */
#include "pages/cable_edits.h"
#include "pages/cable_end_edits.h"
#include "pages/document_edits.h"
#include "pages/drawing_note_edits.h"
#include "pages/heat_shrink_edits.h"
#include "pages/main_page_controller.h"
#include "pages/main_page_unsaved_changes.h"
#include "pages/marking_edits.h"
#include "pages/single_wire_edits.h"
#include "pages/splice_edits.h"
#include "pages/wire_edits.h"

#include "models/cable_run.h"
#include "models/company_identity.h"
#include "models/connector.h"
#include "models/drawing_note.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/jacket_window.h"
#include "models/single_wire.h"
#include "models/wire_color.h"
#include "project_io/project_persistence_snapshot.h"
#include "utils/errors.h"
#include "utils/worker_pools.h"
#include "utils/wire_gauge_conversion.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace veltrion {
namespace {

// What the page handed to its error reporter. Tests count these entries, because a comparison that
// fails also makes the page count as changed.
struct ReportedSaveError {
    QString text;
    QString context;
};

// The page right after its start, with a preparation at one wire end and
// the first wire sized by its area, so that every edit below has an edit
// that takes it back.
class MainPageUnsavedChangesTest : public ::testing::Test {
protected:
    MainPageUnsavedChangesTest() : page(services()) {
        page.start();
        page.update([&] {
            // The strip length that the table's preparation edit moves from 5 to 6 and back to 5.
            project().endFor(CableSide::a)->wireEnds[0]->stripLengthMm = 5;
            // Sized from an area of 1.0 mm², the value that the undo of the wire size edit passes,
            // without a gauge, to return here.
            project().cable()->wires[0]->setAwg(mm2ToAwg(1.0));
            // The connector's id is set to J1 explicitly. Edits find it by that id, so it can
            // still be found once its reference reads J2.
            project().addProjectConnector(
                Connector(QStringLiteral("J1"), {.id = QStringLiteral("J1"),
                                                 .cavities = {ConnectorCavity(QStringLiteral("1")),
                                                              ConnectorCavity(QStringLiteral("2"))}}));
            // Comes last within the update, so that the prepared values belong to the clean state
            // and do not count as unsaved changes.
            page.establishCleanBaseline();
        });
    }

    MainPageServices services() {
        MainPageServices result;
        // The reporter writes into the fixture through `this`, so it must not be called once the
        // fixture is gone; the page that holds it is a member and ends with the fixture.
        result.errorReporter = [this](std::exception_ptr error, const QString& context) {
            try {
                // An exception_ptr gives no access to the error it holds, so the error is thrown
                // again and caught by type to read its text.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reported.push_back({errorText(e), context});
            }
        };
        return result;
    }

    CableProject& project() { return page.project(); }
    QString runId() { return project().primaryCableRun()->id(); }
    // The raw length written as a change of the cable section, as the cable
    // panel's edit writes it, without that edit's refusals.
    void writeRawLength(double lengthMm) {
        // The page is told of the cable section alone, so the change must write nothing outside
        // it. The length goes in as given, which lets tests store -0.0 or infinity.
        page.updateSections({ProjectField::cable(runId())},
                            [&](CableProject& changed) { changed.cable()->length = lengthMm; });
    }
    // What the whole check says: the project saves differently from the
    // clean one.
    bool savesDifferently() {
        return !(ProjectPersistenceSnapshot::capture(project()) == page.cleanProjectSnapshot());
    }

    // Declared before the page on purpose: members are built in this order and destroyed in
    // reverse, so the list exists for as long as the page may report into it.
    std::vector<ReportedSaveError> reported;
    MainPageController page;
};

IndividualWireShield braidShield() {
    return IndividualWireShield(IndividualWireShieldMaterial::braid,
                                IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt),
                                IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
}

// Both functions receive the page and the project when they run and keep no state of their own. An
// undo can thus look up an id that did not exist until the change was made, and one table serves
// any order of calls.
struct Edit {
    const char* section;
    std::function<void(MainPageController&, CableProject&)> change;
    std::function<void(MainPageController&, CableProject&)> undo;
};

void setConnectorReference(MainPageController& page, CableProject& project, const QString& reference) {
    // J1 is the connector's id here, not its reference, so the same call works for the change to
    // J2 and for the way back.
    page.singleWireEdits().updateProjectConnector(
        QStringLiteral("J1"), project.connectorById(QStringLiteral("J1"))->copyWith({.reference = reference}));
}

// A new list of cavities, the first one named `designation`.
void setFirstCavityDesignation(MainPageController& page, CableProject& project, const QString& designation) {
    // Starts from the connector as it stands now, so a reference that another edit set to J2
    // survives a change of the cavity, and the other way round.
    const Connector connector = *project.connectorById(QStringLiteral("J1"));
    std::vector<ConnectorCavity> cavities = connector.cavities();
    const ConnectorCavity& first = cavities.front();
    // `first` refers to the very element being replaced. That works because the new cavity is
    // built completely from it before the assignment overwrites it. Keeping id, endpoint and
    // contact makes the designation the sole difference, so the undo restores the same cavity.
    cavities.front() =
        ConnectorCavity(designation, {.id = first.id(), .endpoint = first.endpoint(), .contact = first.contact()});
    page.singleWireEdits().updateProjectConnector(QStringLiteral("J1"),
                                                  connector.copyWith({.cavities = std::move(cavities)}));
}

QString wireId(CableProject& project, std::size_t index) { return project.cable()->wires.at(index)->id(); }

// One change per part that edits judge alone (fields and sections), each
// with the edit that takes it back.
std::vector<Edit> editsOfEverySection() {
    // An entry must return exactly to the fixture's state: 80 and 15 for wire lengths, 100 for the
    // cable, three wires, a brown jacket. Entries also have to bear being mixed, since the pair
    // test and the random walk apply one while others are in force.
    return {
        {"wire label",
         [](MainPageController& e, CableProject&) { e.wireEdits().setWireLabel(1, QStringLiteral("PE")); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setWireLabel(1, QString()); }},
        {"wire length", [](MainPageController& e, CableProject&) { e.wireEdits().setWireLeftLength(2, 81.5); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setWireLeftLength(2, 80); }},
        {"wire core length", [](MainPageController& e, CableProject&) { e.wireEdits().setWireCoreRightLength(0, 3); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setWireCoreRightLength(0, 15); }},
        {"wire size", [](MainPageController& e, CableProject&) { e.wireEdits().setWireCrossSection(0, 0.34, 22); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setWireCrossSection(0, 1.0, std::nullopt); }},
        {"wire end termination",
         [](MainPageController& e, CableProject&) {
             e.cableEndEdits().setWireTermination(CableSide::b, 1, TerminationType::ferrule);
         },
         [](MainPageController& e, CableProject&) {
             e.cableEndEdits().setWireTermination(CableSide::b, 1, TerminationType::none);
         }},
        {"wire end length",
         [](MainPageController& e, CableProject&) { e.cableEndEdits().setWireTerminationLength(CableSide::a, 0, 9); },
         [](MainPageController& e, CableProject&) { e.cableEndEdits().setWireTerminationLength(CableSide::a, 0, 15); }},
        {"wire end preparation",
         [](MainPageController& e, CableProject&) {
             e.cableEndEdits().setWirePreparation(CableSide::a, 0, 6, std::nullopt);
         },
         [](MainPageController& e, CableProject&) {
             // Back to the 5 mm that the fixture prepared. Removing the preparation altogether
             // would differ from the clean state.
             e.cableEndEdits().setWirePreparation(CableSide::a, 0, 5, std::nullopt);
         }},
        {"cable ID", [](MainPageController& e, CableProject&) { e.markingEdits().setCableId(QStringLiteral("W1")); },
         [](MainPageController& e, CableProject&) { e.markingEdits().setCableId(QString()); }},
        {"general notes",
         [](MainPageController& e, CableProject&) { e.documentEdits().setGeneralNotes(QStringLiteral("n")); },
         [](MainPageController& e, CableProject&) { e.documentEdits().setGeneralNotes(QString()); }},
        {"manufacturing notes",
         [](MainPageController& e, CableProject&) { e.documentEdits().setManufacturingNotes(QStringLiteral("m")); },
         [](MainPageController& e, CableProject&) { e.documentEdits().setManufacturingNotes(QString()); }},
        {"test specification",
         [](MainPageController& e, CableProject&) { e.documentEdits().setTestSpecification(QStringLiteral("t")); },
         [](MainPageController& e, CableProject&) { e.documentEdits().setTestSpecification(QString()); }},
        {"cable", [](MainPageController& e, CableProject&) { e.cableEdits().setCableLength(120); },
         [](MainPageController& e, CableProject&) { e.cableEdits().setCableLength(100); }},
        {"wire count", [](MainPageController& e, CableProject&) { e.wireEdits().setWireCount(4); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setWireCount(3); }},
        {"wire shield",
         [](MainPageController& e, CableProject&) { e.wireEdits().setIndividualWireShield(0, braidShield()); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setIndividualWireShield(0, std::nullopt); }},
        {"cable end",
         [](MainPageController& e, CableProject&) { e.cableEndEdits().setJacketExposureEnabled(CableSide::a, true); },
         [](MainPageController& e, CableProject&) { e.cableEndEdits().setJacketExposureEnabled(CableSide::a, false); }},
        {"end markers", [](MainPageController& e, CableProject&) { e.cableEndEdits().addEndMarker(CableSide::b); },
         [](MainPageController& e, CableProject& p) {
             // The id is read when the undo runs, because the marker comes into being with the
             // change. The last marker is the one to remove: earlier ones may belong to a clean
             // state taken during the random walk.
             e.cableEndEdits().removeEndMarker(CableSide::b, p.endFor(CableSide::b)->markers.back().id());
         }},
        {"single wires", [](MainPageController& e, CableProject&) { e.singleWireEdits().addSingleWire(); },
         [](MainPageController& e, CableProject& p) {
             e.singleWireEdits().removeSingleWire(p.singleWires().back()->id());
         }},
        {"presentation",
         [](MainPageController& e, CableProject&) { e.wireEdits().setWireLabelMode(WireLabelMode::letters); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setWireLabelMode(WireLabelMode::numbers); }},
        {"title block", [](MainPageController& e, CableProject&) { e.documentEdits().setShowTitleBlock(true); },
         [](MainPageController& e, CableProject&) { e.documentEdits().setShowTitleBlock(false); }},
        {"title block size",
         [](MainPageController& e, CableProject&) { e.documentEdits().setTitleBlockSize(TitleBlockSize::large); },
         [](MainPageController& e, CableProject&) { e.documentEdits().setTitleBlockSize(TitleBlockSize::medium); }},
        {"dimension labels", [](MainPageController& e, CableProject&) { e.wireEdits().setShowDimensionLabels(false); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setShowDimensionLabels(true); }},
        {"document metadata",
         [](MainPageController& e, CableProject& p) {
             // The metadata is written as a whole, so the edit starts from a copy of the present
             // values and alters the revision alone.
             DocumentMetadata metadata = p.documentMetadata;
             metadata.revision = QStringLiteral("B");
             e.documentEdits().setDocumentMetadata(metadata);
         },
         [](MainPageController& e, CableProject& p) {
             DocumentMetadata metadata = p.documentMetadata;
             metadata.revision = QString();
             e.documentEdits().setDocumentMetadata(metadata);
         }},
        {"drawing notes",
         [](MainPageController& e, CableProject& p) {
             e.drawingNoteEdits().addDrawingNote(
                 DrawingNote(p.primaryCableRun()->id(), {.text = QStringLiteral("Note")}));
         },
         [](MainPageController& e, CableProject& p) {
             e.drawingNoteEdits().removeDrawingNote(p.drawingNotes().back().id());
         }},
        {"jacket colour",
         [](MainPageController& e, CableProject&) { e.cableEdits().setJacketColor(basicWireColor(u"Red")); },
         [](MainPageController& e, CableProject&) { e.cableEdits().setJacketColor(basicWireColor(u"Brown")); }},
        {"cable shield length", [](MainPageController& e, CableProject&) { e.cableEdits().setCableShieldLeft(-0.0); },
         [](MainPageController& e, CableProject&) { e.cableEdits().setCableShieldLeft(25); }},
        {"inner jacket", [](MainPageController& e, CableProject&) { e.cableEdits().setInnerJacketEnabled(true); },
         [](MainPageController& e, CableProject&) { e.cableEdits().setInnerJacketEnabled(false); }},
        {"jacket marking", [](MainPageController& e, CableProject&) { e.markingEdits().addJacketMarking(); },
         [](MainPageController& e, CableProject& p) {
             e.markingEdits().removeJacketMarking(p.cable()->jacketMarkings.back()->id());
         }},
        {"harness covering", [](MainPageController& e, CableProject&) { e.cableEdits().addHarnessCovering(); },
         [](MainPageController& e, CableProject& p) {
             e.cableEdits().removeHarnessCovering(p.cable()->harnessCoverings.back().id());
         }},
        {"overall shield",
         [](MainPageController& e, CableProject&) { e.cableEdits().setOverallShieldType(OverallShieldType::foil); },
         [](MainPageController& e, CableProject&) {
             // The type goes back first and the mode second, so that the mode ends at none
             // whatever setting the type did to it.
             e.cableEdits().setOverallShieldType(OverallShieldType::braid);
             e.cableEdits().setShieldMode(ShieldMode::none);
         }},
        {"wire group",
         [](MainPageController& e, CableProject& p) {
             // The group takes wires 0 and 1, which exist with three wires as with four, so it
             // does not lean on the wire that the wire count edit adds and removes.
             e.wireEdits().createWireGroup(WireGroupType::pair, QStringLiteral("TP"), {wireId(p, 0), wireId(p, 1)},
                                           GroupShieldType::none, 0, 0, std::nullopt,
                                           WireGroupConstruction(WireGroupConstructionMode::twisted, 20));
         },
         [](MainPageController& e, CableProject& p) {
             e.wireEdits().deleteWireGroup(p.cable()->wireGroups.back()->id());
         }},
        {"same wire lengths", [](MainPageController& e, CableProject&) { e.wireEdits().setGlobalWireRight(70); },
         [](MainPageController& e, CableProject&) { e.wireEdits().setGlobalWireRight(80); }},
        {"heat shrink",
         [](MainPageController& e, CableProject&) {
             e.heatShrinkEdits().addHeatShrink(CableSide::a, HeatShrink({.lengthMm = 30}));
         },
         [](MainPageController& e, CableProject& p) {
             e.heatShrinkEdits().removeHeatShrink(CableSide::a, p.endFor(CableSide::a)->heatShrinks.back().id());
         }},
        {"end identification",
         [](MainPageController& e, CableProject&) { e.cableEndEdits().addEndIdentification(CableSide::a); },
         [](MainPageController& e, CableProject& p) {
             e.cableEndEdits().removeEndIdentification(CableSide::a,
                                                       p.endFor(CableSide::a)->identifications.back().id());
         }},
        {"jacket window",
         [](MainPageController& e, CableProject& p) {
             // Beside the windows that a new clean state kept.
             const auto kept = static_cast<double>(p.primaryCableRun()->jacketWindows().size());
             // Positions run 40, 46, 52 and so on. The step of 6 is larger than the 5 given for
             // the window, which keeps neighbours apart; with four windows kept, the next stands
             // at 64, still within a cable of 100.
             e.cableEdits().addJacketWindow(JacketWindow(40 + 6 * kept, 5));
         },
         [](MainPageController& e, CableProject& p) {
             e.cableEdits().removeJacketWindow(p.primaryCableRun()->jacketWindows().back().id());
         }},
        {"splice",
         [](MainPageController& e, CableProject& p) {
             // Other ends than the splices that a new clean state kept.
             const std::size_t kept = p.electricalSplices.size() % 3;
             const CableSide first = kept == 1 ? CableSide::a : CableSide::b;
             const CableSide second = kept == 0 ? CableSide::b : CableSide::a;
             const std::size_t wire = kept == 2 ? 2 : 0;
             e.spliceEdits().addElectricalSplice(ElectricalSplice(
                 {SpliceConnection(first, wireId(p, wire)), SpliceConnection(second, wireId(p, kept == 2 ? 2 : 1))},
                 QStringLiteral("SP1")));
         },
         [](MainPageController& e, CableProject& p) {
             e.spliceEdits().removeElectricalSplice(p.electricalSplices.back().id());
         }},
        {"project connector",
         [](MainPageController& e, CableProject& p) { setConnectorReference(e, p, QStringLiteral("J2")); },
         [](MainPageController& e, CableProject& p) { setConnectorReference(e, p, QStringLiteral("J1")); }},
        {"connector cavity",
         [](MainPageController& e, CableProject& p) { setFirstCavityDesignation(e, p, QStringLiteral("1a")); },
         [](MainPageController& e, CableProject& p) { setFirstCavityDesignation(e, p, QStringLiteral("1")); }},
        {"company identity",
         [](MainPageController& e, CableProject&) {
             e.documentEdits().setCompanyIdentity(CompanyIdentity(QStringLiteral("Acme")));
         },
         [](MainPageController& e, CableProject&) {
             e.documentEdits().setCompanyIdentity(CompanyIdentity(QString()));
         }},
    };
}

TEST_F(MainPageUnsavedChangesTest, AChangeInEverySectionIsSeenAndItsUndoIsNoChange) {
    for (const Edit& edit : editsOfEverySection()) {
        SCOPED_TRACE(edit.section);
        // Stops at the first entry whose undo left something behind, since later answers would no
        // longer tell anything about their own edit.
        ASSERT_FALSE(page.isDirty());
        edit.change(page, project());
        EXPECT_TRUE(page.isDirty());
        EXPECT_TRUE(savesDifferently());
        edit.undo(page, project());
        EXPECT_FALSE(page.isDirty());
        EXPECT_FALSE(savesDifferently());
    }
    // A failed comparison counts as a change too, so without this check an error could pass for
    // the expected answer above.
    EXPECT_TRUE(reported.empty());
}

TEST_F(MainPageUnsavedChangesTest, ChangesOfSeveralSectionsAreNoChangeOnlyOnceAllAreUndone) {
    const std::vector<Edit> all = editsOfEverySection();
    // Every pair in both orders of undoing: a field with the rest, the rest
    // with a field, two fields, two changes of the rest.
    for (const Edit& first : all) {
        for (const Edit& second : all) {
            // Compared by address, as both loops walk the same vector. Applying one entry twice
            // would leave its undo with the wrong starting point.
            if (&first == &second) continue;
            SCOPED_TRACE(std::string(first.section) + " then " + second.section);
            first.change(page, project());
            second.change(page, project());
            // The first edit is taken back first, leaving the second alone in force. As both
            // orders of a pair occur, each of the two is once the one left over.
            first.undo(page, project());
            EXPECT_TRUE(page.isDirty());
            second.undo(page, project());
            ASSERT_FALSE(page.isDirty());
        }
    }
}

TEST_F(MainPageUnsavedChangesTest, TheFlagAlwaysAgreesWithTheWholeCheck) {
    // Random walks over the edits; after each step the flag must be what a
    // comparison of the whole saved project says.
    const std::vector<Edit> all = editsOfEverySection();
    // A fixed seed makes a failure repeatable. The generator's numbers are laid down by the
    // standard, and the plain remainder below keeps the choice the same with any library, which a
    // standard distribution would not promise.
    std::mt19937 random(20261215);
    // Which entries are in force at the moment; picking one of them again runs its undo instead of
    // its change.
    std::vector<bool> applied(all.size(), false);
    for (int step = 0; step < 400; ++step) {
        const std::size_t index = random() % all.size();
        SCOPED_TRACE(std::string(applied[index] ? "undo " : "change ") + all[index].section + " at step " +
                     std::to_string(step));
        (applied[index] ? all[index].undo : all[index].change)(page, project());
        applied[index] = !applied[index];
        // Compares the two answers instead of expecting a fixed one: after a new clean state, a
        // change may write a value that is already there, and an undo may lead away from the clean
        // state.
        ASSERT_EQ(page.isDirty(), savesDifferently());
        // True at steps 96, 193, 290 and 387, so the clean state moves four times during the walk,
        // with whatever edits are in force at that moment.
        if (step % 97 == 96) page.update([&] { page.establishCleanBaseline(); });
        // What was in force now belongs to the clean state, so the next pick of an entry is a
        // change again. Markers, windows and splices that were kept stay in the project, which is
        // why some entries count them first.
        if (step % 97 == 96) std::fill(applied.begin(), applied.end(), false);
    }
}

TEST_F(MainPageUnsavedChangesTest, ValuesThatSaveDifferentlyAreChanges) {
    // 0 and -0 are written as different numbers.
    page.wireEdits().setWireLeftLength(0, 0.0);
    // The clean value is now positive zero.
    page.update([&] { page.establishCleanBaseline(); });
    page.wireEdits().setWireLeftLength(0, -0.0);
    // In C++ 0.0 == -0.0 holds, so a plain comparison of the numbers would miss this change
    // although the saved text differs.
    EXPECT_TRUE(page.isDirty());
    EXPECT_TRUE(savesDifferently());
    page.wireEdits().setWireLeftLength(0, 0.0);
    EXPECT_FALSE(page.isDirty());
    // An unpaired surrogate is written as the replacement character.
    page.wireEdits().setWireLabel(0, QString(QChar(0xD800)));
    page.update([&] { page.establishCleanBaseline(); });
    page.wireEdits().setWireLabel(0, QString(QChar(0xDC00)));
    // The two labels are different strings that are both written as the replacement character. The
    // test therefore asks for agreement with the full comparison and not for a fixed answer.
    EXPECT_EQ(page.isDirty(), savesDifferently());
    // In a section, a text with an unpaired surrogate saves as the text
    // that its UTF-8 reads back as.
    page.cableEndEdits().addEndIdentification(CableSide::a);
    const QString identification = project().endFor(CableSide::a)->identifications.back().id();
    const QString unpaired = QStringLiteral("A") + QChar(0xD800) + u'B';
    const QString readBack = QString::fromUtf8(unpaired.toUtf8());
    // Makes sure the two texts really differ in memory; if they were equal, the check for no
    // change below would prove nothing.
    ASSERT_NE(unpaired, readBack);
    // The clean state gets the unpaired surrogate, and the text read back, with the replacement
    // character between A and B, is then written over it.
    page.cableEndEdits().updateEndIdentification(CableSide::a, identification, unpaired);
    page.update([&] { page.establishCleanBaseline(); });
    page.cableEndEdits().updateEndIdentification(CableSide::a, identification, readBack);
    EXPECT_FALSE(page.isDirty());
    EXPECT_FALSE(savesDifferently());
    // An ordinary change in the same place must still be noticed after two different texts were
    // judged alike.
    page.cableEndEdits().updateEndIdentification(CableSide::a, identification, QStringLiteral("X"));
    EXPECT_TRUE(page.isDirty());
    // And -0 differs from 0 there, too: the raw cable length.
    writeRawLength(0.0);
    page.update([&] { page.establishCleanBaseline(); });
    writeRawLength(-0.0);
    EXPECT_TRUE(page.isDirty());
    EXPECT_TRUE(savesDifferently());
    writeRawLength(0.0);
    EXPECT_FALSE(page.isDirty());
    DocumentMetadata metadata = project().documentMetadata;
    // The same two surrogates as for the label, this time in the document's metadata, which is
    // handed over as a whole value.
    metadata.title = QString(QChar(0xD800));
    page.documentEdits().setDocumentMetadata(metadata);
    page.update([&] { page.establishCleanBaseline(); });
    metadata.title = QString(QChar(0xDC00));
    page.documentEdits().setDocumentMetadata(metadata);
    EXPECT_EQ(page.isDirty(), savesDifferently());
}

TEST_F(MainPageUnsavedChangesTest, AValueTheFileCannotHoldIsAChangeAndReported) {
    page.wireEdits().setWireLeftLength(1, std::numeric_limits<double>::quiet_NaN());
    // A project that cannot be written cannot be shown to equal the clean one, so it counts as
    // changed.
    EXPECT_TRUE(page.isDirty());
    // Stops the test if nothing was reported, because front() on an empty vector is undefined.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().context, u"while comparing persisted project state");
    page.wireEdits().setWireLeftLength(1, 80);
    // The failure leaves no trace in the flag: once the wire has its starting length of 80 again,
    // the project is clean.
    EXPECT_FALSE(page.isDirty());

    page.cableEndEdits().setWirePreparation(CableSide::b, 2, -1, std::nullopt);
    EXPECT_TRUE(page.isDirty());
    // The list is not emptied in between, so this is the report for NaN plus the one for the
    // negative strip length. The valid edits between them added none.
    EXPECT_EQ(reported.size(), 2u);
    page.cableEndEdits().setWirePreparation(CableSide::b, 2, std::nullopt, std::nullopt);
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, ASectionEditTheFileCannotHoldIsAChangeAndReported) {
    // A value of the section itself.
    writeRawLength(std::numeric_limits<double>::infinity());
    // Infinity has no place in the file either, and the answer is the same as for a field:
    // changed, with one report.
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(reported.size(), 1u);
    writeRawLength(100);
    EXPECT_FALSE(page.isDirty());
    // A jacket window that the shorter cable no longer holds: the section
    // saves, the project does not.
    page.cableEdits().addJacketWindow(JacketWindow(40, 5));
    // The window at 40 becomes part of the clean state while the cable is still 100 long, so the
    // length is the one difference from here on.
    page.update([&] { page.establishCleanBaseline(); });
    // The cable now ends at 30, short of the window at 40. Judging the cable section by itself
    // would not reveal this, since that section can still be written.
    writeRawLength(30);
    EXPECT_TRUE(page.isDirty());
    ASSERT_EQ(reported.size(), 2u);
    // The text shows that the second report is about the window and not a repeat of the earlier
    // one about the length.
    EXPECT_TRUE(reported.back().text.contains(u"jacket-window"));
    writeRawLength(100);
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, AFailedChangeAfterSectionEditsKeepsTheSectionEdits) {
    page.cableEdits().setCableLength(120);
    page.cableEndEdits().addEndMarker(CableSide::b);
    // The change writes first and throws afterwards, so the page has to put the project back. It
    // must return to the state with both earlier edits: going back to the clean state would lose
    // the length of 120 and the marker.
    EXPECT_THROW(page.updateDrawing([](CableProject& project) {
        project.testSpecification = QStringLiteral("half-applied");
        throw StateError(QStringLiteral("failed late"));
    }),
                 StateError);
    EXPECT_EQ(project().cable()->length, 120);
    EXPECT_EQ(project().endFor(CableSide::b)->markers.size(), 1u);
    EXPECT_EQ(project().testSpecification, QString());
    EXPECT_TRUE(page.isDirty());
    page.cableEdits().setCableLength(100);
    // With both section edits taken back the flag must clear, which shows that the failed change
    // left nothing behind in its bookkeeping.
    page.cableEndEdits().removeEndMarker(CableSide::b, project().endFor(CableSide::b)->markers.back().id());
    EXPECT_FALSE(page.isDirty());
}

// The state after a section change is written on a worker; a change of a
// field made meanwhile outdates it, so it is not kept: a change that fails
// after both is undone to the project with the field's change.
TEST_F(MainPageUnsavedChangesTest, AStateWrittenOnAWorkerIsKeptOnlyWhenNothingChangedMeanwhile) {
    page.cableEdits().setCableLength(120);
    // The next turn maps the project and hands its text to a worker.
    QCoreApplication::processEvents();
    // The worker's text was taken before this label was set, so the state it writes lacks the
    // label.
    page.wireEdits().setWireLabel(0, QStringLiteral("meanwhile"));
    // Waits until the worker is done; the next turn of the event loop then gives the page the
    // chance to take up the finished state.
    waitForWorkerPools();
    QCoreApplication::processEvents();
    // The failure makes the page restore the project. If it restored from the worker's outdated
    // state, the label would be gone.
    EXPECT_THROW(page.updateDrawing([](CableProject& project) {
        project.testSpecification = QStringLiteral("half-applied");
        throw StateError(QStringLiteral("failed late"));
    }),
                 StateError);
    EXPECT_EQ(project().cable()->wires[0]->customLabel, u"meanwhile");
    EXPECT_EQ(project().cable()->length, 120);
    EXPECT_EQ(project().testSpecification, QString());
}

TEST_F(MainPageUnsavedChangesTest, ASectionChangeThatFailsIsUndone) {
    // A field edit ahead of the failing section change; undoing the section must not take this
    // label with it.
    page.wireEdits().setWireLabel(0, QStringLiteral("kept"));
    EXPECT_THROW(page.updateSections({ProjectField::cable(runId())},
                                     [](CableProject& project) {
                                         project.cable()->length = 1;
                                         throw StateError(QStringLiteral("failed late"));
                                     }),
                 StateError);
    // The length is back at its starting value, not at the 1 that was written before the throw.
    EXPECT_EQ(project().cable()->length, 100);
    EXPECT_EQ(project().cable()->wires[0]->customLabel, u"kept");
    // The flag stays set because of the label alone, and clears once the label is removed.
    EXPECT_TRUE(page.isDirty());
    page.wireEdits().setWireLabel(0, QString());
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, AChangeThatFailsAfterItWroteIsUndoneInEveryState) {
    // The states the page can be in when a change fails: each one reached
    // from the one before it.
    const struct {
        const char* name;
        std::function<void()> reach;
    } states[] = {
        {"right after the whole check", [] {}},
        {"after a field edit", [&] { page.wireEdits().setWireLabel(0, QStringLiteral("kept")); }},
        {"after a section edit", [&] { page.cableEdits().setCableLength(120); }},
        {"after a section edit once the event loop was idle",
         [&] {
             // Not 120 again, which the state before has already set, so that this is a real
             // change before the event loop runs.
             page.cableEdits().setCableLength(125);
             // Gives the page's deferred work after a section change a turn, so the failures that
             // follow meet the page in that condition.
             QCoreApplication::processEvents();
         }},
        {"after section edits of two kinds and a field edit",
         [&] {
             page.cableEdits().setCableLength(130);
             page.cableEndEdits().addEndMarker(CableSide::b);
             page.documentEdits().setGeneralNotes(QStringLiteral("kept too"));
         }},
    };
    // Changes that write, then raise: through each kind of the edit path.
    const struct {
        const char* name;
        std::function<void()> fail;
    } failures[] = {
        {"a change of a section",
         [&] {
             page.updateSections({ProjectField::cable(runId())}, [](CableProject& project) {
                 project.cable()->length = 1;
                 throw StateError(QStringLiteral("failed late"));
             });
         }},
        {"a change that tells which sections it wrote",
         [&] {
             // The change names the sections it may write and gets a list in which to tell what it
             // wrote. It throws with that list untouched, so the undo cannot depend on it: both
             // the length and the marker must go.
             page.updateWrittenSections({ProjectField::cable(runId()), ProjectField::cableEnd(runId(), CableSide::a)},
                                        [](CableProject& project, std::vector<ProjectField>&) {
                                            project.cable()->length = 2;
                                            project.endFor(CableSide::a)->markers.push_back(CableEndMarker());
                                            throw StateError(QStringLiteral("failed late"));
                                        });
         }},
        {"a change of a field", [&] {
             page.updateField(ProjectField::text(ProjectField::Text::testSpecification), [](CableProject& project) {
                 project.testSpecification = QStringLiteral("half-applied");
                 throw StateError(QStringLiteral("failed late"));
             });
         }},
        {"a change of the whole project", [&] {
             // Writes in two unrelated places, the cable's length and the test specification, with
             // no hint to the page about which parts were touched.
             page.updateDrawing([](CableProject& project) {
                 project.cable()->length = 3;
                 project.testSpecification = QStringLiteral("half-applied");
                 throw StateError(QStringLiteral("failed late"));
             });
         }},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        // States build on one another and are not reset. The last one therefore holds the label, a
        // length of 130, a marker at side B and the general notes together.
        state.reach();
        for (const auto& failure : failures) {
            SCOPED_TRACE(failure.name);
            // Taken anew before each failure, so that the project is compared with its state just
            // before and not with the clean one.
            const ProjectPersistenceSnapshot before = ProjectPersistenceSnapshot::capture(project());
            const bool dirty = page.isDirty();
            // runEdit answers false for a change that throws instead of passing the exception on,
            // so the loop can carry on with the same page.
            EXPECT_FALSE(page.runEdit(failure.fail));
            EXPECT_EQ(ProjectPersistenceSnapshot::capture(project()), before);
            // False in the first state and true in the later ones; a failed change may neither set
            // the flag nor clear it.
            EXPECT_EQ(page.isDirty(), dirty);
        }
    }
    // The errors thrown by the changes do not arrive at the reporter here, so an entry would mean
    // that a comparison itself had failed.
    EXPECT_TRUE(reported.empty());
    // Every edit is still judged: taken back, the project is clean.
    page.wireEdits().setWireLabel(0, QString());
    // Takes back in one step what the states set to 120, 125 and 130 in turn.
    page.cableEdits().setCableLength(100);
    page.cableEndEdits().removeEndMarker(CableSide::b, project().endFor(CableSide::b)->markers.back().id());
    page.documentEdits().setGeneralNotes(QString());
    EXPECT_FALSE(page.isDirty());
    EXPECT_FALSE(savesDifferently());
}

TEST_F(MainPageUnsavedChangesTest, TheCleanBaselineOfASaveIsTheSavedState) {
    // Saved with a label, then changed while the file was written.
    page.wireEdits().setWireLabel(0, QStringLiteral("A"));
    // Stands for the content handed to the file: the label is A here, and the edit to B comes
    // after the capture.
    const ProjectPersistenceSnapshot saved = ProjectPersistenceSnapshot::capture(project());
    page.wireEdits().setWireLabel(0, QStringLiteral("B"));
    // The clean state becomes the captured one and not the project as it is now, so B counts as
    // unsaved.
    page.update([&] { page.adoptSavedBaseline(saved); });
    EXPECT_TRUE(page.isDirty());
    page.wireEdits().setWireLabel(0, QStringLiteral("A"));
    EXPECT_FALSE(page.isDirty());
    // An empty label was clean before the save. Against the saved A it is now a change.
    page.wireEdits().setWireLabel(0, QString());
    EXPECT_TRUE(page.isDirty());
    page.wireEdits().setWireLabel(0, QStringLiteral("A"));
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, AFailedChangeAfterFieldEditsKeepsTheFieldEdits) {
    page.wireEdits().setWireLabel(0, QStringLiteral("kept"));
    page.documentEdits().setGeneralNotes(QStringLiteral("kept too"));
    // The counterpart for field edits: the throwing change may have touched any part of the
    // project, and the restored state must still contain the label and the notes.
    EXPECT_THROW(page.updateDrawing([](CableProject& project) {
        project.cable()->length = 1;
        project.testSpecification = QStringLiteral("half-applied");
        throw StateError(QStringLiteral("failed late"));
    }),
                 StateError);
    EXPECT_EQ(project().cable()->wires[0]->customLabel, u"kept");
    EXPECT_EQ(project().generalNotes, u"kept too");
    // The length was never edited before the failure, so it returns to the starting 100.
    EXPECT_EQ(project().cable()->length, 100);
    EXPECT_EQ(project().testSpecification, QString());
    EXPECT_TRUE(page.isDirty());
    page.wireEdits().setWireLabel(0, QString());
    page.documentEdits().setGeneralNotes(QString());
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, AFieldChangeThatFailsPutsTheFieldBack) {
    // An unused gauge outside the range goes in; using it then fails.
    EXPECT_THROW(page.wireEdits().setWireCrossSection(0, 0.5, 55), ArgumentError);
    // Fetched after the failed edit, so that the reference belongs to the wire now in the project
    // even if restoring put another object in its place.
    const Wire& wire = *project().cable()->wires[0];
    // Neither the area of 0.5 nor the use of a gauge may remain; the wire is sized by the
    // fixture's 1.0 mm² again.
    EXPECT_EQ(wire.crossSectionMm2, 1.0);
    EXPECT_FALSE(wire.useAwg());
    EXPECT_FALSE(page.isDirty());
    EXPECT_FALSE(savesDifferently());
}

TEST_F(MainPageUnsavedChangesTest, WiresThatTradePlacesAreJudgedByTheirOwnCleanValues) {
    // The tracker alone, over wires moved about inside the cable: each step
    // checks the wiring, and the answer must be that of the whole check,
    // whatever place a wire held at an earlier check.
    UnsavedChangeTracker tracker;
    // The tracker takes the project in the same state that the page holds as clean, so the full
    // comparison against the page's snapshot is a valid reference for it.
    tracker.adoptCleanProject(project());
    // A reference into the cable: the steps move and relabel wires directly, past the page, and
    // the page's own flag plays no part in this test.
    auto& wires = project().cable()->wires;
    // With two wires a rotation would be its own reverse, and moving on could not be told from
    // moving back.
    ASSERT_GE(wires.size(), 3U);
    const auto rotate = [&] { std::rotate(wires.begin(), wires.begin() + 1, wires.end()); };
    // Rotating through reverse iterators shifts the other way: wires 0, 1, 2 become 1, 2, 0 by
    // `rotate` and 0, 1, 2 again by this.
    const auto rotateBack = [&] { std::rotate(wires.rbegin(), wires.rbegin() + 1, wires.rend()); };
    // Wire 1 is the one at the front after a rotation, so its label is the one to save for the
    // step that takes the relabelling back.
    const QString firstLabel = wires[1]->customLabel;
    const auto relabelFirst = [&](const QString& label) { wires.front()->customLabel = label; };
    // The order matters, as relabelling acts on whichever wire is at the front. Both relabelling
    // steps follow a rotation and so meet wire 1; in between it goes back to the second place with
    // X and returns.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"moved", rotate},
        {"moved back", rotateBack},
        {"moved again", rotate},
        {"moved wire relabelled", [&] { relabelFirst(QStringLiteral("X")); }},
        {"moved back, still relabelled", rotateBack},
        {"moved with the label", rotate},
        {"label taken back", [&] { relabelFirst(firstLabel); }},
        {"moved back unchanged", rotateBack},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        ASSERT_TRUE(tracker.sectionsChanged(project(), {ProjectField::wiring(runId())}));
        // The answer is an optional, so it is compared with a filled one. An answer that is
        // missing then fails, whereas testing the optional itself would merely ask whether there
        // is an answer.
        EXPECT_EQ(tracker.hasChanges(), std::optional<bool>(savesDifferently()));
    }
    // The steps cancel out in the end, so the last answer is also held against a fixed false and
    // not just against the reference.
    EXPECT_EQ(tracker.hasChanges(), std::optional<bool>(false));
}

}  // namespace
}  // namespace veltrion
