#include "export/professional_drawing_pdf_renderer.h"

#include "document/professional_pdf_design.h"
#include "document/professional_sheet_layout.h"
#include "document/professional_table_document.h"
#include "document/professional_table_paginator.h"
#include "document/professional_text_paginator.h"
#include "l10n/app_localizations_de.h"
#include "large_project_generator.h"
#include "models/cable_project.h"
#include "models/project_fixtures.h"
#include "rendering/production_drawing_painter.h"
#include "rendering/cable_drawing_renderer.h"
#include "painters/cable_painter_factory.h"
#include "support/export_settings_fixtures.h"
#include "support/german_export_texts.h"
#include "support/pictures.h"
#include "support/tool_runs.h"
#include "utils/errors.h"
#include "utils/pool_hand_over.h"
#include "utils/worker_pools.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSemaphore>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using testing_support::fixtureProject;

// A drawing of one filled rectangle of a given size.
class BoxPainter final : public ProductionDrawingPainter {
public:
    explicit BoxPainter(QSizeF size, bool fails = false) : size_(size), fails_(fails) {}
    void paint(QPainter&, QSizeF) const override {}
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter& canvas) const override {
        if (fails_) throw StateError(QStringLiteral("The drawing failed."));
        canvas.fillRect(QRectF(QPointF(0, 0), size_), QColor(40, 90, 160));
    }
    QRectF productionVisualBounds() const override { return {QPointF(0, 0), size_}; }
    QSizeF productionLogicalSize() const override { return size_; }

private:
    QSizeF size_;
    bool fails_;
};

// A written PDF read back with poppler's tools.
class PdfFile {
public:
    explicit PdfFile(const QByteArray& bytes) : path_(dir_.filePath(QStringLiteral("package.pdf"))) {
        QFile file(path_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString run(const QString& tool, QStringList arguments) const {
        arguments << path_;
        if (tool == u"pdftotext" || tool == u"pdftotext-bbox") arguments << QStringLiteral("-");
        if (tool == u"pdftoppm") arguments.move(arguments.size() - 2, arguments.size() - 1);
        const testing_support::ToolRun run =
            testing_support::runTool(tool == u"pdftotext-bbox" ? QStringLiteral("pdftotext") : tool, arguments);
        EXPECT_TRUE(run.finished) << tool.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        return QString::fromUtf8(run.standardOutput);
    }

    int pageCount() const {
        const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                               .match(run(QStringLiteral("pdfinfo"), {}));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    // Width and height of each page, rounded to whole points.
    std::vector<QSize> pageSizes() const {
        const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("9999")});
        std::vector<QSize> sizes;
        static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"));
        for (auto it = size.globalMatch(info); it.hasNext();) {
            const auto match = it.next();
            sizes.emplace_back(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()));
        }
        return sizes;
    }
    struct Word {
        QString text;
        QRectF box;
    };
    // Every word with its box, as poppler places it (of one page, or of all
    // pages for page 0).
    std::vector<Word> words(int page = 0) const {
        static const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        std::vector<Word> result;
        QStringList arguments{QStringLiteral("-bbox")};
        if (page > 0)
            arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        const QString boxes = run(QStringLiteral("pdftotext-bbox"), arguments);
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const auto match = it.next();
            result.push_back({match.captured(5), QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                                        QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
        }
        return result;
    }
    // One page rasterised at 144 dpi: two pixels per point.
    QImage pageImage(int page) const {
        const QString base = dir_.filePath(QStringLiteral("page"));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), base});
        return QImage(base + QStringLiteral(".png"));
    }
    QString pageText(int page) const {
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                 QString::number(page), QStringLiteral("-layout")});
    }
    // The font names of pdffonts with their "emb" column.
    std::vector<std::pair<QString, QString>> fonts() const {
        std::vector<std::pair<QString, QString>> result;
        const QStringList lines = run(QStringLiteral("pdffonts"), {}).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const QStringList columns = lines[i].split(u' ', Qt::SkipEmptyParts);
            if (columns.size() >= 5) result.emplace_back(columns[0], columns[columns.size() - 5]);
        }
        return result;
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

// The package's bytes, taken over from the worker as the page takes them.
QByteArray await(QFuture<ProfessionalDrawingPdfResult> future) { return poolResult(future).bytes; }

void expectOnlyEmbeddedNoto(const PdfFile& pdf) {
    const auto fonts = pdf.fonts();
    ASSERT_FALSE(fonts.empty());
    for (const auto& [name, embedded] : fonts) {
        static const QRegularExpression noto(QStringLiteral("^([A-Z]{6}\\+)?NotoSans(Math)?-Regular$"));
        EXPECT_TRUE(noto.match(name).hasMatch())
            << name.toStdString();
        EXPECT_EQ(embedded, "yes") << name.toStdString();
    }
}

DocumentMetadata sampleMetadata() {
    DocumentMetadata metadata;
    metadata.title = QStringLiteral("Main harness");
    metadata.documentNumber = QStringLiteral("DOC-4711");
    metadata.revision = QStringLiteral("C");
    return metadata;
}

TEST(ProfessionalDrawingPdfRendererTest, SheetAloneIsOnePageInEitherLanguageAndFormat) {
    const struct {
        ProfessionalSheetFormat format;
        bool inGerman;
        QSize size;
        const char* footer;
        const char* caption;
    } cases[] = {
        {ProfessionalSheetFormat::a3Landscape, false, {1191, 842}, "Page 1 / 1", "DOCUMENT NO."},
        {ProfessionalSheetFormat::a4Portrait, true, {595, 842}, "Seite 1 / 1", "DOKUMENT-NR."},
    };
    const auto painter = std::make_shared<const BoxPainter>(QSizeF(400, 100));
    for (const auto& c : cases) {
        const auto texts = c.inGerman ? german() : ExportTextCatalog::english();
        const PdfFile pdf(await(ProfessionalDrawingPdfRenderer().renderToPdfWithTexts(
            c.format, true, LengthDisplaySystem::metric, sampleMetadata(), painter, texts, TitleBlockSize::medium)));
        EXPECT_EQ(pdf.pageCount(), 1);
        EXPECT_EQ(pdf.pageSizes(), std::vector<QSize>{c.size});
        const QString text = pdf.pageText(1);
        EXPECT_TRUE(text.contains(QLatin1String(c.footer))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.caption))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Main harness")));
        EXPECT_TRUE(text.contains(QStringLiteral("DOC-4711")));
        expectOnlyEmbeddedNoto(pdf);
        EXPECT_FALSE(pdf.run(QStringLiteral("pdfimages"), {QStringLiteral("-list")}).contains(u"jpeg"));
    }
}

// The PDF settings dialog previews the drawing while an export of the same
// drawing may run: the export painted meanwhile is the export painted alone.
TEST(ProfessionalDrawingPdfRendererTest, AnExportWhileAPreviewPaintsTheSameDrawingIsTheExportAlone) {
    const std::unique_ptr<CableProject> project = bench::buildLargeProject({.cableWires = 50});
    const auto drawing = [&] { return createProjectDrawingPainter(*project, ProjectDrawingRequest{}); };
    const auto exportOf = [](std::shared_ptr<const ProductionDrawingPainter> painter) {
        return await(ProfessionalDrawingPdfRenderer().renderToPdf(ProfessionalSheetFormat::a3Landscape, true,
                                                                  LengthDisplaySystem::metric, sampleMetadata(),
                                                                  std::move(painter), TitleBlockSize::medium));
    };
    const QImage alone = PdfFile(exportOf(drawing())).pageImage(1);
    ASSERT_FALSE(alone.isNull());

    const std::shared_ptr<const ProductionDrawingPainter> shown = drawing();
    std::atomic<bool> exporting = true;
    std::atomic<int> previews = 0;
    std::thread preview([&] {
        // Two sizes in turn: each preview paints the drawing afresh.
        while (exporting || previews < 2) {
            QImage image(previews % 2 == 0 ? QSize(900, 600) : QSize(700, 500), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter canvas(&image);
            shown->paint(canvas, QSizeF(image.size()));
            ++previews;
        }
    });
    const QByteArray whilePreviewed = exportOf(shown);
    exporting = false;
    preview.join();
    EXPECT_EQ(PdfFile(whilePreviewed).pageImage(1), alone);
}

TEST(ProfessionalDrawingPdfRendererTest, FailureReachesTheCallerAsTheOriginalError) {
    auto future = ProfessionalDrawingPdfRenderer().renderToPdf(
        ProfessionalSheetFormat::a3Landscape, false, LengthDisplaySystem::metric, DocumentMetadata{},
        std::make_shared<const BoxPainter>(QSizeF(100, 100), true), TitleBlockSize::medium);
    try {
        waitForPoolWork(future);
        FAIL() << "no error";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), "The drawing failed.");
    }
}

TEST(ProfessionalDrawingPdfRendererTest, DesignCheckAloneFollowsTheSheet) {
    const auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
    ProfessionalDocumentExportSettings settings;
    settings.includeDesignCheck = true;
    settings.texts = german();
    const auto painter = createProjectDrawingPainter(*project, {});
    const auto future = ProfessionalDrawingPdfRenderer().renderPackageToPdf(
        LengthDisplaySystem::metric, painter, *project, settings, TitleBlockSize::medium,
        WireGaugeDisplaySystem::metric);
    const PdfFile pdf(await(future));
    EXPECT_EQ(future.progressMaximum(), 2) << "progress counts the pages";
    EXPECT_EQ(future.progressValue(), 2);
    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_EQ(pdf.pageSizes(), (std::vector<QSize>{{1191, 842}, {595, 842}}));
    const QString page = pdf.pageText(2);
    EXPECT_TRUE(page.contains(QStringLiteral("KONSTRUKTIONSPRÜFUNG"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Keine Konstruktionsregelprobleme erkannt.")));
    EXPECT_TRUE(page.contains(QStringLiteral("Seite 2 / 2")));
}

TEST(ProfessionalDrawingPdfRendererTest, CancelledWhileRunningStopsBeforeTheNextPageWithoutAnError) {
    // Every worker of the pool waits at a gate, so the package starts only
    // after it was asked to hold at its first stop. The package is queued
    // only once every worker is held: a gate task still queued behind it
    // would otherwise run after the test. The gate outlives the test with
    // the tasks that share it, which are handed over as the product's work
    // is, for the thread sanitizer to see.
    WorkerPool& pool = workerPool();
    const auto gate = std::make_shared<QSemaphore>();
    const auto held = std::make_shared<QSemaphore>();
    const int workers = pool.maxThreadCount();
    for (int i = 0; i < workers; ++i) {
        startOnPool(pool, [gate, held] {
            held->release();
            gate->acquire();
        });
    }
    while (!held->tryAcquire(workers)) {
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
    const auto project = fixtureProject({.withRun = false, .singleWireCount = 1});
    ProfessionalDocumentExportSettings settings;
    settings.includeDesignCheck = true;
    auto future = ProfessionalDrawingPdfRenderer().renderPackageToPdf(
        LengthDisplaySystem::metric, createProjectDrawingPainter(*project, {}), *project, settings,
        TitleBlockSize::medium, WireGaugeDisplaySystem::metric);
    future.suspend();
    gate->release(workers);
    // The main thread keeps its events going while it waits: the worker may
    // need the GUI thread once (fonts) while it lays the drawing out.
    while (!future.isSuspended() && !future.isFinished()) {
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
    ASSERT_TRUE(future.isSuspended());
    EXPECT_EQ(future.progressMaximum(), 2);
    EXPECT_EQ(future.progressValue(), 0) << "held before its first page";

    future.cancel();
    while (!future.isFinished()) {
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
    EXPECT_NO_THROW(waitForPoolWork(future));
    EXPECT_TRUE(future.isCanceled());
    EXPECT_EQ(future.resultCount(), 0);
    EXPECT_EQ(future.progressValue(), 0);
}

TEST(ProfessionalDrawingPdfRendererTest, CrossSectionTallerThanASheetContinuesOnFollowingPages) {
    const auto project = fixtureProject({.wireCount = 60});
    ProfessionalDocumentExportSettings settings;
    settings.format = ProfessionalSheetFormat::a4Portrait;
    settings.includeCableCrossSection = true;
    const auto painter = createProjectDrawingPainter(*project, {});
    const PdfFile pdf(await(ProfessionalDrawingPdfRenderer().renderPackageToPdf(
        LengthDisplaySystem::metric, painter, *project, settings, TitleBlockSize::medium,
        WireGaugeDisplaySystem::metric)));
    const int pages = pdf.pageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(pdf.pageSizes(), std::vector<QSize>(std::size_t(pages), QSize(595, 842)));
    EXPECT_FALSE(pdf.pageText(2).contains(QStringLiteral("(Continued)")));
    for (int page = 3; page <= pages; ++page) {
        const QString text = pdf.pageText(page);
        EXPECT_TRUE(text.contains(QStringLiteral("Cable Cross-Section - "))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("(Continued)"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 / %2").arg(page).arg(pages))) << page;
    }
}

bool isWhite(QColor color) { return color.red() >= 250 && color.green() >= 250 && color.blue() >= 250; }
bool isLegendFill(QColor color) {
    return std::abs(color.red() - 244) + std::abs(color.green() - 246) + std::abs(color.blue() - 248) <= 4;
}

QByteArray crossSectionPackage(std::size_t wireCount, ProfessionalSheetFormat format, const ExportTextCatalog& texts) {
    const auto project = fixtureProject({.wireCount = wireCount});
    ProfessionalDocumentExportSettings settings;
    settings.format = format;
    settings.includeCableCrossSection = true;
    settings = settings.withTexts(texts);
    const auto painter = createProjectDrawingPainter(*project, {.catalog = texts.drawing()});
    return await(ProfessionalDrawingPdfRenderer().renderPackageToPdf(
        LengthDisplaySystem::metric, painter, *project, settings, TitleBlockSize::medium,
        WireGaugeDisplaySystem::metric));
}

// On a continued A4 page the slice starts with a legend row at its very
// top; the heading has its own room above it, so the legend's grey fill
// begins only below the heading's words, in either language.
TEST(ProfessionalDrawingPdfRendererTest, ContinuationHeadingKeepsClearOfTheSliceBelowIt) {
    for (const auto& texts : {ExportTextCatalog::english(), german()}) {
        const PdfFile pdf(crossSectionPackage(150, ProfessionalSheetFormat::a4Portrait, texts));
        ASSERT_GE(pdf.pageCount(), 4);  // page 3 a continued page full of legend rows
        std::optional<QRectF> heading;
        for (const auto& word : pdf.words(3))
            if (word.box.top() < 100) heading = heading ? heading->united(word.box) : word.box;
        ASSERT_TRUE(heading.has_value());
        const QString headingText = pdf.pageText(3);
        EXPECT_TRUE(headingText.contains(texts.crossSection(QString()).left(10))) << headingText.toStdString();

        // Down the heading's middle column (two pixels per point): the first
        // pixel of legend fill lies below the heading.
        const QImage image = pdf.pageImage(3);
        const int x = qRound(heading->center().x() * 2);
        int fillTop = -1;
        for (int y = 0; y < image.height() / 2 && fillTop < 0; ++y)
            if (isLegendFill(image.pixelColor(x, y))) fillTop = y;
        ASSERT_GE(fillTop, 0);
        EXPECT_GE(fillTop / 2.0, heading->bottom()) << "heading " << heading->top() << ".." << heading->bottom();
    }
}

// The rasters of a package are painted into buffers kept from page to
// page: each continued page still shows its own slice of the legend, not
// the one painted into the same buffer before it (compared above the
// footer, which numbers the pages).
TEST(ProfessionalDrawingPdfRendererTest, EveryRasterPageShowsItsOwnSlice) {
    const PdfFile pdf(crossSectionPackage(150, ProfessionalSheetFormat::a4Portrait, ExportTextCatalog::english()));
    const int pages = pdf.pageCount();
    ASSERT_GE(pages, 4);
    std::vector<QImage> slices;
    for (int page = 2; page <= pages; ++page) {
        const QImage image = pdf.pageImage(page);
        slices.push_back(image.copy(0, 0, image.width(), image.height() * 4 / 5));
    }
    for (std::size_t a = 0; a < slices.size(); ++a)
        for (std::size_t b = a + 1; b < slices.size(); ++b)
            EXPECT_NE(slices[a], slices[b]) << "pages " << a + 2 << " and " << b + 2;
}

// On A3 a cross-section too tall for one sheet shows its section whole on
// its first sheet; the sheets after it continue the legend alone, white
// beside it.
TEST(ProfessionalDrawingPdfRendererTest, CrossSectionKeepsTheSectionWholeOnItsFirstSheet) {
    const PdfFile pdf(crossSectionPackage(120, ProfessionalSheetFormat::a3Landscape, ExportTextCatalog::english()));
    const int pages = pdf.pageCount();
    ASSERT_GE(pages, 4);  // the drawing and at least three cross-section sheets
    const QRectF viewport = ProfessionalSheetLayout()
                                .plan(ProfessionalSheetFormat::a3Landscape, CompanyIdentity(QString()), true,
                                      TitleBlockSize::medium)
                                .drawingViewport;
    // Left of the legend, in pixels at two per point.
    const int left = qRound(viewport.left() * 2);
    const int right = qRound((viewport.left() + 0.5 * viewport.width()) * 2);
    const int legendColumn = qRound((viewport.left() + 0.75 * viewport.width()) * 2);
    const auto inkedRows = [&](const QImage& image, int top, int bottom) {
        std::vector<int> rows;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (!isWhite(image.pixelColor(x, y))) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };

    // The first sheet: below the title, one band of ink as high as wide.
    const QImage first = pdf.pageImage(2);
    const std::vector<int> rows = inkedRows(first, qRound(viewport.top() * 2), qRound(viewport.bottom() * 2));
    ASSERT_FALSE(rows.empty());
    std::size_t bandStart = rows.size() - 1;
    while (bandStart > 0 && rows[bandStart - 1] == rows[bandStart] - 1) --bandStart;
    const int bandTop = rows[bandStart];
    const int bandBottom = rows.back();
    int bandLeft = right, bandRight = left;
    for (int y = bandTop; y <= bandBottom; ++y)
        for (int x = left; x < right; ++x)
            if (!isWhite(first.pixelColor(x, y))) {
                bandLeft = std::min(bandLeft, x);
                bandRight = std::max(bandRight, x);
            }
    const double width = bandRight - bandLeft + 1;
    EXPECT_GT(width, 400);  // the section, not a line of text
    EXPECT_NEAR(bandBottom - bandTop + 1, width, 0.02 * width);

    // The later sheets: nothing left of the legend, below the continuation
    // heading (4 pt below the viewport's top, 7 pt type) down to the
    // legend's last row.
    const int belowHeading = qRound((viewport.top() + 20) * 2);
    for (int page = 3; page <= pages; ++page) {
        const QImage image = pdf.pageImage(page);
        int legendBottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (isLegendFill(image.pixelColor(legendColumn, y))) legendBottom = y;
        ASSERT_GT(legendBottom, 0) << page;
        EXPECT_TRUE(inkedRows(image, belowHeading, legendBottom).empty()) << page;
    }
}

ProfessionalDocumentExportSettings everySection() {
    return testing_support::everySectionSelected(ProfessionalSheetFormat::a3Landscape);
}

// A project with something in every section: a 120-wire run between two
// connectors (its wiring table runs over several pages), single wires,
// a company name and all three notes, one of them longer than a page.
std::unique_ptr<CableProject> everySectionProject() {
    CableProjectOptions options;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    const QByteArray png = CableDiagramRenderer::encodePng(logo);
    options.companyIdentity =
        CompanyIdentity(QStringLiteral("Ombrevale Kabel GmbH"),
                        {.logo = CompanyLogo(png, CompanyLogoFormat::png, logo.width(), logo.height())});
    options.documentMetadata = sampleMetadata();
    options.generalNotes = QStringLiteral("Alle Adern verdrillt. Winkel α ≤ 𝛼.");
    options.manufacturingNotes = QStringLiteral("Line\n").repeated(60);
    options.testSpecification = QStringLiteral("Durchgang prüfen.");
    return fixtureProject({.wireCount = 120, .connectorA = true, .connectorB = true, .singleWireCount = 3,
                           .project = std::move(options)});
}

TEST(ProfessionalDrawingPdfRendererTest, GermanPackageWithEverySectionNumbersItsPagesInOrder) {
    const auto project = everySectionProject();
    const auto texts = german();
    const auto settings = everySection().withTexts(texts);
    const auto painter = createProjectDrawingPainter(*project, {.catalog = texts.drawing()});
    const PdfFile pdf(await(ProfessionalDrawingPdfRenderer().renderPackageToPdf(
        LengthDisplaySystem::metric, painter, *project, settings, TitleBlockSize::medium,
        WireGaugeDisplaySystem::metric)));

    // The same sections paginated on their own give the pages after the sheets.
    const auto snapshot = ProfessionalTableDocumentBuilder::buildSnapshot(*project, texts.drawing());
    auto sections = ProfessionalTableDocumentBuilder::build(LengthDisplaySystem::metric, *project, settings,
                                                            *snapshot, texts, WireGaugeDisplaySystem::metric);
    ASSERT_EQ(sections.back().section, ProfessionalDocumentSection::designCheck);
    const auto designCheck = ProfessionalTablePaginator::paginate({sections.back()});
    sections.pop_back();
    const auto tablePages = ProfessionalTablePaginator::paginate(sections);
    const auto textPages = ProfessionalTextPaginator::paginate(
        ProfessionalTextDocumentBuilder::build(settings, *snapshot, texts));
    ASSERT_EQ(textPages.size(), 4u);

    const int pages = pdf.pageCount();
    const int sheets = pages - int(tablePages.size() + textPages.size() + designCheck.size());
    ASSERT_GE(sheets, 2);  // the drawing and at least one cross-section page
    const auto sizes = pdf.pageSizes();
    ASSERT_EQ(int(sizes.size()), pages);
    for (int i = 0; i < pages; ++i)
        EXPECT_EQ(sizes[std::size_t(i)], i < sheets ? QSize(1191, 842) : QSize(595, 842)) << i + 1;

    std::vector<QString> texts_(std::size_t(pages) + 1);
    for (int page = 1; page <= pages; ++page) {
        texts_[std::size_t(page)] = pdf.pageText(page);
        EXPECT_TRUE(texts_[std::size_t(page)].contains(QStringLiteral("Seite %1 / %2").arg(page).arg(pages)))
            << page;
    }
    // The wiring table's last page holds its last row, and the design check comes last.
    int wiringLast = 0;
    for (std::size_t i = 0; i < tablePages.size(); ++i)
        if (tablePages[i].section == ProfessionalDocumentSection::wiring) wiringLast = sheets + 1 + int(i);
    ASSERT_GT(wiringLast, 0);
    const auto& lastWiringBlock = tablePages[std::size_t(wiringLast - sheets - 1)].blocks.front();
    EXPECT_TRUE(texts_[std::size_t(wiringLast)].contains(lastWiringBlock.rows.back().cells.front()));
    EXPECT_TRUE(texts_[std::size_t(wiringLast)].contains(QStringLiteral("Fortsetzung")));
    EXPECT_TRUE(texts_[std::size_t(pages)].contains(QStringLiteral("KONSTRUKTIONSPRÜFUNG")));
    // Notes: the general notes with the mathematical letter, the long manufacturing notes on two pages.
    const int notes = sheets + int(tablePages.size()) + 1;
    EXPECT_TRUE(texts_[std::size_t(notes)].contains(QStringLiteral("Allgemeine Hinweise")));
    // The letter outside the BMP is drawn in Noto Sans Math (see the fonts below);
    // poppler gives no text for it.
    EXPECT_TRUE(texts_[std::size_t(notes)].contains(QStringLiteral("Winkel α ≤")));
    EXPECT_TRUE(texts_[std::size_t(notes + 2)].contains(QStringLiteral("Fortsetzung")));
    EXPECT_TRUE(texts_[2].contains(QStringLiteral("Ombrevale Kabel GmbH")));

    // The first two body rows of each page's first block: white on an even
    // stripe, light on an odd one; the wiring table and design check count
    // stripes through the whole table, the other tables from each page's first row.
    for (std::size_t i = 0; i < tablePages.size(); ++i) {
        const auto& block = tablePages[i].blocks.front();
        const QImage image = pdf.pageImage(sheets + 1 + int(i));
        const bool continuous = tablePages[i].section == ProfessionalDocumentSection::wiring;
        double rowTop = ProfessionalReportPageGeometry::bodyTop + 14 + 27;
        for (std::size_t r = 0; r < 2 && r < block.rows.size(); ++r) {
            const int stripe = int(r) + (continuous ? block.firstRowIndex : 0);
            const QColor expected = stripe % 2 ? QColor(245, 247, 249) : QColor(255, 255, 255);
            const QColor actual = image.pixelColor(qRound((ProfessionalReportPageGeometry::bodyLeft + 2) * 2),
                                                   qRound((rowTop + block.rowHeights[r] / 2) * 2));
            EXPECT_LE(std::abs(actual.red() - expected.red()) + std::abs(actual.blue() - expected.blue()), 4)
                << "table page " << i << " row " << r;
            rowTop += block.rowHeights[r];
        }
    }

    expectOnlyEmbeddedNoto(pdf);
    const auto fonts = pdf.fonts();
    EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                            [](const auto& font) { return font.first.contains(u"NotoSansMath"); }));
    const QString images = pdf.run(QStringLiteral("pdfimages"), {QStringLiteral("-list")});
    EXPECT_FALSE(images.contains(u"jpeg"));
    EXPECT_FALSE(images.contains(u"smask"));
    // The logo: in the sheet's identity band beside the drawing, and in every report header.
    const auto imagesOn = [&](int page) {
        return pdf.run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"),
                                                     QString::number(page), QStringLiteral("-l"),
                                                     QString::number(page)})
                   .split(u'\n', Qt::SkipEmptyParts)
                   .size() - 2;  // less the two heading lines
    };
    EXPECT_EQ(imagesOn(1), 2);
    EXPECT_EQ(imagesOn(sheets + 1), 1);
    EXPECT_EQ(imagesOn(pages), 1);
}

// Words as poppler places them are as wide as the package measured them.
TEST(ProfessionalDrawingPdfRendererTest, DrawnWordsAreAsWideAsMeasured) {
    DocumentMetadata metadata = sampleMetadata();
    metadata.title = QStringLiteral("Kabelbaum Hauptstrang");
    const PdfFile pdf(await(ProfessionalDrawingPdfRenderer().renderToPdfWithTexts(
        ProfessionalSheetFormat::a3Landscape, true, LengthDisplaySystem::metric, metadata,
        std::make_shared<const BoxPainter>(QSizeF(300, 200)), german(), TitleBlockSize::medium)));
    std::map<QString, double> widths;
    for (const auto& word : pdf.words()) widths[word.text] = word.box.width();
    ASSERT_TRUE(widths.count(QStringLiteral("Seite")));
    EXPECT_NEAR(widths[QStringLiteral("Seite")], ProfessionalPdfTextMeasure::width(QStringLiteral("Seite"), 6.5),
                0.05);
    ASSERT_TRUE(widths.count(QStringLiteral("Hauptstrang")));
    const double primary = 12.5 * 10.5 / 12.5;  // the medium block's primary size
    EXPECT_NEAR(widths[QStringLiteral("Hauptstrang")],
                ProfessionalPdfTextMeasure::width(QStringLiteral("Hauptstrang"), primary), 0.1);
}

// A title too long for one line is drawn in the fitter's two lines below
// its caption; a short one on one line at the primary size.
TEST(ProfessionalDrawingPdfRendererTest, LongTitleTakesTwoLinesOfItsCell) {
    const auto render = [](const QString& title) {
        DocumentMetadata metadata;
        metadata.title = title;
        return await(ProfessionalDrawingPdfRenderer().renderToPdf(
            ProfessionalSheetFormat::a3Landscape, true, LengthDisplaySystem::metric, metadata,
            std::make_shared<const BoxPainter>(QSizeF(300, 200)), TitleBlockSize::medium));
    };
    const auto linesOf = [](const PdfFile& pdf, const QStringList& titleWords, double& captionBottom) {
        std::set<int> tops;
        for (const auto& word : pdf.words()) {
            if (word.text == u"TITLE") captionBottom = word.box.bottom();
            if (titleWords.contains(word.text)) tops.insert(qRound(word.box.top()));
        }
        return tops;
    };
    const QString longTitle =
        QStringLiteral("Main harness of the northern conveyor control cabinet with all branches");
    const PdfFile longPdf(render(longTitle));
    double captionBottom = 0;
    const auto longTops = linesOf(longPdf, longTitle.split(u' '), captionBottom);
    EXPECT_EQ(longTops.size(), 2u);
    EXPECT_GT(double(*longTops.begin()), captionBottom);

    const PdfFile shortPdf(render(QStringLiteral("Main harness")));
    EXPECT_EQ(linesOf(shortPdf, {QStringLiteral("Main"), QStringLiteral("harness")}, captionBottom).size(), 1u);
}

// The German package of the benchmark project, for a look.
VELTRION_PICTURE(large_project_package_pdf) {
    const auto project = bench::buildLargeProject();
    const auto settings = everySection().withTexts(german());
    const auto painter = createProjectDrawingPainter(*project, {.catalog = german().drawing()});
    QFile file(folder.file(QStringLiteral("large_project_package_de.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(await(ProfessionalDrawingPdfRenderer().renderPackageToPdf(
        LengthDisplaySystem::metric, painter, *project, settings, TitleBlockSize::medium,
        WireGaugeDisplaySystem::metric)));
}

}  // namespace
}  // namespace veltrion
