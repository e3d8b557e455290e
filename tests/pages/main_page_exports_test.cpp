/*
 * Runs the page's PNG, PDF and workbook exports against a scripted delivery that takes the place
 * of the save dialog and the file write. An export call returns a QFuture<bool>; the finished
 * bytes go to the delivery, whose status or exception becomes the future's answer, a message for
 * the user and the end of the in-progress flag. The tests start an export, wait for its future and
 * compare these results for a saved, a cancelled and a failed delivery. Further tests cover a late
 * answer of the save dialog, stopping an export, edits made meanwhile, the conditions that refuse
 * an export, and the suggested file name.
 */
#include "pages/main_page_commands_fixture.h"

#include "document/export_text_catalog.h"
#include "export/binary_file_delivery.h"
#include "export/excel_export_settings_dialog.h"
#include "export/pdf_export_settings_dialog.h"
#include "export/png_export_settings_dialog.h"
#include "models/cable_run.h"
#include "pages/cable_edits.h"
#include "pages/main_page_exports.h"
#include "pages/main_page_file_session.h"
#include "pages/single_wire_edits.h"
#include "painters/cable_cross_section_painter.h"
#include "painters/cable_painter_factory.h"
#include "utils/errors.h"
#include "widgets/panels/drawing_view_controller.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFutureWatcher>

#include <utility>

namespace veltrion {
namespace {

using testing_support::deliverPendingEvents;

// The save dialog and the write, scripted: saved, cancelled or failing.
class FakeDelivery final : public BinaryFileDelivery {
public:
    enum class Outcome { save, cancel, fail };
    Outcome outcome = Outcome::save;
    QStringList names;
    QByteArray lastBytes;
    // Whether an export was marked as running while the bytes arrived.
    std::function<bool()> probe;
    QList<bool> busyWhileSaving;

    // Save and cancel come back as a status, while a failure is thrown, so the page's exception
    // path is tested too. Name and bytes are noted before the outcome applies, so a cancelled or
    // failed save still shows what was offered.
    FileDeliveryStatus saveBytes(const QByteArray& bytes, const BinaryFileType&, const QString& name) override {
        names << name;
        lastBytes = bytes;
        // Asked during the write, because the flag is already cleared once the future has finished
        // and could not be checked afterwards.
        if (probe) busyWhileSaving << probe();
        if (outcome == Outcome::fail) throw StateError(QStringLiteral("disk full"));
        return outcome == Outcome::save ? FileDeliveryStatus::saved : FileDeliveryStatus::cancelled;
    }

    // With `deferred`, the save dialog stays open until answer() is called.
    bool deferred = false;
    // The offer held back in deferred mode: filled when the bytes arrive and emptied by answer().
    // Tests poll it to learn that an export has reached its save dialog.
    std::function<void()> pending;
    void offerBytes(const QByteArray& bytes, const BinaryFileType& type, const QString& name,
                    std::function<void(FileDeliveryStatus)> done,
                    std::function<void(std::exception_ptr)> failed) override {
        // The base class leads to saveBytes() above, so the scripted outcome applies in both
        // modes.
        if (!deferred) return BinaryFileDelivery::offerBytes(bytes, type, name, done, failed);
        // Everything is captured by copy, since the arguments are references that may be gone when
        // answer() runs. The outcome is not captured; it is read only at the time of the answer.
        pending = [this, bytes, type, name, done, failed] {
            BinaryFileDelivery::offerBytes(bytes, type, name, done, failed);
        };
    }
    // Needs a waiting offer, as calling an empty std::function throws. The member is emptied
    // before the call, so an offer arriving during the callbacks would not be wiped out
    // afterwards.
    void answer() { std::exchange(pending, {})(); }
};

// Runs the event loop until the future has its answer.
bool await(QFuture<bool> future) {
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<bool> watcher;
        // Connected before setFuture(), so that a future finishing right after it is not missed.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished()) loop.exec();
    }
    // result() needs a result to be there. A future that ended without one, for instance a
    // cancelled one, counts as false.
    return future.resultCount() > 0 && future.result();
}

class MainPageExportsTest : public testing_support::MainPageCommandsTest {
protected:
    MainPageExportsTest() {
        // The delivery is declared further down but, as a member, is initialised before this body
        // runs, so it is ready to be handed over.
        startPage(MainPageServices{.exportDelivery = delivery});
        delivery->probe = [this] { return page->exportInProgress(); };
        // The ID becomes the file name, K1.png, K1.pdf or K1.xlsx, so a test can tell which state
        // of the project was exported.
        page->updateDrawing([](CableProject& project) { project.primaryCableRun()->cable()->cableId = u"K1"_qs; });
        page->setDrawingShown(true);
    }

    // Follows the view at the moment of the call, so a test sets the view first. The result is
    // null when the chosen cross-section run does not exist.
    std::shared_ptr<const ProductionDrawingPainter> painter() {
        return page->exports().pngPainterForCurrentView(ExportTextCatalog::english().drawing());
    }

    // Shared with the page, so a test can change the script and read the records while the page
    // uses the same object.
    std::shared_ptr<FakeDelivery> delivery = std::make_shared<FakeDelivery>();
};

// Each export, run to its end with each outcome of the save.
TEST_F(MainPageExportsTest, EachExportSavesCancelsOrFailsAndClearsItsFlag) {
    // The signature is compared with the first bytes handed to the delivery; a workbook is a ZIP
    // archive and so starts with PK. answerAfterCancel is true in each row: cancelling the save
    // dialog ends the export as done, unlike a failure.
    struct Export {
        const char* name;
        std::function<QFuture<bool>()> run;
        const char* fileName;
        const char* signature;
        const char* savedMessage;
        const char* failedMessage;
        bool answerAfterCancel;
    };
    const Export exports[] = {
        {"png",
         [this] { return page->exports().renderAndDeliverPng(painter(), {}); },
         "K1.png", "\x89PNG", "PNG exported successfully.", "Could not export PNG.", true},
        {"pdf",
         [this] {
             const ExportTextCatalog texts = ExportTextCatalog::english();
             return page->exports().renderAndDeliverPdf(painter(), ProfessionalDocumentExportSettings{},
                                                   WireGaugeDisplaySystem::metric, LengthDisplaySystem::metric, texts);
         },
         "K1.pdf", "%PDF", "PDF exported successfully.", "Could not export PDF.", true},
        {"workbook",
         [this] {
             return page->exports().exportWorkbook(LengthDisplaySystem::metric, ExportTextCatalog::english());
         },
         "K1.xlsx", "PK", "Excel workbook exported successfully.", "Could not export Excel workbook.", true},
    };
    for (const Export& e : exports) {
        // All passes use the same page, so each one also shows that the pass before it cleared the
        // flag, even after a failure. Otherwise its own export would be refused.
        for (const auto outcome : {FakeDelivery::Outcome::save, FakeDelivery::Outcome::cancel, FakeDelivery::Outcome::fail}) {
            SCOPED_TRACE(std::string(e.name) + " outcome " + std::to_string(int(outcome)));
            delivery->outcome = outcome;
            delivery->busyWhileSaving.clear();
            messages.clear();
            reported.clear();
            const QFuture<bool> answer = e.run();
            EXPECT_TRUE(page->exportInProgress());
            // A second export, a file command and the exit wait meanwhile.
            EXPECT_FALSE(await(e.run()));
            page->handleExitRequested([](ExitAnswer answer) { EXPECT_EQ(answer, ExitAnswer::cancel); });
            // The exit says why it waits.
            EXPECT_EQ(messages, QStringList{QStringLiteral(
                                    "An export is still running. Close the window again once it has finished.")});
            // Drops the exit's message, so the checks below see only what the export itself says.
            messages.clear();
            const bool done = await(answer);
            EXPECT_FALSE(page->exportInProgress());
            // Exactly one entry, and it is true: the refused second run never got as far as the
            // delivery, and the flag was still set while the first one saved.
            EXPECT_EQ(delivery->busyWhileSaving, QList<bool>{true});
            // Names pile up over the nine passes, three exports with three outcomes each, so only
            // the newest is compared.
            EXPECT_EQ(delivery->names.last(), QString::fromUtf8(e.fileName));
            EXPECT_TRUE(delivery->lastBytes.startsWith(e.signature));
            switch (outcome) {
            case FakeDelivery::Outcome::save:
                EXPECT_TRUE(done);
                EXPECT_EQ(messages, QStringList{QString::fromUtf8(e.savedMessage)});
                break;
            case FakeDelivery::Outcome::cancel:
                EXPECT_EQ(done, e.answerAfterCancel);
                EXPECT_TRUE(messages.isEmpty()) << "a cancelled save dialog says nothing";
                break;
            case FakeDelivery::Outcome::fail:
                EXPECT_FALSE(done) << "the settings dialog stays open";
                // The user reads a general sentence; the cause, "disk full", is not part of it.
                // The exception is reported separately, once.
                EXPECT_EQ(messages, QStringList{QString::fromUtf8(e.failedMessage)});
                EXPECT_EQ(reported.size(), 1);
                break;
            }
        }
    }
}

// The save dialog answers later: until then the export runs, says nothing
// and keeps its answer open; the answer then ends it as a waiting dialog did.
TEST_F(MainPageExportsTest, AnExportWaitsForItsSaveDialogWithoutALoopOfItsOwn) {
    delivery->deferred = true;
    for (const auto outcome : {FakeDelivery::Outcome::save, FakeDelivery::Outcome::cancel, FakeDelivery::Outcome::fail}) {
        SCOPED_TRACE(int(outcome));
        delivery->outcome = outcome;
        messages.clear();
        reported.clear();
        const QFuture<bool> answer =
            page->exports().exportWorkbook(LengthDisplaySystem::metric, ExportTextCatalog::english());
        // The offer arrives only when the bytes are built, and qWaitFor() keeps events running
        // until then. The test stops here on a timeout, since answer() needs an offer.
        ASSERT_TRUE(QTest::qWaitFor([this] { return bool(delivery->pending); }));
        // One more round of events, to catch an export that would end by itself while the dialog
        // is still open.
        deliverPendingEvents();
        EXPECT_TRUE(page->exportInProgress());
        EXPECT_FALSE(answer.isFinished());
        EXPECT_TRUE(messages.isEmpty());
        // No events are delivered between this call and the checks, so the flag, the message and
        // the future must all be settled within the delivery's callbacks.
        delivery->answer();
        EXPECT_FALSE(page->exportInProgress());
        ASSERT_TRUE(answer.isFinished());
        // Save and cancel both give true; only a failure gives false.
        EXPECT_EQ(answer.resultCount() > 0 && answer.result(), outcome != FakeDelivery::Outcome::fail);
        EXPECT_EQ(messages, outcome == FakeDelivery::Outcome::save   ? QStringList{u"Excel workbook exported successfully."_qs}
                            : outcome == FakeDelivery::Outcome::fail ? QStringList{u"Could not export Excel workbook."_qs}
                                                                     : QStringList{});
        EXPECT_EQ(reported.size(), outcome == FakeDelivery::Outcome::fail ? 1 : 0);
    }
}

// The dialog cancels the answer when the user stops the export: the
// worker stops, nothing is offered for saving, nothing is said, and the
// page may export again. A finished export carries its pages as progress.
TEST_F(MainPageExportsTest, ACancelledPdfExportStopsSilentlyAndAFinishedOneCountsItsPages) {
    const auto exportPdf = [this] {
        return page->exports().renderAndDeliverPdf(painter(), ProfessionalDocumentExportSettings{},
                                         WireGaugeDisplaySystem::metric, LengthDisplaySystem::metric,
                                         ExportTextCatalog::english());
    };
    QFuture<bool> cancelled = exportPdf();
    ASSERT_TRUE(page->exportInProgress());
    // This only marks the future. The worker has to notice it, so the test waits for the flag to
    // clear and does not expect it at once.
    cancelled.cancel();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->exportInProgress(); }));
    // Unlike a cancelled save dialog, where the bytes were offered and a name was noted, a stopped
    // export never gets to the delivery.
    EXPECT_TRUE(delivery->names.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(reported.isEmpty());

    const QFuture<bool> finished = exportPdf();
    EXPECT_TRUE(await(finished));
    // One name for two exports: it belongs to the second, and the stopped one did not turn up
    // late.
    EXPECT_EQ(delivery->names, QStringList{QStringLiteral("K1.pdf")});
    // The drawing fills a single page, so a finished export stands at 1 of 1.
    EXPECT_EQ(finished.progressMaximum(), 1);
    EXPECT_EQ(finished.progressValue(), 1);
}

TEST_F(MainPageExportsTest, TheWorkerBuildsFromACopyWhileTheProjectIsEdited) {
    const QFuture<bool> answer = page->exports().exportWorkbook(LengthDisplaySystem::metric, ExportTextCatalog::english());
    // Edited after the call has returned but before its future is awaited, so the worker may still
    // be building. K1 in the file name below shows that the export keeps to the state at the time
    // of the call.
    page->updateDrawing([](CableProject& project) { project.primaryCableRun()->cable()->cableId = u"K2"_qs; });
    EXPECT_TRUE(await(answer));
    EXPECT_EQ(delivery->names, QStringList{QStringLiteral("K1.xlsx")});
}

TEST_F(MainPageExportsTest, ExportsNeedTheirConditionAtTheCommandAndAtTheCallback) {
    // Drawing hidden: PNG and PDF do nothing; the workbook still asks.
    page->setDrawingShown(false);
    page->exports().exportPng();
    page->exports().exportPdf();
    // Events are delivered before looking, so a dialog that opens with a delay would be found as
    // well.
    deliverPendingEvents();
    EXPECT_TRUE(window.findChildren<PngExportSettingsDialog*>().isEmpty());
    EXPECT_TRUE(window.findChildren<PdfExportSettingsDialog*>().isEmpty());
    // Called directly, as the settings dialog would do: the condition is tested here again,
    // because the drawing may be hidden after the dialog has opened.
    EXPECT_FALSE(await(page->exports().renderAndDeliverPng(painter(), {})));
    page->exports().exportExcel();
    deliverPendingEvents();
    const auto workbookDialogs = window.findChildren<ExcelExportSettingsDialog*>();
    // Stops here if there is no dialog, since front() needs an entry.
    ASSERT_EQ(workbookDialogs.size(), 1);
    // Closed without choosing: nothing is exported, the flag never set.
    workbookDialogs.front()->reject();
    deliverPendingEvents();
    EXPECT_FALSE(page->exportInProgress());
    EXPECT_TRUE(delivery->names.isEmpty());

    // A file action that started while the dialog was open refuses the export.
    page->setDrawingShown(true);
    page->exports().exportPng();
    deliverPendingEvents();
    EXPECT_EQ(window.findChildren<PngExportSettingsDialog*>().size(), 1);
    page->fileSession().setActionInProgress(true);
    EXPECT_FALSE(await(page->exports().renderAndDeliverPng(painter(), {})));
    EXPECT_FALSE(await(page->exports().exportWorkbook(LengthDisplaySystem::metric, ExportTextCatalog::english())));
    // The drawing is shown by now, so the running file action alone keeps the PDF dialog from
    // opening.
    page->exports().exportPdf();
    deliverPendingEvents();
    EXPECT_TRUE(window.findChildren<PdfExportSettingsDialog*>().isEmpty());
    EXPECT_TRUE(delivery->names.isEmpty());
    // These refusals are silent, unlike the cross-section export without a chosen run, which gives
    // a message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainPageExportsTest, ThePngShowsTheCurrentViewUnderItsCableId) {
    DrawingViewController& view = page->drawingViewController();
    // Cross-section without a chosen run: a message, no dialog.
    view.viewMode = DrawingViewMode::crossSection;
    view.crossSectionCableRunId.reset();
    page->exports().exportPng();
    deliverPendingEvents();
    EXPECT_EQ(messages, QStringList{QStringLiteral("No CableRun selected for cross-section export.")});
    EXPECT_TRUE(window.findChildren<PngExportSettingsDialog*>().isEmpty());
    EXPECT_EQ(view.viewMode, DrawingViewMode::crossSection) << "read, never written";

    const QString runId = page->project().primaryCableRun()->id();
    view.crossSectionCableRunId = runId;
    // Kept through the edits below on purpose. The suggested ID is looked up in the project at
    // each call, so this one painter gives "K1", then an empty ID, then "cross-section" as the
    // project changes.
    const auto crossSection = painter();
    ASSERT_NE(dynamic_cast<const CableCrossSectionPainter*>(crossSection.get()), nullptr);
    EXPECT_EQ(page->exports().pngSuggestedCableId(*crossSection), u"K1");
    // An ID that matches no run gives no painter; there is no fallback to another run or to the
    // longitudinal view.
    view.crossSectionCableRunId = u"gone"_qs;
    EXPECT_EQ(painter(), nullptr);

    // A run whose ID is empty passes the empty ID on; a removed run gives
    // "cross-section"; without runs the longitudinal view is "single-wires".
    page->updateDrawing([](CableProject& project) { project.primaryCableRun()->cable()->cableId.clear(); });
    EXPECT_EQ(page->exports().pngSuggestedCableId(*crossSection), u"");
    // The single wire stays when the cable goes, so the project still has something for the
    // longitudinal painter to draw.
    page->singleWireEdits().addSingleWire();
    page->cableEdits().removePrimaryCable();
    EXPECT_EQ(page->exports().pngSuggestedCableId(*crossSection), u"cross-section");
    view.viewMode = DrawingViewMode::longitudinal;
    const auto longitudinal = painter();
    ASSERT_NE(longitudinal, nullptr);
    EXPECT_EQ(page->exports().pngSuggestedCableId(*longitudinal), u"single-wires");
    EXPECT_EQ(page->exports().firstCableIdOrSingleWires(), u"single-wires");
}

}  // namespace
}  // namespace veltrion
