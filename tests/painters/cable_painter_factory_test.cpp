/*
 * These tests build painter stacks from small fixture projects and check which layers they hold,
 * what the layers take from the project, and what they paint. A stack is a chain of painters, each
 * wrapping the next, with the cable or project layer innermost; helpers such as chainOf and
 * primaryCablePainterOf look inside it from the outermost painter. The takeover tests edit a
 * project step by step and hand the painters of one stack to the next as predecessors, so the
 * order of edits matters and the older stack must still be held while the new one is made. Reuse
 * is judged by pointer identity, and correct output by comparison with a stack or painter made
 * without predecessors. The last block writes a picture to look at rather than checking the
 * drawing.
 */
#include "painters/cable_painter_factory.h"

#include "../models/project_fixtures.h"
#include "painters/cable_painter_fixtures.h"
#include "l10n/app_localizations_de.h"
#include "models/cable.h"
#include "models/cable_run.h"
#include "models/drawing_note.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "models/professional_sheet_format.h"
#include "painters/drawing_composition_painter.h"
#include "painters/drawing_units_painter.h"
#include "painters/prepared_single_wire.h"
#include "painters/project_drawing_painter.h"
#include "support/pictures.h"
#include "support/text_overlaps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>

namespace veltrion {
namespace {

using namespace testing_support;

// The layer classes of a stack from the outside in.
std::vector<std::string> chainOf(std::shared_ptr<const ProductionDrawingPainter> layer) {
    // Each turn records one layer and steps to the painter it wraps. A null painter ends the walk,
    // so a null stack gives an empty chain, and a project layer without a cable painter ends as
    // {"project"}, which the "single wires only" case relies on.
    std::vector<std::string> chain;
    while (layer) {
        if (auto units = std::dynamic_pointer_cast<const DrawingUnitsPainter>(layer)) {
            chain.push_back("units");
            layer = units->inner();
        } else if (auto notes = std::dynamic_pointer_cast<const DrawingNotePainter>(layer)) {
            chain.push_back("notes");
            layer = notes->inner();
        } else if (auto sheet = std::dynamic_pointer_cast<const DrawingCompositionPainter>(layer)) {
            chain.push_back("sheet");
            layer = sheet->drawing();
        } else if (auto project = std::dynamic_pointer_cast<const ProjectDrawingPainter>(layer)) {
            chain.push_back("project");
            layer = project->cablePainter();
        } else if (std::dynamic_pointer_cast<const CablePainter>(layer)) {
            chain.push_back("cable");
            layer = nullptr;
        } else {
            // An unexpected layer is recorded under its runtime type name, so a failing comparison
            // shows what turned up. Its inner painter is unknown here, so the walk has to stop;
            // without the reset the loop would never end.
            chain.push_back(typeid(*layer).name());
            layer = nullptr;
        }
    }
    return chain;
}

// One project setup with the request flags to draw it by, and the chain expected from it,
// outermost layer first.
struct ChainCase {
    const char* name;
    bool withRun;
    std::size_t singleWires;
    bool withNote;
    bool showDimensionLabels;
    bool includeUnitsNote;
    std::vector<std::string> chain;
};

TEST(CablePainterFactoryTest, ProjectDrawingChains) {
    // The units layer needs both includeUnitsNote and showDimensionLabels: the second and third
    // cases each switch one of them off and expect the cable alone. The project layer comes in
    // with the single wires, and the note layer sits outside it but inside the units layer.
    const std::vector<ChainCase> cases{
        {"cable only", true, 0, false, true, true, {"units", "cable"}},
        {"cable without units note", true, 0, false, true, false, {"cable"}},
        {"labels hidden: no units note", true, 0, false, false, true, {"cable"}},
        {"cable and single wire", true, 1, false, true, true, {"units", "project", "cable"}},
        {"cable with a note", true, 0, true, true, true, {"units", "notes", "cable"}},
        {"everything", true, 2, true, true, true, {"units", "notes", "project", "cable"}},
        {"single wires only", false, 2, false, true, false, {"project"}},
    };
    for (const ChainCase& c : cases) {
        // The rows share the same assertions, so the trace names the row in a failure message.
        SCOPED_TRACE(c.name);
        auto project = fixtureProject({.withRun = c.withRun, .singleWireCount = c.singleWires});
        if (c.withNote)
            project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QStringLiteral("n1"),
                                                                       .text = QStringLiteral("Crimp"),
                                                                       .anchorPositionMm = 100}));
        // Only the two flags vary between rows; the other request fields keep their defaults.
        const auto stack = createProjectDrawingPainter(
            *project, {.includeUnitsNote = c.includeUnitsNote, .showDimensionLabels = c.showDimensionLabels});
        EXPECT_EQ(chainOf(stack), c.chain);
        const auto cable = primaryCablePainterOf(stack);
        // A stack of single wires only has a project layer but no cable painter, so the lookup
        // must return null there rather than fail.
        EXPECT_EQ(cable != nullptr, c.withRun);
        // The cable layer draws the cable-end connectors only without single wires.
        if (cable) {
            EXPECT_EQ(cable->values().drawConnectors, c.singleWires == 0);
        }
        const auto notes = drawingNotePainterOf(stack);
        EXPECT_EQ(notes != nullptr, c.withNote);
        if (notes) {
            // This has to be fatal: with no prepared note, the index on the next line would read
            // past the end.
            ASSERT_EQ(notes->preparedNotes().size(), 1u);
            EXPECT_EQ(notes->preparedNotes()[0]->noteId, QStringLiteral("n1"));
        }
    }
}

TEST(CablePainterFactoryTest, NotesOnlyWithARunAndOnlyWhenOneLaysOut) {
    // A note that does not lay out (blank text) adds no note layer.
    auto project = fixtureProject({.singleWireCount = 1});
    // The note is in the project, so a null result shows that its missing text, not a missing
    // note, keeps the layer out.
    project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QStringLiteral("n1"), .text = QString()}));
    EXPECT_EQ(drawingNotePainterOf(createProjectDrawingPainter(*project, {})), nullptr);

    // Notes are laid out in id order, whatever order the project holds them in.
    auto ordered = fixtureProject();
    // The ids are added in descending order on purpose. Keeping the project's order would give n2,
    // n1 and fail below; adding them in ascending order could not tell the two orders apart.
    for (const char* id : {"n2", "n1"})
        ordered->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QString::fromLatin1(id),
                                                                   .text = QStringLiteral("Text"),
                                                                   .anchorPositionMm = 50}));
    const auto notes = drawingNotePainterOf(createProjectDrawingPainter(*ordered, {}));
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->preparedNotes().size(), 2u);
    EXPECT_EQ(notes->preparedNotes()[0]->noteId, QStringLiteral("n1"));
    EXPECT_EQ(notes->preparedNotes()[1]->noteId, QStringLiteral("n2"));
}

// Makes a single wire without a termination at either end, stripped over 8 mm of a 15 mm
// termination length. Both ends are the same const WireEnd object, so a test that needs the ends
// to differ must build its own wire.
std::shared_ptr<SingleWire> strippedWire(const QString& id) {
    const auto end = std::make_shared<const WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = TerminationType::none}),
        .terminationLengthMm = 15,
        .stripLengthMm = 8});
    return std::make_shared<SingleWire>(basicWireColor(u"Red"), id, end, end, 1.0, 500.0, SingleWireOptions{.id = id});
}

TEST(CablePainterFactoryTest, SingleWireEndsSeatedInACavityAreRoutedToIt) {
    // Connector XS seats end B of S2 and nothing of S1. Two wires are therefore placed but one
    // route is expected, which shows that a wire without a cavity is still drawn.
    auto project = fixtureProject(
        {.project = {.singleWires = {strippedWire(QStringLiteral("S1")), strippedWire(QStringLiteral("S2"))},
                     .connectors = {fixtureConnector(QStringLiteral("XS"), {singleEnd(QStringLiteral("S2"),
                                                                                       CableSide::b)})}}});
    const auto layer = std::dynamic_pointer_cast<const ProjectDrawingPainter>(createProjectDrawingPainter(*project, {}));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->placedSingleWires().size(), 2u);
    EXPECT_EQ(layer->placedSingleWires()[0]->wire.id, QStringLiteral("S1"));
    ASSERT_EQ(layer->sharedConnectorRoutes().size(), 1u);
    EXPECT_EQ(layer->sharedConnectorRoutes()[0].endpoint, singleEnd(QStringLiteral("S2"), CableSide::b));
    // Only the seated end is prepared as attached.
    const auto wires = project->singleWires();
    // Prepares wire i directly, with the settings the layer is expected to have used for the
    // default request: no translated texts, metric lengths and no strip or tin lengths. The
    // comparisons below are by value, so a change to those defaults has to be repeated here.
    const auto prepared = [&](std::size_t i, bool attachedB) {
        return prepareSingleWire(*wires[i], DrawingTextCatalog::none(), LengthDisplaySystem::metric,
                                 {.showStripTinningLengths = false, .attachedB = attachedB});
    };
    EXPECT_EQ(layer->placedSingleWires()[0]->wire, prepared(0, false));
    EXPECT_EQ(layer->placedSingleWires()[1]->wire, prepared(1, true));
    // Guards the check above it: if attachedB made no difference to the prepared wire, that check
    // would pass whether or not the layer had noticed the cavity.
    EXPECT_NE(prepared(1, true), prepared(1, false));
}

// Single wire S1 ends in cavity 3 of the cable's side A connector, which has
// a backshell (unless not `routed`: then the cavity is empty); cable wire w3
// ends free under that connector. Every side A end is tinned, so that its
// strip and tin lengths are dimensioned.
std::unique_ptr<CableProject> routedIntoCableEndProject(bool routed = true) {
    std::vector<std::shared_ptr<Wire>> wires;
    for (const char* id : {"w1", "w2", "w3"}) wires.push_back(fixtureWire(QString::fromLatin1(id)));
    auto cable = std::make_shared<Cable>(basicWireColor(u"Grey"), ShieldMode::normal, std::move(wires), 1000, 20, 20);
    std::vector<std::shared_ptr<WireEnd>> endsA;
    // Each end gets a termination object of its own, because a test later changes the one of
    // wireEnds[2] in place; a shared object would change the three ends together.
    for (int i = 0; i < 3; ++i) {
        endsA.push_back(std::make_shared<WireEnd>(WireEndOptions{
            .termination = std::make_shared<WireTermination>(WireTerminationOptions{.type = TerminationType::tinned}),
            .terminationLengthMm = 5}));
    }
    auto sideA = std::make_shared<CableEnd>(std::move(endsA));
    // The list is by cavity position: w1, w2, then S1 or nothing, then an empty cavity, so w3
    // appears nowhere. The endpoint is wrapped in std::optional because the two branches of the
    // conditional need a common type, which a bare endpoint and std::nullopt do not have.
    sideA->setConnector(fixtureConnector(QStringLiteral("XA"),
                                         {coreEnd(QStringLiteral("w1")), coreEnd(QStringLiteral("w2")),
                                          routed ? std::optional(singleEnd(QStringLiteral("S1"))) : std::nullopt,
                                          std::nullopt},
                                         {.backshell = ConnectorBackshell(22.5)}));
    std::vector<std::shared_ptr<CableRun>> runs{std::make_shared<CableRun>(
        std::move(cable), std::move(sideA), CableEnd::forWireCount(3), CableRunOptions{.id = QStringLiteral("R1")})};
    // S1 belongs to the project in both variants; `routed` decides only whether a cavity holds its
    // end. The two variants thus differ in the route and not in the wires present.
    return CableProject::fromCableRuns(std::move(runs), {.singleWires = {strippedWire(QStringLiteral("S1"))}});
}

// The project layer draws the cable-end connector and the route rising into
// it over the cable: the cable's texts are placed clear of both, in either
// language, and the cable was laid out against the route as it is drawn.
TEST(CablePainterFactoryTest, TheCablePlacesItsTextsClearOfWhatTheProjectLayerDrawsOverIt) {
    auto project = routedIntoCableEndProject();
    for (const auto& [language, catalog] :
         {std::pair{"en", DrawingTextCatalog::none()},
          std::pair{"de", DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>())}}) {
        SCOPED_TRACE(language);
        // Strip and tin lengths are switched on so that dimensions stand where the route passes,
        // and the units note adds one more text to keep clear of. The catalog changes the wording
        // and with it the text widths, hence one run per language.
        const auto stack = createProjectDrawingPainter(
            *project, {.catalog = catalog, .includeUnitsNote = true, .showStripTinningLengths = true});
        const auto layer = projectDrawingPainterOf(stack);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->sharedConnectorRoutes().size(), 1u);
        // These are the rectangles the cable painter was given to keep its texts away from, as
        // opposed to coverOverCable, which the finished project layer reports.
        const std::vector<QRectF>& obstacles = layer->cablePainter()->values().laterLayerObstacles;
        EXPECT_FALSE(obstacles.empty()) << "the route rises through the cable's dimensions";
        // The rectangles are compared exactly. If the final layout moved the connector or the
        // route after the obstacles were collected, a piece would no longer match and the cable
        // would have avoided the wrong place.
        for (const QRectF& piece : layer->coverOverCable()) {
            EXPECT_NE(std::find(obstacles.begin(), obstacles.end(), piece), obstacles.end());
        }
        // Comparing the description instead of a count puts the overlaps themselves into the
        // failure message.
        EXPECT_EQ(describeTextOverlaps(drawingOverlaps(sheetTextOverlaps(stack))).toStdString(), "");
    }
}

// The stack painted onto a white image.
QImage paintedStack(const ProductionDrawingPainter& stack) {
    // Images are compared as a whole, so they need the same size and format, and the size matches
    // the 900 by 700 view the compositions are made for. A new QImage has undefined pixels;
    // without the fill, two equal drawings could differ in the background.
    QImage image(900, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter canvas(&image);
    stack.paint(canvas, QSizeF(image.size()));
    return image;
}

// One step in a series of edits. `apply` changes the project in place and is not undone, so its
// effect is still there for the steps that follow.
struct SuccessorEdit {
    const char* name;
    std::function<void(CableProject&)> apply;
    // Whether the cable's connector housings stay as they were.
    bool housingsKept;
};

// Each edit on top of the ones before, the stack after it made with the
// stack before as its predecessor, as the drawing panel makes them: it
// paints what a stack made afresh paints. A note asks for the cable's
// bounds as the stack is made, and with a route rising into the cable's
// connector the cable is laid out again clear of it: the successor takes
// over the housings all the same where an edit left them alone, and never
// where it did not.
TEST(CablePainterFactoryTest, AStackTakingOverFromItsPredecessorPaintsWhatAFreshStackPaints) {
    // Both variants are needed: only the routed one has the cable laid out a second time, and the
    // housings must survive that as well.
    for (const bool routed : {false, true}) {
        SCOPED_TRACE(routed ? "routed into the cable's connector" : "not routed into it");
        auto project = routedIntoCableEndProject(routed);
        project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QStringLiteral("n1"),
                                                                   .text = QStringLiteral("Crimp"),
                                                                   .anchorPositionMm = 100}));
        // Returns an edit that sets the text of the project's first note. The inner lambda
        // captures the text by value, since it is stored in the list and runs long after this call
        // has returned.
        const auto editNote = [](const QString& text) {
            return [text](CableProject& p) {
                p.updateDrawingNote(QStringLiteral("n1"), p.drawingNotes().front().copyWith({.text = text}));
            };
        };
        // The order carries meaning. "note text again" must keep the housings made for the
        // enlarged wire, and "cross-section undone" must not keep them, although it brings back
        // the value the first stack had: only the stack directly before counts. Multiplying by 4
        // and later dividing by 4 restores the value exactly.
        const std::vector<SuccessorEdit> edits{
            {"note text", editNote(QStringLiteral("Crimp twice")), true},
            {"breakout", [](CableProject& p) { p.cable()->wires[1]->left += 10; }, true},
            {"cross-section", [](CableProject& p) { p.cable()->wires[0]->crossSectionMm2 *= 4; }, false},
            {"note text again", editNote(QStringLiteral("Crimp")), true},
            {"termination",
             [](CableProject& p) {
                 // Index 2 is w3, which sits in no cavity of the connector, so its new termination
                 // is expected to leave the housing alone.
                 p.primaryCableRunOrNull()->sideA()->wireEnds[2]->termination->setType(TerminationType::ferrule);
             },
             true},
            {"cross-section undone", [](CableProject& p) { p.cable()->wires[0]->crossSectionMm2 /= 4; }, false},
        };
        const ProjectDrawingRequest request{.showStripTinningLengths = true};
        std::shared_ptr<const ProductionDrawingPainter> previous = createDrawingCompositionPainter(
            captureProjectDrawingInputs(*project), request, nullptr, QSizeF(900, 700));
        // Painted once and the image dropped, so that the first predecessor has been through a
        // paint, as each later one has by the time it takes that role.
        paintedStack(*previous);
        for (const SuccessorEdit& edit : edits) {
            SCOPED_TRACE(edit.name);
            edit.apply(*project);
            // Captured once for both stacks, so the successor and the fresh stack differ in
            // nothing but their predecessors.
            const ProjectDrawingInputs inputs = captureProjectDrawingInputs(*project);
            ProjectDrawingRequest takingOver = request;
            // The cable painter and the project layer are handed over separately. The second slot
            // of each list stays null, as there is just one earlier stack to take from.
            takingOver.predecessors = {.cables = {primaryCablePainterOf(previous), nullptr},
                                       .layers = {projectDrawingPainterOf(previous), nullptr}};
            const auto successor = createDrawingCompositionPainter(inputs, takingOver, nullptr, QSizeF(900, 700));
            const auto fresh = createDrawingCompositionPainter(inputs, request, nullptr, QSizeF(900, 700));
            const QImage painted = paintedStack(*successor);
            EXPECT_TRUE(painted == paintedStack(*fresh)) << "the successor paints otherwise";
            // Gives the assembly of the first connector the project layer draws, or null if there
            // is no such layer or connector. The pointer is compared, not the contents: the same
            // address means that the housing was taken over, while an equal one built again has
            // another address.
            const auto housingOf = [](const std::shared_ptr<const ProductionDrawingPainter>& stack) {
                const auto layer = projectDrawingPainterOf(stack);
                return layer && !layer->connectorVisuals().empty() ? layer->connectorVisuals().front().assembly
                                                                   : nullptr;
            };
            // Without this check two null results would compare equal and pass for a kept housing.
            ASSERT_NE(housingOf(successor), nullptr);
            EXPECT_EQ(housingOf(successor) == housingOf(previous), edit.housingsKept);
            // The stack made without predecessors must have a housing of its own. This shows that
            // the sharing checked above comes from the predecessors handed over, not from the
            // inputs.
            EXPECT_NE(housingOf(fresh), housingOf(previous));
            // Moved on only after the comparisons, which still need the older stack. Replacing it
            // also makes the next step take over from a stack that itself took parts over.
            previous = successor;
        }
    }
}

// The cable painter laid out again clear of the route takes over what its
// first layout prepared, and one made after an edit what the painters
// before prepared, as soon as it is made: each records the scene a fresh
// painter of its values records.
TEST(CablePainterFactoryTest, ACablePainterTakingOverRecordsWhatAFreshOneRecords) {
    struct Case {
        const char* name;
        std::function<void(CableProject&)> edit;
    };
    // The first case edits nothing, so taking over is also checked with an unchanged project.
    const Case cases[] = {
        {"nothing", [](CableProject&) {}},
        {"a breakout", [](CableProject& p) { p.cable()->wires[1]->left += 7; }},
        {"a cross-section", [](CableProject& p) { p.cable()->wires[0]->crossSectionMm2 *= 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = routedIntoCableEndProject(true);
        // A note lays the cable out as the painters are made.
        project->addDrawingNote(
            DrawingNote(QStringLiteral("R1"), {.text = QStringLiteral("Note"), .anchorPositionMm = 50}));
        const auto cableOf = [](const std::shared_ptr<const ProductionDrawingPainter>& stack) {
            const auto layer = projectDrawingPainterOf(stack);
            return layer ? layer->cablePainter() : nullptr;
        };
        const auto before = cableOf(createProjectDrawingPainter(*project, {}));
        ASSERT_NE(before, nullptr);
        ASSERT_FALSE(before->values().laterLayerObstacles.empty()) << "laid out again clear of the route";
        // The values already contain the obstacles, so a painter made from them lays the cable out
        // against the route at once. Equal digests show that arriving there by way of a first
        // layout leaves no trace in the scene.
        EXPECT_EQ(replayedSceneDigest(*before), replayedSceneDigest(CablePainter(before->values())));
        c.edit(*project);
        // Only the cable painter is handed over here and no project layer, so the cable's takeover
        // is checked without one.
        const auto after = cableOf(createProjectDrawingPainter(*project, {.predecessors = {.cables = {before}}}));
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(replayedSceneDigest(*after), replayedSceneDigest(CablePainter(after->values())));
    }
}

TEST(CablePainterFactoryTest, EachCallBuildsANewStackOfCopies) {
    auto project = fixtureProject({.wireCount = 3});
    // The stack itself is a temporary; the returned pointer keeps its cable painter alive. Holding
    // both painters also makes the address comparison meaningful, since a freed one could have its
    // address used again.
    const auto first = primaryCablePainterOf(createProjectDrawingPainter(*project, {}));
    const auto second = primaryCablePainterOf(createProjectDrawingPainter(*project, {}));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // Changed after both painters were made: the first must still report 1000, while a stack built
    // from now on reports 2500. A painter that read the project's cable directly would show 2500
    // in both.
    project->cable()->length = 2500;
    EXPECT_EQ(first->values().cableLength, 1000);
    EXPECT_EQ(primaryCablePainterOf(createProjectDrawingPainter(*project, {}))->values().cableLength, 2500);
}

// The pointers of the captured wires, groups and side A terminations.
std::vector<const void*> capturedObjects(const ProjectDrawingInputs& inputs) {
    // The order is wires, groups, then side A terminations, and CaptureEdit::changed counts by it.
    // With three wires and one group, 0 to 2 are wires, 3 is the group and 4 to 6 are
    // terminations. The pointers own nothing, so the inputs must outlive the list, and they must
    // have a primary run.
    std::vector<const void*> objects;
    const CablePainterValues& cable = inputs.primaryRun->cable;
    for (const auto& wire : cable.wires) objects.push_back(wire.get());
    for (const auto& group : cable.wireGroups) objects.push_back(group.get());
    for (const auto& termination : cable.sideA.terminations) objects.push_back(termination.get());
    return objects;
}

// One edit with the position of the object it should cause to be copied and a check that the new
// capture holds the edited value.
struct CaptureEdit {
    const char* name;
    std::function<void(CableProject&)> apply;
    // The position in capturedObjects of the one object the edit changes.
    std::size_t changed;
    // Reads the captured values, not the project, so a capture that handed back an outdated copy
    // is caught.
    std::function<bool(const CablePainterValues&)> shows;
};

// Successive captures of one project, each after an edit, as the drawing
// panel makes them: the copy of the object the edit changed is new and
// holds the edit, the others are those of the capture before, and none is
// the project's own object.
TEST(CablePainterFactoryTest, ACaptureCopiesWhatAnEditChangedAndSharesTheRest) {
    auto project = fixtureProject({.wireCount = 3});
    Cable& cable = *project->cable();
    // The group pairs wires 0 and 1 by id. Edits to those wires must therefore copy the wire alone
    // and leave the group at position 3 shared.
    cable.wireGroups.push_back(std::make_shared<WireGroup>(
        std::make_shared<WireGroupConstruction>(WireGroupConstructionMode::twisted, 20), std::nullopt, QString(),
        GroupShieldType::none, WireGroupType::pair, std::vector<QString>{cable.wires[0]->id(), cable.wires[1]->id()},
        0, 0));
    const auto sideA = [](CableProject& p) { return p.primaryCableRunOrNull()->sideA(); };
    // The edits add up. The lay length sits in the group's nested construction object, yet it
    // counts as a change of the group, position 3. The last two edits touch the termination of
    // wire 2, at 3 wires + 1 group + 2 = 6.
    const std::vector<CaptureEdit> edits{
        {"wire length", [](CableProject& p) { p.cable()->wires[1]->left += 5; }, 1,
         [](const CablePainterValues& v) { return v.wires[1]->left == 45; }},
        {"wire colour", [](CableProject& p) { p.cable()->wires[2]->color = basicWireColor(u"Violet"); }, 2,
         [](const CablePainterValues& v) { return v.wires[2]->color == basicWireColor(u"Violet"); }},
        {"wire label", [](CableProject& p) { p.cable()->wires[0]->customLabel = QStringLiteral("SIG"); }, 0,
         [](const CablePainterValues& v) { return v.wires[0]->customLabel == QStringLiteral("SIG"); }},
        {"wire gauge", [](CableProject& p) { p.cable()->wires[1]->setAwg(12); }, 1,
         [](const CablePainterValues& v) { return v.wires[1]->awg() == 12; }},
        {"lay length", [](CableProject& p) { p.cable()->wireGroups[0]->construction->layLengthMm = 30; }, 3,
         [](const CablePainterValues& v) { return v.wireGroups[0]->construction->layLengthMm == 30; }},
        {"group name", [](CableProject& p) { p.cable()->wireGroups[0]->name = QStringLiteral("P1"); }, 3,
         [](const CablePainterValues& v) { return v.wireGroups[0]->name == QStringLiteral("P1"); }},
        {"termination", [&](CableProject& p) { sideA(p)->wireEnds[2]->termination->setType(TerminationType::ferrule); },
         6, [](const CablePainterValues& v) { return v.sideA.terminations[2]->type() == TerminationType::ferrule; }},
        {"insulation",
         [&](CableProject& p) {
             sideA(p)->wireEnds[2]->termination->setInsulated(true);
         },
         6, [](const CablePainterValues& v) { return v.sideA.terminations[2]->insulated(); }},
    };
    // Held by pointer so that the earlier capture lives until the next one has been compared with
    // it. If it were released first, a new copy could land on an old address and look shared.
    auto previous = std::make_shared<const ProjectDrawingInputs>(captureProjectDrawingInputs(*project));
    // Three wires, one group and three terminations; the positions in the edits above are valid
    // only for this layout.
    ASSERT_EQ(capturedObjects(*previous).size(), 7u);
    for (const CaptureEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply(*project);
        auto inputs = std::make_shared<const ProjectDrawingInputs>(captureProjectDrawingInputs(*project));
        EXPECT_TRUE(edit.shows(inputs->primaryRun->cable));
        const std::vector<const void*> before = capturedObjects(*previous);
        const std::vector<const void*> after = capturedObjects(*inputs);
        for (std::size_t index = 0; index < after.size(); ++index) {
            SCOPED_TRACE(index);
            // Checks both directions at once: the changed object must have a new address and the
            // other six must keep theirs. For "lay length", position 3 differs while 0 to 2 and 4
            // to 6 stay the same.
            EXPECT_EQ(after[index] == before[index], index != edit.changed);
        }
        // Collects the project's own objects in the same three groups. A capture holding one of
        // them would change along with the next edit, so the search must find no common address.
        std::vector<const void*> own;
        for (const auto& wire : cable.wires) own.push_back(wire.get());
        own.push_back(cable.wireGroups[0].get());
        for (const auto& end : sideA(*project)->wireEnds) own.push_back(end->termination.get());
        EXPECT_EQ(std::find_first_of(after.begin(), after.end(), own.begin(), own.end()), after.end());
        previous = inputs;
    }
}

TEST(CablePainterFactoryTest, UnitsNoteFollowsTheDisplaySystems) {
    auto project = fixtureProject();
    // The cast succeeds only if the units layer is the outermost one, so this checks its place as
    // well as its text.
    const auto stack = std::dynamic_pointer_cast<const DrawingUnitsPainter>(createProjectDrawingPainter(
        *project, {.includeUnitsNote = true,
                   .lengthDisplaySystem = LengthDisplaySystem::imperial,
                   .wireGaugeDisplaySystem = WireGaugeDisplaySystem::awg}));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->text(), drawingUnitsNote(LengthDisplaySystem::imperial, DrawingTextCatalog::none(),
                                              WireGaugeDisplaySystem::awg));
}

TEST(CablePainterFactoryTest, CompositionIsTheBareStackOrTheSheet) {
    auto project = fixtureProject({.singleWireCount = 1});
    project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QStringLiteral("n1"),
                                                               .text = QStringLiteral("Crimp"),
                                                               .anchorPositionMm = 100}));
    // Never a units note, even when asked for.
    const ProjectDrawingRequest request{.includeUnitsNote = true};
    // Without the title block the stack comes back unwrapped, with the notes layer outermost.
    const auto bare = createDrawingCompositionPainter(*project, request, nullptr, QSizeF(800, 600));
    EXPECT_EQ(chainOf(bare), (std::vector<std::string>{"notes", "project", "cable"}));

    // Switching the title block on is what puts the sheet around the same three layers. The
    // project sets no sheet format, and A3 is expected below.
    project->showTitleBlock = true;
    project->documentMetadata.title = QStringLiteral("Harness");
    // One notifier has to reach two places: the sheet reports it as its repaint notifier, and the
    // note layer inside holds it for the preview. The sheet is the outermost painter, so the
    // notifier has to be visible from there.
    const auto preview = std::make_shared<DrawingNotePreviewNotifier>();
    auto withPreview = request;
    withPreview.drawingNotePreview = preview;
    const auto stack = createDrawingCompositionPainter(*project, withPreview, nullptr, QSizeF(800, 600));
    const auto sheet = std::dynamic_pointer_cast<const DrawingCompositionPainter>(stack);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(chainOf(sheet->drawing()), (std::vector<std::string>{"notes", "project", "cable"}));
    EXPECT_EQ(sheet->content().value(QStringLiteral("format")), QStringLiteral("A3"));
    EXPECT_EQ(sheet->content().value(QStringLiteral("title")), QStringLiteral("Harness"));
    EXPECT_EQ(sheet->viewportSize(), QSizeF(800, 600));
    EXPECT_EQ(sheet->repaintNotifier(), preview.get());
    // The lookups must see through the sheet too, as the takeover test gets its predecessors from
    // a composed stack in this way.
    EXPECT_NE(primaryCablePainterOf(stack), nullptr);
    ASSERT_NE(drawingNotePainterOf(stack), nullptr);
    EXPECT_EQ(drawingNotePainterOf(stack)->drawingNotePreview(), preview);

    auto a4 = fixtureProject({.project = {.professionalSheetFormat = ProfessionalSheetFormat::a4Portrait,
                                          .showTitleBlock = true}});
    // An explicit format replaces A3. The viewport size is left invalid here, and the sheet and
    // its content must still be made.
    const auto a4Sheet = std::dynamic_pointer_cast<const DrawingCompositionPainter>(
        createDrawingCompositionPainter(*a4, {}, nullptr, QSizeF()));
    ASSERT_NE(a4Sheet, nullptr);
    EXPECT_EQ(a4Sheet->content().value(QStringLiteral("format")), QStringLiteral("A4"));
}

TEST(CablePainterFactoryTest, CrossSectionOfAKnownRunOnly) {
    auto project = fixtureProject({.wireCount = 3});
    const auto painter = createCableCrossSectionPainter(QStringLiteral("R1"), DrawingTextCatalog::none(), *project);
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->layout()->cableRunId, QStringLiteral("R1"));
    // An id that no run of the project has gives null, so callers must test the result before
    // painting.
    EXPECT_EQ(createCableCrossSectionPainter(QStringLiteral("R2"), DrawingTextCatalog::none(), *project), nullptr);
    // Neither the cable nor the note layer is found in a cross-section.
    EXPECT_EQ(primaryCablePainterOf(painter), nullptr);
    EXPECT_EQ(drawingNotePainterOf(painter), nullptr);
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// Writes the on-screen sheet of a small project with company name, logo and
// a note, for a look.
VELTRION_PICTURE(drawing_sheet) {
    // The project is given connectors on both sides, a single wire, a company name and a title
    // block, so that one picture shows the layers and the sheet together.
    auto project = testing_support::fixtureProject(
        {.wireCount = 4, .connectorA = true, .connectorB = true, .singleWireCount = 1,
         .project = {.companyIdentity = CompanyIdentity(QStringLiteral("Veltrion Test GmbH")),
                     .showTitleBlock = true}});
    project->documentMetadata.title = QStringLiteral("Sensor harness, left door");
    project->documentMetadata.documentNumber = QStringLiteral("VT-2026-0042");
    project->documentMetadata.revision = QStringLiteral("C");
    project->addDrawingNote(DrawingNote(QStringLiteral("R1"), {.id = QStringLiteral("n1"),
                                                               .text = QStringLiteral("Crimp height to be checked"),
                                                               .anchorPositionMm = 300}));
    // A plain coloured rectangle stands for the logo, twice as wide as high, which makes a
    // distorted scaling visible in the picture.
    auto logo = std::make_shared<QImage>(160, 80, QImage::Format_ARGB32);
    logo->fill(QColor(0x15, 0x65, 0xC0));
    const QSizeF view(1400, 900);
    const auto stack = createDrawingCompositionPainter(*project, {.includeUnitsNote = true}, logo, view);
    QImage image(view.toSize(), QImage::Format_ARGB32);
    // The image starts with undefined pixels, so it is filled before anything is drawn on it.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved; a QPainter should no longer
        // be active on an image that is being read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        stack->paint(painter, view);
    }
    // Makes an unwritable folder fail the run instead of leaving an older picture to be mistaken
    // for the new one.
    ASSERT_TRUE(image.save(folder.file(QStringLiteral("drawing_sheet.png"))));
}

}  // namespace
}  // namespace veltrion
