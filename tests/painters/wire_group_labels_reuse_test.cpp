// A drain reference passes behind the wires' dimensions, which are placed
// ahead of it: a painter made after an edit, taking over what its
// predecessor placed, records the scene a fresh painter records.

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/cable_painter_fixtures.h"
#include "painters/scene_hasher.h"
#include "support/seeded_projects.h"

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/wire.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltrion {
namespace {

std::shared_ptr<CablePainter> drainReusePainterOf(const CableProject& project) {
    return createProjectCablePainter(project, DrawingTextCatalog::none(), LengthDisplaySystem::metric);
}

// Seed 15: a shielded pair whose drain reference runs down across the
// breakouts' dimension lines of side A.
TEST(DrainReferenceReuse, ASuccessorRecordsWhatAFreshPainterRecords) {
    struct Edit {
        const char* name;
        std::function<void(CableProject&)> apply;
        bool wiresKept;
    };
    const Edit edits[] = {
        // The wires' run taken over, with the dimensions it placed.
        {"cable ID", [](CableProject& p) { p.cable()->cableId = QStringLiteral("CBL-EDITED"); }, true},
        // The wires placed again, from what the predecessor made of them.
        {"wire length", [](CableProject& p) { p.cable()->wires[0]->left += 15; }, false},
    };
    const std::unique_ptr<CableProject> project = testing_support::buildSeededProject(15);
    std::shared_ptr<CablePainter> previous = drainReusePainterOf(*project);
    testing_support::replayedSceneDigest(*previous);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply(*project);
        const std::shared_ptr<CablePainter> successor = drainReusePainterOf(*project);
        successor->reusePreparedPartsOf(*previous);
        EXPECT_EQ(testing_support::replayedSceneDigest(*successor),
                  testing_support::replayedSceneDigest(*drainReusePainterOf(*project)));
        EXPECT_EQ(successor->reusedWireRun(), edit.wiresKept);
        previous = successor;
    }
}

}  // namespace
}  // namespace veltrion
