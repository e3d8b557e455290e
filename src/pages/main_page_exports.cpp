// The PNG, PDF and workbook exports of the main page.

#include "pages/main_page_exports.h"

#include "widgets/panels/drawing_view_controller.h"

#include "document/export_text_catalog.h"
#include "export/binary_file_delivery.h"
#include "export/binary_file_delivery_native.h"
#include "export/excel_export_service.h"
#include "export/excel_export_settings_dialog.h"
#include "export/pdf_export_settings_dialog.h"
#include "export/png_export_settings_dialog.h"
#include "export/professional_drawing_pdf_renderer.h"
#include "export/xlsx_openxml_writer.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "painters/cable_cross_section_painter.h"
#include "painters/cable_painter_factory.h"
#include "utils/errors.h"
#include "utils/pool_hand_over.h"
#include "widgets/dialogs/project_file_dialogs.h"
#include "widgets/fixed_text.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>

namespace veltrion {

namespace {

// Hands the value of a worker's future to `done` on the thread of `context`,
// or the error it ended with (a cancelled future or one without a value is
// an error too), and its progress to `progress` as it comes. Nothing is
// called once `context` is gone.
template <typename T>
void onSettled(QObject* context, QFuture<T> future, std::function<void(T)> done,
               std::function<void(std::exception_ptr)> failed, std::function<void(int, int, int)> progress) {
    auto* watcher = new QFutureWatcher<T>(context);
    const auto forward = [watcher, progress = std::move(progress)] {
        progress(watcher->progressMinimum(), watcher->progressMaximum(), watcher->progressValue());
    };
    QObject::connect(watcher, &QFutureWatcherBase::progressRangeChanged, context, forward);
    QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, context, forward);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done), failed = std::move(failed)] {
                         watcher->deleteLater();
                         takeOverFromPool();
                         std::optional<T> value;
                         std::exception_ptr error;
                         try {
                             QFuture<T> settled = watcher->future();
                             settled.waitForFinished();  // raises the worker's error
                             if (settled.isCanceled() || settled.resultCount() == 0)
                                 throw StateError(QStringLiteral("The export ended without a result."));
                             value = settled.result();
                         } catch (...) {
                             error = std::current_exception();
                         }
                         if (error)
                             failed(error);
                         else
                             done(std::move(*value));
                     });
    watcher->setFuture(std::move(future));
}

QFuture<bool> answered(bool value) {
    QPromise<bool> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
}

// The answer of an export callback, given once; an answer never given (the
// page went) ends the future without a value, which the dialog treats as
// not done. The asker may cancel it, and it carries the work's progress.
class ExportAnswer {
public:
    ExportAnswer() { promise_.start(); }
    ~ExportAnswer() { promise_.finish(); }
    ExportAnswer(const ExportAnswer&) = delete;
    ExportAnswer& operator=(const ExportAnswer&) = delete;

    QFuture<bool> future() { return promise_.future(); }
    bool isCanceled() const { return promise_.isCanceled(); }
    void progress(int minimum, int maximum, int value) {
        promise_.setProgressRange(minimum, maximum);
        promise_.setProgressValue(value);
    }
    void give(bool value) {
        if (given_) return;
        given_ = true;
        promise_.addResult(value);
        promise_.finish();
    }

private:
    QPromise<bool> promise_;
    bool given_ = false;
};

ExportTextCatalog currentExportTexts() {
    return ExportTextCatalog::fromLocalizations(AppLocalizationsContext::application().l10n());
}

const QString singleWiresBase = QStringLiteral("single-wires");

// What an export says: the context of its reported errors and the two
// messages of the user.
struct ExportMessages {
    QString context;
    QString saved;
    QString failed;
};

// Where an offered file's outcome goes: its status once the user chose, or
// the error of the dialog or the write.
struct Delivered {
    std::function<void(FileDeliveryStatus)> done;
    std::function<void(std::exception_ptr)> failed;
};

// Runs one export while the page's exportInProgress is set: `start` begins
// the work on a worker, `save` offers its result on the UI thread and
// hands the outcome to the Delivered it gets, once the save dialog is
// answered (no loop waits for it). Saved
// and cancelled answer true (the settings dialog closes), with the success
// message only when saved; an error anywhere answers false with the
// failure message. The work reports its progress through the answer; an
// answer cancelled by the asker cancels the work and skips the save, with
// no message: the user stopped it. The flag is cleared on every path, once
// the worker has stopped.
template <typename T>
QFuture<bool> runExport(MainPageExports& exports, MainPageExportsHost& page, const ExportMessages& messages,
                        const std::function<QFuture<T>()>& start, std::function<void(const T&, Delivered)> save) {
    exports.setInProgress(true);
    const auto answer = std::make_shared<ExportAnswer>();
    // The page owns the exports: while they live, so does the page.
    const QPointer<MainPageExports> self(&exports);
    MainPageExportsHost* const owner = &page;
    const auto fail = [self, owner, answer, messages](std::exception_ptr error) {
        if (self) {
            owner->reportError(error, messages.context);
            owner->showProjectMessage(messages.failed);
            self->setInProgress(false);
        }
        answer->give(false);
    };
    const auto stopped = [self, answer] {
        if (self) self->setInProgress(false);
        answer->give(false);
    };
    QFuture<T> work;
    try {
        work = start();
    } catch (...) {
        fail(std::current_exception());
        return answer->future();
    }
    // The asker's cancel reaches the worker, which stops at its next step.
    auto* cancelling = new QFutureWatcher<bool>(&exports);
    QObject::connect(cancelling, &QFutureWatcherBase::canceled, &exports, [work]() mutable { work.cancel(); });
    QObject::connect(cancelling, &QFutureWatcherBase::finished, cancelling, &QObject::deleteLater);
    cancelling->setFuture(answer->future());
    onSettled<T>(
        &exports, work,
        [self, owner, answer, messages, save = std::move(save), fail, stopped](const T& result) {
            // Cancelled as the work ended: nothing is offered for saving.
            if (answer->isCanceled()) return stopped();
            const auto delivered = [self, owner, answer, messages](FileDeliveryStatus status) {
                if (self) {
                    if (status == FileDeliveryStatus::saved) owner->showProjectMessage(messages.saved);
                    self->setInProgress(false);
                }
                answer->give(true);
            };
            try {
                save(result, Delivered{delivered, fail});
            } catch (...) {
                fail(std::current_exception());
            }
        },
        [answer, fail, stopped](std::exception_ptr error) { answer->isCanceled() ? stopped() : fail(error); },
        [answer](int minimum, int maximum, int value) { answer->progress(minimum, maximum, value); });
    return answer->future();
}


}  // namespace

MainPageExports::MainPageExports(MainPageExportsHost& page, std::shared_ptr<BinaryFileDelivery> delivery)
    : page_(page), delivery_(std::move(delivery)) {}

MainPageExports::~MainPageExports() = default;

void MainPageExports::setInProgress(bool running) {
    page_.update([&] { inProgress_ = running; });
}

bool MainPageExports::mayStart() const { return !inProgress_ && !page_.fileActionInProgress(); }

std::shared_ptr<BinaryFileDelivery> MainPageExports::delivery() {
    if (!delivery_) {
        // The page owns this part: while it lives, so does the page.
        const QPointer<MainPageExports> self(this);
        delivery_ = createNativeBinaryFileDelivery(std::make_shared<QtProjectFileDialogs>(
            [self]() -> QWidget* { return self ? self->page_.dialogParent() : nullptr; }));
    }
    return delivery_;
}

QString MainPageExports::firstCableIdOrSingleWires() const {
    const std::shared_ptr<CableRun> first = page_.project().primaryCableRunOrNull();
    return first ? first->cable()->cableId : singleWiresBase;
}

QString MainPageExports::pngSuggestedCableId(const ProductionDrawingPainter& painter) const {
    if (const auto* crossSection = dynamic_cast<const CableCrossSectionPainter*>(&painter)) {
        const std::shared_ptr<CableRun> run = page_.project().findCableRun(crossSection->layout()->cableRunId);
        return run ? run->cable()->cableId : QStringLiteral("cross-section");
    }
    return firstCableIdOrSingleWires();
}

std::shared_ptr<const ProductionDrawingPainter> MainPageExports::pngPainterForCurrentView(
    const DrawingTextCatalog& catalog) const {
    if (page_.drawingView().viewMode == DrawingViewMode::crossSection) {
        if (!page_.drawingView().crossSectionCableRunId) return nullptr;
        return createCableCrossSectionPainter(*page_.drawingView().crossSectionCableRunId, catalog, page_.project());
    }
    const DrawingPresentationSettings& presentation = page_.project().drawingPresentation;
    return createProjectDrawingPainter(page_.project(), ProjectDrawingRequest{
                                                      .catalog = catalog,
                                                      .includeUnitsNote = true,
                                                      .lengthDisplaySystem = page_.lengthDisplaySystem(),
                                                      .showDimensionLabels = presentation.showDimensionLabels,
                                                      .showStripTinningLengths = presentation.showStripTinningLengths,
                                                      .wireGaugeDisplaySystem = page_.wireGaugeDisplaySystem(),
                                                      .wireLabelMode = presentation.wireLabelMode,
                                                  });
}

// --- PNG.

void MainPageExports::exportPng() {
    if (!mayStart() || !page_.drawingShown()) return;
    const ExportTextCatalog texts = currentExportTexts();
    const std::shared_ptr<const ProductionDrawingPainter> painter = pngPainterForCurrentView(texts.drawing());
    if (!painter) {
        page_.showProjectMessage(fixedText(QStringLiteral("No CableRun selected for cross-section export."),
                                     QStringLiteral("Kein Kabellauf für den Querschnittsexport ausgewählt.")));
        return;
    }
    const QPointer<MainPageExports> self(this);
    openPngExportSettingsDialog(
        painter, CableDiagramRenderer{},
        [self, painter](const PngExportSettings& settings) {
            return self ? self->renderAndDeliverPng(painter, settings) : answered(false);
        },
        texts, page_.dialogParent());
}

QFuture<bool> MainPageExports::renderAndDeliverPng(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                      const PngExportSettings& settings) {
    // The state may have changed while the dialog was open.
    if (!mayStart() || !page_.drawingShown() || !painter) return answered(false);
    const QString fileName = normalizePngFileName(pngSuggestedCableId(*painter));
    return runExport<CableDiagramPngResult>(
        *this, page_,
        {QStringLiteral("while exporting a PNG"),
         fixedText(QStringLiteral("PNG exported successfully."), QStringLiteral("PNG erfolgreich exportiert.")),
         fixedText(QStringLiteral("Could not export PNG."), QStringLiteral("PNG konnte nicht exportiert werden."))},
        [&] {
            return CableDiagramRenderer{}.renderToPng(painter, settings.padding, settings.pixelRatio,
                                                      settings.backgroundColor);
        },
        [delivery = delivery(), fileName](const CableDiagramPngResult& png, Delivered delivered) {
            delivery->offerBytes(png.bytes, BinaryFileType::png(), fileName, delivered.done, delivered.failed);
        });
}

// --- PDF.

void MainPageExports::exportPdf() {
    if (!mayStart() || !page_.drawingShown()) return;
    const WireGaugeDisplaySystem gauge = page_.wireGaugeDisplaySystem();
    const LengthDisplaySystem length = page_.lengthDisplaySystem();
    const ExportTextCatalog texts = currentExportTexts();
    const DrawingPresentationSettings& presentation = page_.project().drawingPresentation;
    const std::shared_ptr<const ProductionDrawingPainter> painter =
        createProjectDrawingPainter(page_.project(), ProjectDrawingRequest{
                                                   .catalog = texts.drawing(),
                                                   .includeUnitsNote = true,
                                                   .lengthDisplaySystem = length,
                                                   .showDimensionLabels = presentation.showDimensionLabels,
                                                   .showStripTinningLengths = presentation.showStripTinningLengths,
                                                   .wireGaugeDisplaySystem = gauge,
                                                   .wireLabelMode = presentation.wireLabelMode,
                                               });
    const QPointer<MainPageExports> self(this);
    openPdfExportSettingsDialog(
        painter, page_.project(),
        [self, painter, gauge, length, texts](const ProfessionalDocumentExportSettings& settings) {
            return self ? self->renderAndDeliverPdf(painter, settings, gauge, length, texts) : answered(false);
        },
        length, texts, page_.dialogParent());
}

QFuture<bool> MainPageExports::renderAndDeliverPdf(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                      const ProfessionalDocumentExportSettings& settings,
                                                      WireGaugeDisplaySystem gaugeSystem,
                                                      LengthDisplaySystem lengthSystem, const ExportTextCatalog& texts) {
    if (!mayStart() || !page_.drawingShown() || !painter) return answered(false);
    const QString fileName = normalizePdfFileName(firstCableIdOrSingleWires());
    return runExport<ProfessionalDrawingPdfResult>(
        *this, page_,
        {QStringLiteral("while exporting a PDF"),
         fixedText(QStringLiteral("PDF exported successfully."), QStringLiteral("PDF erfolgreich exportiert.")),
         fixedText(QStringLiteral("Could not export PDF."), QStringLiteral("PDF konnte nicht exportiert werden."))},
        [&] {
            // The renderer reads the project here, on the UI thread; its
            // worker gets values only.
            return ProfessionalDrawingPdfRenderer{}.renderPackageToPdf(lengthSystem, painter, page_.project(),
                                                                       settings.withTexts(texts),
                                                                       page_.project().titleBlockSize, gaugeSystem);
        },
        [delivery = delivery(), fileName](const ProfessionalDrawingPdfResult& pdf, Delivered delivered) {
            delivery->offerBytes(pdf.bytes, BinaryFileType::pdf(), fileName, delivered.done, delivered.failed);
        });
}

// --- Workbook.

void MainPageExports::exportExcel() {
    if (!mayStart()) return;
    const ExportTextCatalog texts = currentExportTexts();
    const QPointer<MainPageExports> self(this);
    openExcelExportSettingsDialog(texts, page_.dialogParent(), [self, texts](std::optional<LengthDisplaySystem> length) {
        if (!self || !length || !self->mayStart()) return;
        self->exportWorkbook(*length, texts);
    });
}

QFuture<bool> MainPageExports::exportWorkbook(LengthDisplaySystem lengthSystem, const ExportTextCatalog& texts) {
    if (!mayStart()) return answered(false);
    const WireGaugeDisplaySystem gaugeSystem = page_.wireGaugeDisplaySystem();
    const QString fileName = suggestedExcelFileName(firstCableIdOrSingleWires());
    return runExport<QByteArray>(
        *this, page_,
        {QStringLiteral("while exporting an Excel workbook"),
         fixedText(QStringLiteral("Excel workbook exported successfully."),
                   QStringLiteral("Excel-Arbeitsmappe erfolgreich exportiert.")),
         fixedText(QStringLiteral("Could not export Excel workbook."),
                   QStringLiteral("Excel-Arbeitsmappe konnte nicht exportiert werden."))},
        [&] {
            // Building reads the project, so it runs here; the worker encodes
            // the finished workbook, a value that shares nothing with the
            // project being edited.
            XlsxWorkbook workbook =
                EngineeringExcelExportService::buildWorkbook(lengthSystem, page_.project(), texts, gaugeSystem);
            return startOnPool([workbook = std::move(workbook)] { return XlsxOpenXmlWriter::write(workbook); });
        },
        [delivery = delivery(), fileName](const QByteArray& bytes, Delivered delivered) {
            delivery->offerBytes(bytes, BinaryFileType::xlsx(), fileName, delivered.done, delivered.failed);
        });
}

}  // namespace veltrion
