// A cable painter made after an edit reuses what its predecessor prepared of
// the parts the edit left alone. Whatever it reuses, its recorded scene is
// exactly the one a painter preparing everything afresh records.

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/cable_painter_fixtures.h"
#include "painters/scene_hasher.h"
#include "rendering/recording_paint_device.h"

#include "large_project_generator.h"
#include "models/cable_project.h"
#include "models/cable_run.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <memory>

namespace veltrion {
namespace {

std::shared_ptr<CablePainter> reusePainterOf(const CableProject& project) {
    return createProjectCablePainter(project, DrawingTextCatalog::none(), LengthDisplaySystem::metric);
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
        {"cable heat shrink",
         [](CableProject& p) {
             p.primaryCableRunOrNull()->sideB()->heatShrinks.push_back(HeatShrink(
                 {.targetType = HeatShrinkTargetType::cable, .lengthMm = 40, .label = QStringLiteral("HS1")}));
         },
         false},
    };

    std::shared_ptr<CablePainter> previous = reusePainterOf(*project);
    QString previousDigest = testing_support::replayedSceneDigest(*previous);
    for (const ReuseEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply(*project);
        const std::shared_ptr<CablePainter> incremental = reusePainterOf(*project);
        incremental->reusePreparedPartsOf(*previous);
        const QString digest = testing_support::replayedSceneDigest(*incremental);
        EXPECT_EQ(digest, testing_support::replayedSceneDigest(*reusePainterOf(*project)));
        if (edit.shows) {
            EXPECT_NE(digest, previousDigest) << "the edit changed nothing drawn";
        }
        EXPECT_EQ(incremental->reusedWireRun(), edit.wiresKept);
        EXPECT_FALSE(incremental->recordingError());
        previous = incremental;
        previousDigest = digest;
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
