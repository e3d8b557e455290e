#include "widgets/panels/drawing_panel.h"

#include "../../models/project_fixtures.h"
#include "large_project_generator.h"
#include "support/pixel_difference.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "models/drawing_note.h"
#include "painters/cable_cross_section_painter.h"
#include "painters/cable_painter_factory.h"
#include "painters/drawing_composition_painter.h"
#include "project_io/project_file_controller.h"
#include "project_io/velt_project_file_format.h"
#include "rendering/recording_paint_device.h"
#include "rendering/scene_raster_cache.h"
#include "support/pictures.h"
#include "utils/errors.h"
#include "widgets/pan_zoom_viewer.h"
#include "widgets/panels/viewer_controls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

namespace veltrion {
namespace {

using namespace testing_support;

DrawingNote note(const QString& id, double positionMm, const QString& text = QStringLiteral("Crimp here")) {
    return DrawingNote(QStringLiteral("R1"), {.id = id, .text = text, .anchorPositionMm = positionMm});
}

std::optional<DrawingNote> noteIn(const CableProject& project, const QString& id) {
    for (const DrawingNote& candidate : project.drawingNotes())
        if (candidate.id() == id) return candidate;
    return std::nullopt;
}

void processEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A large drawing is recorded off the UI thread: until it is shown. The
// wait ends as soon as it is; its bound is for a machine of one busy core,
// where the 500-wire drawings take several seconds.
void waitForDrawing(DrawingPanel& panel) {
    if (!panel.drawingPending()) return;
    QSignalSpy ready(&panel, &DrawingPanel::drawingReady);
    ASSERT_TRUE(ready.wait(60000));
}

class DrawingPanelTest : public ::testing::Test {
protected:
    DrawingPanelTest() {
        project = fixtureProject();
        project->addDrawingNote(note(QStringLiteral("n1"), 300));
        project->addDrawingNote(note(QStringLiteral("n2"), 700, QStringLiteral("Label")));
        panel.resize(900, 700);
        panel.show();
        start();
    }

    DrawingPanelConfig makeConfig() {
        return {.project = project.get(),
                .viewController = &viewController,
                .onUpdateDrawingNote =
                    [this](const QString& id, const DrawingNote& updated) {
                        commits.push_back(updated);
                        project->updateDrawingNote(id, updated);
                        // As the main page does: rebuilt on the next turn.
                        QTimer::singleShot(0, &panel, [this] { panel.setConfig(makeConfig(), true); });
                    },
                .canDragDrawingNote = [this](const QString& id) { return !drafts.contains(id); }};
    }

    void start() {
        panel.setConfig(makeConfig());
        waitForDrawing(panel);
    }
    // The main page's rebuild after a commit, and the frame after it.
    void settle() {
        processEvents();
        waitForDrawing(panel);
        processEvents();
    }

    // Where a production point is in the viewer now.
    QPoint onScreen(QPointF production) const {
        const QPointF preview = panel.currentViewportTransform()->productionToPreview(production);
        return panel.transformController().value().map(preview).toPoint();
    }
    std::shared_ptr<const PreparedDrawingNote> prepared(const QString& id) const {
        for (const auto& entry : panel.noteController()->preparedNotes())
            if (entry->noteId == id) return entry;
        return nullptr;
    }
    QPoint boxCentre(const QString& id) const { return onScreen(prepared(id)->boxRect.center()); }
    QPoint anchor(const QString& id) const { return onScreen(prepared(id)->anchor); }

    QWidget& layer() const { return panel.noteLayer(); }
    QToolButton& button(const char* key) const {
        auto* found = panel.findChild<QToolButton*>(QLatin1String(key));
        EXPECT_NE(found, nullptr) << key;
        return *found;
    }

    // As the user's pointer does: press, moves in steps and release sent to
    // the window at viewer positions, so that the window picks the widget
    // under the pointer and keeps the press's widget for the moves.
    void dragOnWindow(QPoint from, QPoint to) {
        QWindow* window = panel.window()->windowHandle();
        ASSERT_NE(window, nullptr);
        const auto at = [&](QPoint point) { return panel.viewer().mapTo(panel.window(), point); };
        QTest::mousePress(window, Qt::LeftButton, {}, at(from));
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(window, at(from + (to - from) * step / 4));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
    }

    // Press, move in steps to the target, release.
    void drag(QWidget& target, QPoint from, QPoint to, bool release = true) {
        QTest::mousePress(&target, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(&target, from + (to - from) * step / 4);
        if (release) QTest::mouseRelease(&target, Qt::LeftButton, {}, to);
    }

    std::unique_ptr<CableProject> project;
    DrawingViewController viewController;
    QSet<QString> drafts;
    std::vector<DrawingNote> commits;
    DrawingPanel panel;
};

TEST_F(DrawingPanelTest, BuildsTheLongitudinalDrawingWithItsNoteController) {
    EXPECT_EQ(panel.viewMode(), DrawingViewMode::longitudinal);
    ASSERT_NE(panel.canvasPainter(), nullptr);
    ASSERT_TRUE(panel.currentViewportTransform().has_value());
    ASSERT_NE(panel.noteController(), nullptr);
    EXPECT_EQ(panel.noteController()->preparedNotes().size(), 2u);
    EXPECT_TRUE(layer().isVisible());
    EXPECT_TRUE(panel.interactive());
    EXPECT_EQ(viewController.viewMode, DrawingViewMode::longitudinal);
    EXPECT_EQ(viewController.crossSectionCableRunId, QStringLiteral("R1"));
    auto* units = panel.findChild<QLabel*>(QStringLiteral("preview-units-note"));
    ASSERT_NE(units, nullptr);
    EXPECT_TRUE(units->isVisible());
    EXPECT_EQ(units->text(), u"All dimensions in mm/mm²");

    // The canvas draws both notes' texts.
    RecordingPaintDevice device(panel.canvas().size());
    QPainter painter(&device);
    panel.paintCanvas(painter);
    painter.end();
    const QStringList texts = device.texts();
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("Crimp"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Label")));
}

TEST_F(DrawingPanelTest, ZoomStepsFitAndActualSize) {
    ViewerControls& controls = panel.viewerControls();
    EXPECT_FALSE(controls.zoomOutButton().isEnabled());
    std::vector<int> percentages;
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(&controls.zoomInButton(), Qt::LeftButton);
        percentages.push_back(panel.zoomPercentage());
    }
    EXPECT_EQ(percentages, (std::vector<int>{120, 144, 173, 207, 249}));
    EXPECT_EQ(controls.zoomValue().text(), u"249 %");
    // The centre of the viewer stays put.
    const QPointF centre(panel.viewer().width() / 2.0, panel.viewer().height() / 2.0);
    const QTransform before = panel.transformController().value();
    panel.zoomBy(panel.viewer().size(), 1.2);
    const QTransform after = panel.transformController().value();
    EXPECT_NEAR((before.inverted().map(centre) - after.inverted().map(centre)).manhattanLength(), 0, 1e-9);
    for (int i = 0; i < 5; ++i) panel.zoomBy(panel.viewer().size(), 1.2);
    EXPECT_EQ(panel.zoomPercentage(), 400);
    EXPECT_FALSE(controls.zoomInButton().isEnabled());

    QTest::mouseClick(&controls.fitButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.transformController().value().isIdentity());
    QTest::mouseClick(&controls.zoomInButton(), Qt::LeftButton);
    QTest::mouseClick(&controls.zoomOutButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.transformController().value().isIdentity());
    EXPECT_EQ(controls.zoomValue().text(), u"100 %");
    panel.zoomBy(panel.viewer().size(), 2);
    QTest::mouseClick(&controls.actualSizeButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.transformController().value().isIdentity());
    EXPECT_EQ(controls.zoomValueOpacity(), 1.0);
}

TEST_F(DrawingPanelTest, PanAndWheelStayInsideTheContentAndNeverRebuild) {
    const int builds = panel.buildCount();
    PanZoomViewer& viewer = panel.viewer();
    // At the fitted view a pan has nowhere to go.
    drag(viewer, QPoint(100, 600), QPoint(300, 650));
    EXPECT_TRUE(panel.transformController().value().isIdentity());
    panel.zoomBy(viewer.size(), 2);
    const QTransform zoomed = panel.transformController().value();
    drag(viewer, QPoint(100, 600), QPoint(150, 580));
    EXPECT_NEAR(panel.transformController().value().dx(), zoomed.dx() + 50, 1e-9);
    EXPECT_NEAR(panel.transformController().value().dy(), zoomed.dy() - 20, 1e-9);
    drag(viewer, QPoint(100, 600), QPoint(1100, 1100));
    EXPECT_EQ(panel.transformController().value().dx(), 0);
    EXPECT_EQ(panel.transformController().value().dy(), 0);

    QWheelEvent wheel(QPointF(0, 0), viewer.mapToGlobal(QPointF(0, 0)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&viewer, &wheel);
    EXPECT_NEAR(panel.zoom(), 2.4, 1e-9);
    // The corner under the pointer stays under it.
    EXPECT_EQ(panel.transformController().value().map(QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(panel.buildCount(), builds);
}

TEST_F(DrawingPanelTest, ThePointerOnTheWindowPansAnEmptyPlaceAndDragsANote) {
    ASSERT_TRUE(panel.noteLayer().isVisible());
    panel.zoomBy(panel.viewer().size(), 2);
    const QRect view = panel.viewer().rect();
    // A note still on screen, and an empty place away from every note.
    QString noteId;
    for (const QString& id : {QStringLiteral("n1"), QStringLiteral("n2")})
        if (view.adjusted(100, 100, -100, -100).contains(boxCentre(id))) noteId = id;
    ASSERT_FALSE(noteId.isEmpty());
    QPoint empty;
    for (int y = 60; y < view.height() - 60 && empty.isNull(); y += 20)
        for (int x = 120; x < view.width() - 120 && empty.isNull(); x += 20)
            if (!panel.noteLayerHitTest(QPoint(x, y)) && !panel.noteLayerHitTest(QPoint(x - 60, y - 30)))
                empty = QPoint(x, y);
    ASSERT_FALSE(empty.isNull());

    const QTransform zoomed = panel.transformController().value();
    dragOnWindow(empty, empty + QPoint(-60, -30));
    EXPECT_NEAR(panel.transformController().value().dx(), zoomed.dx() - 60, 1e-9);
    EXPECT_NEAR(panel.transformController().value().dy(), zoomed.dy() - 30, 1e-9);
    EXPECT_FALSE(panel.viewer().panning());
    EXPECT_TRUE(commits.empty());

    // A drag that starts on a note moves the note, not the view.
    const QTransform panned = panel.transformController().value();
    const DrawingNote before = *noteIn(*project, noteId);
    const QPoint box = boxCentre(noteId);
    dragOnWindow(box, box + QPoint(60, 30));
    EXPECT_EQ(panel.transformController().value(), panned);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_GT(noteIn(*project, noteId)->textBoxOffsetXMm(), before.textBoxOffsetXMm());
    EXPECT_FALSE(panel.dragging());
}

TEST_F(DrawingPanelTest, CrossSectionAndBack) {
    QTest::mouseClick(&button("drawing-view-mode-crossSection"), Qt::LeftButton);
    EXPECT_EQ(panel.viewMode(), DrawingViewMode::crossSection);
    waitForDrawing(panel);
    EXPECT_NE(std::dynamic_pointer_cast<const CableCrossSectionPainter>(panel.canvasPainter()), nullptr);
    EXPECT_EQ(panel.selectedCableRunId(), QStringLiteral("R1"));
    EXPECT_EQ(viewController.viewMode, DrawingViewMode::crossSection);
    EXPECT_FALSE(layer().isVisible());
    // One run: no run list.
    EXPECT_FALSE(panel.findChild<QComboBox*>(QStringLiteral("cross-section-run-selector"))->isVisibleTo(&panel));
    panel.zoomBy(panel.viewer().size(), 1.2);
    QTest::mouseClick(&button("drawing-view-mode-longitudinal"), Qt::LeftButton);
    waitForDrawing(panel);
    EXPECT_EQ(panel.viewMode(), DrawingViewMode::longitudinal);
    EXPECT_TRUE(panel.transformController().value().isIdentity());
    EXPECT_NE(std::dynamic_pointer_cast<const CableCrossSectionPainter>(panel.canvasPainter()), panel.canvasPainter());
    EXPECT_EQ(viewController.crossSectionCableRunId, QStringLiteral("R1"));
}

// An edit of the cable length leaves the wires alone: the next drawing
// reuses what the one on screen prepared of them; a wire edit prepares
// them again.
TEST_F(DrawingPanelTest, AnEditReusesWhatTheDrawingOnScreenPreparedOfTheWiresItLeftAlone) {
    auto cableLayer = [&] { return primaryCablePainterOf(panel.canvasPainter()); };
    ASSERT_NE(cableLayer(), nullptr);
    const std::shared_ptr<const CablePainter> before = cableLayer();
    project->cable()->length += 250;
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    ASSERT_NE(cableLayer(), before);
    EXPECT_TRUE(cableLayer()->reusedWireRun());
    EXPECT_EQ(cableLayer()->values().cableLength, project->cable()->length);

    project->cable()->wires.front()->left += 20;
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    EXPECT_FALSE(cableLayer()->reusedWireRun());
    EXPECT_FALSE(panel.failureText());
}

TEST_F(DrawingPanelTest, RunChoicesFollowTheProjectsRuns) {
    auto second = fixtureRun({.id = QStringLiteral("R2")});
    second->cable()->cableId = QStringLiteral("W-12");
    project->addCableRun(second);
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    EXPECT_EQ(runChoices(*project, DrawingTextCatalog::none()),
              (std::vector<DrawingRunChoice>{{QStringLiteral("R1"), QStringLiteral("CableRun 1")},
                                             {QStringLiteral("R2"), QStringLiteral("CableRun 2 (W-12)")}}));
    panel.selectView(DrawingViewMode::crossSection);
    auto* selector = panel.findChild<QComboBox*>(QStringLiteral("cross-section-run-selector"));
    ASSERT_TRUE(selector->isVisibleTo(&panel));
    ASSERT_EQ(selector->count(), 2);
    EXPECT_EQ(selector->itemText(1), u"CableRun 2 (W-12)");
    EXPECT_EQ(selector->currentIndex(), 0);

    panel.selectCableRun(QStringLiteral("R2"));
    waitForDrawing(panel);
    EXPECT_EQ(viewController.crossSectionCableRunId, QStringLiteral("R2"));
    EXPECT_EQ(selector->currentIndex(), 1);
    // Deleting the shown run goes back to the first and fits.
    panel.zoomBy(panel.viewer().size(), 1.2);
    project->removeCableRun(QStringLiteral("R2"));
    panel.setConfig(makeConfig(), true);
    EXPECT_EQ(panel.selectedCableRunId(), QStringLiteral("R1"));
    EXPECT_TRUE(panel.transformController().value().isIdentity());
    EXPECT_FALSE(selector->isVisibleTo(&panel));
    // Another project without runs: the empty state and no run in the view
    // controller.
    project = fixtureProject({.withRun = false, .singleWireCount = 1});
    panel.setConfig(makeConfig());
    auto* empty = panel.findChild<QLabel*>(QStringLiteral("cross-section-empty-state"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), u"No CableRuns available.");
    EXPECT_EQ(viewController.crossSectionCableRunId, std::nullopt);
    EXPECT_EQ(panel.selectedCableRunId(), std::nullopt);
    EXPECT_FALSE(panel.interactive());
    EXPECT_FALSE(panel.viewerControls().fitButton().isEnabled());
}

TEST_F(DrawingPanelTest, HiddenDrawingDisablesEverything) {
    DrawingPanelConfig config = makeConfig();
    config.drawingShown = false;
    panel.setConfig(std::move(config));
    EXPECT_EQ(panel.canvasPainter(), nullptr);
    EXPECT_FALSE(button("drawing-view-mode-longitudinal").isEnabled());
    EXPECT_FALSE(button("drawing-view-mode-crossSection").isEnabled());
    for (const char* key : {"zoom-out", "zoom-in", "fit-drawing", "actual-size"}) EXPECT_FALSE(button(key).isEnabled());
    EXPECT_DOUBLE_EQ(panel.viewerControls().zoomValueOpacity(), 0.38);
    EXPECT_FALSE(panel.findChild<QLabel*>(QStringLiteral("preview-units-note"))->isVisible());
    panel.zoomBy(panel.viewer().size(), 1.2);
    EXPECT_TRUE(panel.transformController().value().isIdentity());
}

TEST_F(DrawingPanelTest, TextBoxDragCommitsAndSurvivesASave) {
    const DrawingNote before = *noteIn(*project, QStringLiteral("n1"));
    const QPoint from = boxCentre(QStringLiteral("n1"));
    ASSERT_TRUE(panel.noteLayerHitTest(from));
    drag(layer(), from, from + QPoint(80, 40), false);
    EXPECT_TRUE(panel.dragging());
    ASSERT_TRUE(panel.drawingNotePreview()->value().has_value());
    EXPECT_EQ(panel.drawingNotePreview()->value()->size(), 2u);
    // Drag frames paint the drawing without the note once, then the note.
    panel.canvas().repaint();
    QTest::mouseMove(&layer(), from + QPoint(90, 40));
    panel.canvas().repaint();
    const int builds = panel.buildCount();
    QTest::mouseRelease(&layer(), Qt::LeftButton, {}, from + QPoint(90, 40));
    EXPECT_EQ(panel.buildCount(), builds);  // the preview never rebuilt the panel
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_FALSE(panel.drawingNotePreview()->value().has_value());
    const DrawingNote after = *noteIn(*project, QStringLiteral("n1"));
    EXPECT_GT(after.textBoxOffsetXMm(), before.textBoxOffsetXMm());
    EXPECT_GT(after.textBoxOffsetYMm(), before.textBoxOffsetYMm());
    EXPECT_EQ(after.anchorPositionMm(), before.anchorPositionMm());
    // The drawing follows on the next turn.
    settle();
    EXPECT_GT(panel.buildCount(), builds);
    EXPECT_FALSE(panel.commitTransformPending());

    const VeltProjectFileFormat format;
    const LoadedProjectFile reopened = format.readProject(format.writeProject(*project));
    EXPECT_EQ(*noteIn(*reopened.project, QStringLiteral("n1")), after);
}

TEST_F(DrawingPanelTest, AnchorDragMovesTheAnchorAndKeepsTheBox) {
    const DrawingNote before = *noteIn(*project, QStringLiteral("n2"));
    const QPoint from = anchor(QStringLiteral("n2"));
    drag(layer(), from, from + QPoint(-60, 0));
    ASSERT_EQ(commits.size(), 1u);
    const DrawingNote after = *noteIn(*project, QStringLiteral("n2"));
    EXPECT_LT(after.anchorPositionMm(), before.anchorPositionMm());
    EXPECT_NEAR(after.anchorPositionMm() + after.textBoxOffsetXMm(),
                before.anchorPositionMm() + before.textBoxOffsetXMm(), 1e-6);
    settle();
    EXPECT_FALSE(panel.commitTransformPending());
}

TEST_F(DrawingPanelTest, AnchorStopsAtTheVisibleEdge) {
    const QPoint from = anchor(QStringLiteral("n1"));
    drag(layer(), from, QPoint(-400, from.y()), false);
    ASSERT_TRUE(panel.dragging());
    const auto& preview = *panel.drawingNotePreview()->value();
    const auto moved = std::find_if(preview.begin(), preview.end(),
                                    [](const auto& entry) { return entry->noteId == u"n1"; });
    EXPECT_NEAR(onScreen((*moved)->anchor).x(), 0, 1.0);
    panel.cancelTextBoxDrag();
}

TEST_F(DrawingPanelTest, SmallMovesEscapeWheelAndViewSwitchCommitNothing) {
    const QPoint from = boxCentre(QStringLiteral("n1"));
    drag(layer(), from, from + QPoint(12, 12));  // below 18 pixels
    EXPECT_TRUE(commits.empty());

    drag(layer(), from, from + QPoint(60, 0), false);
    ASSERT_TRUE(panel.dragging());
    QTest::keyClick(&panel.viewer(), Qt::Key_Escape);
    EXPECT_FALSE(panel.dragging());
    EXPECT_FALSE(panel.drawingNotePreview()->value().has_value());
    QTest::mouseRelease(&layer(), Qt::LeftButton, {}, from + QPoint(60, 0));
    EXPECT_TRUE(commits.empty());

    drag(layer(), from, from + QPoint(60, 0), false);
    ASSERT_TRUE(panel.dragging());
    QWheelEvent wheel(QPointF(10, 10), panel.viewer().mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&panel.viewer(), &wheel);
    EXPECT_FALSE(panel.dragging());
    QTest::mouseRelease(&layer(), Qt::LeftButton, {}, from + QPoint(60, 0));
    EXPECT_TRUE(commits.empty());
    panel.fitDrawing();

    drag(layer(), from, from + QPoint(60, 0), false);
    panel.selectView(DrawingViewMode::crossSection);
    EXPECT_FALSE(panel.dragging());
    QTest::mouseRelease(&layer(), Qt::LeftButton, {}, from + QPoint(60, 0));
    EXPECT_TRUE(commits.empty());
}

TEST_F(DrawingPanelTest, ANoteWithAnOpenDraftPansInstead) {
    drafts.insert(QStringLiteral("n1"));
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    panel.zoomBy(panel.viewer().size(), 2);
    const QPoint from = boxCentre(QStringLiteral("n1"));
    EXPECT_FALSE(panel.noteLayerHitTest(from));
    const QTransform zoomed = panel.transformController().value();
    QTest::mousePress(&layer(), Qt::LeftButton, {}, from);
    EXPECT_TRUE(panel.viewer().panning());
    QTest::mouseMove(&panel.viewer(), from + QPoint(30, 0));
    QTest::mouseRelease(&panel.viewer(), Qt::LeftButton, {}, from + QPoint(30, 0));
    EXPECT_NE(panel.transformController().value(), zoomed);
    EXPECT_TRUE(commits.empty());
}

TEST_F(DrawingPanelTest, ANoteChangedDuringTheDragIsNotOverwritten) {
    const QPoint from = boxCentre(QStringLiteral("n1"));
    drag(layer(), from, from + QPoint(60, 0), false);
    ASSERT_TRUE(panel.dragging());
    project->updateDrawingNote(QStringLiteral("n1"),
                               noteIn(*project, QStringLiteral("n1"))->copyWith({.text = QStringLiteral("Edited")}));
    QTest::mouseRelease(&layer(), Qt::LeftButton, {}, from + QPoint(60, 0));
    EXPECT_TRUE(commits.empty());
    EXPECT_EQ(noteIn(*project, QStringLiteral("n1"))->text(), u"Edited");
}

TEST_F(DrawingPanelTest, ATextBoxCommitThatChangesTheFitKeepsTheDrawingStill) {
    // Far below the cable the box widens the drawing's bounds.
    const QPoint from = boxCentre(QStringLiteral("n2"));
    const QPointF cableLeft = panel.noteController()->preparedNotes().front()->anchor;
    const QPoint before = onScreen(cableLeft);
    const auto oldTransform = *panel.currentViewportTransform();
    drag(layer(), from, QPoint(from.x() + 200, panel.viewer().height() - 5));
    ASSERT_EQ(commits.size(), 1u);
    settle();
    ASSERT_FALSE(panel.commitTransformPending());
    ASSERT_NE(*panel.currentViewportTransform(), oldTransform) << "the fit did not change";
    EXPECT_LT((QPointF(onScreen(cableLeft)) - QPointF(before)).manhattanLength(), 2.0);
}

// A painter whose painting fails.
class FailingPainter final : public ProductionDrawingPainter {
public:
    void paint(QPainter&, QSizeF) const override { throw StateError(QStringLiteral("no ink")); }
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter&) const override { throw StateError(QStringLiteral("no ink")); }
    QRectF productionVisualBounds() const override { return QRectF(0, 0, 100, 50); }
    QSizeF productionLogicalSize() const override { return QSizeF(100, 50); }
};

TEST_F(DrawingPanelTest, FailuresAreDrawnAsAMessage) {
    panel.setCompositionPainterFactory([](auto&&...) -> std::shared_ptr<const ProductionDrawingPainter> {
        throw StateError(QStringLiteral("broken factory"));
    });
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    EXPECT_EQ(panel.failureText(), QStringLiteral("The drawing could not be shown.\nbroken factory"));
    EXPECT_TRUE(button("drawing-view-mode-crossSection").isEnabled());
    RecordingPaintDevice device(panel.canvas().size());
    {
        QPainter painter(&device);
        panel.paintCanvas(painter);
    }
    EXPECT_TRUE(device.texts().join(u' ').contains(QStringLiteral("could not be shown")));

    panel.setCompositionPainterFactory(
        [](auto&&...) -> std::shared_ptr<const ProductionDrawingPainter> { return std::make_shared<FailingPainter>(); });
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    EXPECT_EQ(panel.failureText(), std::nullopt);
    QImage image(panel.canvas().size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        panel.paintCanvas(painter);
    }
    EXPECT_EQ(panel.failureText(), QStringLiteral("The drawing could not be shown.\nno ink"));
    // The view switch still works.
    panel.selectView(DrawingViewMode::crossSection);
    waitForDrawing(panel);
    EXPECT_EQ(panel.failureText(), std::nullopt);
}

// A drawing whose recording waits until the test lets it go; it paints a
// red square at the top left.
class GatedPainter final : public ProductionDrawingPainter {
public:
    explicit GatedPainter(std::shared_future<void> gate) : gate_(std::move(gate)) {}
    void paint(QPainter& canvas, QSizeF) const override { canvas.fillRect(QRectF(0, 0, 20, 20), Qt::red); }
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter&) const override {}
    QRectF productionVisualBounds() const override {
        gate_.wait();
        recorded = true;
        return QRectF(0, 0, 100, 50);
    }
    QSizeF productionLogicalSize() const override { return QSizeF(100, 50); }

    mutable std::atomic<bool> recorded = false;

private:
    std::shared_future<void> gate_;
};

TEST_F(DrawingPanelTest, ASlowRecordingKeepsTheOldDrawingAndAStaleOneIsDropped) {
    const auto redAtTopLeft = [&] { return panel.canvas().grab().toImage().pixelColor(5, 5) == QColor(Qt::red); };
    const auto original = panel.canvasPainter();
    const QPoint box = boxCentre(QStringLiteral("n1"));
    ASSERT_TRUE(panel.noteLayerHitTest(box));
    std::promise<void> firstGate, secondGate;
    const auto first = std::make_shared<GatedPainter>(firstGate.get_future().share());
    const auto second = std::make_shared<GatedPainter>(secondGate.get_future().share());
    // The factory runs on a worker: each build's is set before it starts.
    const auto factoryOf = [](std::shared_ptr<const ProductionDrawingPainter> painter) {
        return [painter](auto&&...) { return painter; };
    };
    panel.setCompositionPainterFactory(factoryOf(first));
    const int builds = panel.buildCount();
    QSignalSpy ready(&panel, &DrawingPanel::drawingReady);

    panel.setConfig(makeConfig(), true);
    ASSERT_TRUE(panel.drawingPending());
    // The previous drawing stays, with its fit and notes; no drag starts on it.
    EXPECT_EQ(panel.canvasPainter(), original);
    EXPECT_EQ(panel.buildCount(), builds);
    EXPECT_FALSE(redAtTopLeft());
    EXPECT_FALSE(panel.noteLayerHitTest(box));
    QTest::mousePress(&layer(), Qt::LeftButton, {}, box);
    QTest::mouseMove(&layer(), box + QPoint(60, 0));
    EXPECT_FALSE(panel.dragging());
    QTest::mouseRelease(&layer(), Qt::LeftButton, {}, box + QPoint(60, 0));

    // A newer edit outdates the first recording: its result is dropped.
    panel.setCompositionPainterFactory(factoryOf(second));
    panel.setConfig(makeConfig(), true);
    firstGate.set_value();
    QTRY_VERIFY(first->recorded);
    processEvents();
    EXPECT_EQ(panel.canvasPainter(), original);
    EXPECT_TRUE(panel.drawingPending());

    secondGate.set_value();
    ASSERT_TRUE(ready.wait(10000));
    processEvents();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_FALSE(panel.drawingPending());
    EXPECT_EQ(panel.canvasPainter(), second);
    EXPECT_EQ(panel.buildCount(), builds + 1);
    EXPECT_TRUE(redAtTopLeft());
}

TEST_F(DrawingPanelTest, AnotherProjectShowsTheBusyStateUntilItsDrawingIsReady) {
    const auto* busy = panel.findChild<QWidget*>(QStringLiteral("drawing-busy"));
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isVisible());
    const QImage before = panel.canvas().grab().toImage();
    const auto plain = [](const QImage& image) {
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                if (image.pixel(x, y) != image.pixel(0, 0)) return false;
        return true;
    };
    ASSERT_FALSE(plain(before));

    // An edit of the same project keeps the drawing on screen meanwhile.
    std::promise<void> editGate, openGate;
    // The factory runs on a worker: each build's is set before it starts.
    const auto factoryOf = [](std::shared_ptr<const ProductionDrawingPainter> painter) {
        return [painter](auto&&...) { return painter; };
    };
    panel.setCompositionPainterFactory(factoryOf(std::make_shared<GatedPainter>(editGate.get_future().share())));
    panel.setConfig(makeConfig(), true);
    ASSERT_TRUE(panel.drawingPending());
    EXPECT_FALSE(panel.busy());
    editGate.set_value();
    waitForDrawing(panel);

    // Another project: the old drawing leaves at once, for an empty sheet
    // with the busy indicator, and the new one takes its place when ready.
    std::unique_ptr<CableProject> opened = fixtureProject();
    project.swap(opened);
    panel.setCompositionPainterFactory(factoryOf(std::make_shared<GatedPainter>(openGate.get_future().share())));
    panel.setConfig(makeConfig());
    ASSERT_TRUE(panel.drawingPending());
    EXPECT_TRUE(panel.busy());
    EXPECT_TRUE(busy->isVisible());
    EXPECT_FALSE(panel.noteLayer().isVisible());
    EXPECT_FALSE(panel.viewerControls().zoomInButton().isEnabled());
    EXPECT_TRUE(plain(panel.canvas().grab().toImage()));
    opened.reset();  // the old project is gone; nothing reads it

    openGate.set_value();
    waitForDrawing(panel);
    EXPECT_FALSE(panel.busy());
    EXPECT_FALSE(busy->isVisible());
    EXPECT_TRUE(panel.viewerControls().zoomInButton().isEnabled());
    EXPECT_EQ(panel.canvas().grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

// The drawing is made on a worker from a copy of the project taken at the
// build: an edit made meanwhile (on the UI thread, as the page makes them)
// does not reach the drawing being made, and the next build shows it.
TEST_F(DrawingPanelTest, TheDrawingIsMadeFromTheProjectAsItWasAtTheBuild) {
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    auto madeLength = std::make_shared<std::atomic<double>>(0);
    panel.setCompositionPainterFactory([opened, madeLength](const ProjectDrawingInputs& inputs, auto&&... rest) {
        opened.wait();
        madeLength->store(inputs.primaryRun->cable.cableLength);
        return createDrawingCompositionPainter(inputs, rest...);
    });
    const double atBuild = project->cable()->length + 250;
    project->cable()->length = atBuild;
    project->cable()->wires.front()->left += 20;
    panel.setConfig(makeConfig(), true);
    ASSERT_TRUE(panel.drawingPending());
    // Edited while the worker makes the drawing.
    project->cable()->length = atBuild + 500;
    project->cable()->wires.front()->left += 20;
    gate.set_value();
    waitForDrawing(panel);
    EXPECT_EQ(madeLength->load(), atBuild);
    EXPECT_EQ(primaryCablePainterOf(panel.canvasPainter())->values().cableLength, atBuild);
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    EXPECT_EQ(primaryCablePainterOf(panel.canvasPainter())->values().cableLength, atBuild + 500);
}

// Two quick edits: the panel ends showing the second, never the first
// after it; a panel closed while its drawing is made waits for the worker.
TEST_F(DrawingPanelTest, QuickEditsEndWithTheLastOneAndClosingWaitsForTheWorker) {
    const double first = project->cable()->length + 100;
    project->cable()->length = first;
    panel.setConfig(makeConfig(), true);
    project->cable()->length = first + 100;
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    processEvents();
    EXPECT_FALSE(panel.drawingPending());
    EXPECT_EQ(primaryCablePainterOf(panel.canvasPainter())->values().cableLength, first + 100);
    EXPECT_EQ(panel.failureText(), std::nullopt);

    {
        DrawingPanel closing;
        closing.resize(600, 400);
        closing.show();
        closing.setConfig(makeConfig());
        project->cable()->length += 100;
        closing.setConfig(makeConfig(), true);
    }
    processEvents();
}

QByteArray filledPngBytes(QColor color, QSize size = QSize(40, 20)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

CompanyIdentity identityWithLogo(const QByteArray& bytes) {
    return CompanyIdentity(QStringLiteral("ACME"),
                           {.logo = CompanyLogo(bytes, CompanyLogoFormat::png, 40, 20)});
}

TEST_F(DrawingPanelTest, TheLogoIsDecodedOffTheUiThreadAndOnlyTheLastOneCounts) {
    project->companyIdentity = identityWithLogo(filledPngBytes(Qt::red));
    panel.setConfig(makeConfig(), true);
    project->companyIdentity = identityWithLogo(filledPngBytes(Qt::blue));
    panel.setConfig(makeConfig(), true);
    EXPECT_EQ(panel.logoImage(), nullptr);
    QTRY_VERIFY(panel.logoImage() != nullptr);
    processEvents();
    EXPECT_EQ(panel.logoImage()->pixelColor(0, 0), QColor(Qt::blue));

    // Unreadable bytes: no logo and no message.
    QByteArray broken = filledPngBytes(Qt::green);
    broken.truncate(30);
    project->companyIdentity = identityWithLogo(broken);
    panel.setConfig(makeConfig(), true);
    // The edit's own drawing may come first; the failed decoding drops the
    // logo and draws again.
    QTRY_VERIFY(panel.logoImage() == nullptr);
    waitForDrawing(panel);
    EXPECT_EQ(panel.failureText(), std::nullopt);
}

TEST(ViewerControlsPlacementTest, AvoidsTheTitleBlock) {
    const QSizeF viewer(800, 600);
    const QSizeF strip(200, 36);
    const QPointF corner(588, 552);
    struct Case {
        const char* name;
        std::optional<QRectF> block;
        QPointF expected;
    };
    const Case cases[] = {
        {"no block", std::nullopt, corner},
        {"block elsewhere", QRectF(0, 0, 100, 100), corner},
        {"block outside the viewer", QRectF(900, 500, 100, 100), corner},
        {"above the block at its right edge", QRectF(500, 450, 280, 140), QPointF(580, 402)},
        {"right edge clamped into the margin", QRectF(500, 450, 400, 140), QPointF(588, 402)},
        // Too close to the top for a place above it: the first corner free.
        {"top left", QRectF(300, 0, 500, 600), QPointF(12, 12)},
        {"nothing fits", QRectF(0, 0, 800, 600), corner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(viewerControlsPosition(viewer, strip, c.block), c.expected);
    }
    // Too small to clamp into: the default.
    EXPECT_EQ(viewerControlsPosition(QSizeF(150, 50), strip, QRectF(0, 0, 150, 50)), QPointF(-62, 2));
}

TEST_F(DrawingPanelTest, TheControlStripShrinksUniformlyInASmallerViewer) {
    const QSize natural = ViewerControls::naturalSize();
    EXPECT_EQ(panel.viewerControls().size(), natural);
    const QSize viewerBefore = panel.viewer().size();
    // The drawing area narrower than the strip.
    panel.resize(natural.width() / 2 + (panel.width() - viewerBefore.width()), panel.height());
    processEvents();
    const QSize small = panel.viewerControls().size();
    const QSize viewer = panel.viewer().size();
    EXPECT_LE(small.width(), viewer.width());
    EXPECT_LT(small.height(), natural.height());
    EXPECT_NEAR(double(small.width()) / natural.width(), double(small.height()) / natural.height(), 0.03)
        << "uniformly";
    EXPECT_LE(panel.viewerControls().zoomInButton().width(), small.height());
    panel.resize(900, 700);
    settle();
    EXPECT_EQ(panel.viewerControls().size(), natural) << "back to its natural size";
}

TEST_F(DrawingPanelTest, TheToolbarAndControlsFollowTheLanguage) {
    EXPECT_EQ(button("drawing-view-mode-longitudinal").text(), u"Longitudinal");
    AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(u"de"));
    panel.setConfig(makeConfig());
    EXPECT_EQ(button("drawing-view-mode-longitudinal").text(), u"Längsansicht");
    EXPECT_EQ(button("drawing-view-mode-crossSection").text(), u"Querschnitt");
    EXPECT_EQ(button("zoom-out").toolTip(), u"Verkleinern");
    AppLocalizationsContext::setApplicationLocalizations(nullptr);
}

// The view at rest once its sharp picture is on screen, against the same
// view painted straight from the drawing: pixel for pixel.
void expectSharpAsPaintedDirectly(DrawingPanel& panel, const char* step) {
    SCOPED_TRACE(step);
    // A window not yet shown on the screen ignores repaint(), and nothing
    // would ask for the sharp picture: a drawing built within the panel's
    // synchronous wait leaves no turn of the event loop for the window to
    // be exposed in before this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    panel.settleView();
    panel.canvas().repaint();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.sharpFramePending(), 20000);
    const QImage shown = panel.canvas().grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage direct(shown.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&direct);
        panel.paintCanvas(painter);
    }
    const PixelDifference difference = pixelDifference(shown, direct);
    EXPECT_EQ(difference.differing, 0) << "largest " << difference.largest;
}

// A build that starts after a note was pressed (here a resize) is made on a
// worker while the drag that follows writes the note preview on every move:
// the worker paints the preview as it was when the build started, never the
// one being written (the ThreadSanitizer run checks that they share
// nothing), so the picture it leaves on screen shows no drag once the drag
// is cancelled.
TEST_F(DrawingPanelTest, ANoteDraggedWhileABuildStartsSharesNothingWithIt) {
    // Then released and committed, or cancelled with Escape (nothing
    // rebuilds after it: the build's own picture stays on screen).
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "committed" : "cancelled");
        commits.clear();
        std::promise<void> gate;
        const std::shared_future<void> opened = gate.get_future().share();
        // Held until the drag has started, so that the build is made off the
        // UI thread while the preview is written.
        panel.setCompositionPainterFactory(
            [opened](const ProjectDrawingInputs& inputs, const ProjectDrawingRequest& request,
                     std::shared_ptr<const QImage> logo, QSizeF size) {
                opened.wait();
                return createDrawingCompositionPainter(inputs, request, std::move(logo), size);
            });
        QWindow* window = panel.window()->windowHandle();
        ASSERT_NE(window, nullptr);
        const auto at = [&](QPoint point) { return panel.viewer().mapTo(panel.window(), point); };
        const DrawingNote before = *noteIn(*project, QStringLiteral("n1"));
        const QPoint box = boxCentre(QStringLiteral("n1"));

        QTest::mousePress(window, Qt::LeftButton, {}, at(box));
        panel.resize(panel.width() + (committed ? -40 : 40), panel.height());
        ASSERT_TRUE(panel.drawingPending());
        for (int step = 1; step <= 2; ++step) QTest::mouseMove(window, at(box + QPoint(15, 8) * step));
        ASSERT_TRUE(panel.dragging());
        gate.set_value();
        QTest::mouseMove(window, at(box + QPoint(15, 8) * 3));
        // The build takes effect during the drag, which goes on.
        waitForDrawing(panel);
        QTest::mouseMove(window, at(box + QPoint(15, 8) * 4));
        EXPECT_TRUE(panel.dragging());
        if (!committed) QTest::keyClick(&panel.viewer(), Qt::Key_Escape);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(box + QPoint(60, 32)));
        settle();

        EXPECT_FALSE(panel.dragging());
        EXPECT_EQ(panel.failureText(), std::nullopt);
        ASSERT_EQ(commits.size(), committed ? 1u : 0u);
        if (committed)
            EXPECT_GT(noteIn(*project, QStringLiteral("n1"))->textBoxOffsetXMm(), before.textBoxOffsetXMm());
        else
            EXPECT_EQ(*noteIn(*project, QStringLiteral("n1")), before);
        expectSharpAsPaintedDirectly(panel, "after the drag");
    }
}

// Zooms in twice, pans, zooms out, then rebuilds the drawing (as an edit
// does, when `edit` is given) and zooms again: every view's sharp picture
// has the direct paint's pixels.
void zoomPanAndEdit(DrawingPanel& panel, const std::function<void()>& edit) {
    QSignalSpy sharp(&panel, &DrawingPanel::sharpFrameReady);
    panel.zoomBy(panel.viewer().size(), 1.7);
    expectSharpAsPaintedDirectly(panel, "the first zoom after a build");
    QTRY_VERIFY_WITH_TIMEOUT(sharp.size() >= 1, 10000);
    panel.zoomBy(panel.viewer().size(), 1.3);
    expectSharpAsPaintedDirectly(panel, "a zoom after it");
    ViewTransformController& transform = panel.transformController();
    transform.setValue(panel.viewer().constrained(transform.value() * QTransform::fromTranslate(-173, 61)));
    expectSharpAsPaintedDirectly(panel, "a pan");
    panel.zoomBy(panel.viewer().size(), 1 / 1.3);
    expectSharpAsPaintedDirectly(panel, "a zoom out");
    if (!edit) return;
    edit();
    waitForDrawing(panel);
    panel.zoomBy(panel.viewer().size(), 1.2);
    expectSharpAsPaintedDirectly(panel, "the first zoom after an edit");
}

TEST_F(DrawingPanelTest, AZoomedOrPannedViewTurnsSharpOffTheUiThreadAsPaintedDirectly) {
    project->showTitleBlock = true;
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    zoomPanAndEdit(panel, [&] { panel.setConfig(makeConfig(), true); });
}

// The benchmarks' large drawing in an 850 x 650 panel, zoomed and panned.
void zoomPanAndEditLargeDrawing(bool sideBReversed) {
    const std::unique_ptr<CableProject> project =
        bench::buildLargeProject({.cableWires = 500, .sideBReversed = sideBReversed});
    DrawingViewController viewController;
    DrawingPanel panel;
    panel.resize(850, 650);
    panel.show();
    const DrawingPanelConfig config{.project = project.get(), .viewController = &viewController,
                                    .onUpdateDrawingNote = {}, .canDragDrawingNote = {}};
    panel.setConfig(config);
    waitForDrawing(panel);
    // The reversed drawing takes long to lay out: its first zoom after the
    // build stands for the one after an edit, which takes the same path.
    if (sideBReversed)
        zoomPanAndEdit(panel, {});
    else
        zoomPanAndEdit(panel, [&] { panel.setConfig(config, true); });
}

TEST(DrawingPanelLargeTest, FiveHundredWiresTurnSharpAsPaintedDirectly) { zoomPanAndEditLargeDrawing(false); }

TEST(DrawingPanelLargeTest, FiveHundredWiresReversedTurnSharpAsPaintedDirectly) { zoomPanAndEditLargeDrawing(true); }

TEST(DrawingPanelTextBoxAxisTest, KeepsTheBoxInsideOrLetsItComeBack) {
    struct Case {
        const char* name;
        double delta, low, high, shift, visibleLow, visibleHigh, expected;
    };
    const Case cases[] = {
        {"free inside", 10, 20, 40, 0, 0, 100, 10},
        {"stops at the high edge", 90, 20, 40, 0, 0, 100, 60},
        {"stops at the low edge", -50, 20, 40, 0, 0, 100, -20},
        {"low end outside comes back", 30, -10, 10, 0, 0, 100, 30},
        {"low end outside goes no further", -5, -10, 10, 0, 0, 100, 0},
        {"high end outside comes back", -30, 90, 110, 0, 0, 100, -30},
        {"high end outside goes no further", 5, 90, 110, 0, 0, 100, 0},
        {"larger than the view", 10, -10, 200, 0, 0, 100, 0},
        {"not finite", 10, 0, std::numeric_limits<double>::infinity(), 0, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawingPanel::constrainTextBoxAxis(c.delta, c.low, c.high, c.shift, c.visibleLow, c.visibleHigh),
                  c.expected);
    }
}

}  // namespace
}  // namespace veltrion

namespace veltrion {
namespace {

// Pictures of the panel to look at: fitted, dragging a note, zooming,
// zoomed and the cross-section view.
VELTRION_FIXTURE_PICTURE(DrawingPanelTest, drawing_panel) {
    project->showTitleBlock = true;
    panel.setConfig(makeConfig(), true);
    waitForDrawing(panel);
    panel.grab().save(folder.file(QStringLiteral("drawing_panel_fitted.png")));
    const QPoint from = boxCentre(QStringLiteral("n1"));
    drag(layer(), from, from + QPoint(120, 60), false);
    panel.grab().save(folder.file(QStringLiteral("drawing_panel_dragging.png")));
    QTest::mouseRelease(&layer(), Qt::LeftButton, {}, from + QPoint(120, 60));
    settle();
    panel.zoomBy(panel.viewer().size(), 2);
    panel.grab().save(folder.file(QStringLiteral("drawing_panel_zoom_moving.png")));
    panel.settleView();
    panel.canvas().repaint();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.sharpFramePending(), 10000);
    panel.grab().save(folder.file(QStringLiteral("drawing_panel_zoomed.png")));
    panel.selectView(DrawingViewMode::crossSection);
    panel.grab().save(folder.file(QStringLiteral("drawing_panel_cross_section.png")));
}

}  // namespace
}  // namespace veltrion
