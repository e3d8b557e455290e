/*
 * Tests the PDF export dialog from opening to its final answer, with the preview renderer and the
 * export callback replaced by fakes that the test settles itself. A fixture builds the project,
 * the fakes, the dialog and its signal spies, opens the dialog and by default lets one round of
 * events pass, so that a preview is already requested. Tests then click named child widgets,
 * settle a promise, wait for the matching signal and read the dialog's state. Painting is checked
 * apart from the widgets, by recording what the page painter draws. A few cases use the real
 * renderer or real logo bytes.
 */
#include "export/pdf_export_settings_dialog.h"

#include "document/export_text_catalog.h"
#include "export/export_dialog_fakes.h"
#include "l10n/app_localizations_de.h"
#include "models/cable_project.h"
#include "models/project_fixtures.h"
#include "painters/box_layer.h"
#include "rendering/drawing_rect.h"
#include "rendering/recording_paint_device.h"
#include "support/german_export_texts.h"
#include "support/pictures.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using testing_support::FakeExport;
using testing_support::FakeImageRender;
using testing_support::fixtureProject;
using testing_support::fixtureRun;
using testing_support::waitForSignals;
using Section = ProfessionalDocumentSection;

DocumentMetadata metadata() {
    DocumentMetadata values;
    values.title = u"Sensor harness"_s;
    values.documentNumber = u"DOC-7"_s;
    values.drawnBy = u"A. Berg"_s;
    return values;
}

// The buffer writes straight into bytes, and it must be open for writing before the image can be
// saved to it.
QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Tests name only the options they change, and designated initialisers must follow the order of
// declaration here. The project is owned, so the options can be moved but not copied.
struct PdfDialogOptions {
    std::unique_ptr<CableProject> project = fixtureProject();
    ExportTextCatalog texts = ExportTextCatalog::english();
    ProfessionalSheetFormat format = ProfessionalSheetFormat::a3Landscape;
    bool includeTitleBlock = true;
    // None: the fake preview renderer; otherwise the real one.
    bool realRenderer = false;
    // The refit test plans its expected scale from a box of these same measures, so the two have
    // to change together.
    std::shared_ptr<const ProductionDrawingPainter> painter =
        std::make_shared<BoxLayer>(QRectF(0, 0, 800, 300));
    // Whether the first frame passes (the preview requested) before the test goes on.
    bool settle = true;
};

// A drawing whose painting fails.
class FailingLayer final : public ProductionDrawingPainter {
public:
    void paint(QPainter&, QSizeF) const override {}
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    // Only the production path throws, while the bounds and size are ordinary values, so a failed
    // preview comes from the painting itself.
    void paintProductionLogical(QPainter&) const override { throw StateError(u"The drawing failed."_s); }
    QRectF productionVisualBounds() const override { return {0, 0, 100, 50}; }
    QSizeF productionLogicalSize() const override { return {100, 50}; }
};

// A dialog over a fake preview renderer and a fake export callback, opened
// and past its first frame.
struct PdfDialogFixture {
    // The project is moved into its member first, and the dialog is then given that member and not
    // the emptied option. An empty render function makes the dialog use its real renderer. The
    // spies are attached before the dialog opens, so signals sent while opening are counted too.
    explicit PdfDialogFixture(PdfDialogOptions options = {})
        : project(std::move(options.project)),
          dialog(options.painter, metadata(), *project, TitleBlockSize::medium, options.format,
                 options.includeTitleBlock, exporter.function(), LengthDisplaySystem::metric, options.texts,
                 {.renderImage = options.realRenderer ? DrawingImageRender() : render.function()}),
          previews(&dialog, &PdfExportSettingsDialog::previewChanged),
          exporting(&dialog, &AsyncExportDialog::exportingChanged),
          finished(&dialog, &QDialog::finished) {
        dialog.resize(680, 900);
        dialog.open();
        // One round of events lets the preview request go out. With settle off, nothing has been
        // delivered yet when the test takes over.
        if (options.settle) QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T* child(const QString& key) const {
        // Gives null when no child has this name and type, which one test uses to show that a
        // check box is absent.
        return dialog.findChild<T*>(key);
    }
    QCheckBox* box(Section section) const { return child<QCheckBox>(u"pdf-section-"_s + enumName(section)); }
    // Looks up the label beside the check box by the same key plus "-status"; the section must
    // have a row, or this dereferences null.
    QString status(Section section) const {
        return child<QLabel>(u"pdf-section-"_s + enumName(section) + u"-status"_s)->text();
    }
    // Clicks a check box on its indicator: the rest of a wide row does not toggle it.
    void click(QCheckBox* box) const { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    void clickBox(Section section) const { click(box(section)); }
    QPushButton* confirm() const { return child<QPushButton>(u"pdf-export-confirm"_s); }
    double boundaryAspect() const {
        // The cast in the next line keeps the division from being cut to a whole number.
        const QWidget* boundary = child(u"pdf-preview-boundary"_s);
        return double(boundary->width()) / boundary->height();
    }

    // The order matters: the dialog uses project, render and exporter, and the spies watch the
    // dialog. Members are destroyed in reverse, so the dialog goes before the things it was built
    // from.
    std::unique_ptr<CableProject> project;
    FakeImageRender render;
    FakeExport<ProfessionalDocumentExportSettings> exporter;
    PdfExportSettingsDialog dialog;
    QSignalSpy previews;
    QSignalSpy exporting;
    QSignalSpy finished;
};

TEST(PdfExportSettingsDialogTest, OpensWithTheProjectChoicesAndNothingSelected) {
    PdfDialogFixture f({.format = ProfessionalSheetFormat::a4Portrait, .includeTitleBlock = false});
    EXPECT_EQ(f.dialog.windowTitle(), u"Export PDF"_s);
    EXPECT_TRUE(f.child<QPushButton>(u"pdf-page-format-a4Portrait"_s)->isChecked());
    EXPECT_FALSE(f.child<QPushButton>(u"pdf-page-format-a3Landscape"_s)->isChecked());
    EXPECT_FALSE(f.child<QCheckBox>(u"pdf-include-title-block"_s)->isChecked());
    EXPECT_TRUE(f.confirm()->isEnabled());
    // The fake rendering has been requested but not answered, so the preview is still loading.
    EXPECT_TRUE(f.dialog.previewLoading());

    // One run, no notes: every section but the three note sections has content.
    for (const Section section : enumValues<Section>()) {
        // The drawing has no check box, so there is no state or status to read for it.
        if (section == Section::drawing) {
            EXPECT_EQ(f.box(section), nullptr);
            continue;
        }
        // Names the section in a failure message, since all of them run through the same checks.
        SCOPED_TRACE(enumName(section).toStdString());
        const bool available = section != Section::generalNotes && section != Section::manufacturingNotes &&
                               section != Section::testSpecification;
        EXPECT_FALSE(f.box(section)->isChecked());
        EXPECT_EQ(f.box(section)->isEnabled(), available);
        EXPECT_EQ(f.box(section)->text(), ExportTextCatalog::english().section(section));
        EXPECT_EQ(f.status(section), available ? u"Available"_s : u"No content available"_s);
    }
    // isVisibleTo asks whether the label would show within the dialog, whatever the state of the
    // dialog's own window.
    EXPECT_FALSE(f.child(u"pdf-multiple-cable-runs-warning"_s)->isVisibleTo(&f.dialog));

    // Export with nothing chosen: the drawing alone, every flag false.
    QTest::mouseClick(f.confirm(), Qt::LeftButton);
    // The callback runs within the click, so no waiting is needed. The size is asserted because
    // the next line takes a reference to the first entry.
    ASSERT_EQ(f.exporter.calls().size(), 1u);
    const ProfessionalDocumentExportSettings& sent = f.exporter.calls()[0];
    EXPECT_EQ(sent.format, ProfessionalSheetFormat::a4Portrait);
    EXPECT_FALSE(sent.includeTitleBlock);
    EXPECT_FALSE(sent.includeCableCrossSection || sent.includePartsList || sent.includeCutList || sent.includeWiring ||
                 sent.includeGeneralNotes || sent.includeManufacturingNotes || sent.includeTestSpecification ||
                 sent.includeDesignCheck);
    EXPECT_FALSE(sent.texts.has_value());
}

TEST(PdfExportSettingsDialogTest, ChosenSectionsAndFormatReachTheCallback) {
    PdfDialogFixture f;
    f.clickBox(Section::partsList);
    f.clickBox(Section::designCheck);
    QTest::mouseClick(f.child<QPushButton>(u"pdf-page-format-a4Portrait"_s), Qt::LeftButton);
    // Deselecting the drawing must leave the other choices as they are.
    f.dialog.setSelected(Section::drawing, false);
    EXPECT_TRUE(f.box(Section::partsList)->isChecked());
    // Starts the export without the button, and the settings that reach the callback are those
    // chosen by clicks above.
    f.dialog.startExport();
    ASSERT_EQ(f.exporter.calls().size(), 1u);
    ProfessionalDocumentExportSettings expected{.format = ProfessionalSheetFormat::a4Portrait,
                                                .includeTitleBlock = true,
                                                .includePartsList = true,
                                                .includeDesignCheck = true};
    const ProfessionalDocumentExportSettings& sent = f.exporter.calls()[0];
    EXPECT_EQ(sent.format, expected.format);
    EXPECT_EQ(sent.includeTitleBlock, expected.includeTitleBlock);
    EXPECT_EQ(sent.includePartsList, expected.includePartsList);
    EXPECT_EQ(sent.includeDesignCheck, expected.includeDesignCheck);
    // Sections that were not clicked stay off.
    EXPECT_FALSE(sent.includeCutList || sent.includeCableCrossSection);
}

TEST(PdfExportSettingsDialogTest, TwoCableRunsShowTheNotice) {
    PdfDialogFixture f({.project = CableProject::fromCableRuns(
                            {fixtureRun(), fixtureRun({.id = u"R2"_s, .wireIds = {u"v1"_s}})})});
    auto* notice = f.child<QLabel>(u"pdf-multiple-cable-runs-warning"_s);
    // The opening test finds this notice hidden for a project with one run, so the second run is
    // what brings it up.
    EXPECT_TRUE(notice->isVisibleTo(&f.dialog));
    EXPECT_TRUE(notice->text().startsWith(u"Multiple CableRuns: the drawing currently represents"_s));
    EXPECT_EQ(notice->font().weight(), QFont::DemiBold);
}

TEST(PdfExportSettingsDialogTest, FormatAndTitleBlockOnlyRefitTheRenderedImage) {
    PdfDialogFixture f;
    // Exactly one rendering follows from opening; the last line of the test expects the same count
    // after all changes.
    ASSERT_EQ(f.render.count(), 1u);
    // The expected scale is planned here from the default box with a target of 1000 by 500 and a
    // padding of 24, and the dialog's request has to match it.
    const CableDiagramRasterPlan plan =
        CableDiagramRenderer().planPreviewRaster(BoxLayer(QRectF(0, 0, 800, 300)), QSizeF(1000, 500), 24);
    EXPECT_DOUBLE_EQ(f.render.calls()[0].scale, plan.scale);
    EXPECT_DOUBLE_EQ(f.render.calls()[0].padding, 24);
    EXPECT_EQ(f.render.calls()[0].background, QColor(Qt::white));
    // The box of 800 by 300 with 24 of padding on each side gives 848 by 348.
    const QImage image = f.render.succeed(0, QSize(848, 348));
    // The image reaches the dialog through the event loop, so its state is read only after the
    // signal.
    ASSERT_TRUE(waitForSignals(f.previews));
    EXPECT_FALSE(f.dialog.previewLoading());
    EXPECT_FALSE(f.child(u"pdf-preview-loading"_s)->isVisibleTo(&f.dialog));

    const ProfessionalPagePreview& preview = *f.dialog.pagePreview();
    // An A3 page in landscape is about 1.414 times as wide as high. The tolerance leaves room for
    // widget sizes in whole pixels.
    EXPECT_NEAR(f.boundaryAspect(), 1190.551 / 841.890, 0.02);
    EXPECT_EQ(preview.painter().content.value(u"format"_s), u"A3"_s);
    // Equal cache keys mean the very image that was rendered, not one that merely looks the same.
    EXPECT_EQ(preview.painter().image->cacheKey(), image.cacheKey());

    QTest::mouseClick(f.child<QPushButton>(u"pdf-page-format-a4Portrait"_s), Qt::LeftButton);
    // Upright A4 gives about 0.707. The boundary follows within the click, without a wait.
    EXPECT_NEAR(f.boundaryAspect(), 595.276 / 841.890, 0.02);
    EXPECT_EQ(preview.painter().content.value(u"format"_s), u"A4"_s);
    EXPECT_EQ(preview.painter().image->cacheKey(), image.cacheKey());
    EXPECT_FALSE(isEmptyRect(preview.painter().layout->titleBlock));

    f.click(f.child<QCheckBox>(u"pdf-include-title-block"_s));
    EXPECT_FALSE(f.dialog.includeTitleBlock());
    // Without the title block the layout holds an empty rectangle for it, where the A4 layout
    // above had a real one.
    EXPECT_TRUE(isEmptyRect(preview.painter().layout->titleBlock));
    EXPECT_EQ(f.render.count(), 1u);
}

TEST(PdfExportSettingsDialogTest, PreviewPainterDrawsPageFrameImageAndTitleBlock) {
    const ProfessionalSheetLayout sheets;
    auto layout = std::make_shared<const ProfessionalSheetLayoutPlan>(
        sheets.plan(ProfessionalSheetFormat::a3Landscape, CompanyIdentity(u"ACME"_s), true, TitleBlockSize::medium));
    QImage image(QSize(200, 100), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    ProfessionalPreviewPainter painter{.layout = layout,
                                       .content = TitleBlockContent::fromMetadata(
                                           metadata(), LengthDisplaySystem::metric, u"A3"_s),
                                       .image = image,
                                       .identity = CompanyIdentity(u"ACME"_s),
                                       .logo = std::nullopt,
                                       .titleBlockSize = TitleBlockSize::medium};
    const double width = 476.2;
    // Page units to device units: 476.2 over an A3 width of about 1190.55 is close to 0.4, so the
    // frame pen of 0.7 comes out near 0.28.
    const double s = width / layout->pageSize.width();
    RecordingPaintDevice device(QSize(480, 340));
    {
        // The inner scope ends the painter before the recording is read.
        QPainter canvas(&device);
        painter.paint(canvas, QSizeF(width, width * layout->pageSize.height() / layout->pageSize.width()));
    }
    const auto rects = device.operations(RecordedOperation::Kind::rect);
    ASSERT_FALSE(rects.empty());
    // The white page comes first, so that everything else lies on top of it.
    EXPECT_EQ(rects[0].brush().color(), QColor(Qt::white));
    // The frame: page units times s, 0.7 × s wide.
    const auto frame = std::find_if(rects.begin(), rects.end(), [](const RecordedOperation& op) {
        // Other rectangles are recorded too, so the frame is picked by its pen colour and its
        // missing fill.
        return op.pen().color() == QColor::fromRgba(0xFF17324D) && op.brush().style() == Qt::NoBrush;
    });
    // The iterator is dereferenced below, so the test has to stop here if no frame was found.
    ASSERT_NE(frame, rects.end());
    EXPECT_NEAR(frame->pen().widthF(), 0.7 * s, 1e-9);
    EXPECT_NEAR(frame->rect.left(), layout->frame.left() * s, 1e-6);
    EXPECT_NEAR(frame->rect.width(), layout->frame.width() * s, 1e-6);

    const auto images = device.operations(RecordedOperation::Kind::image);
    // The painter has no logo, so the drawing is the only image.
    ASSERT_EQ(images.size(), 1u);
    // The 200 by 100 image is fitted into the drawing area in page units first, and scaled by s
    // only when painted.
    const QRectF fitted = layout->containInDrawingViewport(QSizeF(200, 100));
    EXPECT_NEAR(images[0].rect.left(), fitted.left() * s, 1e-6);
    EXPECT_NEAR(images[0].rect.width(), fitted.width() * s, 1e-6);
    // The title block's English captions and the values.
    EXPECT_TRUE(device.texts().contains(u"DRAWN BY"_s));
    EXPECT_TRUE(device.texts().contains(u"A. Berg"_s));

    // Without title block the page ends after the image.
    ProfessionalPreviewPainter bare = painter;
    // Only the layout differs from the first painter, which makes this copy serve the repaint
    // check below as well.
    bare.layout = std::make_shared<const ProfessionalSheetLayoutPlan>(
        sheets.plan(ProfessionalSheetFormat::a3Landscape, CompanyIdentity(u"ACME"_s), false, TitleBlockSize::medium));
    RecordingPaintDevice bareDevice(QSize(480, 340));
    {
        QPainter canvas(&bareDevice);
        bare.paint(canvas, QSizeF(width, 340));
    }
    // No text at all: captions and values both belong to the title block.
    EXPECT_TRUE(bareDevice.texts().isEmpty());

    // A plain copy shares the layout and the image, so there is nothing new to paint.
    EXPECT_FALSE(painter.shouldRepaint(ProfessionalPreviewPainter(painter)));
    EXPECT_TRUE(bare.shouldRepaint(painter));
    ProfessionalPreviewPainter otherImage = painter;
    // A deep copy has the same pixels but its own cache key, and it counts as a different image.
    otherImage.image = image.copy();
    EXPECT_TRUE(otherImage.shouldRepaint(painter));
}

TEST(PdfExportSettingsDialogTest, GermanDialogTextsWithEnglishTitleBlockCaptions) {
    PdfDialogFixture f({.texts = german()});
    EXPECT_EQ(f.dialog.windowTitle(), u"PDF exportieren"_s);
    EXPECT_EQ(f.child<QPushButton>(u"pdf-page-format-a3Landscape"_s)->text(), u"A3 Querformat"_s);
    EXPECT_EQ(f.child<QCheckBox>(u"pdf-include-title-block"_s)->text(), u"Titelblock einschließen"_s);
    EXPECT_EQ(f.status(Section::generalNotes), u"Keine Inhalte verfügbar"_s);
    EXPECT_EQ(f.status(Section::partsList), u"Verfügbar"_s);
    // The expected name is taken from the same German catalog, so it follows a change of wording
    // there.
    EXPECT_EQ(f.box(Section::partsList)->text(), german().section(Section::partsList));
    EXPECT_EQ(f.confirm()->text(), u"Exportieren"_s);

    RecordingPaintDevice device(QSize(400, 300));
    {
        QPainter canvas(&device);
        // 400 by 283 keeps the proportions of the A3 page, as 400 / 1.414 is about 283.
        f.dialog.pagePreview()->painter().paint(canvas, QSizeF(400, 283));
    }
    EXPECT_TRUE(device.texts().contains(u"DRAWN BY"_s));
}

TEST(PdfExportSettingsDialogTest, ExportHoldsTheChoicesAndAFalseAnswerKeepsThem) {
    PdfDialogFixture f;
    f.clickBox(Section::cutList);
    QTest::mouseClick(f.confirm(), Qt::LeftButton);
    // The promise is still open, so the dialog stays in this state until the test answers.
    ASSERT_TRUE(f.dialog.isExporting());
    // The casts give the list one element type, as the children are of different widget classes.
    for (const QWidget* control :
         {f.child(u"pdf-page-format"_s), f.child(u"pdf-include-title-block"_s), static_cast<QWidget*>(f.confirm()),
          static_cast<QWidget*>(f.box(Section::cutList)), static_cast<QWidget*>(f.box(Section::partsList))})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(f.child(u"pdf-export-confirm-progress"_s)->isVisibleTo(&f.dialog));
    EXPECT_TRUE(f.child(u"export-cancel"_s)->isEnabled()) << "it stops the export";

    f.exporter.answer(false);
    // The first signal marks the start of the export and the second its end.
    ASSERT_TRUE(waitForSignals(f.exporting, 2));
    // A false answer ends the export but not the dialog, so the user can try again.
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_TRUE(f.box(Section::cutList)->isEnabled());
    EXPECT_TRUE(f.box(Section::cutList)->isChecked());
    // Unlocking must bring back each control's own state: this section has no content and was
    // disabled before the export as well.
    EXPECT_FALSE(f.box(Section::generalNotes)->isEnabled());
    EXPECT_TRUE(f.confirm()->isEnabled());

    // The fake opens a new promise for this call, so the next answer belongs to the second export.
    f.dialog.startExport();
    f.exporter.answer(true);
    ASSERT_TRUE(waitForSignals(f.finished));
    EXPECT_EQ(f.finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    ASSERT_EQ(f.exporter.calls().size(), 2u);
    // The box ticked before the first attempt is sent again without another click.
    EXPECT_TRUE(f.exporter.calls()[1].includeCutList);
}

// Each way of dismissing the dialog while it exports stops the export: the
// answer is cancelled and the dialog closes as cancelled, its late answer
// ignored. Until then the pages done show beside the buttons.
TEST(PdfExportSettingsDialogTest, DismissingARunningExportCancelsItAndShowsPagesUntilThen) {
    // Each way gets a fresh fixture in the loop, because a dismissed dialog cannot show how the
    // next way behaves.
    const std::pair<const char*, std::function<void(PdfDialogFixture&)>> ways[] = {
        {"cancel", [](PdfDialogFixture& f) { QTest::mouseClick(f.child<QPushButton>(u"export-cancel"_s), Qt::LeftButton); }},
        {"escape", [](PdfDialogFixture& f) { QTest::keyClick(&f.dialog, Qt::Key_Escape); }},
        {"close", [](PdfDialogFixture& f) { f.dialog.close(); }},
    };
    for (const auto& [name, dismiss] : ways) {
        SCOPED_TRACE(name);
        PdfDialogFixture f;
        QTest::mouseClick(f.confirm(), Qt::LeftButton);
        ASSERT_TRUE(f.dialog.isExporting());
        auto* progress = f.child<QLabel>(u"export-progress"_s);
        // The label stays hidden while the export runs without having reported a count.
        EXPECT_FALSE(progress->isVisibleTo(&f.dialog)) << "no count before the work gives one";
        f.exporter.progress(2, 5);
        // Progress travels through the event loop, so the label is polled. Visibility and text are
        // awaited one after the other and need not change in the same step.
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisibleTo(&f.dialog); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->text() == u"2 / 5 pages"_s; }));

        dismiss(f);
        // No events are processed after the dismissal, so the cancelling and the closing have to
        // happen within the call itself.
        EXPECT_TRUE(f.exporter.cancelled());
        ASSERT_EQ(f.finished.count(), 1);
        EXPECT_EQ(f.finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        EXPECT_FALSE(f.dialog.isExporting());
        EXPECT_FALSE(progress->isVisibleTo(&f.dialog));
        // A result added to a cancelled promise is dropped, and finishing it must not close the
        // dialog a second time.
        f.exporter.answer(true);
        QCoreApplication::processEvents();
        // Still the one signal from the dismissal, so the late answer did not turn a rejection
        // into an acceptance.
        EXPECT_EQ(f.finished.count(), 1);
    }
}

TEST(PdfExportSettingsDialogTest, ClosingBeforeThePreviewDropsTheLateImage) {
    PdfDialogFixture f;
    // The rendering requested on opening is still unanswered when the dialog closes.
    f.dialog.reject();
    EXPECT_EQ(f.finished.count(), 1);
    f.render.succeed(0);
    QSignalSpy settled(&f.dialog, &PdfExportSettingsDialog::previewChanged);
    // That nothing arrives can only be shown by waiting: events run for 50 ms without a signal,
    // and the state is checked afterwards.
    EXPECT_FALSE(settled.wait(50));
    EXPECT_FALSE(f.dialog.previewResult());
    // The page painter is asked as well, since the image could reach it apart from the stored
    // result.
    EXPECT_FALSE(f.dialog.pagePreview()->painter().image);
}

TEST(PdfExportSettingsDialogTest, RealRenderingAndAFailingDrawing) {
    {
        PdfDialogFixture f({.realRenderer = true});
        ASSERT_TRUE(waitForSignals(f.previews));
        ASSERT_TRUE(f.dialog.previewResult());
        EXPECT_FALSE(f.dialog.previewFailed());
        // The corner lies in the padding around the drawing, so it shows the background colour.
        EXPECT_EQ(f.dialog.previewResult()->image.pixelColor(0, 0), QColor(Qt::white));
    }
    {
        // The page stays, with the failure text over it.
        PdfDialogFixture f({.realRenderer = true, .painter = std::make_shared<FailingLayer>()});
        // A failed rendering is announced by the same signal as a successful one.
        ASSERT_TRUE(waitForSignals(f.previews));
        EXPECT_TRUE(f.dialog.previewFailed());
        EXPECT_FALSE(f.dialog.previewLoading());
        auto* error = f.child<QLabel>(u"pdf-preview-error"_s);
        EXPECT_TRUE(error->isVisibleTo(&f.dialog));
        EXPECT_EQ(error->text(), u"Preview unavailable."_s);
    }
}

TEST(PdfExportSettingsDialogTest, TheLogoIsDecodedOnceAndABrokenOneIsLeftOut) {
    {
        auto project = fixtureProject();
        // The stated size of 40 by 20 matches the encoded image, and the decoded logo is compared
        // with it below.
        project->companyIdentity = CompanyIdentity(
            u"ACME"_s, {.logo = CompanyLogo(pngBytes(QSize(40, 20)), CompanyLogoFormat::png, 40, 20)});
        PdfDialogFixture f({.project = std::move(project)});
        QSignalSpy logos(&f.dialog, &PdfExportSettingsDialog::logoChanged);
        // The logo may have arrived during the fixture's round of events, before this spy existed.
        // Waiting in that case would run into the time limit.
        if (!f.dialog.logoImage()) {
            ASSERT_TRUE(waitForSignals(logos));
        }
        ASSERT_TRUE(f.dialog.logoImage());
        EXPECT_EQ(f.dialog.logoImage()->size(), QSize(40, 20));
        // A single decoding raises the generation to one; a second one would show here.
        EXPECT_EQ(f.dialog.logoGeneration(), 1u);
        // The page painter holds the decoded image itself, so the page needs no decoding of its
        // own.
        EXPECT_EQ(f.dialog.pagePreview()->painter().logo->cacheKey(), f.dialog.logoImage()->cacheKey());
    }
    {
        // Bytes that claim a PNG but are none: no logo, the dialog stays usable.
        auto project = fixtureProject();
        project->companyIdentity = CompanyIdentity(
            u"ACME"_s, {.logo = CompanyLogo(QByteArray("not an image"), CompanyLogoFormat::png, 40, 20)});
        PdfDialogFixture f({.project = std::move(project)});
        // The preview is completed too, which shows that the broken logo does not hold it up.
        f.render.succeed(0);
        ASSERT_TRUE(waitForSignals(f.previews));
        QSignalSpy logos(&f.dialog, &PdfExportSettingsDialog::logoChanged);
        // No logo signal is expected, so this wait of 100 ms is meant to run out.
        EXPECT_FALSE(logos.wait(100));
        EXPECT_FALSE(f.dialog.logoImage());
        EXPECT_TRUE(f.confirm()->isEnabled());
    }
    {
        // Closed before the decoded logo arrives: it is dropped.
        auto project = fixtureProject();
        project->companyIdentity = CompanyIdentity(
            u"ACME"_s, {.logo = CompanyLogo(pngBytes(QSize(40, 20)), CompanyLogoFormat::png, 40, 20)});
        // Without the usual round of events the logo cannot be delivered before the dialog is
        // rejected.
        PdfDialogFixture f({.project = std::move(project), .settle = false});
        f.dialog.reject();
        QSignalSpy logos(&f.dialog, &PdfExportSettingsDialog::logoChanged);
        EXPECT_FALSE(logos.wait(100));
        EXPECT_FALSE(f.dialog.logoImage());
    }
}

// Pictures of the dialog to look at.
VELTRION_PICTURE(pdf_export_dialog) {
    // Two runs bring the notice into the picture, and the identity adds a logo to the title block.
    auto project = CableProject::fromCableRuns({fixtureRun(), fixtureRun({.id = u"R2"_s, .wireIds = {u"v1"_s}})});
    project->companyIdentity = CompanyIdentity(
        u"ACME Harness GmbH"_s, {.logo = CompanyLogo(pngBytes(QSize(80, 40)), CompanyLogoFormat::png, 80, 40)});
    PdfDialogFixture f({.project = std::move(project), .realRenderer = true});
    QSignalSpy logos(&f.dialog, &PdfExportSettingsDialog::logoChanged);
    // The picture is taken only once the rendering and the logo are both in, as it would otherwise
    // show a loading state.
    ASSERT_TRUE(waitForSignals(f.previews));
    if (!f.dialog.logoImage()) {
        ASSERT_TRUE(waitForSignals(logos));
    }
    f.dialog.grab().save(folder.file(QStringLiteral("pdf_export_dialog.png")));
    QTest::mouseClick(f.child<QPushButton>(u"pdf-page-format-a4Portrait"_s), Qt::LeftButton);
    f.clickBox(Section::partsList);
    // The export is left unanswered on purpose, so the second picture shows the locked controls
    // with the page count of 3 out of 12.
    f.dialog.startExport();
    f.exporter.progress(3, 12);
    // The count has to be visible before the dialog is grabbed, and it appears only after events
    // have run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.child(u"export-progress"_s)->isVisible(); }));
    f.dialog.grab().save(folder.file(QStringLiteral("pdf_export_dialog_a4.png")));
}

}  // namespace
}  // namespace veltrion
