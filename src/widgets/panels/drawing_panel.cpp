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
#include "utils/heap_memory.h"
#include "utils/pool_hand_over.h"
#include "utils/text.h"
#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"
#include "widgets/layout/app_icons.h"
#include "widgets/pan_zoom_viewer.h"
#include "widgets/panels/viewer_controls.h"

#include <QPalette>
#include <QButtonGroup>
#include <QFutureWatcher>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <new>

namespace veltrion {

namespace {

constexpr double kOverlayMargin = 12;
// The busy indicator over the empty sheet while another project's drawing
// is recorded.
constexpr int kBusyIndicatorSide = 32;

bool finite(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

QTransform viewportMatrix(const ProductionViewportTransform& transform) {
    return QTransform::fromScale(transform.scale(), transform.scale()) *
           QTransform::fromTranslate(transform.offset().x(), transform.offset().y());
}

QString drawingFailureText(const QString& message) {
    return fixedText(QStringLiteral("The drawing could not be shown."),
                     QStringLiteral("Die Zeichnung konnte nicht angezeigt werden.")) +
           u'\n' + message;
}

// The drawing painted under `matrix` on the canvas's background; errors
// of the painter propagate. Safe off the UI thread.
QImage paintCanvasImage(const ProductionDrawingPainter& drawing, const QTransform& matrix, QSize size,
                        qreal pixelRatio) {
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(pixelRatio);
    image.fill(QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(matrix, true);
    drawing.paint(painter, QSizeF(size));
    return image;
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

// One build: what the UI thread copied out of the project and the panel,
// and what a worker makes of it. The worker reads only those copies and
// the painters it is handed (immutable but for their own guarded caches),
// and writes only the results; the UI thread reads them once `done` is set.
struct DrawingPanel::BuildJob {
    std::uint64_t generation = 0;
    // Read on the UI thread.
    bool shown = false;
    std::optional<QString> run;
    DrawingTextCatalog texts = DrawingTextCatalog::none();
    // What the longitudinal drawing is made from, when it is asked for.
    std::shared_ptr<const ProjectDrawingInputs> inputs;
    ProjectDrawingRequest request;
    std::shared_ptr<const QImage> logo;
    CompositionPainterFactory factory;
    // The drawings made before, whose prepared parts the new one takes over
    // where an edit left them alone.
    std::vector<std::shared_ptr<const CablePainter>> previousCables;
    std::vector<std::shared_ptr<const ProjectDrawingPainter>> previousLayers;
    // What the cross-section is made from, when it is asked for.
    std::shared_ptr<const CableCrossSectionProjection> projection;
    // The worker's input: the viewer and the canvas as they were.
    QSizeF viewerSize;
    QTransform matrix;
    QSize canvasSize;
    qreal pixelRatio = 1;
    // False while a note is dragged: the build is then made on the UI
    // thread, and the drag's frames are painted there.
    bool renderImage = false;
    // The note preview as it was when the build started: the worker paints
    // it in place of the notifier the UI thread writes during a drag.
    std::optional<PreparedDrawingNotes> preview;
    // Made by the worker.
    std::shared_ptr<const ProductionDrawingPainter> crossSection;
    std::shared_ptr<const ProductionDrawingPainter> composition;
    std::shared_ptr<const DrawingNotePainter> notePainter;
    std::shared_ptr<const CablePainter> cablePainter;
    std::vector<DrawingNote> notes;
    std::optional<QString> primaryRunId;
    double cutLength = std::numeric_limits<double>::quiet_NaN();
    std::exception_ptr error;
    std::optional<ProductionViewportTransform> viewportTransform;
    QRectF rawCableBounds;
    QImage image;
    // Set when a newer build took over: a worker not yet at it skips.
    std::atomic<bool> stale = false;
    // Until the job is let go of: what it made is then in use or retired.
    std::shared_ptr<void> heapReturnHold;
    // Held while a worker paints (see workerPaintMutex_).
    std::shared_ptr<std::mutex> paintMutex;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // How long the worker took, when it made the drawing and painted it.
    std::optional<std::chrono::steady_clock::duration> workTime;

    // Whether the worker has anything to make.
    bool makesDrawing() const { return inputs || projection; }

    // Makes the painters from the copies.
    void make() {
        try {
            if (projection) crossSection = createCableCrossSectionPainter(*projection, texts);
            if (inputs) {
                // The layers take over from their predecessors as they are
                // made, before the factory lays any of them out.
                ProjectDrawingRequest madeAfter = request;
                madeAfter.previousCables = std::move(previousCables);
                madeAfter.previousLayers = std::move(previousLayers);
                composition = factory(*inputs, madeAfter, logo, viewerSize);
                if (composition) {
                    notePainter = drawingNotePainterOf(composition);
                    cablePainter = primaryCablePainterOf(composition);
                    notes = inputs->drawingNotes;
                    if (inputs->primaryRun) {
                        primaryRunId = inputs->primaryRun->id;
                        cutLength = inputs->primaryRun->rawCableCutLengthMm.value_or(cutLength);
                    }
                }
            }
        } catch (...) {
            error = std::current_exception();
        }
    }

    // Makes the painters, records the scene (the fit needs its bounds) and
    // paints it at the view the build started with, so the swap is a blit.
    void work() {
        const auto start = std::chrono::steady_clock::now();
        if (!stale) make();
        // Neither the copies nor the drawings before are needed any more:
        // let go of them here, not on the UI thread.
        inputs.reset();
        previousCables.clear();
        previousLayers.clear();
        if (!stale && composition && !error) {
            try {
                viewportTransform = ProductionViewportTransform::resolve(
                    composition->productionVisualBounds(), viewerSize, kMaximumViewportScale, kViewportPadding);
                if (cablePainter) rawCableBounds = cablePainter->rawCableProductionBounds();
            } catch (...) {
                error = std::current_exception();
            }
            if (!error && renderImage && !stale && !canvasSize.isEmpty()) {
                try {
                    const std::lock_guard painting(*paintMutex);
                    const DrawingNotePreviewCapture captured(request.drawingNotePreview.get(), preview);
                    image = paintCanvasImage(*composition, matrix, canvasSize, pixelRatio);
                } catch (...) {
                    image = QImage();
                }
            }
        }
        if (!stale) workTime = std::chrono::steady_clock::now() - start;
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_all();
    }
};

// The view painted directly from the painters, off the UI thread. A view
// superseded before its worker got to paint it (the view moved on, another
// drawing came) is left unpainted, so that the newest view never waits
// behind views no longer shown.
struct DrawingPanel::SharpFrameJob {
    std::shared_ptr<const ProductionDrawingPainter> painter;
    QTransform matrix;
    QSize size;
    qreal pixelRatio = 1;
    std::shared_ptr<std::mutex> paintMutex;
    // The note preview as it was when the view was asked for, painted in
    // place of the notifier the UI thread writes.
    const DrawingNotePreviewNotifier* previewNotifier = nullptr;
    std::optional<PreparedDrawingNotes> preview;
    std::atomic<bool> superseded = false;
    QImage image;
    std::exception_ptr error;

    void paint() {
        try {
            const std::lock_guard painting(*paintMutex);
            if (superseded) return;
            const DrawingNotePreviewCapture captured(previewNotifier, preview);
            image = paintCanvasImage(*painter, matrix, size, pixelRatio);
            // No memory for the image: asked for again, it would fail again.
            if (image.isNull()) throw std::bad_alloc();
        } catch (...) {
            image = QImage();
            error = std::current_exception();
        }
    }
};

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
    : QWidget(parent), drawingNotePreview_(std::make_shared<DrawingNotePreviewNotifier>()) {
    setObjectName(QStringLiteral("drawing-panel"));
    const QColor iconColor = QColor::fromRgba(appLightColorScheme.onSurfaceVariant);

    // Toolbar: the view switch and, for the cross-section, the run.
    toolbarScroll_ = new QScrollArea(this);
    toolbarScroll_->setFrameShape(QFrame::NoFrame);
    toolbarScroll_->setWidgetResizable(true);
    toolbarScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toolbarScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    toolbarScroll_->setMinimumHeight(kToolbarHeight);
    toolbarScroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolbar_ = new QWidget;
    toolbar_->setObjectName(QStringLiteral("drawing-view-toolbar"));
    toolbar_->setMinimumHeight(kToolbarHeight);
    auto* toolbarLayout = new QHBoxLayout(toolbar_);
    toolbarLayout->setContentsMargins(kToolbarMargin, 6, kToolbarMargin, 6);
    toolbarLayout->setSpacing(0);
    auto* modeBox = new QWidget(toolbar_);
    modeBox->setObjectName(QStringLiteral("drawing-view-mode"));
    auto* modeLayout = new QHBoxLayout(modeBox);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    modeGroup_ = new QButtonGroup(this);
    modeGroup_->setExclusive(true);
    const auto segment = [&](const char* key, const QString& text, AppIconRole icon, DrawingViewMode mode) {
        auto* button = new QToolButton(modeBox);
        button->setObjectName(QLatin1String(key));
        button->setProperty("englishText", text);
        button->setIcon(appIcon(icon, iconColor));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setMinimumHeight(36);
        modeGroup_->addButton(button, int(mode));
        modeLayout->addWidget(button);
        return button;
    };
    longitudinalButton_ = segment("drawing-view-mode-longitudinal", QStringLiteral("Longitudinal"),
                                  AppIconRole::scaleWithMarks, DrawingViewMode::longitudinal);
    crossSectionButton_ = segment("drawing-view-mode-crossSection", QStringLiteral("Cross-section"),
                                  AppIconRole::circle, DrawingViewMode::crossSection);
    longitudinalButton_->setChecked(true);
    connect(modeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!updatingToolbar_) selectView(DrawingViewMode(id));
    });
    toolbarLayout->addWidget(modeBox);
    runSelectorBox_ = new QWidget(toolbar_);
    auto* runLayout = new QHBoxLayout(runSelectorBox_);
    runLayout->setContentsMargins(12, 0, 0, 0);
    runLayout->setSpacing(8);
    runLabel_ = new QLabel(runSelectorBox_);
    QLabel* runLabel = runLabel_;
    runSelector_ = new QComboBox(runSelectorBox_);
    runSelector_->setObjectName(QStringLiteral("cross-section-run-selector"));
    runSelector_->setFixedWidth(kRunSelectorWidth);
    runSelector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    runLabel->setBuddy(runSelector_);
    runLayout->addWidget(runLabel);
    runLayout->addWidget(runSelector_);
    connect(runSelector_, &QComboBox::activated, this, [this](int index) {
        if (!updatingToolbar_ && index >= 0) selectCableRun(runSelector_->itemData(index).toString());
    });
    runSelectorBox_->hide();
    toolbarLayout->addWidget(runSelectorBox_);
    toolbarLayout->addStretch(1);
    toolbarScroll_->setWidget(toolbar_);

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
    layout->addWidget(toolbarScroll_);
    layout->addWidget(stack_, 1);
    applyTexts();
    updateControls();
}

DrawingPanel::~DrawingPanel() {
    // A decoding still in flight is dropped.
    ++logoGeneration_;
    // A recording still in flight is dropped; its painters are released
    // here, not on the worker.
    if (pendingBuild_) pendingBuild_->stale = true;
    for (const QFuture<void>& future : runningBuilds_) waitForPoolWork(future);
    waitForWorkerPaints();
    disconnect(transform_, nullptr, this, nullptr);
}

QWidget& DrawingPanel::canvas() const { return *canvas_; }

QWidget& DrawingPanel::noteLayer() const { return *noteLayer_; }

// --- Configuration and lifecycle.

void DrawingPanel::setToolbarLeadingInset(int inset) {
    QMargins margins = toolbar_->layout()->contentsMargins();
    margins.setLeft(std::max(kToolbarMargin, inset));
    toolbar_->layout()->setContentsMargins(margins);
}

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
        logoImage_.reset();
        return true;
    }
    decodeCompanyLogoImageAsync(logo->bytes(), this, [this, generation](std::optional<QImage> image) {
        // A result whose logo has been replaced since is dropped here.
        if (generation != logoGeneration_) return;
        // A failed decoding leaves no logo; with none before, nothing changes.
        if (!image && !logoImage_) return;
        logoImage_ = image ? std::make_shared<const QImage>(std::move(*image)) : nullptr;
        build();
    });
    return false;
}

QString DrawingPanel::currentLanguage() {
    return AppLocalizationsContext::application().l10n()->localeName();
}

void DrawingPanel::applyTexts() {
    textsLanguage_ = currentLanguage();
    const AppLocalizationsContext texts = AppLocalizationsContext::application();
    for (QToolButton* button : {longitudinalButton_, crossSectionButton_})
        button->setText(texts.technicalText(button->property("englishText").toString()));
    runLabel_->setText(texts.technicalText(QStringLiteral("CableRun")));
    runSelector_->setAccessibleName(runLabel_->text());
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
    // This build outdates one still recording.
    if (pendingBuild_) pendingBuild_->stale = true;
    pendingBuild_.reset();
    std::erase_if(runningBuilds_, [](const QFuture<void>& future) { return future.isFinished(); });

    auto job = std::make_shared<BuildJob>();
    job->generation = ++buildGeneration_;
    job->heapReturnHold = heapReturn_.hold();
    const CableProject* project = config_.project;
    job->run = resolvedCableRunId();
    job->shown = config_.drawingShown && project;
    job->texts = catalog();
    job->viewerSize = size;
    job->paintMutex = workerPaintMutex_;
    // Only copies of the project go to the worker: the project changes on
    // this thread while the drawing is made.
    try {
        if (job->shown && viewMode_ == DrawingViewMode::crossSection && job->run)
            job->projection = cableCrossSectionProjectionOf(*job->run, job->texts, *project);
        if (job->shown && viewMode_ == DrawingViewMode::longitudinal) {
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
            // parts an edit left alone: that of the drawing on screen, and
            // that of the last one made, when it has some.
            job->previousCables = {primaryCablePainterOf(compositionPainter_), lastCablePainter_};
            job->previousLayers = {projectDrawingPainterOf(compositionPainter_), lastProjectPainter_};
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
    // Making and recording a large drawing takes long: a worker does it
    // while the previous drawing stays on screen.
    job->renderImage = true;
    QFuture<void> future = startOnPool([job]() mutable {
        job->work();
        // The UI thread keeps its own reference until the future finishes
        // (also when it took the drawing within its wait), so the job is
        // never released here.
        job.reset();
    });
    runningBuilds_.push_back(future);
    // A drawing whose last build took longer than the wait would only hold
    // the UI thread up: it goes to the worker at once.
    if (!lastWorkTime_ || *lastWorkTime_ <= std::chrono::milliseconds(kSynchronousBuildMilliseconds)) {
        std::unique_lock lock(job->mutex);
        if (job->finished.wait_for(lock, std::chrono::milliseconds(kSynchronousBuildMilliseconds),
                                   [&] { return job->done; })) {
            lock.unlock();
            // The worker still holds the job as it leaves: the UI thread
            // lets go of it once the pool reports it finished.
            onPoolWorkFinished(this, future, [job](const QFuture<void>&) {});
            return applyBuild(*job);
        }
    }
    pendingBuild_ = job;
    // Another project's drawing never stands beside its panels.
    if (awaitingProject_) setBusy(true);
    onPoolWorkFinished(this, future, [this, job](const QFuture<void>&) { finishPendingBuild(job); });
}

// What the panel let go of when a new drawing took its place.
struct DrawingPanel::RetiredDrawing {
    std::shared_ptr<const ProductionDrawingPainter> composition;
    std::shared_ptr<const ProductionDrawingPainter> canvas;
    std::shared_ptr<const DrawingNotePainter> notes;
    std::shared_ptr<const CablePainter> cable;
    std::shared_ptr<const ProjectDrawingPainter> layer;
    std::array<QImage, 3> images;
};

void DrawingPanel::retireOnPool(std::shared_ptr<RetiredDrawing> retired) {
    std::erase_if(runningBuilds_, [](const QFuture<void>& future) { return future.isFinished(); });
    // Waited for with the builds, so nothing outlives the panel.
    runningBuilds_.push_back(startOnPool([retired = std::move(retired), hold = heapReturn_.hold()]() mutable {
        retired.reset();
        hold.reset();
    }));
}

void DrawingPanel::finishPendingBuild(const std::shared_ptr<BuildJob>& job) {
    // A result whose build was followed by another is dropped, on a worker.
    if (job != pendingBuild_ || job->generation != buildGeneration_) {
        retireOnPool(std::make_shared<RetiredDrawing>(RetiredDrawing{
            .composition = std::move(job->composition),
            .canvas = std::move(job->crossSection),
            .notes = std::move(job->notePainter),
            .cable = std::move(job->cablePainter),
            .layer = nullptr,
            .images = {std::move(job->image), QImage(), QImage()},
        }));
        return;
    }
    pendingBuild_.reset();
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

void DrawingPanel::applyBuild(BuildJob& job) {
    awaitingProject_ = false;
    setBusy(false);
    ++buildCount_;
    if (job.workTime) lastWorkTime_ = job.workTime;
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
    retireOnPool(std::make_shared<RetiredDrawing>(RetiredDrawing{
        .composition = std::move(compositionPainter_),
        .canvas = std::move(canvasPainter_),
        .notes = std::move(notePainter_),
        .cable = std::move(replacedCable),
        .layer = std::move(replacedLayer),
        .images = {std::move(sharpImage_.image), std::move(fittedImage_.image), std::move(dragBaseImage_.image)},
    }));
    // Painted images belong to the painters they came from.
    sharpImage_ = {};
    fittedImage_ = {};
    dragBaseImage_ = {};
    // So does a view still being painted from them.
    if (sharpFrame_) sharpFrame_->superseded = true;
    sharpFrame_.reset();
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
        sharpImage_ = {std::move(job.image), canvasPainter_.get(), job.matrix, job.canvasSize, job.pixelRatio, {}};
        if (job.matrix.isIdentity()) fittedImage_ = sharpImage_;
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

    if (pendingSnapshot_ && snapshotAwaitsBuild_) {
        snapshotAwaitsBuild_ = false;
        schedulePendingCommitTransform();
    }
    // Once the new project's drawing is shown, the previous project's is
    // let go and so is what laying the new one out used in passing: that
    // memory goes back to the system rather than staying with the program
    // until a larger drawing needs it, once the workers have freed it. (Not
    // after each edit: a drawing rebuilt again and again would take it back
    // page by page each time.)
    if (memoryToReturn_ && compositionPainter_) {
        memoryToReturn_ = false;
        heapReturn_.request();
    }
    Q_EMIT drawingReady();
}

void DrawingPanel::updateToolbar(const std::optional<QString>& resolvedRun) {
    updatingToolbar_ = true;
    const bool enabled = config_.drawingShown;
    longitudinalButton_->setEnabled(enabled);
    crossSectionButton_->setEnabled(enabled);
    (viewMode_ == DrawingViewMode::longitudinal ? longitudinalButton_ : crossSectionButton_)->setChecked(true);
    const bool showRuns = viewMode_ == DrawingViewMode::crossSection && config_.project &&
                          config_.project->cableRuns().size() >= 2;
    if (showRuns) {
        const auto choices = runChoices(*config_.project, catalog());
        runSelector_->clear();
        const QFontMetrics metrics(runSelector_->font());
        for (const DrawingRunChoice& choice : choices) {
            QString label = choice.label;
            label.replace(u'\n', u' ');
            runSelector_->addItem(metrics.elidedText(label, Qt::ElideRight, kRunSelectorWidth - 40), choice.runId);
            runSelector_->setItemData(runSelector_->count() - 1, choice.label, Qt::ToolTipRole);
        }
        runSelector_->setCurrentIndex(resolvedRun ? runSelector_->findData(*resolvedRun) : -1);
        runSelector_->setEnabled(enabled);
    }
    runSelectorBox_->setVisible(showRuns);
    updatingToolbar_ = false;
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

bool DrawingPanel::CanvasImage::matches(const ProductionDrawingPainter* painter, const QTransform& matrix, QSize size,
                                        qreal pixelRatio, const QString& omittedNoteId) const {
    return !image.isNull() && this->painter == painter && this->matrix == matrix && this->size == size &&
           this->pixelRatio == pixelRatio && this->omittedNoteId == omittedNoteId;
}

bool DrawingPanel::renderCanvasImage(CanvasImage& target, const QTransform& matrix, QSize size, qreal pixelRatio,
                                     const QString& omittedNoteId) {
    QImage image;
    try {
        image = paintCanvasImage(*canvasPainter_, matrix, size, pixelRatio);
        if (image.isNull()) return false;
    } catch (...) {
        paintFailure_ = drawingFailureText(userErrorMessage(std::current_exception()));
        return false;
    }
    target = {std::move(image), canvasPainter_.get(), matrix, size, pixelRatio, omittedNoteId};
    return true;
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
    if (sharpImage_.matches(current, matrix, size, pixelRatio)) {
        if (std::exchange(sharpFramePending_, false))
            QMetaObject::invokeMethod(this, &DrawingPanel::sharpFrameReady, Qt::QueuedConnection);
        painter.drawImage(QPointF(0, 0), sharpImage_.image);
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
        paintPreview(painter, matrix, size, pixelRatio);
        return;
    }
    if (moving && sharpImage_.painter == current && sharpImage_.size == size && sharpImage_.pixelRatio == pixelRatio &&
        sharpImage_.omittedNoteId.isEmpty()) {
        // The view moves: the fitted drawing and the last sharp one,
        // scaled, until the pointer rests.
        if (!fittedImage_.matches(current, QTransform(), size, pixelRatio) &&
            !renderCanvasImage(fittedImage_, QTransform(), size, pixelRatio))
            return paintCanvas(painter);
        paintPreview(painter, matrix, size, pixelRatio);
        return;
    }
    if (!renderCanvasImage(sharpImage_, matrix, size, pixelRatio)) return paintCanvas(painter);
    if (matrix.isIdentity()) fittedImage_ = sharpImage_;
    painter.drawImage(QPointF(0, 0), sharpImage_.image);
}

bool DrawingPanel::paintPreview(QPainter& painter, const QTransform& matrix, QSize size, qreal pixelRatio) {
    const ProductionDrawingPainter* current = canvasPainter_.get();
    const bool fitted = fittedImage_.matches(current, QTransform(), size, pixelRatio);
    const bool sharp = sharpImage_.painter == current && !sharpImage_.image.isNull() && sharpImage_.size == size &&
                       sharpImage_.pixelRatio == pixelRatio && sharpImage_.omittedNoteId.isEmpty();
    {
        const PainterStateScope state(painter);
        if (!fitted) painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(appLightColorScheme.surfaceContainerLowest));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (fitted) {
            painter.setTransform(matrix);
            painter.drawImage(QPointF(0, 0), fittedImage_.image);
        }
        if (sharp) {
            painter.setTransform(sharpImage_.matrix.inverted() * matrix);
            painter.drawImage(QPointF(0, 0), sharpImage_.image);
        }
    }
    return fitted || sharp;
}

void DrawingPanel::paintSharpFrameOnPool(const QTransform& matrix, QSize size, qreal pixelRatio) {
    if (sharpFrame_ && sharpFrame_->painter == canvasPainter_ && sharpFrame_->matrix == matrix &&
        sharpFrame_->size == size && sharpFrame_->pixelRatio == pixelRatio)
        return;
    if (sharpFrame_) sharpFrame_->superseded = true;
    auto job = std::make_shared<SharpFrameJob>();
    job->painter = canvasPainter_;
    job->matrix = matrix;
    job->size = size;
    job->pixelRatio = pixelRatio;
    job->paintMutex = workerPaintMutex_;
    job->previewNotifier = drawingNotePreview_.get();
    job->preview = drawingNotePreview_->value();
    sharpFrame_ = job;
    std::erase_if(runningPaints_, [](const QFuture<void>& future) { return future.isFinished(); });
    // The watcher below keeps the job, and with it the painter, alive on
    // the UI thread until it is done.
    SharpFrameJob* worker = job.get();
    QFuture<void> future = startOnPool([worker] { worker->paint(); });
    runningPaints_.push_back(future);
    onPoolWorkFinished(this, future, [this, job](const QFuture<void>&) {
        if (job != sharpFrame_) {
            // A frame of a drawing replaced meanwhile: freed on a worker.
            retireOnPool(std::make_shared<RetiredDrawing>(RetiredDrawing{
                .composition = std::move(job->painter),
                .canvas = nullptr,
                .notes = nullptr,
                .cable = nullptr,
                .layer = nullptr,
                .images = {std::move(job->image), QImage(), QImage()},
            }));
            return;
        }
        sharpFrame_.reset();
        const bool current = job->painter == canvasPainter_ && job->size == canvas_->size() &&
                             job->pixelRatio == canvas_->devicePixelRatioF();
        if (!current) return;
        if (job->error) {
            // Not tried again until something the drawing depends on
            // changes.
            paintFailure_ = drawingFailureText(userErrorMessage(job->error));
        } else if (!job->image.isNull() && job->matrix == transform_->value()) {
            sharpImage_ = {std::move(job->image), job->painter.get(), job->matrix, job->size, job->pixelRatio, {}};
            if (job->matrix.isIdentity()) fittedImage_ = sharpImage_;
        }
        canvas_->update();
    });
}

void DrawingPanel::waitForWorkerPaints() {
    for (const QFuture<void>& future : runningPaints_) waitForPoolWork(future);
    runningPaints_.clear();
}

void DrawingPanel::settleView() {
    settleTimer_->stop();
    canvas_->update();
}

bool DrawingPanel::paintDragFrame(QPainter& painter, QSize size, qreal pixelRatio) {
    if (!dragging() || !dragPreparedNotes_ || !viewportTransform_) return false;
    const QString noteId = noteController_->dragState()->noteId;
    const auto& preview = *drawingNotePreview_->value();
    const auto moved = std::find_if(preview.begin(), preview.end(),
                                    [&](const auto& entry) { return entry->noteId == noteId; });
    if (moved == preview.end()) return false;
    // A copy: the preview's list is swapped below.
    const std::shared_ptr<const PreparedDrawingNote> movedNote = *moved;
    const QTransform matrix = transform_->value();
    if (!dragBaseImage_.matches(canvasPainter_.get(), matrix, size, pixelRatio, noteId)) {
        // The drawing without the dragged note, painted once per drag.
        PreparedDrawingNotes others;
        for (const auto& entry : preview)
            if (entry->noteId != noteId) others.push_back(entry);
        auto full = drawingNotePreview_->value();
        bool rendered = false;
        {
            const QSignalBlocker blocker(drawingNotePreview_.get());
            drawingNotePreview_->setValue(std::move(others));
            rendered = renderCanvasImage(dragBaseImage_, matrix, size, pixelRatio, noteId);
            drawingNotePreview_->setValue(std::move(full));
        }
        if (!rendered) return false;
    }
    painter.drawImage(QPointF(0, 0), dragBaseImage_.image);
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
    if (!applyingCommitTransform_ && pendingSnapshot_) invalidateCommitTransform();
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
    if (!noteController_ || !viewportTransform_ || pendingBuild_) return false;
    const QPointF scene = transform_->value().inverted().map(viewerPosition);
    if (!finite(scene)) return false;
    const QPointF production = viewportTransform_->previewToProduction(scene);
    if (!finite(production)) return false;
    const auto hit = noteController_->hitTest(production, *viewportTransform_, zoom_);
    return hit && canDrag(hit->noteId);
}

std::optional<QPointF> DrawingPanel::productionPointFromGlobal(QPointF globalPosition,
                                                               const ProductionViewportTransform& transform) const {
    if (!viewer_->isVisible() || viewer_->width() <= 0 || viewer_->height() <= 0) return std::nullopt;
    const QPointF local = viewer_->mapFromGlobal(globalPosition);
    bool invertible = false;
    const QTransform inverse = transform_->value().inverted(&invertible);
    if (!invertible) return std::nullopt;
    const QPointF scene = inverse.map(local);
    const QPointF production = (scene - transform.offset()) / transform.scale();
    if (!finite(production)) return std::nullopt;
    return production;
}

std::optional<QRectF> DrawingPanel::visibleProductionRect(const ProductionViewportTransform& transform) const {
    const double width = viewer_->width();
    const double height = viewer_->height();
    if (!viewer_->isVisible() || !(width > 0) || !(height > 0)) return std::nullopt;
    bool invertible = false;
    const QTransform inverse = transform_->value().inverted(&invertible);
    if (!invertible) return std::nullopt;
    double left = std::numeric_limits<double>::infinity(), top = left;
    double right = -left, bottom = -left;
    for (const QPointF corner : {QPointF(0, 0), QPointF(width, 0), QPointF(0, height), QPointF(width, height)}) {
        const QPointF production = (inverse.map(corner) - transform.offset()) / transform.scale();
        if (!finite(production)) return std::nullopt;
        left = std::min(left, production.x());
        right = std::max(right, production.x());
        top = std::min(top, production.y());
        bottom = std::max(bottom, production.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void DrawingPanel::handleDrawingNotePointerDown(int pointerId, Qt::MouseButtons buttons, QPointF globalPosition) {
    if (buttons != Qt::LeftButton || pendingPointer_) return;
    invalidateCommitTransform();
    if (!noteController_ || !viewportTransform_ || pendingBuild_) return;
    const ProductionViewportTransform transform = *viewportTransform_;
    const std::optional<QPointF> point = productionPointFromGlobal(globalPosition, transform);
    if (!point) return;
    const auto hit = noteController_->hitTest(*point, transform, zoom_);
    if (!hit || !canDrag(hit->noteId)) return;
    pendingPointer_ = pointerId;
    pendingNoteId_ = hit->noteId;
    pendingHitType_ = hit->type;
    pointerDownPosition_ = globalPosition;
    productionStartPoint_ = point;
    dragPreparedNotes_ = noteController_->preparedNotes();
    dragViewportTransform_ = transform;
}

void DrawingPanel::handleDrawingNotePointerMove(int pointerId, QPointF globalPosition) {
    if (!noteController_ || pendingPointer_ != pointerId) return;
    if (!dragging()) {
        if (!pendingNoteId_ || !pendingHitType_ || !pointerDownPosition_ || !productionStartPoint_) return;
        const QPointF moved = globalPosition - *pointerDownPosition_;
        if (std::hypot(moved.x(), moved.y()) < kDragThreshold) return;
        // The drag's preview changes what the painters read: a view still
        // being painted from them finishes first.
        waitForWorkerPaints();
        if (!noteController_->beginDrag(*pendingNoteId_, *productionStartPoint_, *pendingHitType_)) {
            clearPendingPointer();
            return;
        }
        viewer_->setFocus(Qt::OtherFocusReason);
    }
    if (!dragViewportTransform_) return;
    const std::optional<QPointF> point = productionPointFromGlobal(globalPosition, *dragViewportTransform_);
    if (!point) return;
    const auto& state = noteController_->dragState();
    const std::optional<QPointF> constrained = state->hitType == DrawingNoteHitType::anchor
                                                   ? anchorDragProductionPoint(*point)
                                                   : textBoxDragProductionPoint(*point);
    if (!constrained) return;
    const std::optional<DrawingNote> note = noteController_->updateDrag(*constrained);
    if (!note || !noteController_->dragState()) return;
    if (!dragPreparedNotes_) return;
    const DrawingNoteDragState& drag = *noteController_->dragState();
    const std::vector<DrawingNote> single{*note};
    PreparedDrawingNotes prepared =
        prepareDrawingNotes(single, note->cableRunId(), drag.rawCableBounds, drag.rawCutLengthMm);
    if (prepared.size() != 1) return;
    PreparedDrawingNotes preview = *dragPreparedNotes_;
    for (auto& entry : preview)
        if (entry->noteId == note->id()) entry = prepared.front();
    drawingNotePreview_->setValue(std::move(preview));
}

std::optional<QPointF> DrawingPanel::anchorDragProductionPoint(QPointF point) const {
    const auto& state = noteController_->dragState();
    if (!state || state->hitType != DrawingNoteHitType::anchor) return point;
    if (!dragViewportTransform_) return std::nullopt;
    const std::optional<QRectF> visible = visibleProductionRect(*dragViewportTransform_);
    if (!visible) return std::nullopt;
    const QPointF anchor = state->preparedNote->anchor;
    const QPointF start = state->startPoint;
    const QPointF moved = anchor + (point - start);
    if (!finite(moved)) return std::nullopt;
    const QPointF clamped(std::clamp(moved.x(), visible->left(), visible->right()),
                          std::clamp(moved.y(), visible->top(), visible->bottom()));
    const QPointF result = start + clamped - anchor;
    if (!finite(result)) return std::nullopt;
    return result;
}

double DrawingPanel::constrainTextBoxAxis(double delta, double low, double high, double shift, double visibleLow,
                                          double visibleHigh) {
    const double span = high - low;
    if (!std::isfinite(span)) return 0;
    const double visibleSpan = visibleHigh - visibleLow;
    if (!std::isfinite(visibleSpan) || visibleSpan < span) return 0;
    const double currentLow = low + shift;
    const double currentHigh = high + shift;
    const bool lowInside = currentLow >= visibleLow && currentLow <= visibleHigh;
    const bool highInside = currentHigh >= visibleLow && currentHigh <= visibleHigh;
    if (lowInside && highInside) return std::clamp(delta, visibleLow - low, visibleHigh - high);
    // An end outside: the box may come back in but not leave further. The
    // limits are ordered so that a box already past a limit stays put.
    const auto clampOrdered = [](double value, double a, double b) {
        return std::clamp(value, std::min(a, b), std::max(a, b));
    };
    if (currentLow < visibleLow) return clampOrdered(delta, 0.0, visibleHigh - high);
    return clampOrdered(delta, visibleLow - low, 0.0);
}

std::optional<QPointF> DrawingPanel::textBoxDragProductionPoint(QPointF point) const {
    const auto& state = noteController_->dragState();
    if (!state || state->hitType != DrawingNoteHitType::textBox) return point;
    if (!dragViewportTransform_) return std::nullopt;
    const std::optional<QRectF> visible = visibleProductionRect(*dragViewportTransform_);
    const std::optional<double> unitsPerMm = noteController_->productionUnitsPerMm();
    if (!visible || !unitsPerMm) return std::nullopt;
    const QRectF box = state->preparedNote->boxRect.adjusted(-0.5, -0.5, 0.5, 0.5);
    const QPointF start = state->startPoint;
    const QPointF delta = point - start;
    const QPointF shift((state->currentNote.textBoxOffsetXMm() - state->initialNote.textBoxOffsetXMm()) * *unitsPerMm,
                        (state->currentNote.textBoxOffsetYMm() - state->initialNote.textBoxOffsetYMm()) * *unitsPerMm);
    if (!finite(delta) || !finite(shift)) return std::nullopt;
    const double dx =
        constrainTextBoxAxis(delta.x(), box.left(), box.right(), shift.x(), visible->left(), visible->right());
    const double dy =
        constrainTextBoxAxis(delta.y(), box.top(), box.bottom(), shift.y(), visible->top(), visible->bottom());
    const QPointF result = start + QPointF(dx, dy);
    if (!finite(result)) return std::nullopt;
    return result;
}

void DrawingPanel::handleDrawingNotePointerUp(int pointerId) {
    if (pendingPointer_ != pointerId) return;
    if (dragging())
        finishTextBoxDrag();
    else
        clearTextBoxPreview();
    clearPendingPointer();
}

void DrawingPanel::handleDrawingNotePointerCancel(int pointerId) {
    if (pendingPointer_ != pointerId) return;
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
    clearPendingPointer();
}

void DrawingPanel::clearTextBoxPreview() {
    dragPreparedNotes_.reset();
    dragViewportTransform_.reset();
    if (drawingNotePreview_->value()) drawingNotePreview_->setValue(std::nullopt);
}

void DrawingPanel::clearPendingPointer() {
    pendingPointer_.reset();
    pendingNoteId_.reset();
    pendingHitType_.reset();
    pointerDownPosition_.reset();
    productionStartPoint_.reset();
}

void DrawingPanel::invalidateCommitTransform() {
    ++commitGeneration_;
    pendingSnapshot_.reset();
    snapshotAwaitsBuild_ = false;
}

void DrawingPanel::finishTextBoxDrag() {
    const std::optional<DrawingNoteDragState> state = noteController_ ? noteController_->dragState() : std::nullopt;
    const std::optional<ProductionViewportTransform> dragTransform = dragViewportTransform_;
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
    bool holdsNote = false;
    if (config_.project)
        for (const DrawingNote& stored : config_.project->drawingNotes())
            if (stored.id() == noteId) {
                holdsNote = stored == *note;
                break;
            }
    if (movedBox && dragTransform && size && holdsNote) {
        ++commitGeneration_;
        pendingSnapshot_ = std::make_shared<const DrawingNoteCommitTransformSnapshot>(DrawingNoteCommitTransformSnapshot{
            commitGeneration_, *dragTransform, matrix, *size, viewMode_, config_.project, noteId, *note});
        // The re-basing needs the drawing with the moved note: after the
        // build that draws it, or now when the callback built already.
        snapshotAwaitsBuild_ = buildCount_ == buildsBefore;
        if (!snapshotAwaitsBuild_) schedulePendingCommitTransform();
        return;
    }
    invalidateCommitTransform();
}

void DrawingPanel::schedulePendingCommitTransform() {
    std::shared_ptr<const DrawingNoteCommitTransformSnapshot> snapshot = pendingSnapshot_;
    QTimer::singleShot(0, this, [this, snapshot] { applyPendingCommitTransform(snapshot); });
}

void DrawingPanel::applyPendingCommitTransform(
    const std::shared_ptr<const DrawingNoteCommitTransformSnapshot>& snapshot) {
    if (!snapshot || snapshot != pendingSnapshot_ || snapshot->generation != commitGeneration_ ||
        config_.project != snapshot->project || viewMode_ != snapshot->viewMode)
        return;
    if (viewerSize() != snapshot->viewerSize) return;
    bool holdsNote = false;
    if (config_.project)
        for (const DrawingNote& stored : config_.project->drawingNotes())
            if (stored.id() == snapshot->noteId) {
                holdsNote = stored == snapshot->note;
                break;
            }
    if (!holdsNote || !viewportTransform_) {
        invalidateCommitTransform();
        return;
    }
    // Keeps every production point where it was on screen at the commit:
    // production -> old fit -> old view equals production -> new fit -> new
    // view.
    const QTransform rebased =
        viewportMatrix(*viewportTransform_).inverted() * viewportMatrix(snapshot->dragViewportTransform) *
        snapshot->viewMatrix;
    const qreal entries[] = {rebased.m11(), rebased.m12(), rebased.m13(), rebased.m21(), rebased.m22(),
                             rebased.m23(), rebased.m31(), rebased.m32(), rebased.m33()};
    for (const qreal entry : entries)
        if (!std::isfinite(entry)) {
            invalidateCommitTransform();
            return;
        }
    pendingSnapshot_.reset();
    applyingCommitTransform_ = true;
    try {
        setViewMatrix(rebased);
    } catch (...) {
        applyingCommitTransform_ = false;
        throw;
    }
    applyingCommitTransform_ = false;
}

}  // namespace veltrion
