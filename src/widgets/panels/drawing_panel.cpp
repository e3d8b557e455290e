#include "widgets/panels/drawing_panel.h"

#include "cross_section/cable_cross_section_projection.h"
#include "cross_section/cable_cross_section_projector.h"
#include "export/export_dialog_parts.h"
#include "import/company_logo_image_decoder.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "painters/cable_painter_factory.h"
#include "painters/drawing_composition_painter.h"
#include "painters/project_drawing_painter.h"
#include "rendering/drawing_paint.h"
#include "utils/errors.h"
#include "utils/text.h"
#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"
#include "widgets/jacket_length_messages.h"
#include "widgets/pan_zoom_viewer.h"
#include "widgets/panels/viewer_controls.h"

#include <QPalette>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrion {

namespace {

constexpr double kOverlayMargin = 12;
// The busy indicator over the empty sheet while another project's drawing
// is recorded.
constexpr int kBusyIndicatorSide = 32;

bool finite(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

QString drawingFailureText(const QString& message) {
    return fixedText(QStringLiteral("The drawing could not be shown."),
                     QStringLiteral("Die Zeichnung konnte nicht angezeigt werden.")) +
           u'\n' + message;
}

std::shared_ptr<CableRun> firstRun(const CableProject* project) {
    return project ? project->primaryCableRunOrNull() : nullptr;
}

}  // namespace

std::vector<DrawingRunChoice> runChoices(const CableProject& project, const DrawingTextCatalog& catalog) {
    const auto runs = project.cableRuns();
    std::vector<DrawingRunChoice> choices;
    choices.reserve(runs.size());
    for (std::size_t index = 0; index < runs.size(); ++index)
        choices.push_back({runs[index]->id(), CableCrossSectionProjector::runLabel(
                                                  index, runs.size(), runs[index]->cable()->cableId, catalog)});
    return choices;
}

// The canvas: the drawing through the view matrix, or the failure message.
class DrawingPanel::Canvas final : public QWidget {
public:
    explicit Canvas(DrawingPanel& panel, QWidget* parent) : QWidget(parent), panel_(&panel) {
        setObjectName(QStringLiteral("drawing-canvas-painter"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        panel_->paintCanvasFromCache(painter);
    }
    // Presses and wheel turns go on to the viewer.
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    DrawingPanel* panel_;
};

// The transparent layer that grabs drawing notes. It takes a press only
// where a draggable note is hit; every other press goes to the viewer,
// which pans. The window keeps sending the moves and the release of a
// press to the widget under the pointer when it went down, which is this
// layer even when the viewer took the press: the layer passes on what
// belongs to no note grab of its own, so that the viewer's pan follows.
class DrawingPanel::NoteLayer final : public QWidget {
public:
    explicit NoteLayer(DrawingPanel& panel, QWidget* parent) : QWidget(parent), panel_(&panel) {
        setObjectName(QStringLiteral("drawing-note-interaction-layer"));
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(false);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton ||
            !panel_->noteLayerHitTest(event->position())) {
            event->ignore();
            return;
        }
        grabbed_ = true;
        panel_->handleDrawingNotePointerDown(kMousePointer, event->buttons(), event->globalPosition());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!grabbed_) {
            event->ignore();
            return;
        }
        panel_->handleDrawingNotePointerMove(kMousePointer, event->globalPosition());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!grabbed_) {
            event->ignore();
            return;
        }
        if (event->button() == Qt::LeftButton) {
            grabbed_ = false;
            panel_->handleDrawingNotePointerUp(kMousePointer);
        }
        event->accept();
    }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
    // A grab that ends without a release (the window loses the pointer).
    void hideEvent(QHideEvent* event) override {
        grabbed_ = false;
        panel_->handleDrawingNotePointerCancel(kMousePointer);
        QWidget::hideEvent(event);
    }

private:
    static constexpr int kMousePointer = 1;
    DrawingPanel* panel_;
    // Whether this layer took the press of the button still down.
    bool grabbed_ = false;
};

DrawingPanel::DrawingPanel(QWidget* parent)
    : QWidget(parent), sharpFrames_(*this, workerPaintMutex_), builds_(*this, workerPaintMutex_),
      drawingNotePreview_(std::make_shared<DrawingNotePreviewNotifier>()) {
    setObjectName(QStringLiteral("drawing-panel"));

    // Toolbar: the view switch and, for the cross-section, the run.
    toolbar_ = new DrawingPanelToolbar(this);
    connect(toolbar_, &DrawingPanelToolbar::viewChosen, this, &DrawingPanel::selectView);
    connect(toolbar_, &DrawingPanelToolbar::runChosen, this,
            [this](const QString& runId) { selectCableRun(runId); });

    // The drawing: canvas and note layer in the viewer, overlays on top.
    stack_ = new QWidget(this);
    stack_->setObjectName(QStringLiteral("drawing-canvas"));
    stack_->installEventFilter(this);
    // The units note's strip below the drawing in the drawing's colour.
    stack_->setAutoFillBackground(true);
    QPalette stackPalette = stack_->palette();
    stackPalette.setColor(QPalette::Window, QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
    stack_->setPalette(stackPalette);
    transform_ = new ViewTransformController(this);
    viewer_ = new PanZoomViewer(*transform_, stack_);
    viewer_->setObjectName(QStringLiteral("drawing-viewer"));
    viewer_->setAccessibleName(QStringLiteral("Drawing Note interaction"));
    viewer_->setScaleLimits(kMinimumZoom, kMaximumZoom);
    viewer_->setKeyHandler([this](QKeyEvent* event) { return handleInteractionKey(event); });
    canvas_ = new Canvas(*this, viewer_);
    noteLayer_ = new NoteLayer(*this, viewer_);
    noteDrag_ = std::make_unique<DrawingNoteDrag>(*viewer_, *transform_);
    noteLayer_->hide();
    connect(transform_, &ViewTransformController::changed, this, &DrawingPanel::handleTransformationChanged);
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(kSettleMilliseconds);
    connect(settleTimer_, &QTimer::timeout, canvas_, qOverload<>(&QWidget::update));
    connect(drawingNotePreview_.get(), &DrawingNotePreviewNotifier::changed, canvas_, qOverload<>(&QWidget::update));

    unitsNote_ = new QLabel(stack_);
    unitsNote_->setObjectName(QStringLiteral("preview-units-note"));
    unitsNote_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont unitsFont = unitsNote_->font();
    unitsFont.setPointSizeF(12);
    unitsNote_->setFont(unitsFont);
    unitsNote_->hide();
    emptyState_ = new QLabel(stack_);
    emptyState_->setObjectName(QStringLiteral("cross-section-empty-state"));
    emptyState_->setAlignment(Qt::AlignCenter);
    emptyState_->hide();
    busyIndicator_ = new BusyIndicator(kBusyIndicatorSide, stack_);
    busyIndicator_->setObjectName(QStringLiteral("drawing-busy"));
    busyIndicator_->hide();
    controlsOverlay_ = new QWidget(stack_);
    controlsOverlay_->setObjectName(QStringLiteral("viewer-controls-overlay"));
    controls_ = new ViewerControls(controlsOverlay_);
    controlsOverlay_->resize(controls_->size());
    connect(controls_, &ViewerControls::zoomOutRequested, this, [this] { zoomBy(viewerSize(), 1 / kZoomStep); });
    connect(controls_, &ViewerControls::zoomInRequested, this, [this] { zoomBy(viewerSize(), kZoomStep); });
    connect(controls_, &ViewerControls::fitRequested, this, &DrawingPanel::fitDrawing);
    connect(controls_, &ViewerControls::actualSizeRequested, this, &DrawingPanel::fitDrawing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(stack_, 1);
    applyTexts();
    updateControls();
}

DrawingPanel::~DrawingPanel() {
    // A decoding still in flight is dropped.
    ++logoGeneration_;
    // A recording still in flight is dropped; its painters are released
    // here, not on the worker.
    builds_.stop();
    waitForWorkerPaints();
    disconnect(transform_, nullptr, this, nullptr);
    // A grab of the note layer ends here, while the drag's state is still
    // there: the window's closing hides the layer only once it is gone.
    noteLayer_->hide();
}

QWidget& DrawingPanel::canvas() const { return *canvas_; }

QWidget& DrawingPanel::noteLayer() const { return *noteLayer_; }

// --- Configuration and lifecycle.

void DrawingPanel::setToolbarLeadingInset(int inset) { toolbar_->setLeadingInset(inset); }

void DrawingPanel::setConfig(DrawingPanelConfig config, bool projectContentChanged) {
    if (!started_) {
        config_ = std::move(config);
        started_ = true;
        synchronizeViewController();
        synchronizeLogo();
        build();
        return;
    }
    const DrawingPanelConfig previous = std::exchange(config_, std::move(config));
    const bool projectReplaced = previous.project != config_.project;
    const bool drawingShownChanged = previous.drawingShown != config_.drawingShown;
    const bool displayChanged =
        previous.wireLabelMode != config_.wireLabelMode ||
        previous.showDimensionLabels != config_.showDimensionLabels ||
        previous.showStripTinningLengths != config_.showStripTinningLengths ||
        previous.wireGaugeDisplaySystem != config_.wireGaugeDisplaySystem ||
        previous.lengthDisplaySystem != config_.lengthDisplaySystem;
    const bool controllerChanged = previous.viewController != config_.viewController;
    // The drawing's texts and the panel's own come from the catalogue.
    const bool languageChanged = textsLanguage_ != currentLanguage();
    if (languageChanged) applyTexts();
    if (!projectReplaced && !drawingShownChanged && !displayChanged && !controllerChanged && !projectContentChanged &&
        !languageChanged)
        return;

    cancelTextBoxDrag();
    if (drawingShownChanged) {
        invalidateCommitTransform();
        fitDrawing();
    }
    const auto runIds = [&] {
        std::vector<QString> ids;
        if (config_.project)
            for (const auto& run : config_.project->cableRuns()) ids.push_back(run->id());
        return ids;
    }();
    const std::optional<QString> firstRunId = runIds.empty() ? std::nullopt : std::optional(runIds.front());
    if (projectReplaced) {
        awaitingProject_ = true;
        memoryToReturn_ = true;
        editsToPrepare_ = true;
        invalidateCommitTransform();
        selectedRunId_ = firstRunId;
        fitDrawing();
    } else if (selectedRunId_ && std::find(runIds.begin(), runIds.end(), *selectedRunId_) == runIds.end()) {
        selectedRunId_ = firstRunId;
        fitDrawing();
    }
    synchronizeViewController();
    synchronizeLogo();
    build();
}

void DrawingPanel::synchronizeViewController() {
    if (!config_.viewController) return;
    config_.viewController->viewMode = viewMode_;
    config_.viewController->crossSectionCableRunId = resolvedCableRunId();
}

bool DrawingPanel::synchronizeLogo() {
    std::optional<CompanyLogo> logo;
    if (config_.project) logo = config_.project->companyIdentity.logo();
    if (logo == lastLogo_) return false;
    lastLogo_ = logo;
    const std::uint64_t generation = ++logoGeneration_;
    if (!logo) {
        // A decoding of the logo before stops unless another view holds it.
        logoHold_.reset();
        logoImage_.reset();
        return true;
    }
    // The new logo is held before the old one is let go: the same bytes
    // keep their image.
    logoHold_ = CompanyLogoImage::of(logo->bytes());
    logoHold_->whenDecoded(this, [this, generation](std::shared_ptr<const QImage> image) {
        // A result whose logo has been replaced since is dropped here.
        if (generation != logoGeneration_) return;
        // A failed decoding leaves no logo; with none before, nothing changes.
        if (!image && !logoImage_) return;
        logoImage_ = std::move(image);
        build();
    });
    return false;
}

QString DrawingPanel::currentLanguage() {
    return AppLocalizationsContext::application().l10n()->localeName();
}

void DrawingPanel::applyTexts() {
    textsLanguage_ = currentLanguage();
    toolbar_->applyTexts();
    const AppLocalizationsContext texts = AppLocalizationsContext::application();
    emptyState_->setText(texts.technicalText(QStringLiteral("No CableRuns available.")));
    controls_->applyTexts();
}

DrawingTextCatalog DrawingPanel::catalog() const {
    return DrawingTextCatalog::fromLocalizations(AppLocalizationsContext::application().l10n());
}

QSizeF DrawingPanel::viewerSize() const { return QSizeF(viewer_->size()); }

// --- Build.

std::optional<QString> DrawingPanel::resolvedCableRunId() const {
    if (!config_.project) return std::nullopt;
    const auto runs = config_.project->cableRuns();
    if (runs.empty()) return std::nullopt;
    if (selectedRunId_)
        for (const auto& run : runs)
            if (run->id() == *selectedRunId_) return selectedRunId_;
    return runs.front()->id();
}

void DrawingPanel::build() {
    // The units note's strip is set aside before the drawing is fitted to
    // what is left.
    if (showsUnitsNote()) setUnitsNoteText(catalog());
    viewer_->setGeometry(viewerArea());
    const QSizeF size = viewerSize();
    if (lastViewerSize_ && *lastViewerSize_ != size) {
        invalidateCommitTransform();
        if (dragging()) cancelTextBoxDrag();
    }
    lastViewerSize_ = size;
    const std::shared_ptr<DrawingBuildJob> job = builds_.newJob();
    const CableProject* project = config_.project;
    job->run = resolvedCableRunId();
    job->shown = config_.drawingShown && project;
    job->texts = catalog();
    job->viewerSize = size;
    // The first drawing of a project readies its worker for the first edit
    // (see DrawingBuildJob::readyForEdits).
    job->preparesEdits = editsToPrepare_;
    // Only copies of the project go to the worker: the project changes on
    // this thread while the drawing is made.
    try {
        if (job->shown && viewMode_ == DrawingViewMode::crossSection && job->run)
            job->projection = cableCrossSectionProjectionOf(*job->run, job->texts, *project);
        if (job->shown && viewMode_ == DrawingViewMode::longitudinal) {
            // A jacket whose removals and windows do not fit its raw cable
            // cannot be drawn to scale: the drawing area says why instead.
            if (std::optional<QString> mismatch = jacketLengthsMismatchText(*project, config_.lengthDisplaySystem))
                throw StateError(*mismatch);
            job->inputs = std::make_shared<const ProjectDrawingInputs>(captureProjectDrawingInputs(*project));
            job->request = {.catalog = job->texts,
                            .lengthDisplaySystem = config_.lengthDisplaySystem,
                            .showDimensionLabels = config_.showDimensionLabels,
                            .showStripTinningLengths = config_.showStripTinningLengths,
                            .wireGaugeDisplaySystem = config_.wireGaugeDisplaySystem,
                            .wireLabelMode = config_.wireLabelMode,
                            .drawingNotePreview = drawingNotePreview_};
            job->preview = drawingNotePreview_->value();
            job->logo = logoImage_;
            job->factory = compositionFactory_;
            // The new drawing reuses what the last ones prepared of the
            // parts an edit left alone.
            job->predecessors =
                DrawingPredecessors::ofPanel(compositionPainter_, lastCablePainter_, lastProjectPainter_);
        }
    } catch (...) {
        job->error = std::current_exception();
    }
    if (!job->makesDrawing() || job->error) return applyBuild(*job);
    // The toolbar shows the chosen view and run at once.
    updateToolbar(job->run);

    job->matrix = transform_->value();
    job->canvasSize = canvas_->size();
    job->pixelRatio = canvas_->devicePixelRatioF();
    if (dragging()) {
        // The painters read the drag's preview: made and recorded here.
        job->work();
        return applyBuild(*job);
    }
    if (builds_.start(job, [this](const std::shared_ptr<DrawingBuildJob>& finished) { finishPendingBuild(finished); }))
        return applyBuild(*job);
    // Another project's drawing never stands beside its panels.
    if (awaitingProject_) setBusy(true);
}

void DrawingPanel::finishPendingBuild(const std::shared_ptr<DrawingBuildJob>& job) {
    // A result whose build was followed by another is dropped, on a worker.
    if (!builds_.takeFinished(job)) {
        builds_.retireOnPool(std::make_shared<DrawingRetiredDrawing>(DrawingRetiredDrawing{
            .composition = std::move(job->composition),
            .canvas = std::move(job->crossSection),
            .notes = std::move(job->notePainter),
            .cable = std::move(job->cablePainter),
            .layer = nullptr,
            .images = {std::move(job->image), QImage(), QImage()},
        }));
        return;
    }
    applyBuild(*job);
}

void DrawingPanel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    busyIndicator_->setVisible(busy);
    if (busy) {
        // What belongs to the previous drawing goes with it.
        noteLayer_->hide();
        unitsNote_->hide();
        emptyState_->hide();
        interactive_ = false;
        viewer_->setInteractive(false);
        updateControls();
        placeOverlays();
    }
    canvas_->update();
}

void DrawingPanel::applyBuild(DrawingBuildJob& job) {
    awaitingProject_ = false;
    setBusy(false);
    ++buildCount_;
    builds_.tookEffect(job);
    buildFailure_.reset();
    paintFailure_.reset();
    // The layers the next build may reuse: the newest ones made.
    std::shared_ptr<const CablePainter> replacedCable;
    std::shared_ptr<const ProjectDrawingPainter> replacedLayer;
    if (!job.error) {
        if (job.cablePainter) replacedCable = std::exchange(lastCablePainter_, job.cablePainter);
        if (auto layer = projectDrawingPainterOf(job.composition))
            replacedLayer = std::exchange(lastProjectPainter_, std::move(layer));
    }
    // What showed the drawing being replaced is freed on a worker: a large
    // drawing's painters and images take long to free, and the UI thread
    // does not wait for it. Whatever a worker still reads (a view being
    // painted) keeps its own hold.
    // Painted images belong to the painters they came from.
    builds_.retireOnPool(std::make_shared<DrawingRetiredDrawing>(DrawingRetiredDrawing{
        .composition = std::move(compositionPainter_),
        .canvas = std::move(canvasPainter_),
        .notes = std::move(notePainter_),
        .cable = std::move(replacedCable),
        .layer = std::move(replacedLayer),
        .images = images_.takeImages(),
    }));
    // So does a view still being painted from them.
    sharpFrames_.supersede();
    sharpFramePending_ = false;
    compositionPainter_ = job.composition;
    notePainter_ = job.notePainter;
    viewportTransform_ = job.viewportTransform;
    std::shared_ptr<const ProductionDrawingPainter> crossSection = job.crossSection;
    std::shared_ptr<const CablePainter> cablePainter = job.cablePainter;
    if (job.error) {
        buildFailure_ = drawingFailureText(userErrorMessage(job.error));
        crossSection.reset();
        compositionPainter_.reset();
        notePainter_.reset();
        cablePainter.reset();
        viewportTransform_.reset();
    }
    const bool shown = job.shown;
    const std::optional<QString>& run = job.run;
    interactive_ = shown && !buildFailure_ && (viewMode_ == DrawingViewMode::longitudinal || crossSection);

    if (!dragging()) {
        noteController_.reset();
        if (notePainter_ && cablePainter && viewportTransform_)
            noteController_ = std::make_unique<DrawingNoteInteractionController>(
                job.notes, notePainter_->preparedNotes(), job.primaryRunId, job.rawCableBounds, job.cutLength);
    }

    canvasPainter_ = !shown ? nullptr : viewMode_ == DrawingViewMode::crossSection ? crossSection : compositionPainter_;
    // A painting that failed on the worker fails again at the canvas's
    // paint, which shows its message.
    if (canvasPainter_ && canvasPainter_ == compositionPainter_ && !job.image.isNull()) {
        images_.setSharp({std::move(job.image), canvasPainter_.get(), job.matrix, job.canvasSize, job.pixelRatio, {}});
    }
    noteLayer_->setVisible(noteController_ && notePainter_ && viewportTransform_);
    viewer_->setInteractive(interactive_);

    unitsNote_->setVisible(shown && config_.showDimensionLabels);
    if (unitsNote_->isVisibleTo(stack_)) setUnitsNoteText(job.texts);
    emptyState_->setVisible(shown && viewMode_ == DrawingViewMode::crossSection && !run);
    updateToolbar(run);
    updateControls();
    placeOverlays();
    canvas_->update();

    if (commitTransform_.takeBuildWait()) schedulePendingCommitTransform();
    // Once the new project's drawing is shown, the previous project's is
    // let go and so is what laying the new one out used in passing: that
    // memory goes back to the system rather than staying with the program
    // until a larger drawing needs it, once the workers have freed it. (Not
    // after each edit: a drawing rebuilt again and again would take it back
    // page by page each time.)
    if (memoryToReturn_ && compositionPainter_) {
        memoryToReturn_ = false;
        builds_.returnHeapMemory();
    }
    // The worker that made a new project's drawing has readied what its
    // first edit would make on its way to the screen.
    if (job.preparesEdits && shown && compositionPainter_ && !job.canvasSize.isEmpty()) editsToPrepare_ = false;
    Q_EMIT drawingReady();
}

void DrawingPanel::updateToolbar(const std::optional<QString>& resolvedRun) {
    const bool showRuns = viewMode_ == DrawingViewMode::crossSection && config_.project &&
                          config_.project->cableRuns().size() >= 2;
    toolbar_->showState(viewMode_, config_.drawingShown,
                        showRuns ? runChoices(*config_.project, catalog()) : std::vector<DrawingRunChoice>{},
                        resolvedRun);
}

int DrawingPanel::zoomPercentage() const { return int(std::lround(zoom_ * 100)); }

void DrawingPanel::updateControls() { controls_->setState(zoomPercentage(), interactive_); }

std::optional<QRectF> DrawingPanel::titleBlockOnScreen() const {
    const auto* composition = dynamic_cast<const DrawingCompositionPainter*>(canvasPainter_.get());
    if (!composition || !viewportTransform_) return std::nullopt;
    const QRectF block = composition->titleBlockBounds();
    if (block.isEmpty()) return std::nullopt;
    try {
        const QRectF preview(viewportTransform_->productionToPreview(block.topLeft()),
                             viewportTransform_->productionToPreview(block.bottomRight()));
        return transform_->value().mapRect(preview.normalized());
    } catch (...) {
        return std::nullopt;
    }
}

bool DrawingPanel::showsUnitsNote() const {
    return config_.drawingShown && config_.project && config_.showDimensionLabels;
}

void DrawingPanel::setUnitsNoteText(const DrawingTextCatalog& texts) {
    unitsNote_->setText(drawingUnitsNote(config_.lengthDisplaySystem, texts, config_.wireGaugeDisplaySystem));
    unitsNote_->adjustSize();
}

QRect DrawingPanel::viewerArea() const {
    // The note stands below the drawing, not over it: a drawing fitted to
    // the whole panel could put its own texts (a cross-section's caption,
    // say) where the note is.
    if (!showsUnitsNote()) return stack_->rect();
    const int strip = unitsNote_->height() + int(kOverlayMargin);
    return stack_->rect().adjusted(0, 0, 0, -std::min(strip, stack_->height() / 2));
}

void DrawingPanel::placeOverlays() {
    const QSizeF size = stack_->size();
    viewer_->setGeometry(viewerArea());
    unitsNote_->move(int(kOverlayMargin), int(size.height() - unitsNote_->height() - kOverlayMargin));
    emptyState_->setGeometry(stack_->rect());
    // The strip keeps its natural size and shrinks uniformly in a viewer
    // smaller than it.
    const QSizeF natural(ViewerControls::naturalSize());
    controls_->setScale(std::min({1.0, size.width() / natural.width(), size.height() / natural.height()}));
    const QSizeF strip = controls_->size();
    QPointF position = viewerControlsPosition(size, strip, titleBlockOnScreen());
    // Where the strip would cover the units note (a narrow drawing area),
    // it stands over the drawing's corner instead.
    if (unitsNote_->isVisibleTo(stack_) && QRectF(position, strip).intersects(QRectF(unitsNote_->geometry())))
        position = viewerControlsPosition(QSizeF(viewerArea().size()), strip, titleBlockOnScreen());
    controlsOverlay_->setGeometry(QRectF(position, strip).toRect());
    controls_->setGeometry(QRect(QPoint(0, 0), strip.toSize()));
    busyIndicator_->move(QPoint(int(size.width()) - busyIndicator_->width(),
                                int(size.height()) - busyIndicator_->height()) /
                         2);
    unitsNote_->raise();
    emptyState_->raise();
    busyIndicator_->raise();
    controlsOverlay_->raise();
}

bool DrawingPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stack_ && event->type() == QEvent::Resize) {
        viewer_->setGeometry(viewerArea());
        // The overlays follow the new size at once, even while a large
        // drawing for it is still being recorded.
        placeOverlays();
        if (started_) build();
    }
    return QWidget::eventFilter(watched, event);
}

void DrawingPanel::paintCanvas(QPainter& painter) {
    const QRect area = canvas_->rect();
    painter.fillRect(area, QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
    const auto paintMessage = [&](const QString& text) {
        painter.resetTransform();
        painter.setOpacity(1.0);
        painter.setClipping(false);
        painter.setPen(QColor::fromRgba(appLightColorScheme.error));
        painter.drawText(area.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, text);
    };
    if (buildFailure_) return paintMessage(*buildFailure_);
    if (paintFailure_) return paintMessage(*paintFailure_);
    if (!canvasPainter_) return;
    try {
        const PainterStateScope state(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(transform_->value(), true);
        canvasPainter_->paint(painter, QSizeF(area.size()));
    } catch (...) {
        // Not tried again until something the drawing depends on changes.
        paintFailure_ = drawingFailureText(userErrorMessage(std::current_exception()));
        painter.fillRect(area, QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
        paintMessage(*paintFailure_);
    }
}

std::optional<DrawingCanvasImage> DrawingPanel::renderCanvasImage(const QTransform& matrix, QSize size,
                                                                  qreal pixelRatio, const QString& omittedNoteId) {
    QImage image;
    try {
        image = paintDrawingCanvasImage(*canvasPainter_, matrix, size, pixelRatio);
        if (image.isNull()) return std::nullopt;
    } catch (...) {
        paintFailure_ = drawingFailureText(userErrorMessage(std::current_exception()));
        return std::nullopt;
    }
    return DrawingCanvasImage{std::move(image), canvasPainter_.get(), matrix, size, pixelRatio, omittedNoteId};
}

void DrawingPanel::paintCanvasFromCache(QPainter& painter) {
    const QSize size = canvas_->size();
    const qreal pixelRatio = canvas_->devicePixelRatioF();
    if (busy_) {
        painter.fillRect(canvas_->rect(), QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
        return;
    }
    if (buildFailure_ || paintFailure_ || !canvasPainter_ || size.isEmpty()) return paintCanvas(painter);
    if (drawingNotePreview_->value() && paintDragFrame(painter, size, pixelRatio)) return;
    if (drawingNotePreview_->value()) return paintCanvas(painter);
    const ProductionDrawingPainter* current = canvasPainter_.get();
    const QTransform matrix = transform_->value();
    if (images_.sharp().matches(current, matrix, size, pixelRatio)) {
        if (std::exchange(sharpFramePending_, false))
            QMetaObject::invokeMethod(this, &DrawingPanel::sharpFrameReady, Qt::QueuedConnection);
        painter.drawImage(QPointF(0, 0), images_.sharp().image);
        return;
    }
    const bool moving = settleTimer_->isActive();
    // The drawing (not the small cross-section) is painted off the UI
    // thread: once the view rests, whole, on a worker, straight from the
    // painters, so it has exactly the pixels a direct paint gives; a frame
    // shows the scaled preview until then.
    if (canvasPainter_ == compositionPainter_) {
        if (!moving) paintSharpFrameOnPool(matrix, size, pixelRatio);
        sharpFramePending_ = true;
        images_.paintPreview(painter, current, matrix, size, pixelRatio);
        return;
    }
    const DrawingCanvasImage& sharp = images_.sharp();
    if (moving && sharp.painter == current && sharp.size == size && sharp.pixelRatio == pixelRatio &&
        sharp.omittedNoteId.isEmpty()) {
        // The view moves: the fitted drawing and the last sharp one,
        // scaled, until the pointer rests.
        if (!images_.fitted().matches(current, QTransform(), size, pixelRatio)) {
            std::optional<DrawingCanvasImage> fitted = renderCanvasImage(QTransform(), size, pixelRatio);
            if (!fitted) return paintCanvas(painter);
            images_.setFitted(std::move(*fitted));
        }
        images_.paintPreview(painter, current, matrix, size, pixelRatio);
        return;
    }
    std::optional<DrawingCanvasImage> rendered = renderCanvasImage(matrix, size, pixelRatio);
    if (!rendered) return paintCanvas(painter);
    images_.setSharp(std::move(*rendered));
    painter.drawImage(QPointF(0, 0), images_.sharp().image);
}

void DrawingPanel::paintSharpFrameOnPool(const QTransform& matrix, QSize size, qreal pixelRatio) {
    sharpFrames_.request(canvasPainter_, matrix, size, pixelRatio, drawingNotePreview_.get(),
                         [this](const std::shared_ptr<DrawingSharpFrame>& frame, bool latest) {
                             takeSharpFrame(frame, latest);
                         });
}

void DrawingPanel::takeSharpFrame(const std::shared_ptr<DrawingSharpFrame>& job, bool latest) {
    if (!latest) {
        // A frame of a drawing replaced meanwhile: freed on a worker.
        builds_.retireOnPool(std::make_shared<DrawingRetiredDrawing>(DrawingRetiredDrawing{
            .composition = std::move(job->painter),
            .canvas = nullptr,
            .notes = nullptr,
            .cable = nullptr,
            .layer = nullptr,
            .images = {std::move(job->image), QImage(), QImage()},
        }));
        return;
    }
    const bool current = job->painter == canvasPainter_ && job->size == canvas_->size() &&
                         job->pixelRatio == canvas_->devicePixelRatioF();
    if (!current) return;
    if (job->error) {
        // Not tried again until something the drawing depends on
        // changes.
        paintFailure_ = drawingFailureText(userErrorMessage(job->error));
    } else if (!job->image.isNull() && job->matrix == transform_->value()) {
        images_.setSharp({std::move(job->image), job->painter.get(), job->matrix, job->size, job->pixelRatio, {}});
    }
    canvas_->update();
}

void DrawingPanel::waitForWorkerPaints() { sharpFrames_.waitForPaints(); }

void DrawingPanel::settleView() {
    settleTimer_->stop();
    canvas_->update();
}

bool DrawingPanel::paintDragFrame(QPainter& painter, QSize size, qreal pixelRatio) {
    if (!dragging() || !noteDrag_->hasPreviewBase() || !viewportTransform_) return false;
    const QString noteId = noteController_->dragState()->noteId;
    const auto& preview = *drawingNotePreview_->value();
    const auto moved = std::find_if(preview.begin(), preview.end(),
                                    [&](const auto& entry) { return entry->noteId == noteId; });
    if (moved == preview.end()) return false;
    // A copy: the preview's list is swapped below.
    const std::shared_ptr<const PreparedDrawingNote> movedNote = *moved;
    const QTransform matrix = transform_->value();
    if (!images_.dragBase().matches(canvasPainter_.get(), matrix, size, pixelRatio, noteId)) {
        // The drawing without the dragged note, painted once per drag.
        PreparedDrawingNotes others;
        for (const auto& entry : preview)
            if (entry->noteId != noteId) others.push_back(entry);
        auto full = drawingNotePreview_->value();
        std::optional<DrawingCanvasImage> rendered;
        {
            const QSignalBlocker blocker(drawingNotePreview_.get());
            drawingNotePreview_->setValue(std::move(others));
            rendered = renderCanvasImage(matrix, size, pixelRatio, noteId);
            drawingNotePreview_->setValue(std::move(full));
        }
        if (!rendered) return false;
        images_.setDragBase(std::move(*rendered));
    }
    painter.drawImage(QPointF(0, 0), images_.dragBase().image);
    // The moved note on top, fitted as the drawing is.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(matrix);
    viewportTransform_->applyToCanvas(painter);
    paintPreparedDrawingNotes(painter, PreparedDrawingNotes{movedNote});
    return true;
}

std::optional<QString> DrawingPanel::failureText() const {
    if (buildFailure_) return buildFailure_;
    return paintFailure_;
}

// --- View commands.

void DrawingPanel::selectView(DrawingViewMode mode) {
    if (mode == viewMode_) return;
    cancelTextBoxDrag();
    viewMode_ = mode;
    if (mode == DrawingViewMode::crossSection) selectedRunId_ = resolvedCableRunId();
    synchronizeViewController();
    build();
    fitDrawing();
}

void DrawingPanel::selectCableRun(const std::optional<QString>& runId) {
    if (!runId || runId == selectedRunId_) return;
    cancelTextBoxDrag();
    selectedRunId_ = runId;
    synchronizeViewController();
    build();
    fitDrawing();
}

void DrawingPanel::zoomBy(QSizeF size, double factor) {
    if (!config_.drawingShown || !(size.width() > 0) || !(size.height() > 0)) return;
    const QTransform matrix = transform_->value();
    const double current = ViewTransformController::scaleOf(matrix);
    const double target = std::clamp(factor * current, kMinimumZoom, kMaximumZoom);
    if (std::abs(target - 1) < 0.001) {
        fitDrawing();
        return;
    }
    const QPointF centre(size.width() / 2, size.height() / 2);
    const QPointF translation(matrix.dx(), matrix.dy());
    const QPointF moved = centre - (centre - translation) * (target / current);
    setViewMatrix(viewer_->constrained(QTransform::fromScale(target, target) *
                                       QTransform::fromTranslate(moved.x(), moved.y())));
}

void DrawingPanel::fitDrawing() {
    invalidateCommitTransform();
    cancelTextBoxDrag();
    setViewMatrix(QTransform());
}

void DrawingPanel::setViewMatrix(const QTransform& matrix) { transform_->setValue(matrix); }

void DrawingPanel::handleTransformationChanged() {
    if (!commitTransform_.applying() && commitTransform_.pending()) invalidateCommitTransform();
    if (dragging()) cancelTextBoxDrag();
    const double scale = transform_->scale();
    if (std::abs(scale - zoom_) >= 0.001) {
        zoom_ = scale;
        updateControls();
    }
    // The title block moves on screen with the view: the controls follow.
    placeOverlays();
    settleTimer_->start();
    canvas_->update();
}

// --- Note placement.

bool DrawingPanel::dragging() const { return noteController_ && noteController_->dragState().has_value(); }

bool DrawingPanel::canDrag(const QString& noteId) const {
    return !config_.canDragDrawingNote || config_.canDragDrawingNote(noteId);
}

bool DrawingPanel::noteLayerHitTest(QPointF viewerPosition) const {
    // A drag never starts on a drawing about to be replaced.
    if (!noteController_ || !viewportTransform_ || builds_.pending()) return false;
    const QPointF scene = transform_->value().inverted().map(viewerPosition);
    if (!finite(scene)) return false;
    const QPointF production = viewportTransform_->previewToProduction(scene);
    if (!finite(production)) return false;
    const auto hit = noteController_->hitTest(production, *viewportTransform_, zoom_);
    return hit && canDrag(hit->noteId);
}

void DrawingPanel::handleDrawingNotePointerDown(int pointerId, Qt::MouseButtons buttons, QPointF globalPosition) {
    if (buttons != Qt::LeftButton || noteDrag_->pointerDown()) return;
    invalidateCommitTransform();
    if (!noteController_ || !viewportTransform_ || builds_.pending()) return;
    const ProductionViewportTransform transform = *viewportTransform_;
    const std::optional<QPointF> point = noteDrag_->productionPointFromGlobal(globalPosition, transform);
    if (!point) return;
    const auto hit = noteController_->hitTest(*point, transform, zoom_);
    if (!hit || !canDrag(hit->noteId)) return;
    noteDrag_->press(pointerId, *hit, globalPosition, *point, noteController_->preparedNotes(), transform);
}

void DrawingPanel::handleDrawingNotePointerMove(int pointerId, QPointF globalPosition) {
    if (!noteController_ || !noteDrag_->holds(pointerId)) return;
    if (!dragging()) {
        const std::optional<DrawingNoteDrag::Start> start = noteDrag_->startAt(globalPosition);
        if (!start) return;
        // The drag's frames paint the painters on the UI thread: a view
        // still being painted from them on a worker finishes first.
        waitForWorkerPaints();
        if (!noteController_->beginDrag(start->noteId, start->productionPoint, start->hitType)) {
            noteDrag_->releasePointer();
            return;
        }
        viewer_->setFocus(Qt::OtherFocusReason);
    }
    const std::optional<QPointF> point = noteDrag_->dragPoint(*noteController_, globalPosition);
    if (!point) return;
    const std::optional<DrawingNote> note = noteController_->updateDrag(*point);
    if (!note || !noteController_->dragState()) return;
    std::optional<PreparedDrawingNotes> preview = noteDrag_->preview(*note, *noteController_->dragState());
    if (!preview) return;
    drawingNotePreview_->setValue(std::move(preview));
}

double DrawingPanel::constrainTextBoxAxis(double delta, double low, double high, double shift, double visibleLow,
                                          double visibleHigh) {
    return DrawingNoteDrag::constrainTextBoxAxis(delta, low, high, shift, visibleLow, visibleHigh);
}

void DrawingPanel::handleDrawingNotePointerUp(int pointerId) {
    if (!noteDrag_->holds(pointerId)) return;
    if (dragging())
        finishTextBoxDrag();
    else
        clearTextBoxPreview();
    noteDrag_->releasePointer();
}

void DrawingPanel::handleDrawingNotePointerCancel(int pointerId) {
    if (!noteDrag_->holds(pointerId)) return;
    cancelTextBoxDrag();
}

bool DrawingPanel::handleInteractionKey(QKeyEvent* event) {
    if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_Escape || !dragging()) return false;
    cancelTextBoxDrag();
    return true;
}

void DrawingPanel::cancelTextBoxDrag() {
    if (noteController_) noteController_->cancelDrag();
    clearTextBoxPreview();
    noteDrag_->releasePointer();
}

void DrawingPanel::clearTextBoxPreview() {
    noteDrag_->clearPreviewBase();
    if (drawingNotePreview_->value()) drawingNotePreview_->setValue(std::nullopt);
}

void DrawingPanel::invalidateCommitTransform() { commitTransform_.invalidate(); }

void DrawingPanel::finishTextBoxDrag() {
    const std::optional<DrawingNoteDragState> state = noteController_ ? noteController_->dragState() : std::nullopt;
    const std::optional<ProductionViewportTransform> dragTransform = noteDrag_->viewportTransform();
    const QTransform matrix = transform_->value();
    std::optional<QSizeF> size;
    if (viewer_->width() > 0 && viewer_->height() > 0) size = viewerSize();
    const std::optional<DrawingNote> note = noteController_ ? noteController_->finishDrag() : std::nullopt;
    clearTextBoxPreview();
    if (!state || !note || *note == state->initialNote) return;

    CableProject* project = config_.project;
    const auto run = firstRun(project);
    if (!run) return;
    std::vector<DrawingNote> notes = project->drawingNotes();
    const auto current = std::find_if(notes.begin(), notes.end(),
                                      [&](const DrawingNote& candidate) { return candidate.id() == state->noteId; });
    // A note changed elsewhere during the drag is not overwritten.
    if (current == notes.end() || !(*current == state->initialNote) || note->id() != current->id() ||
        note->cableRunId() != run->id())
        return;
    *current = *note;
    const std::optional<double> cutLength = run->rawCableCutLengthMm();
    const DrawingNoteValidation issues =
        validateDrawingNotes(notes, run->id(), cutLength.value_or(std::numeric_limits<double>::quiet_NaN()));
    if (!issues.isValid()) {
        invalidateCommitTransform();
        return;
    }
    const int buildsBefore = buildCount_;
    const QString noteId = state->noteId;
    if (config_.onUpdateDrawingNote) config_.onUpdateDrawingNote(noteId, *note);
    const bool movedBox = state->hitType == DrawingNoteHitType::textBox;
    const bool holdsNote = DrawingNoteCommitTransform::holdsNote(config_.project, noteId, *note);
    if (movedBox && dragTransform && size && holdsNote) {
        // The re-basing needs the drawing with the moved note: after the
        // build that draws it, or now when the callback built already.
        const bool awaitsBuild = buildCount_ == buildsBefore;
        commitTransform_.hold({0, *dragTransform, matrix, *size, viewMode_, config_.project, noteId, *note},
                              awaitsBuild);
        if (!awaitsBuild) schedulePendingCommitTransform();
        return;
    }
    invalidateCommitTransform();
}

void DrawingPanel::schedulePendingCommitTransform() {
    std::shared_ptr<const DrawingNoteCommitTransformSnapshot> snapshot = commitTransform_.snapshot();
    QTimer::singleShot(0, this, [this, snapshot] { applyPendingCommitTransform(snapshot); });
}

void DrawingPanel::applyPendingCommitTransform(
    const std::shared_ptr<const DrawingNoteCommitTransformSnapshot>& snapshot) {
    commitTransform_.apply(snapshot, {config_.project, viewMode_, viewerSize(), viewportTransform_},
                           [this](const QTransform& matrix) { setViewMatrix(matrix); });
}

}  // namespace veltrion
