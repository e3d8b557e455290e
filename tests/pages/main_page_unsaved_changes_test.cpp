#include "pages/main_page_controller.h"

#include "models/cable_run.h"
#include "models/company_identity.h"
#include "models/connector.h"
#include "models/drawing_note.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/jacket_window.h"
#include "models/wire_color.h"
#include "project_io/project_persistence_snapshot.h"
#include "utils/errors.h"
#include "utils/wire_gauge_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace veltrion {
namespace {

struct ReportedError {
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
            project().endFor(CableSide::a)->wireEnds[0]->stripLengthMm = 5;
            project().cable()->wires[0]->setAwg(mm2ToAwg(1.0));
            project().addProjectConnector(
                Connector(QStringLiteral("J1"), {.id = QStringLiteral("J1"),
                                                 .cavities = {ConnectorCavity(QStringLiteral("1")),
                                                              ConnectorCavity(QStringLiteral("2"))}}));
            page.establishCleanBaseline();
        });
    }

    MainPageServices services() {
        MainPageServices result;
        result.errorReporter = [this](std::exception_ptr error, const QString& context) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reported.push_back({errorText(e), context});
            }
        };
        return result;
    }

    CableProject& project() { return page.project(); }
    MainPageEdits& edits() { return page.edits(); }
    QString runId() { return project().primaryCableRun()->id(); }
    // What the whole check says: the project saves differently from the
    // clean one.
    bool savesDifferently() {
        return !(ProjectPersistenceSnapshot::capture(project()) == page.cleanProjectSnapshot());
    }

    std::vector<ReportedError> reported;
    MainPageController page;
};

IndividualWireShield braidShield() {
    return IndividualWireShield(IndividualWireShieldMaterial::braid,
                                IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt),
                                IndividualWireShieldEnd(IndividualWireShieldMode::normal, std::nullopt));
}

struct Edit {
    const char* section;
    std::function<void(MainPageEdits&, CableProject&)> change;
    std::function<void(MainPageEdits&, CableProject&)> undo;
};

void setConnectorReference(MainPageEdits& edits, CableProject& project, const QString& reference) {
    edits.updateProjectConnector(QStringLiteral("J1"),
                                 project.connectorById(QStringLiteral("J1"))->copyWith({.reference = reference}));
}

QString wireId(CableProject& project, std::size_t index) { return project.cable()->wires.at(index)->id(); }

// One change per part that edits judge alone (fields and sections), each
// with the edit that takes it back.
std::vector<Edit> editsOfEverySection() {
    return {
        {"wire label", [](MainPageEdits& e, CableProject&) { e.setWireLabel(1, QStringLiteral("PE")); },
         [](MainPageEdits& e, CableProject&) { e.setWireLabel(1, QString()); }},
        {"wire length", [](MainPageEdits& e, CableProject&) { e.setWireLeftLength(2, 81.5); },
         [](MainPageEdits& e, CableProject&) { e.setWireLeftLength(2, 80); }},
        {"wire core length", [](MainPageEdits& e, CableProject&) { e.setWireCoreRightLength(0, 3); },
         [](MainPageEdits& e, CableProject&) { e.setWireCoreRightLength(0, 15); }},
        {"wire size", [](MainPageEdits& e, CableProject&) { e.setWireCrossSection(0, 0.34, 22); },
         [](MainPageEdits& e, CableProject&) { e.setWireCrossSection(0, 1.0, std::nullopt); }},
        {"wire end termination",
         [](MainPageEdits& e, CableProject&) { e.setWireTermination(CableSide::b, 1, TerminationType::ferrule); },
         [](MainPageEdits& e, CableProject&) { e.setWireTermination(CableSide::b, 1, TerminationType::none); }},
        {"wire end length", [](MainPageEdits& e, CableProject&) { e.setWireTerminationLength(CableSide::a, 0, 9); },
         [](MainPageEdits& e, CableProject&) { e.setWireTerminationLength(CableSide::a, 0, 15); }},
        {"wire end preparation",
         [](MainPageEdits& e, CableProject&) { e.setWirePreparation(CableSide::a, 0, 6, std::nullopt); },
         [](MainPageEdits& e, CableProject&) { e.setWirePreparation(CableSide::a, 0, 5, std::nullopt); }},
        {"cable ID", [](MainPageEdits& e, CableProject&) { e.setCableId(QStringLiteral("W1")); },
         [](MainPageEdits& e, CableProject&) { e.setCableId(QString()); }},
        {"general notes", [](MainPageEdits& e, CableProject&) { e.setGeneralNotes(QStringLiteral("n")); },
         [](MainPageEdits& e, CableProject&) { e.setGeneralNotes(QString()); }},
        {"manufacturing notes", [](MainPageEdits& e, CableProject&) { e.setManufacturingNotes(QStringLiteral("m")); },
         [](MainPageEdits& e, CableProject&) { e.setManufacturingNotes(QString()); }},
        {"test specification", [](MainPageEdits& e, CableProject&) { e.setTestSpecification(QStringLiteral("t")); },
         [](MainPageEdits& e, CableProject&) { e.setTestSpecification(QString()); }},
        {"cable", [](MainPageEdits& e, CableProject&) { e.setCableLength(120); },
         [](MainPageEdits& e, CableProject&) { e.setCableLength(100); }},
        {"wire count", [](MainPageEdits& e, CableProject&) { e.setWireCount(4); },
         [](MainPageEdits& e, CableProject&) { e.setWireCount(3); }},
        {"wire shield",
         [](MainPageEdits& e, CableProject&) { e.setIndividualWireShield(0, braidShield()); },
         [](MainPageEdits& e, CableProject&) { e.setIndividualWireShield(0, std::nullopt); }},
        {"cable end", [](MainPageEdits& e, CableProject&) { e.setJacketExposureEnabled(CableSide::a, true); },
         [](MainPageEdits& e, CableProject&) { e.setJacketExposureEnabled(CableSide::a, false); }},
        {"end markers", [](MainPageEdits& e, CableProject&) { e.addEndMarker(CableSide::b); },
         [](MainPageEdits& e, CableProject& p) {
             e.removeEndMarker(CableSide::b, p.endFor(CableSide::b)->markers.back().id());
         }},
        {"single wires", [](MainPageEdits& e, CableProject&) { e.addSingleWire(); },
         [](MainPageEdits& e, CableProject& p) { e.removeSingleWire(p.singleWires().back()->id()); }},
        {"presentation", [](MainPageEdits& e, CableProject&) { e.setWireLabelMode(WireLabelMode::letters); },
         [](MainPageEdits& e, CableProject&) { e.setWireLabelMode(WireLabelMode::numbers); }},
        {"title block", [](MainPageEdits& e, CableProject&) { e.setShowTitleBlock(true); },
         [](MainPageEdits& e, CableProject&) { e.setShowTitleBlock(false); }},
        {"title block size", [](MainPageEdits& e, CableProject&) { e.setTitleBlockSize(TitleBlockSize::large); },
         [](MainPageEdits& e, CableProject&) { e.setTitleBlockSize(TitleBlockSize::medium); }},
        {"dimension labels", [](MainPageEdits& e, CableProject&) { e.setShowDimensionLabels(false); },
         [](MainPageEdits& e, CableProject&) { e.setShowDimensionLabels(true); }},
        {"document metadata",
         [](MainPageEdits& e, CableProject& p) {
             DocumentMetadata metadata = p.documentMetadata;
             metadata.revision = QStringLiteral("B");
             e.setDocumentMetadata(metadata);
         },
         [](MainPageEdits& e, CableProject& p) {
             DocumentMetadata metadata = p.documentMetadata;
             metadata.revision = QString();
             e.setDocumentMetadata(metadata);
         }},
        {"drawing notes",
         [](MainPageEdits& e, CableProject& p) {
             e.addDrawingNote(DrawingNote(p.primaryCableRun()->id(), {.text = QStringLiteral("Note")}));
         },
         [](MainPageEdits& e, CableProject& p) { e.removeDrawingNote(p.drawingNotes().back().id()); }},
        {"jacket colour", [](MainPageEdits& e, CableProject&) { e.setJacketColor(basicWireColor(u"Red")); },
         [](MainPageEdits& e, CableProject&) { e.setJacketColor(basicWireColor(u"Brown")); }},
        {"cable shield length", [](MainPageEdits& e, CableProject&) { e.setCableShieldLeft(-0.0); },
         [](MainPageEdits& e, CableProject&) { e.setCableShieldLeft(25); }},
        {"inner jacket", [](MainPageEdits& e, CableProject&) { e.setInnerJacketEnabled(true); },
         [](MainPageEdits& e, CableProject&) { e.setInnerJacketEnabled(false); }},
        {"jacket marking", [](MainPageEdits& e, CableProject&) { e.addJacketMarking(); },
         [](MainPageEdits& e, CableProject& p) { e.removeJacketMarking(p.cable()->jacketMarkings.back()->id()); }},
        {"harness covering", [](MainPageEdits& e, CableProject&) { e.addHarnessCovering(); },
         [](MainPageEdits& e, CableProject& p) { e.removeHarnessCovering(p.cable()->harnessCoverings.back().id()); }},
        {"overall shield", [](MainPageEdits& e, CableProject&) { e.setOverallShieldType(OverallShieldType::foil); },
         [](MainPageEdits& e, CableProject&) {
             e.setOverallShieldType(OverallShieldType::braid);
             e.setShieldMode(ShieldMode::none);
         }},
        {"wire group",
         [](MainPageEdits& e, CableProject& p) {
             e.createWireGroup(WireGroupType::pair, QStringLiteral("TP"), {wireId(p, 0), wireId(p, 1)},
                               GroupShieldType::none, 0, 0, std::nullopt,
                               WireGroupConstruction(WireGroupConstructionMode::twisted, 20));
         },
         [](MainPageEdits& e, CableProject& p) { e.deleteWireGroup(p.cable()->wireGroups.back()->id()); }},
        {"same wire lengths", [](MainPageEdits& e, CableProject&) { e.setGlobalWireRight(70); },
         [](MainPageEdits& e, CableProject&) { e.setGlobalWireRight(80); }},
        {"heat shrink",
         [](MainPageEdits& e, CableProject&) { e.addHeatShrink(CableSide::a, HeatShrink({.lengthMm = 30})); },
         [](MainPageEdits& e, CableProject& p) {
             e.removeHeatShrink(CableSide::a, p.endFor(CableSide::a)->heatShrinks.back().id());
         }},
        {"end identification", [](MainPageEdits& e, CableProject&) { e.addEndIdentification(CableSide::a); },
         [](MainPageEdits& e, CableProject& p) {
             e.removeEndIdentification(CableSide::a, p.endFor(CableSide::a)->identifications.back().id());
         }},
        {"jacket window",
         [](MainPageEdits& e, CableProject& p) {
             // Beside the windows that a new clean state kept.
             const auto kept = static_cast<double>(p.primaryCableRun()->jacketWindows().size());
             e.addJacketWindow(JacketWindow(40 + 6 * kept, 5));
         },
         [](MainPageEdits& e, CableProject& p) {
             e.removeJacketWindow(p.primaryCableRun()->jacketWindows().back().id());
         }},
        {"splice",
         [](MainPageEdits& e, CableProject& p) {
             // Other ends than the splices that a new clean state kept.
             const std::size_t kept = p.electricalSplices.size() % 3;
             const CableSide first = kept == 1 ? CableSide::a : CableSide::b;
             const CableSide second = kept == 0 ? CableSide::b : CableSide::a;
             const std::size_t wire = kept == 2 ? 2 : 0;
             e.addElectricalSplice(ElectricalSplice({SpliceConnection(first, wireId(p, wire)),
                                                     SpliceConnection(second, wireId(p, kept == 2 ? 2 : 1))},
                                                    QStringLiteral("SP1")));
         },
         [](MainPageEdits& e, CableProject& p) { e.removeElectricalSplice(p.electricalSplices.back().id()); }},
        {"project connector",
         [](MainPageEdits& e, CableProject& p) { setConnectorReference(e, p, QStringLiteral("J2")); },
         [](MainPageEdits& e, CableProject& p) { setConnectorReference(e, p, QStringLiteral("J1")); }},
        {"company identity",
         [](MainPageEdits& e, CableProject&) { e.setCompanyIdentity(CompanyIdentity(QStringLiteral("Acme"))); },
         [](MainPageEdits& e, CableProject&) { e.setCompanyIdentity(CompanyIdentity(QString())); }},
    };
}

TEST_F(MainPageUnsavedChangesTest, AChangeInEverySectionIsSeenAndItsUndoIsNoChange) {
    for (const Edit& edit : editsOfEverySection()) {
        SCOPED_TRACE(edit.section);
        ASSERT_FALSE(page.isDirty());
        edit.change(edits(), project());
        EXPECT_TRUE(page.isDirty());
        EXPECT_TRUE(savesDifferently());
        edit.undo(edits(), project());
        EXPECT_FALSE(page.isDirty());
        EXPECT_FALSE(savesDifferently());
    }
    EXPECT_TRUE(reported.empty());
}

TEST_F(MainPageUnsavedChangesTest, ChangesOfSeveralSectionsAreNoChangeOnlyOnceAllAreUndone) {
    const std::vector<Edit> all = editsOfEverySection();
    // Every pair in both orders of undoing: a field with the rest, the rest
    // with a field, two fields, two changes of the rest.
    for (const Edit& first : all) {
        for (const Edit& second : all) {
            if (&first == &second) continue;
            SCOPED_TRACE(std::string(first.section) + " then " + second.section);
            first.change(edits(), project());
            second.change(edits(), project());
            first.undo(edits(), project());
            EXPECT_TRUE(page.isDirty());
            second.undo(edits(), project());
            ASSERT_FALSE(page.isDirty());
        }
    }
}

TEST_F(MainPageUnsavedChangesTest, TheFlagAlwaysAgreesWithTheWholeCheck) {
    // Random walks over the edits; after each step the flag must be what a
    // comparison of the whole saved project says.
    const std::vector<Edit> all = editsOfEverySection();
    std::mt19937 random(20261215);
    std::vector<bool> applied(all.size(), false);
    for (int step = 0; step < 400; ++step) {
        const std::size_t index = random() % all.size();
        SCOPED_TRACE(std::string(applied[index] ? "undo " : "change ") + all[index].section + " at step " +
                     std::to_string(step));
        (applied[index] ? all[index].undo : all[index].change)(edits(), project());
        applied[index] = !applied[index];
        ASSERT_EQ(page.isDirty(), savesDifferently());
        if (step % 97 == 96) page.update([&] { page.establishCleanBaseline(); });
        if (step % 97 == 96) std::fill(applied.begin(), applied.end(), false);
    }
}

TEST_F(MainPageUnsavedChangesTest, ValuesThatSaveDifferentlyAreChanges) {
    // 0 and -0 are written as different numbers.
    edits().setWireLeftLength(0, 0.0);
    page.update([&] { page.establishCleanBaseline(); });
    edits().setWireLeftLength(0, -0.0);
    EXPECT_TRUE(page.isDirty());
    EXPECT_TRUE(savesDifferently());
    edits().setWireLeftLength(0, 0.0);
    EXPECT_FALSE(page.isDirty());
    // An unpaired surrogate is written as the replacement character.
    edits().setWireLabel(0, QString(QChar(0xD800)));
    page.update([&] { page.establishCleanBaseline(); });
    edits().setWireLabel(0, QString(QChar(0xDC00)));
    EXPECT_EQ(page.isDirty(), savesDifferently());
    // In a section, a text with an unpaired surrogate saves as the text
    // that its UTF-8 reads back as.
    edits().addEndIdentification(CableSide::a);
    const QString identification = project().endFor(CableSide::a)->identifications.back().id();
    const QString unpaired = QStringLiteral("A") + QChar(0xD800) + u'B';
    const QString readBack = QString::fromUtf8(unpaired.toUtf8());
    ASSERT_NE(unpaired, readBack);
    edits().updateEndIdentification(CableSide::a, identification, unpaired);
    page.update([&] { page.establishCleanBaseline(); });
    edits().updateEndIdentification(CableSide::a, identification, readBack);
    EXPECT_FALSE(page.isDirty());
    EXPECT_FALSE(savesDifferently());
    edits().updateEndIdentification(CableSide::a, identification, QStringLiteral("X"));
    EXPECT_TRUE(page.isDirty());
    // And -0 differs from 0 there, too: the raw cable length.
    edits().setCableLength(0.0);
    page.update([&] { page.establishCleanBaseline(); });
    edits().setCableLength(-0.0);
    EXPECT_TRUE(page.isDirty());
    EXPECT_TRUE(savesDifferently());
    edits().setCableLength(0.0);
    EXPECT_FALSE(page.isDirty());
    DocumentMetadata metadata = project().documentMetadata;
    metadata.title = QString(QChar(0xD800));
    edits().setDocumentMetadata(metadata);
    page.update([&] { page.establishCleanBaseline(); });
    metadata.title = QString(QChar(0xDC00));
    edits().setDocumentMetadata(metadata);
    EXPECT_EQ(page.isDirty(), savesDifferently());
}

TEST_F(MainPageUnsavedChangesTest, AValueTheFileCannotHoldIsAChangeAndReported) {
    edits().setWireLeftLength(1, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(page.isDirty());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().context, u"while comparing persisted project state");
    edits().setWireLeftLength(1, 80);
    EXPECT_FALSE(page.isDirty());

    edits().setWirePreparation(CableSide::b, 2, -1, std::nullopt);
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(reported.size(), 2u);
    edits().setWirePreparation(CableSide::b, 2, std::nullopt, std::nullopt);
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, ASectionEditTheFileCannotHoldIsAChangeAndReported) {
    // A value of the section itself.
    edits().setCableLength(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(reported.size(), 1u);
    edits().setCableLength(100);
    EXPECT_FALSE(page.isDirty());
    // A jacket window that the shorter cable no longer holds: the section
    // saves, the project does not.
    edits().addJacketWindow(JacketWindow(40, 5));
    page.update([&] { page.establishCleanBaseline(); });
    edits().setCableLength(30);
    EXPECT_TRUE(page.isDirty());
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported.back().text.contains(u"jacket-window"));
    edits().setCableLength(100);
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, AFailedChangeAfterSectionEditsKeepsTheSectionEdits) {
    edits().setCableLength(120);
    edits().addEndMarker(CableSide::b);
    EXPECT_THROW(page.updateDrawing([](CableProject& project) {
        project.testSpecification = QStringLiteral("half-applied");
        throw StateError(QStringLiteral("failed late"));
    }),
                 StateError);
    EXPECT_EQ(project().cable()->length, 120);
    EXPECT_EQ(project().endFor(CableSide::b)->markers.size(), 1u);
    EXPECT_EQ(project().testSpecification, QString());
    EXPECT_TRUE(page.isDirty());
    edits().setCableLength(100);
    edits().removeEndMarker(CableSide::b, project().endFor(CableSide::b)->markers.back().id());
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, ASectionChangeThatFailsIsUndone) {
    edits().setWireLabel(0, QStringLiteral("kept"));
    EXPECT_THROW(page.updateSections({ProjectField::cable(runId())},
                                     [](CableProject& project) {
                                         project.cable()->length = 1;
                                         throw StateError(QStringLiteral("failed late"));
                                     }),
                 StateError);
    EXPECT_EQ(project().cable()->length, 100);
    EXPECT_EQ(project().cable()->wires[0]->customLabel, u"kept");
    EXPECT_TRUE(page.isDirty());
    edits().setWireLabel(0, QString());
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, TheCleanBaselineOfASaveIsTheSavedState) {
    // Saved with a label, then changed while the file was written.
    edits().setWireLabel(0, QStringLiteral("A"));
    const ProjectPersistenceSnapshot saved = ProjectPersistenceSnapshot::capture(project());
    edits().setWireLabel(0, QStringLiteral("B"));
    page.update([&] { page.adoptSavedBaseline(saved); });
    EXPECT_TRUE(page.isDirty());
    edits().setWireLabel(0, QStringLiteral("A"));
    EXPECT_FALSE(page.isDirty());
    edits().setWireLabel(0, QString());
    EXPECT_TRUE(page.isDirty());
    edits().setWireLabel(0, QStringLiteral("A"));
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, AFailedChangeAfterFieldEditsKeepsTheFieldEdits) {
    edits().setWireLabel(0, QStringLiteral("kept"));
    edits().setGeneralNotes(QStringLiteral("kept too"));
    EXPECT_THROW(page.updateDrawing([](CableProject& project) {
        project.cable()->length = 1;
        project.testSpecification = QStringLiteral("half-applied");
        throw StateError(QStringLiteral("failed late"));
    }),
                 StateError);
    EXPECT_EQ(project().cable()->wires[0]->customLabel, u"kept");
    EXPECT_EQ(project().generalNotes, u"kept too");
    EXPECT_EQ(project().cable()->length, 100);
    EXPECT_EQ(project().testSpecification, QString());
    EXPECT_TRUE(page.isDirty());
    edits().setWireLabel(0, QString());
    edits().setGeneralNotes(QString());
    EXPECT_FALSE(page.isDirty());
}

TEST_F(MainPageUnsavedChangesTest, AFieldChangeThatFailsPutsTheFieldBack) {
    // An unused gauge outside the range goes in; using it then fails.
    EXPECT_THROW(edits().setWireCrossSection(0, 0.5, 55), ArgumentError);
    const Wire& wire = *project().cable()->wires[0];
    EXPECT_EQ(wire.crossSectionMm2, 1.0);
    EXPECT_FALSE(wire.useAwg());
    EXPECT_FALSE(page.isDirty());
    EXPECT_FALSE(savesDifferently());
}

}  // namespace
}  // namespace veltrion
