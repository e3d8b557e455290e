// After an edit, a cable painter makes its first raster from the raster its
// predecessor kept at the same view, painting again only where the two
// scenes differ: the pixels are those of a painter painting afresh.

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/cable_painter_fixtures.h"
#include "rendering/recording_paint_device.h"

#include "large_project_generator.h"
#include "models/cable_end.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/electrical_splice.h"
#include "models/heat_shrink.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "models/wire_termination.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace veltrion {
namespace {

struct View {
    const char* name;
    QSize size;
    QTransform transform;
    qreal pixelRatio;
};

// Over a canvas whose pixels differ everywhere under the drawing.
QImage paintedAt(const CablePainter& painter, const View& view) {
    // The image holds size times ratio device pixels, while the painter goes on in logical
    // coordinates: 700 by 450 at ratio 2 gives 1400 by 900 pixels, still addressed as 700 by 450.
    QImage image(view.size * view.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(view.pixelRatio);
    QPainter canvas(&image);
    QLinearGradient gradient(QPointF(0, 0), QPointF(view.size.width(), view.size.height()));
    gradient.setColorAt(0, QColor(255, 255, 240));
    gradient.setColorAt(1, QColor(190, 220, 250));
    // Filled before the view's transform is set, so the background covers the whole canvas alike
    // at any zoom and offset.
    canvas.fillRect(QRect(QPoint(0, 0), view.size), gradient);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setTransform(view.transform);
    painter.paint(canvas, QSizeF(view.size));
    return image;
}

// Paints into a device that records operations instead of pixels, then looks for a recorded clip.
bool hasClip(const CablePainter& painter) {
    RecordingPaintDevice device(QSize(1400, 900));
    {
        // The inner scope destroys the QPainter, which ends the painting before the recorded
        // operations are read.
        QPainter canvas(&device);
        painter.paint(canvas, QSizeF(1400, 900));
    }
    return !device.operations(RecordedOperation::Kind::clip).empty();
}

// Runs a chain of painters over one project per view. After each edit a new painter takes over
// from the one before, and its picture is compared with that of a third painter, made from the
// same project state, that takes over nothing.
TEST(CableRasterDerivationTest, ARasterMadeFromAPredecessorsGivesThePixelsOfPaintingAfresh) {
    const View views[] = {
        {"fractional zoom", QSize(1400, 900),
         QTransform::fromScale(0.83, 0.83) * QTransform::fromTranslate(13.37, 7.71), 1},
        {"high resolution", QSize(700, 450), QTransform::fromTranslate(0.25, 0.5), 2},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        // Built anew for each view because the edits below change it and are not all undone.
        const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 40});
        // A reference into the project, so the edits reach the live wires; it holds only while the
        // cable and its wire list stay in place.
        const auto& wires = project->cable()->wires;
        const std::size_t middle = wires.size() / 2;
        const QString sleeveId = QStringLiteral("wire-sleeve");
        const QString stripedId = QStringLiteral("striped-sleeve");
        const QString spliceId = QStringLiteral("splice");
        project->endFor(CableSide::a)->heatShrinks.push_back(HeatShrink({.id = sleeveId,
                                                                         .targetType = HeatShrinkTargetType::wire,
                                                                         .wireIds = {wires[middle]->id()},
                                                                         .lengthMm = 20,
                                                                         .label = QStringLiteral("HS")}));
        // Its stripes are painted within its outline: a clip in the scene.
        project->endFor(CableSide::b)->heatShrinks.push_back(HeatShrink({.id = stripedId,
                                                                         .targetType = HeatShrinkTargetType::cable,
                                                                         .lengthMm = 40,
                                                                         .color = HeatShrinkColor::greenYellow}));
        project->addElectricalSplice(ElectricalSplice(
            {SpliceConnection(CableSide::b, wires[0]->id()), SpliceConnection(CableSide::b, wires[1]->id())},
            QStringLiteral("SP1"), {.id = spliceId}));
        // Set before the first painter is made, so that the later label edit changes a label and
        // not the mode as well.
        project->drawingPresentation.wireLabelMode = WireLabelMode::custom;
        // Replaces the matching sleeve in place. An unknown id changes nothing and reports
        // nothing; the check that an edit shows would then fail.
        const auto changeSleeve = [&](CableSide side, const QString& id, const HeatShrinkCopyOptions& changes) {
            for (HeatShrink& sleeve : project->endFor(side)->heatShrinks)
                if (sleeve.id() == id) sleeve = sleeve.copyWith(changes);
        };
        // Lets an edit lengthen a sleeve from its present value: the wire sleeve goes from 20 to
        // 25 mm, the striped one from 40 to 48 mm.
        const auto sleeveLength = [&](CableSide side, const QString& id) {
            for (const HeatShrink& sleeve : project->endFor(side)->heatShrinks)
                if (sleeve.id() == id) return sleeve.lengthMm();
            return 0.0;
        };
        struct Edit {
            const char* name;
            std::function<void()> apply;
            // False where the edit moves the scene's bounds: drawn afresh.
            bool derived = true;
            // False where the change is too small to show at every view.
            bool shows = true;
        };
        // The order matters, since the edits add up on one project. The middle wire's breakout L
        // becomes L + 1, is later set back to L, and ends at L + 2.
        const Edit edits[] = {
            {"breakout", [&] { wires[middle]->left += 1; }},
            {"termination",
             [&] { project->endFor(CableSide::a)->wireEnds[middle]->termination->setType(TerminationType::ferrule); },
             true, false},
            {"colour",
             [&] {
                 // Red turns to blue and anything else to red, so the colour changes whichever one
                 // the wire had.
                 wires[7]->color = basicWireColor(wires[7]->color == basicWireColor(u"Red") ? u"Blue" : u"Red");
             }},
            {"lay length",
             [&] {
                 // Reaches the groups whose first wire is the middle one and that have a
                 // construction. Reading the front needs each group to hold at least one wire.
                 for (const auto& group : project->cable()->wireGroups)
                     if (group->wireIds.front() == wires[middle]->id() && group->construction)
                         group->construction->layLengthMm += 5;
             }},
            {"sleeve length",
             [&] { changeSleeve(CableSide::a, sleeveId, {.lengthMm = sleeveLength(CableSide::a, sleeveId) + 5}); }},
            {"splice",
             [&] {
                 for (const ElectricalSplice& splice : project->electricalSplices) {
                     if (splice.id() != spliceId) continue;
                     project->updateElectricalSplice(spliceId, splice.copyWith({.reference = QStringLiteral("SP2")}));
                     // Leaves the loop right after the update, which may have changed the list
                     // being walked.
                     break;
                 }
             },
             true, false},
            {"label text", [&] { changeSleeve(CableSide::a, sleeveId, {.label = QStringLiteral("HS-LONGER")}); }},
            {"clipped sleeve length",
             [&] { changeSleeve(CableSide::b, stripedId, {.lengthMm = sleeveLength(CableSide::b, stripedId) + 8}); }},
            {"breakout undone", [&] { wires[middle]->left -= 1; }},
            // Custom labels widen the drawing to the widest (this wire's
            // end sits in a cavity, which shows no label).
            {"a long wire label, the bounds moved",
             [&] { wires[3]->customLabel = QStringLiteral("A VERY LONG LABEL OF A WIRE"); }, false, false},
            {"after a fresh raster", [&] { wires[middle]->left += 2; }},
        };
        std::shared_ptr<CablePainter> previous = testing_support::metricCablePainterOf(*project);
        // Without a clip in the scene, the edits of the striped sleeve would not test deriving a
        // raster under one.
        ASSERT_TRUE(hasClip(*previous));
        // This paint does more than supply the picture to compare with: it leaves the first
        // painter a raster at this view for its successor to start from.
        QImage before = paintedAt(*previous, view);
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.name);
            edit.apply();
            const std::shared_ptr<CablePainter> next = testing_support::metricCablePainterOf(*project);
            // Has to come before the successor's first paint, as that is when it makes its raster.
            next->reusePreparedPartsOf(*previous);
            const QImage after = paintedAt(*next, view);
            // Asked after the paint, because the pixels alone cannot tell a derived raster from a
            // fresh one.
            EXPECT_EQ(next->derivedRaster(), edit.derived);
            EXPECT_EQ(after, paintedAt(*testing_support::metricCablePainterOf(*project), view));
            // Where an edit is marked as not showing, nothing is asked: the two pictures may be
            // equal or differ.
            if (edit.shows) {
                EXPECT_NE(after, before) << "the edit changed nothing painted";
            }
            // The successor becomes the next predecessor, so derived rasters build on derived
            // ones. After the long label the chain goes on from a fresh raster, and the last edit
            // must derive from that.
            previous = next;
            before = after;
        }
    }
}

// The successor painted on two threads at once while its predecessor is
// painted again: each paint makes or takes a whole raster of the scene.
TEST(CableRasterDerivationTest, PaintsOnSeveralThreadsAtOnceGiveWholePictures) {
    const View view{"fitted", QSize(700, 450), QTransform(), 1};
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 40});
    const std::shared_ptr<CablePainter> previous = testing_support::metricCablePainterOf(*project);
    const QImage before = paintedAt(*previous, view);
    // Edited after the predecessor was made and painted. It must still give its old picture below,
    // whatever the project now holds.
    project->cable()->wires[20]->left += 1;
    const QImage expected = paintedAt(*testing_support::metricCablePainterOf(*project), view);
    for (int round = 0; round < 3; ++round) {
        // A new successor each round, so that both threads meet one that has not painted yet.
        const std::shared_ptr<CablePainter> next = testing_support::metricCablePainterOf(*project);
        next->reusePreparedPartsOf(*previous);
        // One slot per painting thread, so the results need no lock; they are read after the join.
        QImage painted[2];
        std::thread other([&] { painted[1] = paintedAt(*next, view); });
        std::thread earlier([&] { EXPECT_EQ(paintedAt(*previous, view), before); });
        painted[0] = paintedAt(*next, view);
        // Both threads use this round's locals by reference, so they must end before the pictures
        // are compared and the round's painter is released.
        other.join();
        earlier.join();
        EXPECT_EQ(painted[0], expected);
        EXPECT_EQ(painted[1], expected);
    }
}

}  // namespace
}  // namespace veltrion
