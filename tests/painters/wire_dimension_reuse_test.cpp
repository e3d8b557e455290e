// An edit of a sleeve on a wire lays the wire run out again, but the wires'
// dimensions are taken over wire by wire from the painter before where
// nothing their placement looked at changed. Whether the edited sleeve
// reaches a dimension or not, the scene recorded is the one a painter
// preparing everything afresh records.

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/cable_painter_fixtures.h"
#include "painters/placement_board.h"
#include "painters/scene_hasher.h"

#include "large_project_generator.h"
#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/heat_shrink.h"
#include "models/wire.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

// A sleeve over a wire whose neighbours' dimensions stand beside it, and
// one over the wire in the middle of the fan, which no dimension comes
// near.
const QString reachingSleeveId = QStringLiteral("reaching-sleeve");
const QString apartSleeveId = QStringLiteral("apart-sleeve");

std::shared_ptr<CablePainter> painterOf(const CableProject& project) {
    return createProjectCablePainter(project, DrawingTextCatalog::none(), LengthDisplaySystem::metric);
}

// Where the wires' dimensions stand in the scene laid out afresh: their
// labels and lines as entered on the scene's board.
std::vector<QRectF> wireDimensionPlaces(const CablePainter& painter) {
    std::vector<QRectF> places;
    const PlacementBoard board = painter.laidOutBoard();
    for (const BoardEntry& entry : board.entries()) {
        if (entry.layer == SceneLayer::wireDimensions &&
            (entry.kind == BoardKind::dimensionLabel || entry.kind == BoardKind::dimensionLine)) {
            places.push_back(entry.rect);
        }
    }
    return places;
}

// Whether a dimension stands elsewhere after than before.
bool aDimensionMoved(const std::vector<QRectF>& before, const std::vector<QRectF>& after) {
    return !std::is_permutation(before.begin(), before.end(), after.begin(), after.end());
}

void editSleeve(CableProject& project, const QString& id, const std::function<HeatShrink(const HeatShrink&)>& change) {
    for (HeatShrink& sleeve : project.endFor(CableSide::a)->heatShrinks) {
        if (sleeve.id() == id) sleeve = change(sleeve);
    }
}

struct SleeveEdit {
    const char* name;
    const QString& sleeveId;
    std::function<HeatShrink(const HeatShrink&)> change;
    // Whether the edited sleeve now lies where a dimension stood, or left
    // the place a dimension had given way to: the dimensions move.
    bool movesADimension;
};

HeatShrink lengthened(const HeatShrink& sleeve, double lengthMm) { return sleeve.copyWith({.lengthMm = lengthMm}); }

// Each edit on top of the ones before, at side A, whose wires enter a
// connector, seated in order and in reverse at side B.
TEST(WireDimensionReuseTest, ASleeveEditRecordsTheSceneAFreshPainterRecordsWhetherItReachesADimensionOrNot) {
    const std::vector<SleeveEdit> edits{
        {"apart: lengthened", apartSleeveId, [](const HeatShrink& s) { return lengthened(s, 80); }, false},
        {"reaching: a millimetre longer", reachingSleeveId, [](const HeatShrink& s) { return lengthened(s, 21); },
         true},
        {"reaching: its label renamed", reachingSleeveId,
         [](const HeatShrink& s) { return s.copyWith({.label = QStringLiteral("HS-2")}); }, false},
        {"apart: shortened back", apartSleeveId, [](const HeatShrink& s) { return lengthened(s, 20); }, false},
        {"reaching: lengthened over the dimensions beside it", reachingSleeveId,
         [](const HeatShrink& s) { return lengthened(s, 40); }, true},
    };
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "side B reversed" : "side B in order");
        const std::unique_ptr<CableProject> project =
            bench::buildLargeProject({.cableWires = 40, .sideBReversed = reversed});
        const auto& wires = project->primaryCableRunOrNull()->cable()->wires;
        for (const auto& [id, wire] : {std::pair{&reachingSleeveId, wires[10]}, std::pair{&apartSleeveId, wires[20]}}) {
            project->endFor(CableSide::a)->heatShrinks.push_back(HeatShrink({.id = *id,
                                                                             .targetType = HeatShrinkTargetType::wire,
                                                                             .wireIds = {wire->id()},
                                                                             .lengthMm = 20,
                                                                             .label = QStringLiteral("HS")}));
        }
        std::shared_ptr<CablePainter> previous = painterOf(*project);
        QString previousDigest = testing_support::replayedSceneDigest(*previous);
        std::vector<QRectF> previousDimensions = wireDimensionPlaces(*previous);
        for (const SleeveEdit& edit : edits) {
            SCOPED_TRACE(edit.name);
            editSleeve(*project, edit.sleeveId, edit.change);
            const std::shared_ptr<CablePainter> incremental = painterOf(*project);
            incremental->reusePreparedPartsOf(*previous);
            const QString digest = testing_support::replayedSceneDigest(*incremental);
            EXPECT_EQ(digest, testing_support::replayedSceneDigest(*painterOf(*project)));
            EXPECT_NE(digest, previousDigest) << "the edit changed nothing drawn";
            EXPECT_FALSE(incremental->recordingError());
            const std::vector<QRectF> dimensions = wireDimensionPlaces(*incremental);
            EXPECT_EQ(aDimensionMoved(previousDimensions, dimensions), edit.movesADimension);
            previous = incremental;
            previousDigest = digest;
            previousDimensions = dimensions;
        }
    }
}

}  // namespace
}  // namespace veltrion
