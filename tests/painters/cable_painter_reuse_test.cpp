// A cable painter made after an edit reuses what its predecessor prepared of
// the parts the edit left alone. Whatever it reuses, its recorded scene is
// exactly the one a painter preparing everything afresh records.

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/cable_painter_fixtures.h"
#include "painters/scene_hasher.h"
#include "rendering/recording_paint_device.h"

#include "large_project_generator.h"
#include "l10n/app_localizations_de.h"
#include "support/seeded_projects.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/connector.h"
#include "models/connector_cavity.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"
#include "painters/deferred_release.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <array>
#include <functional>
#include <memory>
#include <thread>

namespace veltrion {
namespace {

std::shared_ptr<CablePainter> reusePainterOf(const CableProject& project,
                                             const DrawingTextCatalog& texts = DrawingTextCatalog::none()) {
    return createProjectCablePainter(project, texts, LengthDisplaySystem::metric);
}

struct ReuseEdit {
    const char* name;
    std::function<void(CableProject&)> apply;
    // Whether the edit leaves every input of the wires alone.
    bool wiresKept;
    // False where the project does not show what the edit changes (its
    // wire ends sit in cavities, which show neither labels nor
    // terminations): re-prepared all the same.
    bool shows = true;
};

// Applies each edit on top of the ones before; after each, the painter
// taking over from its predecessor records the scene a fresh painter
// records, and shows the edit where the project shows it. With
// `checkWiresKept`, whether the wires' run was taken over is checked too.
// The captions are `texts`'.
void expectEachSuccessorRecordsWhatAFreshPainterRecords(CableProject& project, const std::vector<ReuseEdit>& edits,
                                                        bool checkWiresKept,
                                                        const DrawingTextCatalog& texts = DrawingTextCatalog::none()) {
    std::shared_ptr<CablePainter> previous = reusePainterOf(project, texts);
    QString previousDigest = testing_support::replayedSceneDigest(*previous);
    for (const ReuseEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply(project);
        const std::shared_ptr<CablePainter> incremental = reusePainterOf(project, texts);
        incremental->reusePreparedPartsOf(*previous);
        const QString digest = testing_support::replayedSceneDigest(*incremental);
        EXPECT_EQ(digest, testing_support::replayedSceneDigest(*reusePainterOf(project, texts)));
        if (edit.shows) {
            EXPECT_NE(digest, previousDigest) << "the edit changed nothing drawn";
        }
        if (checkWiresKept) {
            EXPECT_EQ(incremental->reusedWireRun(), edit.wiresKept);
        }
        EXPECT_FALSE(incremental->recordingError());
        previous = incremental;
        previousDigest = digest;
    }
}

// Each edit on top of the ones before, as a user makes them one by one.
TEST(CablePainterReuseTest, EveryEditRecordsTheSceneAFreshPainterRecords) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 500});
    Wire& wire7 = *project->cable()->wires[7];
    const WireColor recoloured =
        basicWireColor(wire7.color == basicWireColor(u"Red") ? u"Blue" : u"Red");
    const std::vector<ReuseEdit> edits{
        {"cable length", [](CableProject& p) { p.cable()->length += 100; }, true},
        {"cable ID", [](CableProject& p) { p.cable()->cableId = QStringLiteral("CBL-EDITED"); }, true},
        {"wire colour", [&](CableProject& p) { p.cable()->wires[7]->color = recoloured; }, true},
        // Stroked with a gradient along the wire.
        {"two-coloured wire", [](CableProject& p) { p.cable()->wires[9]->color = selectableWireColors().back(); },
         true},
        {"wire label", [](CableProject& p) { p.cable()->wires[3]->customLabel = QStringLiteral("SIG-3"); }, false,
         false},
        {"wire length", [](CableProject& p) { p.cable()->wires[10]->left += 15; }, false},
        {"termination",
         [](CableProject& p) {
             p.primaryCableRunOrNull()->sideA()->wireEnds[5]->termination->setType(TerminationType::stripped);
         },
         false, false},
        // Again after edits of the wires: the newest run is the one kept.
        {"cable length again", [](CableProject& p) { p.cable()->length -= 100; }, true},
        // Values only the body's dimensions show besides the wires' inputs:
        // the dimensions are placed against what they were placed against
        // before.
        {"overall shield length", [](CableProject& p) { p.cable()->shieldLeftLength += 5; }, false},
        {"jacket exposure",
         [](CableProject& p) {
             auto exposure = std::make_shared<JacketExposure>(JacketExposureOptions{.enabled = true, .lengthMm = 30});
             p.primaryCableRunOrNull()->sideA()->jacketExposure = std::move(exposure);
         },
         true},
        {"cable heat shrink",
         [](CableProject& p) {
             p.primaryCableRunOrNull()->sideB()->heatShrinks.push_back(HeatShrink(
                 {.targetType = HeatShrinkTargetType::cable, .lengthMm = 40, .label = QStringLiteral("HS1")}));
         },
         false},
    };

    expectEachSuccessorRecordsWhatAFreshPainterRecords(*project, edits, true);
}

// The body's dimensions and the wires' keep off the print on the jacket:
// an edit of the print alone places them again (projects whose raw cable
// dimension was moved across the jacket, beside the print (51), and whose
// wire's breakout label beside the jacket was moved off the print in
// German (289)).
TEST(CablePainterReuseTest, AnEditOfTheJacketPrintPlacesTheBodyDimensionsAgain) {
    const DrawingTextCatalog german = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>());
    struct PrintCase {
        std::uint32_t seed;
        const DrawingTextCatalog* texts;
    };
    for (const PrintCase& printCase : {PrintCase{51, &DrawingTextCatalog::none()}, PrintCase{289, &german}}) {
        const std::uint32_t seed = printCase.seed;
        SCOPED_TRACE(seed);
        const std::unique_ptr<CableProject> project = testing_support::buildSeededProject(seed);
        const std::vector<ReuseEdit> edits{
            {"print removed", [](CableProject& p) { p.cable()->jacketMarkings.clear(); }, true},
            {"print back",
             [seed](CableProject& p) {
                 p.cable()->jacketMarkings = testing_support::buildSeededProject(seed)->cable()->jacketMarkings;
             },
             true},
        };
        expectEachSuccessorRecordsWhatAFreshPainterRecords(*project, edits, false, *printCase.texts);
    }
}

// A group's name beside its brackets keeps clear of the labels of the
// sleeves on its wires, which the values of the groups leave out: an edit
// of those sleeves alone places the names again (a project whose German
// pair name went to the stack, off a wire sleeve's label (147)).
TEST(CablePainterReuseTest, AnEditOfTheWireSleevesPlacesTheGroupNamesAgain) {
    const DrawingTextCatalog german = DrawingTextCatalog::fromLocalizations(std::make_shared<AppLocalizationsDe>());
    const std::uint32_t seed = 147;
    const std::unique_ptr<CableProject> project = testing_support::buildSeededProject(seed);
    const auto sleevesOf = [](CableProject& p) {
        return std::array{&p.primaryCableRunOrNull()->sideA()->heatShrinks,
                          &p.primaryCableRunOrNull()->sideB()->heatShrinks};
    };
    const std::vector<ReuseEdit> edits{
        {"wire and group sleeves removed",
         [&](CableProject& p) {
             for (std::vector<HeatShrink>* sleeves : sleevesOf(p)) {
                 std::erase_if(*sleeves, [](const HeatShrink& sleeve) {
                     return sleeve.targetType() != HeatShrinkTargetType::cable;
                 });
             }
         },
         false},
        {"sleeves back",
         [&](CableProject& p) {
             const std::unique_ptr<CableProject> seeded = testing_support::buildSeededProject(seed);
             const auto from = sleevesOf(*seeded);
             const auto to = sleevesOf(p);
             for (std::size_t s = 0; s < to.size(); ++s) *to[s] = *from[s];
         },
         false},
    };
    expectEachSuccessorRecordsWhatAFreshPainterRecords(*project, edits, false, german);
}

// One wire's, one group's or one end's edit, as the panels make them, each
// on top of the ones before and undone again: the successor takes over
// what the edit did not reach (the group geometry of the other groups, the
// connector of the other side) and records what a fresh painter records,
// with the cable's side B seated in order and in reverse.
TEST(CablePainterReuseTest, EachKindOfEditRecordsTheSceneAFreshPainterRecords) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "side B reversed" : "side B in order");
        const std::unique_ptr<CableProject> project =
            bench::buildLargeProject({.cableWires = 40, .sideBReversed = reversed});
        const auto& wires = project->primaryCableRunOrNull()->cable()->wires;
        const std::size_t middle = wires.size() / 2;
        const QString sleeveId = QStringLiteral("edited-sleeve");
        const QString spliceId = QStringLiteral("edited-splice");
        project->endFor(CableSide::a)->heatShrinks.push_back(HeatShrink({.id = sleeveId,
                                                                         .targetType = HeatShrinkTargetType::wire,
                                                                         .wireIds = {wires[middle]->id()},
                                                                         .lengthMm = 20,
                                                                         .label = QStringLiteral("HS")}));
        project->addElectricalSplice(ElectricalSplice(
            {SpliceConnection(CableSide::b, wires[0]->id()), SpliceConnection(CableSide::b, wires[1]->id())},
            QStringLiteral("SP1"), {.id = spliceId}));
        const auto cavityDesignation = [&](CableSide side, const QString& suffix) {
            return [side, suffix, middle](CableProject& p) {
                const std::shared_ptr<CableEnd> end = p.endFor(side);
                const std::optional<Connector> connector = end->connector();
                ASSERT_TRUE(connector);
                std::vector<ConnectorCavity> cavities = connector->cavities();
                const ConnectorCavity& old = cavities[middle];
                cavities[middle] = ConnectorCavity(QString::number(middle + 1) + suffix,
                                                   {.id = old.id(), .endpoint = old.endpoint(), .contact = old.contact()});
                end->setConnector(connector->copyWith({.cavities = std::move(cavities)}));
            };
        };
        // The construction of the pair of the fifth wire.
        const auto pairConstruction = [](WireGroupConstructionMode mode) {
            return [mode](CableProject& p) {
                for (const auto& group : p.cable()->wireGroups) {
                    if (group->wireIds.front() == p.cable()->wires[4]->id() && group->construction)
                        group->construction->mode = mode;
                }
            };
        };
        const std::vector<ReuseEdit> edits{
            {"breakout", [&](CableProject& p) { p.cable()->wires[middle]->left += 1; }, false},
            {"lay length",
             [&](CableProject& p) {
                 for (const auto& group : p.cable()->wireGroups) {
                     if (group->wireIds.front() == p.cable()->wires[middle]->id() && group->construction)
                         group->construction->layLengthMm += 5;
                 }
             },
             false},
            // Groups prepared again on the straight paths of the others.
            {"two groups' lay lengths",
             [&](CableProject& p) {
                 for (const auto& group : p.cable()->wireGroups) {
                     const QString& first = group->wireIds.front();
                     if ((first == p.cable()->wires[2]->id() || first == p.cable()->wires[middle + 2]->id()) &&
                         group->construction)
                         group->construction->layLengthMm -= 10;
                 }
             },
             false},
            {"a pair untwisted", pairConstruction(WireGroupConstructionMode::none), false},
            {"breakout of a wire in no twisted group", [](CableProject& p) { p.cable()->wires[4]->left += 1; }, false},
            {"the pair twisted again", pairConstruction(WireGroupConstructionMode::twisted), false},
            {"sleeve length",
             [&](CableProject& p) {
                 for (HeatShrink& sleeve : p.endFor(CableSide::a)->heatShrinks) {
                     if (sleeve.id() == sleeveId) sleeve = sleeve.copyWith({.lengthMm = sleeve.lengthMm() + 5});
                 }
             },
             false},
            {"termination",
             [&](CableProject& p) {
                 p.endFor(CableSide::a)->wireEnds[middle]->termination->setType(TerminationType::ferrule);
             },
             false, false},
            {"splice reference",
             [&](CableProject& p) {
                 for (const ElectricalSplice& splice : p.electricalSplices) {
                     if (splice.id() != spliceId) continue;
                     p.updateElectricalSplice(spliceId, splice.copyWith({.reference = QStringLiteral("SP2")}));
                     break;
                 }
             },
             false, false},
            // The project's layer draws the connectors and splices over the
            // cable: the cable's scene does not show these, but the cable
            // painter prepares the edited side's housing again.
            {"cavity at side A", cavityDesignation(CableSide::a, QStringLiteral("a")), false, false},
            {"cavity at side B", cavityDesignation(CableSide::b, QStringLiteral("b")), false, false},
            // A stroke width reaches both sides' housings.
            {"cross-section", [&](CableProject& p) { p.cable()->wires[middle]->crossSectionMm2 *= 4; }, false, false},
            {"breakout undone", [&](CableProject& p) { p.cable()->wires[middle]->left -= 1; }, false},
            {"cavity at side A undone", cavityDesignation(CableSide::a, QString()), false, false},
        };
        expectEachSuccessorRecordsWhatAFreshPainterRecords(*project, edits, false);
    }
}

// A painter let go of frees what it kept on the release thread; what its
// successor took over lives on with the successor, which replays it while
// the predecessor is freed.
TEST(CablePainterReuseTest, APainterLetGoOfLeavesWhatItsSuccessorTookOver) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const QString digest = testing_support::replayedSceneDigest(*reusePainterOf(*project));
    for (int round = 0; round < 3; ++round) {
        std::shared_ptr<CablePainter> first = reusePainterOf(*project);
        first->productionVisualBounds();
        const std::shared_ptr<CablePainter> equal = reusePainterOf(*project);
        equal->reusePreparedPartsOf(*first);
        project->cable()->wires[3]->left += 1;
        const std::shared_ptr<CablePainter> edited = reusePainterOf(*project);
        edited->reusePreparedPartsOf(*first);
        project->cable()->wires[3]->left -= 1;
        // Released on the release thread while both successors replay.
        std::thread replaying([&] { EXPECT_EQ(testing_support::replayedSceneDigest(*equal), digest); });
        first.reset();
        EXPECT_NE(testing_support::replayedSceneDigest(*edited), digest);
        replaying.join();
        waitForDeferredReleases();
        EXPECT_EQ(testing_support::replayedSceneDigest(*equal), digest);
    }
}

// An equal successor takes the whole scene over; a painter of another run
// reuses nothing of the wires.
TEST(CablePainterReuseTest, AnEqualSnapshotTakesTheSceneOverAndAnotherRunNothing) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const std::shared_ptr<CablePainter> first = reusePainterOf(*project);
    const QString digest = testing_support::replayedSceneDigest(*first);

    const std::shared_ptr<CablePainter> equal = reusePainterOf(*project);
    equal->reusePreparedPartsOf(*first);
    EXPECT_EQ(testing_support::replayedSceneDigest(*equal), digest);
    EXPECT_FALSE(equal->reusedWireRun()) << "nothing was recorded again";

    CablePainterValues values = first->values();
    values.cableRunId = QStringLiteral("another run");
    const CablePainter other(values);
    other.reusePreparedPartsOf(*first);
    EXPECT_EQ(testing_support::replayedSceneDigest(other), testing_support::replayedSceneDigest(CablePainter(values)));
    EXPECT_FALSE(other.reusedWireRun());
}

}  // namespace
}  // namespace veltrion
