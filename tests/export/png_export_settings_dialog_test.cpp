/*
 * Drives the PNG export dialog through its widgets and its public calls, with the preview renderer
 * and the export callback replaced by fakes that a test answers when it chooses. The fixture opens
 * the dialog and leaves the first preview pending as render call 0; later requests take the next
 * indexes, and a test can settle them in any order. Results come back through the event loop, so a
 * test settles a call and then waits for the dialog's signal. The numbers passed to those waits
 * count signals since the spy was made, not since the last wait. Deletion with work pending and
 * the real renderer are tested on dialogs built without the fixture, and the checkerboard painter
 * is tested on a plain image.
 */
#include "export/png_export_settings_dialog.h"

#include "document/export_text_catalog.h"
#include "export/export_dialog_fakes.h"
#include "l10n/app_localizations_de.h"
#include "painters/box_layer.h"
#include "support/pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using testing_support::FakeExport;
using testing_support::FakeImageRender;
using testing_support::waitForSignals;

// The top byte is alpha, so this is opaque white; a transparent background is no colour at all
// (std::nullopt).
const QColor white = QColor::fromRgba(0xFFFFFFFF);

// The drawing's size sets every expected output size: 400 × 200 with padding 24 on each side is
// 448 × 248 before the pixel ratio.
std::shared_ptr<const ProductionDrawingPainter> box(QSizeF size = QSizeF(400, 200)) {
    return std::make_shared<BoxLayer>(QRectF(QPointF(0, 0), size));
}

// A dialog over a fake preview renderer and a fake export callback, opened
// and past its first frame (the first preview requested).
struct PngDialogFixture {
    // The short preview delay keeps the tests of delayed previews quick.
    explicit PngDialogFixture(std::shared_ptr<const ProductionDrawingPainter> drawing = box(),
                              ExportTextCatalog texts = ExportTextCatalog::english(), int previewDelayMs = 10)
        : painter(std::move(drawing)),
          dialog(painter, CableDiagramRenderer(), exporter.function(), texts,
                 {.renderImage = render.function(), .previewDelayMs = previewDelayMs}),
          previews(&dialog, &PngExportSettingsDialog::previewChanged),
          exporting(&dialog, &AsyncExportDialog::exportingChanged),
          finished(&dialog, &QDialog::finished) {
        // The spies are connected before the dialog opens, so the signal for the first request is
        // already counted: after construction previews stands at one, and the answer to that
        // request makes two.
        dialog.open();
        EXPECT_TRUE(waitForSignals(previews));
    }

    // Finds a widget by its object name and gives null when there is none of that name and type;
    // outputText relies on the null.
    template <typename T = QWidget>
    T* child(const QString& key) const {
        return dialog.findChild<T*>(key);
    }
    QLineEdit* paddingField() const { return child<QLineEdit>(QStringLiteral("png-padding")); }
    QPushButton* confirm() const { return child<QPushButton>(QStringLiteral("png-export-confirm")); }
    // Reads whichever output label exists at the moment: the size for a usable plan, the error for
    // a raster that is too large, and "(none)" when the padding is invalid and neither label is
    // there.
    QString outputText() const {
        for (const char* key : {"png-output-size", "png-raster-error"})
            if (auto* label = child<QLabel>(QString::fromLatin1(key))) return label->text();
        return QStringLiteral("(none)");
    }
    // Types key by key, as a user does, so the field's character filter and its reaction to each
    // edit take part. The field passes through every shorter text on the way: "101" is first
    // empty, then "1", then "10". An empty text leaves the field cleared.
    void setPadding(const QString& text) const {
        paddingField()->selectAll();
        paddingField()->del();
        QTest::keyClicks(paddingField(), text);
    }
    // Asks the renderer for the size, so these expectations follow its rounding; the tests that
    // give sizes as literals hold the numbers themselves.
    QSize plannedSize(double padding, double ratio) const {
        return CableDiagramRenderer().planRaster(*painter, padding, ratio).pixelSize;
    }

    // The order of these members matters. The fakes must exist before the dialog takes their
    // functions, and the spies need the dialog; destruction runs backwards, so the dialog is gone
    // before the fakes it calls.
    std::shared_ptr<const ProductionDrawingPainter> painter;
    FakeImageRender render;
    FakeExport<PngExportSettings> exporter;
    PngExportSettingsDialog dialog;
    QSignalSpy previews;
    QSignalSpy exporting;
    QSignalSpy finished;
};

QString sizeText(QSize size) { return QStringLiteral("%1 × %2 px").arg(size.width()).arg(size.height()); }

TEST(PngExportSettingsDialogTest, OpensAtTwiceTheResolutionOnWhiteWithTheDefaultPaddingAndOnePreview) {
    PngDialogFixture f;
    EXPECT_EQ(f.dialog.windowTitle(), QStringLiteral("Export PNG"));
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("png-resolution-2x"))->isChecked());
    EXPECT_TRUE(f.child<QPushButton>(QStringLiteral("png-background-white"))->isChecked());
    EXPECT_EQ(f.paddingField()->text(), QStringLiteral("24"));
    EXPECT_EQ(f.outputText(), sizeText(f.plannedSize(24, 2)));
    // (400 + 2 × 24) × 2 = 896 and (200 + 2 × 24) × 2 = 496.
    EXPECT_EQ(f.outputText(), QStringLiteral("896 × 496 px"));
    EXPECT_TRUE(f.confirm()->isEnabled());
    // isVisibleTo tells whether the widget would show with the dialog, so the check does not
    // depend on the window being on screen.
    EXPECT_FALSE(f.child(QStringLiteral("png-preview-checkerboard"))->isVisibleTo(&f.dialog));

    // The first preview: planned for the preview target, not the resolution.
    ASSERT_EQ(f.render.count(), 1u);
    // The preview is fitted to a fixed 640 × 230 area, and only the padding is taken from the
    // settings.
    const CableDiagramRasterPlan previewPlan =
        CableDiagramRenderer().planPreviewRaster(*f.painter, QSizeF(640, 230), 24);
    EXPECT_DOUBLE_EQ(f.render.calls()[0].scale, previewPlan.scale);
    EXPECT_DOUBLE_EQ(f.render.calls()[0].padding, 24);
    EXPECT_EQ(f.render.calls()[0].background, white);
    EXPECT_TRUE(f.dialog.previewLoading());
    EXPECT_TRUE(f.child(QStringLiteral("png-preview-loading"))->isVisibleTo(&f.dialog));

    const QImage image = f.render.succeed(0);
    // The second signal is the answer's arrival; the first was the request made on opening.
    ASSERT_TRUE(waitForSignals(f.previews, 2));
    EXPECT_FALSE(f.dialog.previewLoading());
    EXPECT_FALSE(f.child(QStringLiteral("png-preview-loading"))->isVisibleTo(&f.dialog));
    EXPECT_TRUE(f.child(QStringLiteral("png-preview-image"))->isVisibleTo(&f.dialog));
    // Equal cache keys mean the very image the fake handed over, not merely one with the same
    // pixels.
    EXPECT_EQ(f.dialog.previewResult()->image.cacheKey(), image.cacheKey());
}

// An empty field is reported first, then text that is no number, then a number outside 0 to 100,
// both ends allowed. So "-" is an invalid number, while "-1" is a number out of range.
TEST(PngExportSettingsDialogTest, PaddingTextsAreCheckedInOrder) {
    PngDialogFixture f;
    const QString enter = QStringLiteral("Enter a padding value.");
    const QString number = QStringLiteral("Enter a valid number.");
    const QString range = QStringLiteral("Use a value from 0 to 100.");
    const struct {
        QString text;
        std::optional<QString> error;
    } cases[] = {
        {QStringLiteral("100"), std::nullopt}, {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("12.5"), std::nullopt}, {QStringLiteral("100.5"), range},
        {QStringLiteral("101"), range},        {QStringLiteral("-1"), range},
        {QStringLiteral("1.2.3"), number},     {QStringLiteral("-"), number},
        {QStringLiteral("."), number},         {QString(), enter},
    };
    // This label stays in place and is only shown or hidden, so one pointer serves every case; the
    // output labels are looked up afresh each time.
    auto* errorLabel = f.child<QLabel>(QStringLiteral("png-padding-error"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        f.setPadding(c.text);
        // Malformed texts such as "1.2.3" must reach the field whole, or the case would test
        // another text than it names.
        EXPECT_EQ(f.paddingField()->text(), c.text);
        EXPECT_EQ(f.dialog.paddingError(), c.error);
        EXPECT_EQ(f.confirm()->isEnabled(), !c.error);
        EXPECT_EQ(errorLabel->isVisibleTo(&f.dialog), c.error.has_value());
        if (c.error) {
            EXPECT_EQ(errorLabel->text(), *c.error);
            EXPECT_EQ(f.outputText(), QStringLiteral("(none)"));
            // Without a valid padding there is no plan, and that must not be reported as a raster
            // that is too large.
            EXPECT_FALSE(f.dialog.plan());
            EXPECT_FALSE(f.dialog.rasterTooLarge());
        } else {
            EXPECT_EQ(f.outputText(), sizeText(f.plannedSize(c.text.toDouble(), 2)));
        }
    }
    // Surrounding blanks are trimmed before the value is read.
    f.paddingField()->setText(QStringLiteral(" 30 "));
    EXPECT_EQ(f.dialog.padding(), 30.0);
}

// Characters are filtered one by one without regard to the number they form: "1a2,b.5e-" loses a,
// the comma, b and e, and the "12.5-" that remains is left to the padding check.
TEST(PngExportSettingsDialogTest, PaddingFieldTakesOnlyDigitsPointAndMinus) {
    PngDialogFixture f;
    f.setPadding(QStringLiteral("1a2,b.5e-"));
    EXPECT_EQ(f.paddingField()->text(), QStringLiteral("12.5-"));
}

TEST(PngExportSettingsDialogTest, GermanTextsExceptTheSharedOnes) {
    PngDialogFixture f(box(), ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>()));
    EXPECT_EQ(f.dialog.windowTitle(), QStringLiteral("PNG exportieren"));
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("png-resolution-1x"))->text(), QStringLiteral("Standard 1×"));
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("png-resolution-3x"))->text(), QStringLiteral("Sehr hoch 3×"));
    EXPECT_EQ(f.child<QPushButton>(QStringLiteral("png-background-transparent"))->text(),
              QStringLiteral("Transparent"));
    EXPECT_EQ(f.confirm()->text(), QStringLiteral("Exportieren"));
    f.setPadding(QStringLiteral("101"));
    EXPECT_EQ(f.dialog.paddingError(), QStringLiteral("Verwenden Sie einen Wert zwischen 0 und 100."));
    // The first preview is still pending although the padding is now invalid, and its failure is
    // still reported, as the second signal.
    f.render.fail(0);
    ASSERT_TRUE(waitForSignals(f.previews, 2));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("png-preview-error"))->text(),
              QStringLiteral("Vorschau nicht verfügbar."));
}

// The preview is planned for its own area, so the pixel ratio changes the exported size alone and
// the opening request stays the only one.
TEST(PngExportSettingsDialogTest, ResolutionChangesTheOutputSizeWithoutANewPreview) {
    PngDialogFixture f;
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-resolution-3x")), Qt::LeftButton);
    EXPECT_EQ(f.dialog.pixelRatio(), 3.0);
    EXPECT_EQ(f.outputText(), sizeText(f.plannedSize(24, 3)));
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-resolution-1x")), Qt::LeftButton);
    EXPECT_EQ(f.outputText(), sizeText(f.plannedSize(24, 1)));
    EXPECT_FALSE(f.dialog.previewScheduled());
    EXPECT_EQ(f.render.count(), 1u);
}

TEST(PngExportSettingsDialogTest, TransparentShowsTheCheckerboardAndRendersAtOnce) {
    PngDialogFixture f;
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-background-transparent")), Qt::LeftButton);
    EXPECT_TRUE(f.dialog.transparent());
    EXPECT_TRUE(f.child(QStringLiteral("png-preview-checkerboard"))->isVisibleTo(&f.dialog));
    // Requested in the click itself, not after the delay.
    ASSERT_EQ(f.render.count(), 2u);
    // The click must not leave a delayed request behind as well, or the same preview would be
    // rendered twice.
    EXPECT_FALSE(f.dialog.previewScheduled());
    EXPECT_EQ(f.render.calls()[1].background, std::nullopt);
    f.render.succeed(1);
    // Opening, the click and the answer make three; call 0 is never answered here.
    ASSERT_TRUE(waitForSignals(f.previews, 3));
    EXPECT_TRUE(f.child(QStringLiteral("png-preview-image"))->isVisibleTo(&f.dialog));
    EXPECT_TRUE(f.child(QStringLiteral("png-preview-checkerboard"))->isVisibleTo(&f.dialog));
}

TEST(PngExportSettingsDialogTest, TooLargeAtThreeTimesButAllowedAtOnce) {
    // 2648 × 2048 logical units: 48.8 million pixels at 3×, sides within limits.
    PngDialogFixture f(box(QSizeF(2600, 2000)));
    // At 3× the raster is 7944 × 6144 pixels; at 1× the same drawing needs only 2648 × 2048.
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-resolution-3x")), Qt::LeftButton);
    EXPECT_TRUE(f.dialog.rasterTooLarge());
    EXPECT_EQ(f.outputText(), QStringLiteral("Selected export size is too large."));
    EXPECT_EQ(f.child<QLabel>(QStringLiteral("png-raster-error"))->palette().color(QPalette::WindowText),
              QColor::fromRgba(0xFFBA1A1A));
    EXPECT_FALSE(f.confirm()->isEnabled());
    // Called directly, past the disabled button: the dialog has to refuse by itself.
    f.dialog.startExport();
    EXPECT_TRUE(f.exporter.calls().empty());

    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-resolution-1x")), Qt::LeftButton);
    EXPECT_FALSE(f.dialog.rasterTooLarge());
    EXPECT_EQ(f.outputText(), QStringLiteral("2648 × 2048 px"));
    EXPECT_TRUE(f.confirm()->isEnabled());
}

// The field runs through "3", "36", "3" and "30" before the delay ends, and only the value it ends
// on is rendered.
TEST(PngExportSettingsDialogTest, QuickPaddingEditsRenderOnePreviewAfterTheDelay) {
    PngDialogFixture f;
    f.render.succeed(0);
    ASSERT_TRUE(waitForSignals(f.previews, 2));

    f.setPadding(QStringLiteral("36"));
    QTest::keyClick(f.paddingField(), Qt::Key_Backspace);
    QTest::keyClicks(f.paddingField(), QStringLiteral("0"));
    EXPECT_EQ(f.paddingField()->text(), QStringLiteral("30"));
    EXPECT_TRUE(f.dialog.previewScheduled());
    EXPECT_EQ(f.render.count(), 1u);

    // The third signal is the delayed request starting, not its result; call 1 is left unanswered.
    ASSERT_TRUE(waitForSignals(f.previews, 3));
    EXPECT_FALSE(f.dialog.previewScheduled());
    ASSERT_EQ(f.render.count(), 2u);
    EXPECT_DOUBLE_EQ(f.render.calls()[1].padding, 30);
}

TEST(PngExportSettingsDialogTest, InvalidPaddingRequestsNoPreviewAndKeepsTheLastOne) {
    PngDialogFixture f;
    const QImage image = f.render.succeed(0);
    ASSERT_TRUE(waitForSignals(f.previews, 2));
    // Both steps of this edit, the empty field and the "-", are invalid, so nothing is scheduled
    // on the way.
    f.setPadding(QStringLiteral("-"));
    EXPECT_FALSE(f.dialog.previewScheduled());
    // A request that finds the padding invalid renders nothing.
    f.dialog.requestPreview();
    EXPECT_EQ(f.render.count(), 1u);
    // The image for the last valid padding stays in place while the user corrects the text.
    EXPECT_EQ(f.dialog.previewResult()->image.cacheKey(), image.cacheKey());
}

// Answers two overlapping requests in reverse order, then lets a third one fail.
TEST(PngExportSettingsDialogTest, StalePreviewsAreDroppedAndAFailureKeepsThePreviousImage) {
    PngDialogFixture f;
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-background-transparent")), Qt::LeftButton);
    ASSERT_EQ(f.render.count(), 2u);
    const QImage newer = f.render.succeed(1, QSize(40, 20), Qt::green);
    ASSERT_TRUE(waitForSignals(f.previews, 3));
    // The first request ends last: its image is never shown.
    f.render.succeed(0, QSize(30, 30), Qt::red);
    // A new spy counts from zero, so the wait is false only if no signal comes within 50 ms. The
    // wait also runs the event loop, which gives the late answer its chance to arrive.
    QSignalSpy settled(&f.dialog, &PngExportSettingsDialog::previewChanged);
    EXPECT_FALSE(settled.wait(50));
    EXPECT_EQ(f.dialog.previewResult()->image.cacheKey(), newer.cacheKey());

    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-background-white")), Qt::LeftButton);
    f.render.fail(2);
    // Opening, click, answer, click and failure make five; the dropped answer adds none.
    ASSERT_TRUE(waitForSignals(f.previews, 5));
    EXPECT_TRUE(f.dialog.previewFailed());
    EXPECT_TRUE(f.child(QStringLiteral("png-preview-error"))->isVisibleTo(&f.dialog));
    // The error is shown along with the last good image, which is neither cleared nor replaced.
    EXPECT_EQ(f.dialog.previewResult()->image.cacheKey(), newer.cacheKey());
    EXPECT_TRUE(f.child(QStringLiteral("png-preview-image"))->isVisibleTo(&f.dialog));
}

TEST(PngExportSettingsDialogTest, APreviewEndingAfterCloseIsDropped) {
    PngDialogFixture f;
    f.dialog.reject();
    EXPECT_EQ(f.finished.count(), 1);
    f.render.succeed(0);
    QSignalSpy settled(&f.dialog, &PngExportSettingsDialog::previewChanged);
    // The wait gives the pending answer time to arrive; the closed dialog must neither signal nor
    // store it.
    EXPECT_FALSE(settled.wait(50));
    EXPECT_FALSE(f.dialog.previewResult());
}

TEST(PngExportSettingsDialogTest, WorkEndingAfterTheDialogIsDeletedTouchesNothing) {
    // The fakes are declared before the dialog and outlive it, so both calls can still be answered
    // after it is deleted. The fixture holds its dialog by value and could not delete it early.
    FakeImageRender render;
    FakeExport<PngExportSettings> exporter;
    auto dialog = std::make_unique<PngExportSettingsDialog>(
        box(), CableDiagramRenderer(), exporter.function(), ExportTextCatalog::english(),
        PngExportSettingsDialogOptions{.renderImage = render.function()});
    QSignalSpy previews(dialog.get(), &PngExportSettingsDialog::previewChanged);
    dialog->open();
    ASSERT_TRUE(waitForSignals(previews));
    // Now a preview and an export are both pending when the dialog goes.
    dialog->startExport();
    QSignalSpy destroyed(dialog.get(), &QObject::destroyed);
    dialog.reset();
    EXPECT_EQ(destroyed.count(), 1);
    render.succeed(0);
    exporter.answer(true);
    // Both futures settle with no watcher left to deliver them.
    QCoreApplication::processEvents();
    // Nothing is checked after this: a late answer that reached the deleted dialog would show as a
    // crash.
    QCoreApplication::sendPostedEvents();
}

TEST(PngExportSettingsDialogTest, ExportHoldsTheDialogUntilTheCallbackAnswers) {
    PngDialogFixture f;
    f.setPadding(QStringLiteral("10"));
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-resolution-3x")), Qt::LeftButton);
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-background-transparent")), Qt::LeftButton);
    QTest::mouseClick(f.confirm(), Qt::LeftButton);

    ASSERT_EQ(f.exporter.calls().size(), 1u);
    // The settings are compared as a whole, so all three choices must reach the callback; no
    // background colour stands for transparent.
    EXPECT_EQ(f.exporter.calls()[0],
              (PngExportSettings{.pixelRatio = 3.0, .padding = 10.0, .backgroundColor = std::nullopt}));
    EXPECT_TRUE(f.dialog.isExporting());
    // The first two keys name the button groups, which are disabled as a whole.
    for (const char* key : {"png-resolution", "png-background", "png-padding", "png-export-confirm"})
        EXPECT_FALSE(f.child(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(f.child(QStringLiteral("png-export-confirm-progress"))->isVisibleTo(&f.dialog));
    // The progress indicator takes the place of the button's text, which returns when the export
    // ends.
    EXPECT_TRUE(f.confirm()->text().isEmpty());
    // A second press does nothing while the first export runs.
    f.dialog.startExport();
    EXPECT_EQ(f.exporter.calls().size(), 1u);

    // Escape, reject and close are separate ways out of a dialog, and each must be held back while
    // the callback has not answered.
    QTest::keyClick(&f.dialog, Qt::Key_Escape);
    f.dialog.reject();
    f.dialog.close();
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(f.finished.count(), 0);

    f.exporter.answer(false);
    // One signal for the start of the export and one for its end.
    ASSERT_TRUE(waitForSignals(f.exporting, 2));
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_TRUE(f.confirm()->isEnabled());
    EXPECT_TRUE(f.paddingField()->isEnabled());
    EXPECT_EQ(f.confirm()->text(), QStringLiteral("Export"));
    // A refused export leaves the choices as they were, so the user can try again without entering
    // them anew.
    EXPECT_EQ(f.paddingField()->text(), QStringLiteral("10"));
    EXPECT_EQ(f.dialog.pixelRatio(), 3.0);
    EXPECT_TRUE(f.dialog.transparent());

    QTest::mouseClick(f.confirm(), Qt::LeftButton);
    f.exporter.answer(true);
    ASSERT_TRUE(waitForSignals(f.finished));
    // The first argument of the first finished signal is the dialog's result code.
    EXPECT_EQ(f.finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    EXPECT_FALSE(f.dialog.isVisible());
    EXPECT_EQ(f.exporter.calls().size(), 2u);
}

// Covers two failures: a pending call that fails later, and a callback that throws before it
// returns anything to wait for.
TEST(PngExportSettingsDialogTest, AFailingCallbackCountsAsFalse) {
    PngDialogFixture f;
    f.dialog.startExport();
    f.exporter.fail();
    ASSERT_TRUE(waitForSignals(f.exporting, 2));
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_TRUE(f.confirm()->isEnabled());

    f.exporter.throwOnCall();
    f.dialog.startExport();
    // Checked with no wait in between: the exception is handled inside startExport, which leaves
    // the dialog ready for another try.
    EXPECT_FALSE(f.dialog.isExporting());
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(f.exporter.calls().size(), 2u);
}

TEST(PngExportSettingsDialogTest, RendersARealPreviewFromThePreviewPlan) {
    auto painter = box(QSizeF(2000, 400));
    FakeExport<PngExportSettings> exporter;
    // No options are given, so the dialog renders with its own renderer instead of the fake.
    PngExportSettingsDialog dialog(painter, CableDiagramRenderer(), exporter.function(),
                                   ExportTextCatalog::english());
    QSignalSpy previews(&dialog, &PngExportSettingsDialog::previewChanged);
    dialog.open();
    ASSERT_TRUE(waitForSignals(previews, 2));
    ASSERT_TRUE(dialog.previewResult());
    const CableDiagramRasterPlan plan = CableDiagramRenderer().planPreviewRaster(*painter, QSizeF(640, 230), 24);
    EXPECT_EQ(dialog.previewResult()->pixelSize, plan.pixelSize);
    // The corner lies in the padding around the drawing, so it shows the background alone.
    EXPECT_EQ(dialog.previewResult()->image.pixelColor(0, 0), Qt::white);
    EXPECT_FALSE(dialog.previewFailed());
}

// Pictures of the dialog to look at: with a preview, with an error, busy.
VELTRION_PICTURE(png_export_dialog) {
    PngDialogFixture f(box(QSizeF(900, 260)));
    QImage image(QSize(900, 260), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(QRect(40, 40, 820, 180), QColor(40, 90, 160));
    }
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("png-background-transparent")), Qt::LeftButton);
    // Call 1 is the request made by the click; call 0 stays unanswered.
    f.render.succeed(1, image.size());
    image.fill(Qt::transparent);
    ASSERT_TRUE(waitForSignals(f.previews, 3));
    f.dialog.grab().save(folder.file(QStringLiteral("png_export_dialog.png")));
    f.setPadding(QStringLiteral("101"));
    f.dialog.grab().save(folder.file(QStringLiteral("png_export_dialog_error.png")));
    QTest::mouseClick(f.confirm(), Qt::LeftButton);
    f.setPadding(QStringLiteral("10"));
    // At padding 101 the button was disabled and the press did nothing; this one starts an export
    // that is never answered, so the dialog stays busy for the picture.
    QTest::mouseClick(f.confirm(), Qt::LeftButton);
    f.dialog.grab().save(folder.file(QStringLiteral("png_export_dialog_busy.png")));
}

TEST(TransparencyCheckerboardPainterTest, TwelvePixelSquaresLighterAtTheTopLeft) {
    QImage image(30, 26, QImage::Format_ARGB32_Premultiplied);
    // Black is neither of the two square colours, so a pixel left unpainted would show.
    image.fill(Qt::black);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        TransparencyCheckerboardPainter::paint(painter, QSizeF(image.size()));
    }
    const QColor light = QColor::fromRgba(0xFFF4F4F4);
    const QColor dark = QColor::fromRgba(0xFFE3E5E7);
    // A square is light when its column and row add up to an even number, counting from 0: pixel
    // 11 is the last of square 0 and pixel 12 the first of square 1.
    EXPECT_EQ(image.pixelColor(0, 0), light);
    EXPECT_EQ(image.pixelColor(11, 11), light);
    EXPECT_EQ(image.pixelColor(12, 0), dark);
    EXPECT_EQ(image.pixelColor(0, 12), dark);
    EXPECT_EQ(image.pixelColor(12, 12), light);
    // The cut squares at the right and bottom edges are painted too.
    EXPECT_EQ(image.pixelColor(29, 25), light);
    EXPECT_FALSE(TransparencyCheckerboardPainter::shouldRepaint());
}

}  // namespace
}  // namespace veltrion
