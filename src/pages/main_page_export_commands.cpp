// The PNG, PDF and workbook exports of the main page.

#include "pages/main_page_controller.h"

#include "export/binary_file_delivery_native.h"
#include "export/excel_export_service.h"
#include "export/excel_export_settings_dialog.h"
#include "export/export_text_catalog.h"
#include "export/pdf_export_settings_dialog.h"
#include "export/pdf_file_delivery.h"
#include "export/png_export_settings_dialog.h"
#include "export/png_file_delivery.h"
#include "export/xlsx_openxml_writer.h"
#include "export/professional_drawing_pdf_renderer.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_run.h"
#include "painters/cable_cross_section_painter.h"
#include "rendering/cable_painter_factory.h"
#include "utils/errors.h"
#include "widgets/dialogs/project_file_dialogs.h"
#include "widgets/fixed_text.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace veltrion {

namespace {

// Hands the value of a worker's future to `done` on the thread of `context`,
// or the error it ended with (a cancelled future or one without a value is
// an error too). Nothing is called once `context` is gone.
template <typename T>
void onSettled(QObject* context, QFuture<T> future, std::function<void(T)> done,
               std::function<void(std::exception_ptr)> failed) {
    // The watcher is a child of `context`, so it dies with it. The connection and the copies of
    // both callbacks it holds go at the same time, which is what ends an unanswered ExportAnswer.
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done), failed = std::move(failed)] {
                         // Deletion is deferred because this code runs inside the watcher's own
                         // signal, and the watcher is still read below.
                         watcher->deleteLater();
                         std::optional<T> value;
                         std::exception_ptr error;
                         try {
                             QFuture<T> settled = watcher->future();
                             settled.waitForFinished();  // raises the worker's error
                             // Checked before result(), which needs a stored value: a cancelled or
                             // empty future raises no error of its own in waitForFinished(), so
                             // one is made here.
                             if (settled.isCanceled() || settled.resultCount() == 0)
                                 throw StateError(QStringLiteral("The export ended without a result."));
                             value = settled.result();
                         } catch (...) {
                             error = std::current_exception();
                         }
                         // Both callbacks run outside the try block. An exception thrown by `done`
                         // is therefore not passed to `failed`, and callers catch their own save
                         // errors.
                         if (error)
                             failed(error);
                         else
                             done(std::move(*value));
                     });
    // Set only after the connection exists, so a future that has already finished still gets its
    // `finished` signal delivered.
    watcher->setFuture(std::move(future));
}

// An already finished future for requests refused before any work starts. The value lives in the
// state shared with the future, so the local promise may go out of scope.
QFuture<bool> answered(bool value) {
    QPromise<bool> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
}

// The answer of an export callback, given once; an answer never given (the
// page went) ends the future without a value, which the dialog treats as
// not done.
class ExportAnswer {
public:
    ExportAnswer() { promise_.start(); }
    // finish() runs before the promise member is destroyed. Without it QPromise would cancel an
    // unfinished future; this way the future ends uncancelled, merely without a result. After
    // give() the call changes nothing.
    ~ExportAnswer() { promise_.finish(); }
    ExportAnswer(const ExportAnswer&) = delete;
    ExportAnswer& operator=(const ExportAnswer&) = delete;

    QFuture<bool> future() { return promise_.future(); }
    // The first value wins: after give(false) a later give(true) returns at once and the future
    // keeps false.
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

// Built anew for each export command from the localizations in force at that moment. The command
// then passes this one catalog along, so dialog and output share their texts.
ExportTextCatalog currentExportTexts() {
    return ExportTextCatalog::fromLocalizations(AppLocalizationsContext::application().l10n());
}

// File name base for a project that has no primary cable run.
const QString singleWiresBase = QStringLiteral("single-wires");

}  // namespace

// Created at the first save and then reused, so `dialogParent_` is handed over only once. The
// export methods call it inside their try blocks, so an error while creating the delivery ends in
// the same failure path as a failed write.
std::shared_ptr<BinaryFileDelivery> MainPageController::exportDelivery() {
    if (!exportDelivery_)
        exportDelivery_ = createNativeBinaryFileDelivery(std::make_shared<QtProjectFileDialogs>(dialogParent_));
    return exportDelivery_;
}

// Only a missing run leads to the fallback; the cable id of an existing run is returned as it is,
// even when empty. The callers pass the result through a file name function first.
QString MainPageController::firstCableIdOrSingleWires() const {
    const std::shared_ptr<CableRun> first = project_->primaryCableRunOrNull();
    return first ? first->cable()->cableId : singleWiresBase;
}

QString MainPageController::pngSuggestedCableId(const ProductionDrawingPainter& painter) const {
    // The run is looked up by the id stored in the painter's layout, not by the current selection.
    // The file is thus named after the run that was drawn, even if another one was selected while
    // the settings dialog was open. If that run has since been removed, the generic name is used.
    if (const auto* crossSection = dynamic_cast<const CableCrossSectionPainter*>(&painter)) {
        const std::shared_ptr<CableRun> run = project_->findCableRun(crossSection->layout()->cableRunId);
        return run ? run->cable()->cableId : QStringLiteral("cross-section");
    }
    return firstCableIdOrSingleWires();
}

std::shared_ptr<const ProductionDrawingPainter> MainPageController::pngPainterForCurrentView(
    const DrawingTextCatalog& catalog) const {
    // A null result means one thing only: the cross-section view is active with no run selected.
    // exportPng() turns it into a message.
    if (drawingViewController_.viewMode == DrawingViewMode::crossSection) {
        if (!drawingViewController_.crossSectionCableRunId) return nullptr;
        return createCableCrossSectionPainter(*drawingViewController_.crossSectionCableRunId, catalog, *project_);
    }
    // The display choices are read when the painter is built, so the drawing follows the labels
    // and units set at the time of the command.
    const DrawingPresentationSettings& presentation = project_->drawingPresentation;
    return createProjectDrawingPainter(*project_, ProjectDrawingRequest{
                                                      .catalog = catalog,
                                                      .includeUnitsNote = true,
                                                      .lengthDisplaySystem = lengthDisplaySystem_,
                                                      .showDimensionLabels = presentation.showDimensionLabels,
                                                      .showStripTinningLengths = presentation.showStripTinningLengths,
                                                      .wireGaugeDisplaySystem = wireGaugeDisplaySystem_,
                                                      .wireLabelMode = presentation.wireLabelMode,
                                                  });
}

// --- PNG.

void MainPageController::exportPng() {
    // Refused without a message.
    if (!exportMayStart() || !drawingShown_) return;
    const ExportTextCatalog texts = currentExportTexts();
    const std::shared_ptr<const ProductionDrawingPainter> painter = pngPainterForCurrentView(texts.drawing());
    if (!painter) {
        showProjectMessage(fixedText(QStringLiteral("No CableRun selected for cross-section export."),
                                     QStringLiteral("Kein Kabellauf für den Querschnittsexport ausgewählt.")));
        return;
    }
    // The dialog's callback can run after the controller is gone; it then answers false instead of
    // touching the page.
    const QPointer<MainPageController> self(this);
    openPngExportSettingsDialog(
        painter, CableDiagramRenderer{},
        [self, painter](const PngExportSettings& settings) {
            return self ? self->renderAndDeliverPng(painter, settings) : answered(false);
        },
        texts, dialogParent_);
}

// Returns while the rendering may still be running; the dialog learns the outcome from the future.
// `settings` is read only before the return, so the caller's object need not outlive this call.
QFuture<bool> MainPageController::renderAndDeliverPng(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                      const PngExportSettings& settings) {
    // The state may have changed while the dialog was open.
    if (!exportMayStart() || !drawingShown_ || !painter) return answered(false);
    // From here on each path has to clear the flag again: `fail` does it for errors, the
    // completion callback for a finished save.
    setExportInProgress(true);
    // Shared by `fail` and the completion callback. When the last copy goes without a give(), the
    // destructor ends the future.
    const auto answer = std::make_shared<ExportAnswer>();
    // Fixed before rendering starts, so later edits to the cable id do not change the suggested
    // name.
    const QString fileName = normalizePngFileName(pngSuggestedCableId(*painter));
    const QPointer<MainPageController> self(this);
    // Common end of all failures, whether starting, rendering or saving. With the page gone only
    // the answer is given. Otherwise the flag is cleared before the answer, so whoever reacts to
    // the answer finds the export already ended.
    const auto fail = [self, answer](std::exception_ptr error) {
        if (self) {
            self->reportError(error, QStringLiteral("while exporting a PNG"));
            self->showProjectMessage(fixedText(QStringLiteral("Could not export PNG."),
                                               QStringLiteral("PNG konnte nicht exportiert werden.")));
            self->setExportInProgress(false);
        }
        answer->give(false);
    };
    QFuture<CableDiagramPngResult> rendering;
    try {
        rendering = CableDiagramRenderer{}.renderToPng(painter, settings.padding, settings.pixelRatio,
                                                       settings.backgroundColor);
    } catch (...) {
        // The renderer threw before it returned a future, so onSettled() is never reached and
        // nobody else would clear the flag. The future returned next is already finished with
        // false.
        fail(std::current_exception());
        return answer->future();
    }
    // The completion callback may use `this` without a QPointer because the controller is the
    // context: no call arrives once it is destroyed. `fail` checks its pointer all the same.
    onSettled<CableDiagramPngResult>(
        this, rendering,
        [this, answer, fileName, fail](const CableDiagramPngResult& png) {
            FileDeliveryStatus status;
            try {
                // Runs on the controller's thread, after rendering has finished, and returns only
                // with a status or an error.
                status = BinaryPngFileDelivery(exportDelivery()).savePng(png.bytes, fileName);
            } catch (...) {
                // Leaves the callback here: `status` has no value after an error, and `fail` has
                // already cleared the flag and answered.
                return fail(std::current_exception());
            }
            // Any status other than saved shows no message but still counts as done: the flag is
            // cleared and the answer is true. False is kept for errors and refused starts.
            if (status == FileDeliveryStatus::saved)
                showProjectMessage(fixedText(QStringLiteral("PNG exported successfully."),
                                             QStringLiteral("PNG erfolgreich exportiert.")));
            setExportInProgress(false);
            answer->give(true);
        },
        fail);
    return answer->future();
}

// --- PDF.

void MainPageController::exportPdf() {
    if (!exportMayStart() || !drawingShown_) return;
    // Both unit systems are copied at the command and carried through the dialog. The painter and
    // the document around it then use the same units, even if the page's setting changes while the
    // dialog is open.
    const WireGaugeDisplaySystem gauge = wireGaugeDisplaySystem_;
    const LengthDisplaySystem length = lengthDisplaySystem_;
    const ExportTextCatalog texts = currentExportTexts();
    const DrawingPresentationSettings& presentation = project_->drawingPresentation;
    const std::shared_ptr<const ProductionDrawingPainter> painter =
        createProjectDrawingPainter(*project_, ProjectDrawingRequest{
                                                   .catalog = texts.drawing(),
                                                   .includeUnitsNote = true,
                                                   .lengthDisplaySystem = length,
                                                   .showDimensionLabels = presentation.showDimensionLabels,
                                                   .showStripTinningLengths = presentation.showStripTinningLengths,
                                                   .wireGaugeDisplaySystem = gauge,
                                                   .wireLabelMode = presentation.wireLabelMode,
                                               });
    const QPointer<MainPageController> self(this);
    openPdfExportSettingsDialog(
        painter, *project_,
        [self, painter, gauge, length, texts](const ProfessionalDocumentExportSettings& settings) {
            // Passes on the units and texts captured at the command, not the page's current ones.
            return self ? self->renderAndDeliverPdf(painter, settings, gauge, length, texts) : answered(false);
        },
        length, texts, dialogParent_);
}

QFuture<bool> MainPageController::renderAndDeliverPdf(std::shared_ptr<const ProductionDrawingPainter> painter,
                                                      const ProfessionalDocumentExportSettings& settings,
                                                      WireGaugeDisplaySystem gaugeSystem,
                                                      LengthDisplaySystem lengthSystem, const ExportTextCatalog& texts) {
    // Checked again because the dialog was open between exportPdf() and this call, and another
    // action may have started or the drawing may have gone.
    if (!exportMayStart() || !drawingShown_ || !painter) return answered(false);
    setExportInProgress(true);
    const auto answer = std::make_shared<ExportAnswer>();
    // The PDF is named after the primary run, whichever view is active, since its painter always
    // draws the project and not a single cross-section.
    const QString fileName = normalizePdfFileName(firstCableIdOrSingleWires());
    const QPointer<MainPageController> self(this);
    // Same order as for the PNG: report, message, clear the flag, then answer.
    const auto fail = [self, answer](std::exception_ptr error) {
        if (self) {
            self->reportError(error, QStringLiteral("while exporting a PDF"));
            self->showProjectMessage(fixedText(QStringLiteral("Could not export PDF."),
                                               QStringLiteral("PDF konnte nicht exportiert werden.")));
            self->setExportInProgress(false);
        }
        answer->give(false);
    };
    QFuture<ProfessionalDrawingPdfResult> rendering;
    // Covers reading the project and starting the worker. Errors raised later in the worker arrive
    // through the future instead, and both end in `fail`.
    try {
        // The renderer reads the project here, on the UI thread; the worker
        // gets values only.
        rendering = ProfessionalDrawingPdfRenderer{}.renderPackageToPdf(
            lengthSystem, painter, *project_, settings.withTexts(texts), project_->titleBlockSize, gaugeSystem);
    } catch (...) {
        fail(std::current_exception());
        return answer->future();
    }
    // Takes over once the package is rendered; the method itself returns without waiting.
    onSettled<ProfessionalDrawingPdfResult>(
        this, rendering,
        [this, answer, fileName, fail](const ProfessionalDrawingPdfResult& pdf) {
            FileDeliveryStatus status;
            try {
                status = BinaryPdfFileDelivery(exportDelivery()).savePdf(pdf.bytes, fileName);
            } catch (...) {
                return fail(std::current_exception());
            }
            // A save that ends with another status stays silent and still answers true.
            if (status == FileDeliveryStatus::saved)
                showProjectMessage(fixedText(QStringLiteral("PDF exported successfully."),
                                             QStringLiteral("PDF erfolgreich exportiert.")));
            setExportInProgress(false);
            answer->give(true);
        },
        fail);
    return answer->future();
}

// --- Workbook.

void MainPageController::exportExcel() {
    // Unlike the drawing exports this does not need a drawing to be shown, as the workbook is
    // built from the project itself.
    if (!exportMayStart()) return;
    const ExportTextCatalog texts = currentExportTexts();
    const QPointer<MainPageController> self(this);
    openExcelExportSettingsDialog(texts, dialogParent_, [self, texts](std::optional<LengthDisplaySystem> length) {
        // An empty `length` means the dialog gave no choice, so nothing starts. The other two
        // checks cover a page that has gone and work begun while the dialog was open.
        if (!self || !length || !self->exportMayStart()) return;
        // The returned future is dropped: no dialog waits for it, and the user hears of the
        // outcome through the page's messages.
        self->exportWorkbook(*length, texts);
    });
}

QFuture<bool> MainPageController::exportWorkbook(LengthDisplaySystem lengthSystem, const ExportTextCatalog& texts) {
    if (!exportMayStart()) return answered(false);
    // Read at the start of the build, after the dialog, whereas the PDF export takes its gauge
    // system at the command.
    const WireGaugeDisplaySystem gaugeSystem = wireGaugeDisplaySystem_;
    setExportInProgress(true);
    const auto answer = std::make_shared<ExportAnswer>();
    const QString fileName = suggestedExcelFileName(firstCableIdOrSingleWires());
    const QPointer<MainPageController> self(this);
    const auto fail = [self, answer](std::exception_ptr error) {
        if (self) {
            self->reportError(error, QStringLiteral("while exporting an Excel workbook"));
            self->showProjectMessage(fixedText(QStringLiteral("Could not export Excel workbook."),
                                               QStringLiteral("Excel-Arbeitsmappe konnte nicht exportiert werden.")));
            self->setExportInProgress(false);
        }
        answer->give(false);
    };
    // Declared outside the try block so that it can be handed to onSettled() once the worker has
    // started.
    QFuture<QByteArray> building;
    try {
        // Building reads the project, so it runs here; the worker encodes
        // the finished workbook, a value that shares nothing with the
        // project being edited.
        XlsxWorkbook workbook =
            EngineeringExcelExportService::buildWorkbook(lengthSystem, *project_, texts, gaugeSystem);
        // The workbook is moved into the task, which then owns it alone. An exception from the
        // writer is kept in the future and raised again by waitForFinished() in onSettled().
        building = QtConcurrent::run(
            [workbook = std::move(workbook)] { return XlsxOpenXmlWriter::write(workbook); });
    } catch (...) {
        fail(std::current_exception());
        return answer->future();
    }
    onSettled<QByteArray>(
        this, building,
        [this, answer, fileName, fail](const QByteArray& bytes) {
            FileDeliveryStatus status;
            try {
                // The encoded bytes go straight to the shared delivery, with the file type given
                // here.
                status = exportDelivery()->saveBytes(bytes, BinaryFileType::xlsx(), fileName);
            } catch (...) {
                return fail(std::current_exception());
            }
            if (status == FileDeliveryStatus::saved)
                showProjectMessage(fixedText(QStringLiteral("Excel workbook exported successfully."),
                                             QStringLiteral("Excel-Arbeitsmappe erfolgreich exportiert.")));
            // Cleared before the answer, as in `fail`.
            setExportInProgress(false);
            answer->give(true);
        },
        fail);
    // On the normal path the future is still open here and gets its value from one of the two
    // callbacks.
    return answer->future();
}

}  // namespace veltrion
