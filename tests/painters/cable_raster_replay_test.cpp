// Onto raster devices, the pieces of the scene a cable painter shares with
// its successors replay from their decoded operations, and the project
// layer from its recorded operations; a clipped canvas (and every vector
// device) gets the recorded pictures and the layer painted. Whichever way,
// the pixels are the same.

#include "painters/cable_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/cable_painter_fixtures.h"
#include "painters/project_drawing_painter.h"

#include "large_project_generator.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/single_wire.h"
#include "models/wire.h"
#include "models/wire_color.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace veltrion {
namespace {

struct Canvas {
    // Through a clip of the whole image, which takes the pictures.
    bool reference = false;
    // A block of colour painted before the drawing, under part of it.
    bool underlay = false;
    qreal pixelRatio = 1;
};

QImage rendered(const ProductionDrawingPainter& painter, QSize size, const QTransform& view = {},
                const Canvas& options = {}) {
    QImage image(size * options.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(options.pixelRatio);
    image.fill(Qt::white);
    QPainter canvas(&image);
    if (options.underlay) {
        canvas.fillRect(QRect(QPoint(size.width() / 3, size.height() / 2), size / 4), QColor(200, 230, 255));
    }
    canvas.setRenderHint(QPainter::Antialiasing);
    if (options.reference) canvas.setClipRect(QRect(QPoint(0, 0), size));
    canvas.setTransform(view);
    painter.paint(canvas, QSizeF(size));
    return image;
}

// The first connector of single wires with its first cavity's designation
// changed: that connector is drawn anew, nothing else.
void renameFirstSingleWireCavity(CableProject& project, const QString& designation) {
    for (const Connector& connector : project.connectors()) {
        std::vector<ConnectorCavity> cavities = connector.cavities();
        if (cavities.empty() || !cavities.front().endpoint() ||
            cavities.front().endpoint()->memberKind != ProjectMemberKind::singleWire)
            continue;
        const ConnectorCavity& old = cavities.front();
        cavities.front() =
            ConnectorCavity(designation, {.id = old.id(), .endpoint = old.endpoint(), .contact = old.contact()});
        project.updateProjectConnector(connector.id(), connector.copyWith({.cavities = std::move(cavities)}));
        return;
    }
    FAIL() << "no connector of single wires";
}

struct RasterView {
    const char* name;
    QSize size;
    QTransform view;
    qreal pixelRatio = 1;
};

TEST(CableRasterReplayTest, ReplaysOfKeptPiecesGiveThePixelsOfThePicture) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const RasterView views[] = {
        {"fitted", QSize(1400, 900), QTransform()},
        {"zoomed in", QSize(700, 500), QTransform::fromScale(2.5, 2.5) * QTransform::fromTranslate(-300, -200)},
        {"small", QSize(500, 300), QTransform()},
    };
    // One painter replays at every view in turn from its decoded pieces.
    const std::shared_ptr<CablePainter> replayed = testing_support::metricCablePainterOf(*project);
    for (const RasterView& view : views) {
        SCOPED_TRACE(view.name);
        const QImage decoded = rendered(*replayed, view.size, view.view);
        EXPECT_EQ(decoded, rendered(*testing_support::metricCablePainterOf(*project), view.size, view.view, {.reference = true}));
    }
    // A successor after an edit that keeps the wires replays the pieces it
    // took over decoded, the rest from its own pictures.
    project->cable()->length += 100;
    const std::shared_ptr<CablePainter> successor = testing_support::metricCablePainterOf(*project);
    successor->reusePreparedPartsOf(*replayed);
    EXPECT_EQ(rendered(*successor, QSize(1400, 900)),
              rendered(*testing_support::metricCablePainterOf(*project), QSize(1400, 900), {}, {.reference = true}));
    EXPECT_TRUE(successor->reusedWireRun());
}

// The layer of single wires and connectors: a successor placing them alike
// draws the operations its predecessor kept, one placing them otherwise
// records the pieces (wires, routes, connectors) it does not place alike
// and takes over the others; either way the pixels of a fresh painter's
// layer.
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
        // How many pieces the successor records itself; none: every one but
        // the connectors at the cable's ends, which stay where they were.
        std::optional<std::size_t> recorded;
    };
    const auto renameFirstCavity = [&](const QString& designation) {
        renameFirstSingleWireCavity(*project, designation);
    };
    // A cavity of the connector at the cable's side A renamed: the cable
    // layer, which leaves its connectors to this layer, keeps its scene, and
    // this layer draws that connector anew.
    const auto renameCableEndCavity = [&](const QString& designation) {
        const std::optional<Connector> connector = project->connectorForCableEnd(*project->primaryCableRunOrNull()->sideA());
        ASSERT_TRUE(connector);
        std::vector<ConnectorCavity> cavities = connector->cavities();
        const ConnectorCavity& old = cavities.front();
        cavities.front() =
            ConnectorCavity(designation, {.id = old.id(), .endpoint = old.endpoint(), .contact = old.contact()});
        project->updateProjectConnector(connector->id(), connector->copyWith({.cavities = std::move(cavities)}));
    };
    const Edit edits[] = {
        {"cable length", [&] { project->cable()->length += 100; }, true, 0},
        {"cable length again", [&] { project->cable()->length -= 100; }, true, 0},
        {"a cavity renamed", [&] { renameFirstCavity(QStringLiteral("1a")); }, false, 1},
        {"the cavity named back", [&] { renameFirstCavity(QStringLiteral("1")); }, false, 1},
        {"a cable-end cavity renamed", [&] { renameCableEndCavity(QStringLiteral("1a")); }, false, 1},
        {"the cable-end cavity named back", [&] { renameCableEndCavity(QStringLiteral("1")); }, false, 1},
        // The single wires drawn without their dimensions, the cable
        // smaller and everything below it moved up.
        {"dimensions hidden", [&] { request.showDimensionLabels = false; }, false, std::nullopt},
        {"nothing", [] {}, true, 0},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply();
        const std::shared_ptr<const ProductionDrawingPainter> next = drawingOf();
        primaryCablePainterOf(next)->reusePreparedPartsOf(*primaryCablePainterOf(previous));
        projectDrawingPainterOf(next)->reuseLayerOf(*projectDrawingPainterOf(previous));
        EXPECT_EQ(rendered(*next, QSize(1400, 900)), rendered(*drawingOf(), QSize(1400, 900)));
        EXPECT_EQ(projectDrawingPainterOf(next)->reusedLayer(), edit.placedAlike);
        const auto layer = projectDrawingPainterOf(next);
        EXPECT_EQ(layer->piecesRecorded(),
                  edit.recorded.value_or(layer->placedSingleWires().size() + layer->sharedConnectorRoutes().size() +
                                         layer->connectorVisuals().size() - 2));
        previous = next;
    }
}

// Painted where its predecessor kept the layer's pixels, a successor
// that records a few pieces anew (or drops some) makes its own from those,
// painting again only where the pieces that differ paint: the pixels of a
// fresh painter's layer after edits of every reach, at a fractional zoom
// and at a high resolution. Over other drawing that hides what changed,
// the pixels kept before are copied as they are. Painted unfitted, around
// the connector edited, so that its texts and routes cover many pixels.
TEST(CableRasterReplayTest, LayerPixelsMadeFromAPredecessorsGiveThePixelsOfPaintingIt) {
    struct View {
        const char* name;
        QSize size;
        double scale;
        qreal pixelRatio;
        // A block of colour under all but the canvas's top left corner.
        bool underlay = false;
    };
    const View views[] = {{"zoomed in", QSize(900, 700), 1.37, 1},
                          {"high resolution", QSize(600, 400), 0.71, 2},
                          {"over other drawing", QSize(900, 700), 1.37, 1, true}};
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
        // The layer's last route (to the last cavity of single wires: no
        // route after it moves up in the list when it changes), its wire
        // and the free cavities of its connector.
        std::optional<ConductorEndpointReference> lastEnd;
        std::optional<ConnectorCavityLocation> lastCavity;
        for (const Connector& connector : project->connectors())
            for (const ConnectorCavity& cavity : connector.cavities())
                if (cavity.endpoint() && cavity.endpoint()->memberKind == ProjectMemberKind::singleWire) {
                    lastEnd = cavity.endpoint();
                    lastCavity = ConnectorCavityLocation{cavity, connector};
                }
        ASSERT_TRUE(lastEnd);
        const QString connectorId = lastCavity->connector.id();
        std::vector<QString> freeCavities;
        for (const ConnectorCavity& cavity : lastCavity->connector.cavities())
            if (!cavity.endpoint()) freeCavities.push_back(cavity.id());
        ASSERT_FALSE(freeCavities.empty());
        const auto moveLastEnd = [&](const QString& cavity) {
            project->reassignEndpointToConnectorCavity(connectorId, cavity, *lastEnd);
        };
        const auto rename = [&](const QString& designation) {
            const Connector connector = *project->connectorById(connectorId);
            std::vector<ConnectorCavity> cavities = connector.cavities();
            const auto occupied =
                std::find_if(cavities.begin(), cavities.end(),
                             [&](const ConnectorCavity& cavity) { return cavity.id() == lastCavity->cavity.id(); });
            *occupied = ConnectorCavity(designation, {.id = occupied->id(), .endpoint = occupied->endpoint(),
                                                      .contact = occupied->contact()});
            project->updateProjectConnector(connectorId, connector.copyWith({.cavities = std::move(cavities)}));
        };
        const QString wireId = lastEnd->memberId;
        const auto changeWire = [&](const SingleWireCopyOptions& changes) {
            project->updateSingleWire(wireId, project->findSingleWire(wireId)->copyWith(changes));
        };
        const auto lengthen = [&](double by) {
            changeWire({.lengthMm = project->findSingleWire(wireId)->lengthMm() + by});
        };
        const ProjectDrawingRequest request;
        const auto drawingOf = [&] { return createProjectDrawingPainter(*project, request); };
        std::shared_ptr<const ProductionDrawingPainter> previous = drawingOf();
        QTransform transform;
        // Centred on where the route enters its cavity.
        for (const PreparedSharedConnectorRoute& route : projectDrawingPainterOf(previous)->sharedConnectorRoutes())
            if (route.endpoint == *lastEnd) {
                const QPointF centre = route.path.currentPosition() + QPointF(-40.31, -0.47);
                transform = QTransform::fromTranslate(-centre.x(), -centre.y()) *
                            QTransform::fromScale(view.scale, view.scale) *
                            QTransform::fromTranslate(view.size.width() / 2.0, view.size.height() / 2.0);
            }
        ASSERT_FALSE(transform.isIdentity());
        const auto paint = [&](const std::shared_ptr<const ProductionDrawingPainter>& drawing) {
            QImage image(view.size * view.pixelRatio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(view.pixelRatio);
            image.fill(Qt::white);
            QPainter canvas(&image);
            if (view.underlay) canvas.fillRect(QRect(QPoint(20, 20), view.size), QColor(200, 230, 255));
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.setTransform(transform);
            projectDrawingPainterOf(drawing)->paintProductionLogical(canvas);
            return image;
        };
        struct Edit {
            const char* name;
            std::function<void()> apply;
        };
        const Edit edits[] = {
            {"a cavity renamed", [&] { rename(QStringLiteral("1-LONG-NAME")); }},
            {"the cavity named back", [&] { rename(QStringLiteral("1")); }},
            {"a route to another cavity", [&] { moveLastEnd(freeCavities.front()); }},
            {"the route back", [&] { moveLastEnd(lastCavity->cavity.id()); }},
            // A long route across the connector's other cavities.
            {"a route to the last cavity", [&] { moveLastEnd(freeCavities.back()); }},
            {"that route gone", [&] { project->disconnectEndpoint(*lastEnd); }},
            {"a route there again", [&] { moveLastEnd(freeCavities.back()); }},
            {"that route back", [&] { moveLastEnd(lastCavity->cavity.id()); }},
            {"the wire's label", [&] { changeWire({.customLabel = QStringLiteral("A LONGER LABEL")}); }},
            {"the label shorter", [&] { changeWire({.customLabel = QStringLiteral("F")}); }},
            {"the wire longer", [&] { lengthen(20); }},
            {"the wire shorter", [&] { lengthen(-20); }},
        };
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.name);
            // Painted twice at the view, the layer before keeps its pixels.
            paint(previous);
            paint(previous);
            edit.apply();
            const std::shared_ptr<const ProductionDrawingPainter> next = drawingOf();
            primaryCablePainterOf(next)->reusePreparedPartsOf(*primaryCablePainterOf(previous));
            projectDrawingPainterOf(next)->reuseLayerOf(*projectDrawingPainterOf(previous));
            EXPECT_EQ(paint(next), paint(drawingOf()));
            EXPECT_TRUE(view.underlay || projectDrawingPainterOf(next)->derivedKeptPixels());
            previous = next;
        }
    }
}

// A layer asked to keep the pixels of every view keeps those of its first
// paint, and the next drawing's layer is made from them where the two
// differ; unasked, one paint keeps nothing (a step of a zoom is not worth
// keeping) and the next layer is painted whole. The pixels are the same.
TEST(CableRasterReplayTest, ALayerAskedToKeepEveryViewHandsItsFirstPaintToTheNextDrawing) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const ProjectDrawingRequest request;
    const QSize size(1400, 900);
    int step = 0;
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        const std::shared_ptr<const ProductionDrawingPainter> shown = createProjectDrawingPainter(*project, request);
        if (asked) projectDrawingPainterOf(shown)->keepPixelsOfEveryView();
        (void)rendered(*shown, size);
        renameFirstSingleWireCavity(*project, QStringLiteral("K%1").arg(++step));
        const std::shared_ptr<const ProductionDrawingPainter> edited = createProjectDrawingPainter(*project, request);
        projectDrawingPainterOf(edited)->reuseLayerOf(*projectDrawingPainterOf(shown));
        EXPECT_EQ(rendered(*edited, size), rendered(*createProjectDrawingPainter(*project, request), size));
        EXPECT_EQ(projectDrawingPainterOf(edited)->derivedKeptPixels(), asked);
    }
}

// Painted again at a view it was painted at before, the layer is copied
// from pixels kept over the canvas's background where the canvas shows that
// background, and painted where it does not: either way the pixels of
// painting it afresh, over a plain canvas or over other drawing.
TEST(CableRasterReplayTest, AKeptLayerCopiedOverTheBackgroundGivesThePixelsOfPaintingIt) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const ProjectDrawingRequest request;
    const std::shared_ptr<const ProductionDrawingPainter> kept = createProjectDrawingPainter(*project, request);
    const RasterView views[] = {
        {"fitted", QSize(1400, 900), QTransform()},
        {"zoomed, a fraction of a pixel off", QSize(700, 500),
         QTransform::fromScale(2.3, 2.3) * QTransform::fromTranslate(-310.37, -95.8)},
        {"high resolution", QSize(700, 450), QTransform(), 2},
    };
    for (const RasterView& view : views) {
        for (const bool underlay : {false, true}) {
            SCOPED_TRACE(std::string(view.name) + (underlay ? ", over other drawing" : ""));
            const Canvas canvas{.underlay = underlay, .pixelRatio = view.pixelRatio};
            const QImage fresh =
                rendered(*createProjectDrawingPainter(*project, request), view.size, view.view, canvas);
            // The first paint at a view paints the layer, the second keeps
            // its pixels, the third copies them.
            for (int paint = 0; paint < 3; ++paint) {
                EXPECT_EQ(rendered(*kept, view.size, view.view, canvas), fresh) << "paint " << paint;
            }
        }
    }
}

// Over other drawing in a few places, a kept layer is painted where the
// canvas shows that drawing and the layer reaches, and copied elsewhere:
// over a wire's strokes, beside them in the same rows, across the edge of
// a band of rows the canvas is looked at in, and where the layer paints
// nothing. Painted again over the same drawing, over drawing changed in
// one place, and by a successor that draws a wire anew, the pixels of
// painting it afresh, at a fractional zoom and at a high resolution.
TEST(CableRasterReplayTest, AKeptLayerOverOtherDrawingGivesThePixelsOfPaintingIt) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const ProjectDrawingRequest request;
    const std::shared_ptr<const ProductionDrawingPainter> kept = createProjectDrawingPainter(*project, request);
    const auto layer = projectDrawingPainterOf(kept);
    ASSERT_GE(layer->placedSingleWires().size(), 4U);
    const QSize size(700, 500);
    // Zoomed in on the third wire, a fraction of a pixel off.
    const QPointF centre = layer->placedSingleWires()[2]->visualBounds().center();
    const QTransform transform = QTransform::fromTranslate(-centre.x(), -centre.y()) *
                                 QTransform::fromScale(0.0913, 0.0913) *
                                 QTransform::fromTranslate(size.width() / 2.0 + 0.37, size.height() / 2.0 + 0.29);
    // A wire's bounds on the canvas.
    const auto wire = [&](std::size_t index) {
        return transform.mapRect(layer->placedSingleWires()[index]->visualBounds());
    };
    struct Block {
        QRectF rect;
        QColor colour;
    };
    const auto paint = [&](const std::shared_ptr<const ProductionDrawingPainter>& drawing, qreal pixelRatio,
                           const std::vector<Block>& blocks) {
        QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::white);
        QPainter canvas(&image);
        for (const Block& block : blocks) canvas.fillRect(block.rect, block.colour);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setTransform(transform);
        projectDrawingPainterOf(drawing)->paintProductionLogical(canvas);
        return image;
    };
    for (const qreal pixelRatio : {1.0, 2.0}) {
        SCOPED_TRACE(pixelRatio);
        // The first row of a band of device rows within the fourth wire's.
        const QRectF fourth = wire(3);
        const double bandEdge = std::ceil(fourth.center().y() * pixelRatio / 16) * 16 / pixelRatio;
        const QColor blue(200, 230, 255);
        const QPointF middle(size.width() / 2.0, size.height() / 2.0);
        const std::vector<Block> blocks = {
            {QRectF(middle - QPointF(6, 3), QSizeF(12, 6)), blue},
            {QRectF(QPointF(2, middle.y()), QSizeF(3, 2)), Qt::gray},
            {QRectF(QPointF(fourth.left() + 5, bandEdge - 2), QSizeF(fourth.width() / 2, 3)), blue},
            {QRectF(QPointF(1, 1), QSizeF(3, 3)), Qt::gray},
            {QRectF(QPointF(size.width() - 4, size.height() - 4), QSizeF(3, 3)), Qt::gray},
        };
        std::vector<Block> changed = blocks;
        changed[0].rect.translate(0, 1 / pixelRatio);
        changed[2].colour = QColor(255, 230, 200);
        // The first paint at the view paints the layer, the second keeps
        // its pixels, the later ones copy them.
        const std::vector<Block>* unders[] = {&blocks, &blocks, &blocks, &blocks, &changed, &blocks};
        for (std::size_t at = 0; at < std::size(unders); ++at) {
            const std::vector<Block>& under = *unders[at];
            EXPECT_EQ(paint(kept, pixelRatio, under), paint(createProjectDrawingPainter(*project, request), pixelRatio, under))
                << "paint " << at;
        }
        // A successor drawing a wire anew, within the other drawing's bounds
        // (round the canvas's corners) but over the background, paints it
        // there over the pixels its predecessor kept.
        const std::vector<Block> corners(blocks.end() - 2, blocks.end());
        const QString wireId = layer->placedSingleWires()[3]->wire.id;
        const QString label = project->findSingleWire(wireId)->customLabel();
        std::shared_ptr<const ProductionDrawingPainter> previous = kept;
        for (const QString& relabelled : {QStringLiteral("A LONGER LABEL"), label}) {
            SCOPED_TRACE(relabelled.toStdString());
            paint(previous, pixelRatio, corners);
            project->updateSingleWire(wireId, project->findSingleWire(wireId)->copyWith({.customLabel = relabelled}));
            const std::shared_ptr<const ProductionDrawingPainter> next = createProjectDrawingPainter(*project, request);
            projectDrawingPainterOf(next)->reuseLayerOf(*projectDrawingPainterOf(previous));
            EXPECT_EQ(paint(next, pixelRatio, corners),
                      paint(createProjectDrawingPainter(*project, request), pixelRatio, corners));
            previous = next;
        }
    }
}

// One painter painted on two threads at once, as a preview and an export
// of the same drawing are: each paint gives the whole picture that painting
// it alone gives. Every paint replays the scene (each thread alternates
// between two views, so the raster kept of the last paint never fits), one
// thread from the decoded pieces, the other through a clip, from the
// recorded pictures.
TEST(CableRasterReplayTest, OnePainterPaintedOnTwoThreadsAtOnceGivesWholePictures) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const std::shared_ptr<const ProductionDrawingPainter> shared =
        createProjectDrawingPainter(*project, ProjectDrawingRequest{});
    struct Paint {
        RasterView view;
        Canvas canvas;
        QImage alone;
    };
    std::vector<Paint> paints[2] = {
        {{{"fitted", QSize(900, 600), QTransform()}, {}, QImage()},
         {{"zoomed in", QSize(600, 400), QTransform::fromScale(2.5, 2.5) * QTransform::fromTranslate(-300, -200)}, {},
          QImage()}},
        {{{"clipped", QSize(800, 500), QTransform()}, {.reference = true}, QImage()},
         {{"clipped, zoomed", QSize(500, 400), QTransform::fromScale(1.7, 1.7) * QTransform::fromTranslate(-120, -90)},
          {.reference = true},
          QImage()}},
    };
    for (auto& thread : paints)
        for (Paint& paint : thread)
            paint.alone = rendered(*createProjectDrawingPainter(*project, ProjectDrawingRequest{}), paint.view.size,
                                   paint.view.view, paint.canvas);
    constexpr int rounds = 16;
    std::vector<std::string> differing[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round)
                for (const Paint& paint : paints[t])
                    if (rendered(*shared, paint.view.size, paint.view.view, paint.canvas) != paint.alone)
                        differing[t].push_back(std::string(paint.view.name) + ", round " + std::to_string(round));
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const auto& list : differing)
        for (const std::string& paint : list) ADD_FAILURE() << "not the picture painted alone: " << paint;
}

// Painters made one after another from edits of every reach (a wire's
// length, a wire's colour, the cable's length), each taking over from the
// one before while that one may still be recording on another thread, all
// record and paint at once: every paint gives the pixels of a painter that
// shares nothing.
TEST(CableRasterReplayTest, AChainOfSuccessorsRecordsAndPaintsOnSeveralThreadsAtOnce) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const QSize size(900, 600);
    const std::vector<std::function<void(CableProject&)>> edits{
        [](CableProject& p) { p.cable()->wires[10]->left += 15; },
        [](CableProject& p) { p.cable()->wires[7]->color = selectableWireColors().back(); },
        [](CableProject& p) { p.cable()->length += 100; },
        [](CableProject& p) { p.cable()->wires[10]->left -= 15; },
        [](CableProject& p) { p.cable()->wires[7]->color = selectableWireColors().front(); },
        [](CableProject& p) { p.cable()->length -= 100; },
    };
    std::vector<std::shared_ptr<CablePainter>> chain{testing_support::metricCablePainterOf(*project)};
    std::vector<std::shared_ptr<CablePainter>> fresh{testing_support::metricCablePainterOf(*project)};
    for (const auto& edit : edits) {
        edit(*project);
        chain.push_back(testing_support::metricCablePainterOf(*project));
        fresh.push_back(testing_support::metricCablePainterOf(*project));
    }
    std::vector<QImage> expected;
    for (const auto& painter : fresh) expected.push_back(rendered(*painter, size));
    ASSERT_EQ(rendered(*chain.front(), size), expected.front());
    std::vector<int> differing(chain.size(), 0);
    std::atomic<int> waiting = static_cast<int>(chain.size()) - 1;
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        threads.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            chain[i]->reusePreparedPartsOf(*chain[i - 1]);
            differing[i] += rendered(*chain[i], size) != expected[i];
            differing[i] += rendered(*chain[i - 1], size) != expected[i - 1];
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < differing.size(); ++i) EXPECT_EQ(differing[i], 0) << "painter " << i;
}

}  // namespace
}  // namespace veltrion
