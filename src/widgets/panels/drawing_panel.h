#pragma once

#include "models/company_identity.h"
#include "l10n/drawing_text_catalog.h"
#include "interaction/drawing_note_interaction_controller.h"
#include "models/drawing_note.h"
#include "painters/drawing_note_painter.h"
#include "painters/production_viewport_transform.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"
#include "painters/cable_painter_factory.h"
#include "utils/wire_label_display.h"
#include "widgets/panels/drawing_build_orchestrator.h"
#include "widgets/panels/drawing_image_cache.h"
#include "widgets/panels/drawing_note_commit_transform.h"
#include "widgets/panels/drawing_note_drag.h"
#include "widgets/panels/drawing_panel_toolbar.h"
#include "widgets/panels/drawing_sharp_frames.h"
#include "widgets/panels/drawing_view_controller.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QTimer;

namespace veltrion {

class CableCrossSectionPainter;
class CablePainter;
class CableProject;
class CompanyLogoImage;
class PanZoomViewer;
class ProductionDrawingPainter;
class BusyIndicator;
class ViewTransformController;
class ViewerControls;

// What the main page hands the drawing panel on every build.
struct DrawingPanelConfig {
    // The live project; the panel reads it only while building.
    CableProject* project = nullptr;
    // False: nothing is drawn and every command of the panel is disabled.
    bool drawingShown = true;
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    // Also switches the units note under the drawing.
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;
    WireGaugeDisplaySystem wireGaugeDisplaySystem = WireGaugeDisplaySystem::metric;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    // The main page's; the panel writes what it shows into it.
    DrawingViewController* viewController = nullptr;
    // Commits a dragged note.
    std::function<void(const QString& noteId, const DrawingNote& note)> onUpdateDrawingNote{};
    // False while the note has an open draft elsewhere.
    std::function<bool(const QString& noteId)> canDragDrawingNote{};
};

// One entry per cable run in project order; with two runs or more the
// label is the catalogue's cable-run word, the position from 1 and the
// trimmed cable ID in parentheses when it has one.
std::vector<DrawingRunChoice> runChoices(const CableProject& project, const DrawingTextCatalog& catalog);

// The central drawing of the main page: the first run's drawing with its
// sheet, or the cross-section of a chosen run, in a pan-and-zoom viewer
// with a toolbar and floating zoom controls. Drawing notes are dragged
// directly on the drawing (anchor or text box) and committed through the
// configuration's callback. The panel owns no project data: each build
// makes the painter chain, the viewport transform and the note controller
// anew from the configuration; a pan or zoom only repaints and updates the
// controls, and a drag previews through the note preview notifier.
// The panel composes its parts: the toolbar, the builds off the UI thread,
// the pictures the canvas paints from, the views painted sharp on workers,
// the note drag and the view's re-basing after a text box commit.
class DrawingPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMinimumZoom = 1.0;
    static constexpr double kMaximumZoom = 4.0;
    static constexpr double kZoomStep = 1.2;
    static constexpr double kMaximumViewportScale = DrawingBuildJob::kMaximumViewportScale;
    static constexpr double kViewportPadding = DrawingBuildJob::kViewportPadding;
    static constexpr double kDragThreshold = DrawingNoteDrag::kThreshold;
    static constexpr int kToolbarHeight = DrawingPanelToolbar::kHeight;
    static constexpr int kToolbarMargin = DrawingPanelToolbar::kMargin;
    static constexpr int kRunSelectorWidth = DrawingPanelToolbar::kRunSelectorWidth;

    // Makes the longitudinal drawing; createDrawingCompositionPainter
    // unless replaced (tests replace it with failing painters).
    // It is called on a worker thread, with a copy of what it needs of the
    // project.
    using CompositionPainterFactory = DrawingCompositionPainterFactory;

    explicit DrawingPanel(QWidget* parent = nullptr);
    ~DrawingPanel() override;

    void setCompositionPainterFactory(CompositionPainterFactory factory) { compositionFactory_ = std::move(factory); }

    // The configuration of a main page build. The first call starts the
    // panel. Later calls that change something (or say that the project's
    // content changed) cancel a running drag, follow a new project or a
    // deleted run, and rebuild the drawing when what it shows changed.
    void setConfig(DrawingPanelConfig config, bool projectContentChanged = false);
    // Room kept free at the toolbar's left for a control the page floats
    // over the panel's top left corner; the toolbar's own margin when less.
    void setToolbarLeadingInset(int inset);
    const DrawingPanelConfig& config() const { return config_; }

    // --- View.
    DrawingViewMode viewMode() const { return viewMode_; }
    const std::optional<QString>& selectedCableRunId() const { return selectedRunId_; }
    std::optional<QString> resolvedCableRunId() const;
    void selectView(DrawingViewMode mode);
    void selectCableRun(const std::optional<QString>& runId);
    double zoom() const { return zoom_; }
    int zoomPercentage() const;
    void zoomBy(QSizeF size, double factor);
    void fitDrawing();
    bool interactive() const { return interactive_; }

    // --- What the last build made (tests, benchmarks).
    // Builds that took effect; a build whose drawing is still being made
    // counts once it is shown.
    int buildCount() const { return buildCount_; }
    // Whether a newer drawing is still being made and recorded off the UI
    // thread (from a copy of the project taken at the build); until
    // drawingReady() the previous one stays on screen.
    bool drawingPending() const { return builds_.pending(); }
    // Whether the panel shows its busy state: another project's drawing is
    // being recorded, and the previous project's is no longer shown (an
    // empty sheet with a busy indicator in its place).
    bool busy() const { return busy_; }
    // How long a build waits for the worker making its drawing (see
    // DrawingBuildOrchestrator).
    static constexpr int kSynchronousBuildMilliseconds = DrawingBuildOrchestrator::kSynchronousMilliseconds;
    const std::shared_ptr<const ProductionDrawingPainter>& canvasPainter() const { return canvasPainter_; }
    const std::optional<ProductionViewportTransform>& currentViewportTransform() const { return viewportTransform_; }
    const DrawingNoteInteractionController* noteController() const { return noteController_.get(); }
    const std::shared_ptr<DrawingNotePreviewNotifier>& drawingNotePreview() const { return drawingNotePreview_; }
    const std::shared_ptr<const QImage>& logoImage() const { return logoImage_; }
    // The message drawn in place of the drawing, when building or painting
    // it failed; cleared by the next build.
    std::optional<QString> failureText() const;
    bool dragging() const;
    bool commitTransformPending() const { return commitTransform_.pending(); }
    // The title block on screen (viewer coordinates), when drawn.
    std::optional<QRectF> titleBlockOnScreen() const;

    PanZoomViewer& viewer() const { return *viewer_; }
    ViewTransformController& transformController() const { return *transform_; }
    ViewerControls& viewerControls() const { return *controls_; }
    QWidget& canvas() const;
    QWidget& noteLayer() const;

    // --- Note placement: pointer handlers of the note layer (global
    // logical positions) and the viewer's key handler.
    // Whether a press at a viewer position grabs a draggable note.
    bool noteLayerHitTest(QPointF viewerPosition) const;
    void handleDrawingNotePointerDown(int pointerId, Qt::MouseButtons buttons, QPointF globalPosition);
    void handleDrawingNotePointerMove(int pointerId, QPointF globalPosition);
    void handleDrawingNotePointerUp(int pointerId);
    void handleDrawingNotePointerCancel(int pointerId);
    bool handleInteractionKey(QKeyEvent* event);
    void cancelTextBoxDrag();

    // The drawing painted straight from the painter chain under the view
    // matrix, or the failure message.
    void paintCanvas(QPainter& painter);
    // How the canvas widget paints: from cached images where the drawing
    // did not change (see DrawingImageCache).
    void paintCanvasFromCache(QPainter& painter);
    // How long after the last pan or zoom the drawing is painted sharp again.
    static constexpr int kSettleMilliseconds = 120;
    // Ends the wait at once (tests, benchmarks).
    void settleView();
    // Whether the canvas shows a preview while the sharp picture of the
    // view is still painted off the UI thread (whole, on a worker, from the
    // painters); sharpFrameReady() follows once it is on screen.
    bool sharpFramePending() const { return sharpFramePending_; }

    // One axis of the text box constraint: the displacement `delta` of a
    // box spanning low..high (shifted by `shift` so far) limited so that
    // the box stays inside the visible range, or can come back into it.
    static double constrainTextBoxAxis(double delta, double low, double high, double shift, double visibleLow,
                                       double visibleHigh);

Q_SIGNALS:
    // A build took effect: its drawing (or failure) is what the panel shows.
    void drawingReady();
    // The sharp picture of the view, painted on a worker, is on screen.
    void sharpFrameReady();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Canvas;
    class NoteLayer;

    // Paints the painter chain at the matrix; none when painting failed
    // (the failure is recorded).
    std::optional<DrawingCanvasImage> renderCanvasImage(const QTransform& matrix, QSize size, qreal pixelRatio,
                                                        const QString& omittedNoteId = {});
    bool paintDragFrame(QPainter& painter, QSize size, qreal pixelRatio);
    // Waits for every view still being painted from the painters (a note
    // drag is about to paint them on the UI thread).
    void waitForWorkerPaints();
    // Paints the view whole off the UI thread, unless that is being done;
    // the sharp image once it is ready. A view asked for before supersedes
    // this one.
    void paintSharpFrameOnPool(const QTransform& matrix, QSize size, qreal pixelRatio);
    void takeSharpFrame(const std::shared_ptr<DrawingSharpFrame>& frame, bool latest);

    void build();
    // Takes a finished build's painters, fit and image into the panel.
    void applyBuild(DrawingBuildJob& job);
    void finishPendingBuild(const std::shared_ptr<DrawingBuildJob>& job);
    void setBusy(bool busy);
    void synchronizeViewController();
    // Answers whether the logo image was dropped at once (a rebuild is due).
    bool synchronizeLogo();
    void handleTransformationChanged();
    void updateControls();
    void placeOverlays();
    // The drawing's area in the panel: all of it, less a strip at the
    // bottom for the units note when the drawing shows one.
    QRect viewerArea() const;
    // Whether the drawing shown has the units note below it.
    bool showsUnitsNote() const;
    void setUnitsNoteText(const DrawingTextCatalog& texts);
    void updateToolbar(const std::optional<QString>& resolvedRun);
    DrawingTextCatalog catalog() const;
    // The language of the application's catalogue; the panel's own texts
    // in it.
    static QString currentLanguage();
    void applyTexts();
    void setViewMatrix(const QTransform& matrix);
    QSizeF viewerSize() const;

    void invalidateCommitTransform();
    void clearTextBoxPreview();
    void finishTextBoxDrag();
    void schedulePendingCommitTransform();
    void applyPendingCommitTransform(const std::shared_ptr<const DrawingNoteCommitTransformSnapshot>& snapshot);
    bool canDrag(const QString& noteId) const;

    DrawingPanelConfig config_;
    bool started_ = false;
    CompositionPainterFactory compositionFactory_ =
        static_cast<std::shared_ptr<const ProductionDrawingPainter> (*)(
            const ProjectDrawingInputs&, const ProjectDrawingRequest&, std::shared_ptr<const QImage>, QSizeF)>(
            createDrawingCompositionPainter);

    // Widgets.
    DrawingPanelToolbar* toolbar_;
    QString textsLanguage_;
    QWidget* stack_;
    ViewTransformController* transform_;
    PanZoomViewer* viewer_;
    Canvas* canvas_;
    NoteLayer* noteLayer_;
    QLabel* unitsNote_;
    QLabel* emptyState_;
    BusyIndicator* busyIndicator_;
    QWidget* controlsOverlay_;
    ViewerControls* controls_;
    QTimer* settleTimer_;
    DrawingImageCache images_;
    // Workers paint one picture at a time (a build's image, a view): a view
    // superseded while it waits for its turn is then left unpainted instead
    // of being painted beside the newest one, which would share the cores
    // with it and keep another full-size image in memory meanwhile.
    std::shared_ptr<std::mutex> workerPaintMutex_ = std::make_shared<std::mutex>();
    // The views being painted whole on workers.
    DrawingSharpFrames sharpFrames_;
    bool sharpFramePending_ = false;

    // View.
    DrawingViewMode viewMode_ = DrawingViewMode::longitudinal;
    std::optional<QString> selectedRunId_;
    double zoom_ = 1.0;
    bool interactive_ = false;

    // Build results.
    int buildCount_ = 0;
    DrawingBuildOrchestrator builds_;
    // Set when the project is replaced, until a build for the new one takes
    // effect; busy_ while such a build is recorded off the UI thread.
    bool awaitingProject_ = false;
    bool busy_ = false;
    // Set when the project is replaced, until its drawing is shown: then
    // the heap's free memory goes back to the system, once the builds and
    // the drawings let go of meanwhile have been freed (each holds it back).
    bool memoryToReturn_ = false;
    // The first drawing shown of the panel's first project, and of each
    // that replaces it, is readied for its first edit.
    bool editsToPrepare_ = true;
    std::optional<QSizeF> lastViewerSize_;
    std::shared_ptr<const ProductionDrawingPainter> canvasPainter_;
    std::shared_ptr<const ProductionDrawingPainter> compositionPainter_;
    // The cable layer of the newest build, whose prepared parts the next
    // build may reuse.
    std::shared_ptr<const CablePainter> lastCablePainter_;
    // So its project layer, whose kept layer the next build may reuse.
    std::shared_ptr<const ProjectDrawingPainter> lastProjectPainter_;
    std::shared_ptr<const DrawingNotePainter> notePainter_;
    std::optional<ProductionViewportTransform> viewportTransform_;
    std::optional<QString> buildFailure_;
    mutable std::optional<QString> paintFailure_;

    // Logo: the project's, held decoded (shared with the other views that
    // show it) while the project holds it.
    std::optional<CompanyLogo> lastLogo_;
    std::shared_ptr<const CompanyLogoImage> logoHold_;
    std::shared_ptr<const QImage> logoImage_;
    std::uint64_t logoGeneration_ = 0;

    // Note placement.
    std::shared_ptr<DrawingNotePreviewNotifier> drawingNotePreview_;
    std::unique_ptr<DrawingNoteInteractionController> noteController_;
    std::unique_ptr<DrawingNoteDrag> noteDrag_;
    DrawingNoteCommitTransform commitTransform_;
};

}  // namespace veltrion
