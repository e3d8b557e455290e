// Onto raster devices, the pieces of the scene a cable painter shares with
// its successors replay from their decoded operations, and the project
// layer from its recorded operations; a clipped canvas (and every vector
// device) gets the recorded pictures and the layer painted. Whichever way,
// the pixels are the same.

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/project_drawing_painter.h"

#include "large_project_generator.h"
#include "models/cable_project.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

namespace veltrion {
namespace {

std::shared_ptr<CablePainter> painterOf(const CableProject& project) {
    return createProjectCablePainter(project, DrawingTextCatalog::none(), LengthDisplaySystem::metric);
}

// `reference`: through a clip of the whole image, which takes the pictures.
QImage rendered(const ProductionDrawingPainter& painter, QSize size, const QTransform& view = {},
                bool reference = false) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    if (reference) canvas.setClipRect(QRect(QPoint(0, 0), size));
    canvas.setTransform(view);
    painter.paint(canvas, QSizeF(size));
    return image;
}

struct RasterView {
    const char* name;
    QSize size;
    QTransform view;
};

TEST(CableRasterReplayTest, ReplaysOfKeptPiecesGiveThePixelsOfThePicture) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const RasterView views[] = {
        {"fitted", QSize(1400, 900), QTransform()},
        {"zoomed in", QSize(700, 500), QTransform::fromScale(2.5, 2.5) * QTransform::fromTranslate(-300, -200)},
        {"small", QSize(500, 300), QTransform()},
    };
    // One painter replays at every view in turn from its decoded pieces.
    const std::shared_ptr<CablePainter> replayed = painterOf(*project);
    for (const RasterView& view : views) {
        SCOPED_TRACE(view.name);
        const QImage decoded = rendered(*replayed, view.size, view.view);
        EXPECT_EQ(decoded, rendered(*painterOf(*project), view.size, view.view, true));
    }
    // A successor after an edit that keeps the wires replays the pieces it
    // took over decoded, the rest from its own pictures.
    project->cable()->length += 100;
    const std::shared_ptr<CablePainter> successor = painterOf(*project);
    successor->reusePreparedPartsOf(*replayed);
    EXPECT_EQ(rendered(*successor, QSize(1400, 900)), rendered(*painterOf(*project), QSize(1400, 900), {}, true));
    EXPECT_TRUE(successor->reusedWireRun());
}

// The layer of single wires and connectors: a successor placing them alike
// draws the operations its predecessor kept, one placing them otherwise
// records its own; either gives the pixels of a fresh painter's layer.
TEST(CableRasterReplayTest, AKeptProjectLayerGivesThePixelsOfPaintingIt) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    ASSERT_FALSE(project->singleWires().empty());
    ProjectDrawingRequest request;
    const auto drawingOf = [&] { return createProjectDrawingPainter(*project, request); };
    std::shared_ptr<const ProductionDrawingPainter> previous = drawingOf();
    rendered(*previous, QSize(1400, 900));
    struct Edit {
        const char* name;
        std::function<void()> apply;
        bool placedAlike;
    };
    const Edit edits[] = {
        {"cable length", [&] { project->cable()->length += 100; }, true},
        {"cable length again", [&] { project->cable()->length -= 100; }, true},
        // The single wires drawn without their dimensions.
        {"dimensions hidden", [&] { request.showDimensionLabels = false; }, false},
        {"nothing", [] {}, true},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply();
        const std::shared_ptr<const ProductionDrawingPainter> next = drawingOf();
        projectDrawingPainterOf(next)->reuseLayerOf(*projectDrawingPainterOf(previous));
        EXPECT_EQ(rendered(*next, QSize(1400, 900)), rendered(*drawingOf(), QSize(1400, 900)));
        EXPECT_EQ(projectDrawingPainterOf(next)->reusedLayer(), edit.placedAlike);
        previous = next;
    }
}

}  // namespace
}  // namespace veltrion
