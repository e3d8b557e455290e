#include "export/professional_drawing_pdf_renderer.h"

#include "export/pdf_image_streams.h"

#include "cross_section/cable_cross_section_layout_engine.h"
#include "cross_section/cable_cross_section_projection.h"
#include "document/professional_pdf_design.h"
#include "document/professional_report_table_pdf_style.h"
#include "document/professional_sheet_layout.h"
#include "document/professional_table_document.h"
#include "document/professional_table_paginator.h"
#include "document/professional_text_document.h"
#include "document/professional_text_paginator.h"
#include "rendering/drawing_paint.h"
#include "rendering/title_block_content.h"
#include "rendering/title_block_text_layout.h"
#include "rendering/title_block_visual_spec.h"
#include "import/company_logo_image_decoder.h"
#include "import/company_logo_importer.h"
#include "painters/cable_cross_section_painter.h"
#include "rendering/production_drawing_painter.h"
#include "rendering/cable_drawing_renderer.h"
#include "rendering/drawing_rect.h"
#include "rendering/drawing_text.h"
#include "utils/errors.h"
#include "utils/pool_hand_over.h"
#include "utils/shared_indices.h"
#include "utils/worker_pools.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPromise>
#include <QScopeGuard>

#include <zlib.h>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace veltrion {
namespace {

using Geometry = ProfessionalReportPageGeometry;

enum class TextAlign { left, center, right };

QColor colorOf(PdfRgbColor color) { return QColor(color.red, color.green, color.blue); }

// A style as drawn; with a line height, every line box is exactly that high,
// so drawn lines stack as the paginators counted them.
DrawingTextStyle drawn(const ProfessionalPdfTextStyle& style,
                       std::optional<double> lineHeight = std::nullopt) {
    DrawingTextStyle result = style.drawingStyle();
    if (lineHeight) result.heightFactor = *lineHeight / style.size;
    return result;
}

double alignedLeft(TextAlign align, const QRectF& rect, double width) {
    switch (align) {
        case TextAlign::center: return rect.left() + (rect.width() - width) / 2;
        case TextAlign::right: return rect.right() - width;
        case TextAlign::left: break;
    }
    return rect.left();
}

// A box with an optional fill and a border stroked on its edges (half of
// the line inside, half outside).
void paintBox(QPainter& canvas, const QRectF& rect, std::optional<QColor> fill, double borderWidth,
              QColor borderColor) {
    if (fill) canvas.fillRect(rect, *fill);
    if (borderWidth > 0) {
        QPen pen(borderColor, borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(rect);
    }
}

void paintLine(QPainter& canvas, QPointF from, QPointF to, double width, QColor color) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::SquareCap);
    canvas.setPen(pen);
    canvas.drawLine(from, to);
}

// One line of text, scaled down (never up) until it fits the rectangle
// (only its width when `fitHeight` is false), aligned and vertically
// centred in it.
void paintFittedLine(QPainter& canvas, const QString& text, DrawingTextStyle style, const QRectF& rect,
                     TextAlign align, bool fitHeight = true) {
    if (text.isEmpty() || !(rect.width() > 0)) return;
    DrawingTextLayout layout(text, style);
    double scale = 1;
    if (layout.width() > rect.width()) scale = rect.width() / layout.width();
    if (fitHeight && layout.height() * scale > rect.height())
        scale = std::max(0.0, rect.height()) / layout.height();
    if (!(scale > 0)) return;
    if (scale < 1) {
        style.size *= scale;
        layout = DrawingTextLayout(text, style);
    }
    layout.paint(canvas, QPointF(alignedLeft(align, rect, layout.width()),
                                 rect.top() + (rect.height() - layout.height()) / 2));
}

// Lines broken beforehand, one under the other, each in a box of the style's
// line height; the block is vertically centred in the rectangle.
void paintLines(QPainter& canvas, const QStringList& lines, const DrawingTextStyle& style,
                const QRectF& rect, TextAlign align) {
    std::vector<DrawingTextLayout> layouts;
    layouts.reserve(std::size_t(lines.size()));
    double height = 0;
    for (const QString& line : lines) {
        layouts.emplace_back(line, style);
        height += layouts.back().height();
    }
    double top = rect.top() + (rect.height() - height) / 2;
    for (const auto& layout : layouts) {
        layout.paint(canvas, QPointF(alignedLeft(align, rect, layout.width()), top));
        top += layout.height();
    }
}

// Lines from the top of a column; returns the height taken.
double paintColumnLines(QPainter& canvas, const QStringList& lines, const DrawingTextStyle& style,
                        QPointF topLeft, double width, TextAlign align, double lineGap = 0) {
    double top = topLeft.y();
    bool first = true;
    for (const QString& line : lines) {
        if (!first) top += lineGap;
        first = false;
        const DrawingTextLayout layout(line, style);
        layout.paint(canvas, QPointF(alignedLeft(align, QRectF(topLeft.x(), 0, width, 0), layout.width()),
                                     top));
        top += layout.height();
    }
    return top - topLeft.y();
}

// A text of a header column or a notice, wrapped to the column width by the
// package's line breaker.
QStringList wrapped(const QString& text, const ProfessionalPdfTextStyle& style, double width) {
    return ProfessionalTablePaginator::breakCellText(text, width, style.size);
}

// The image scaled into the rectangle with its aspect kept, centred.
void paintImage(QPainter& canvas, const QImage& image, const QRectF& rect) {
    const QRectF target = TitleBlockIdentityLayoutSemantics::contain(QSizeF(image.size()), rect);
    if (isEmptyRect(target)) return;
    canvas.drawImage(target, image);
}

// Where a drawing or slice raster goes on its sheet, and the stand-in
// drawn there for the raster's pixels, which are put into the file after it
// is written.
struct SheetRaster {
    QImage standIn;
    QRectF target;
};

// A cross-section page before it is rasterised and laid out on the sheet.
struct CrossSectionPdfPage {
    QString cableRunId;
    QString label;
    bool continued = false;
    std::shared_ptr<const ProductionDrawingPainter> slice;
    double padding = 0;
    // Where the slice image is fitted: the drawing viewport, on a continued
    // page less the continuation heading's room above.
    QRectF viewport;
};

// One horizontal band of a cross-section page, as a layer of its own: the
// part of the page inside `slice`, moved to the origin and cut at the
// band's edges. Only ever rasterised.
class ProductionDrawingSlicePainter final : public ProductionDrawingPainter {
public:
    ProductionDrawingSlicePainter(std::shared_ptr<const CableCrossSectionPainter> painter, QRectF slice)
        : painter_(std::move(painter)), slice_(slice) {}

    void paint(QPainter& canvas, QSizeF size) const override {
        const QSizeF own = productionLogicalSize();
        if (!(own.width() > 0) || !(own.height() > 0)) return;
        const PainterStateScope state(canvas);
        const double scale = std::min(size.width() / own.width(), size.height() / own.height());
        canvas.scale(scale, scale);
        paintProductionLogical(canvas);
    }
    bool shouldRepaint(const ProductionDrawingPainter&) const override { return true; }
    void paintProductionLogical(QPainter& canvas) const override {
        const PainterStateScope state(canvas);
        canvas.setClipRect(QRectF(0, 0, slice_.width(), slice_.height()), Qt::IntersectClip);
        canvas.translate(-slice_.left(), -slice_.top());
        painter_->paintProductionLogical(canvas);
    }
    QRectF productionVisualBounds() const override { return {0, 0, slice_.width(), slice_.height()}; }
    QSizeF productionLogicalSize() const override { return productionVisualBounds().size(); }

private:
    std::shared_ptr<const CableCrossSectionPainter> painter_;
    QRectF slice_;
};

// Everything one package is made from: values read from the project on
// the calling thread, sharing nothing mutable with it.
struct PackageInput {
    ProfessionalSheetFormat format = ProfessionalSheetFormat::a3Landscape;
    bool includeTitleBlock = false;
    LengthDisplaySystem lengthSystem = LengthDisplaySystem::metric;
    TitleBlockSize titleBlockSize = TitleBlockSize::medium;
    CompanyIdentity identity = CompanyIdentity(QString());
    DocumentMetadata metadata;
    std::shared_ptr<const ProductionDrawingPainter> painter;
    std::vector<std::shared_ptr<const CableCrossSectionProjection>> projections;
    std::vector<TableDocumentSection> tableSections;
    std::vector<TextDocumentSection> textSections;
    ExportTextCatalog texts = ExportTextCatalog::english();
};

// Pixels per production unit that make the layer, grown by the padding,
// fill the viewport at 300 dots per inch.
double rasterScaleForViewport(const ProductionDrawingPainter& painter, const ProfessionalSheetLayoutPlan& plan,
                              double padding = ProfessionalDrawingPdfRenderer::drawingPadding) {
    const QRectF grown = inflatedRect(painter.productionVisualBounds(), padding);
    const QRectF& viewport = plan.drawingViewport;
    constexpr double k = ProfessionalDrawingPdfRenderer::rasterPixelsPerPoint;
    return std::min(viewport.width() * k / grown.width(), viewport.height() * k / grown.height());
}

// The continuation heading of a cross-section page, its top-left corner
// 4 pt right of and below the viewport's.
DrawingTextLayout continuationHeading(const ExportTextCatalog& texts, const ProfessionalPdfTheme& theme,
                                      const QString& label) {
    return DrawingTextLayout(texts.crossSection(label), drawn(theme.continuation));
}
constexpr double continuationHeadingInset = 4;

// The viewport of a continued cross-section page: below its heading and a
// gap as wide as the heading's inset, so that the slice (whose first legend
// row lies at its very top on A4) is never hidden under the heading.
QRectF continuedViewport(const QRectF& viewport, const DrawingTextLayout& heading) {
    QRectF below = viewport;
    below.setTop(viewport.top() + 2 * continuationHeadingInset + heading.height());
    return below;
}

// The plan with the image placed in another viewport.
ProfessionalSheetLayoutPlan withViewport(const ProfessionalSheetLayoutPlan& plan, const QRectF& viewport) {
    ProfessionalSheetLayoutPlan moved = plan;
    moved.drawingViewport = viewport;
    return moved;
}

#ifdef Q_OS_LINUX
constexpr std::size_t rasterHugePageBytes = std::size_t{2} << 20;
#endif

// The memory page rasters are painted into, kept from raster to raster: a
// package paints dozens of rasters of about the same size, and a fresh
// image each time costs its allocation, its page faults and a fill more.
// The memory is advised for 2 MB pages, whose first touch costs a small
// part of that of 4 KB pages.
class RasterBuffer {
public:
    RasterBuffer() = default;
    RasterBuffer(const RasterBuffer&) = delete;
    RasterBuffer& operator=(const RasterBuffer&) = delete;
    ~RasterBuffer() { std::free(data_); }

    // An image over the buffer, grown when it is too small.
    QImage image(QSize size, QImage::Format format) {
        const std::size_t bytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;
        if (bytes > capacity_) {
            std::free(data_);
            data_ = nullptr;
            capacity_ = 0;
#ifdef Q_OS_LINUX
            const std::size_t rounded = (bytes + rasterHugePageBytes - 1) / rasterHugePageBytes * rasterHugePageBytes;
            data_ = static_cast<uchar*>(std::aligned_alloc(rasterHugePageBytes, rounded));
            // Only advice: refused, the pages are ordinary ones.
            if (data_) madvise(data_, rounded, MADV_HUGEPAGE);
#else
            const std::size_t rounded = bytes;
            data_ = static_cast<uchar*>(std::malloc(rounded));
#endif
            if (!data_) return {};
            capacity_ = rounded;
        }
        return QImage(data_, size.width(), size.height(), qsizetype(size.width()) * 4, format);
    }

private:
    uchar* data_ = nullptr;
    std::size_t capacity_ = 0;
};

// How hard the rasters' pixels are deflated: zlib's default, as the PDF
// writer deflates its own streams.
constexpr int rasterDeflateLevel = Z_DEFAULT_COMPRESSION;

// One raster of the package: a layer and where its pixels lie.
struct RasterJob {
    std::shared_ptr<const ProductionDrawingPainter> painter;
    CableDiagramRasterPlan raster;
};

// The layer painted at its planned scale, on white, into the buffer, and
// its pixels deflated into an image stream. Every pixel is opaque, so the
// image carries no soft mask.
PdfImageStream paintedRasterStream(const RasterJob& job, RasterBuffer& buffer) {
    const QSize size = job.raster.pixelSize;
    QImage canvasImage = buffer.image(size, QImage::Format_ARGB32_Premultiplied);
    if (canvasImage.isNull())
        throw StateError(QStringLiteral("Could not allocate a raster image of %1 x %2 pixels.")
                             .arg(size.width())
                             .arg(size.height()));
    canvasImage.fill(Qt::white);
    {
        QPainter canvas(&canvasImage);
        CableDiagramRenderer::paintPlanned(canvas, *job.painter, job.raster);
    }
    return deflatePdfImage(canvasImage, rasterDeflateLevel);
}

// The package's rasters, each painted and deflated by whoever is free: a
// few workers of the pool, and the package's own thread once its pages are
// written. Each painter paints every raster it takes into one buffer of its
// own, so at most as many rasters are held as there are painters. The
// workers reach nothing but this state, which they share: the package may
// end (with an error, or cancelled) before a queued worker ever starts.
class RasterStreams {
public:
    explicit RasterStreams(std::vector<RasterJob> jobs)
        : jobs_(std::move(jobs)), streams_(jobs_.size()), indices_(jobs_.size()) {}

    std::size_t size() const { return jobs_.size(); }

    // Hands `count` workers to the pool.
    static void startWorkers(const std::shared_ptr<RasterStreams>& self, int count) {
        for (int i = 0; i < count; ++i) {
            startOnPool([self] {
                RasterBuffer buffer;
                self->work(buffer, {});
            });
        }
    }

    // Takes rasters on the calling thread until none is left, then waits
    // for those the workers hold, and answers every stream in order.
    // `progress` hears the number of rasters done after each one; it may
    // throw, and then (as on a raster's error) the caller stops the rest.
    std::vector<PdfImageStream> finish(RasterBuffer& buffer, const std::function<void(std::size_t)>& progress) {
        work(buffer, progress);
        std::unique_lock lock(mutex_);
        for (;;) {
            if (error_) {
                // The error leaves with this thread, so a worker that ends
                // last never releases an exception this thread still reads.
                stopped_ = true;
                std::rethrow_exception(std::exchange(error_, nullptr));
            }
            const std::size_t done = done_;
            lock.unlock();
            progress(done);
            lock.lock();
            if (done == jobs_.size()) break;
            if (!error_ && done_ == done) changed_.wait(lock);
        }
        return std::move(streams_);
    }

    // No raster is taken any more; waits for those being painted.
    void stop() {
        indices_.stop();
        std::unique_lock lock(mutex_);
        stopped_ = true;
        changed_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    void work(RasterBuffer& buffer, const std::function<void(std::size_t)>& progress) {
        {
            const std::lock_guard lock(mutex_);
            if (stopped_ || error_) return;
            ++busy_;
        }
        const auto leave = qScopeGuard([this] {
            {
                const std::lock_guard lock(mutex_);
                --busy_;
            }
            changed_.notify_all();
        });
        indices_.work([&](std::size_t index) {
            std::exception_ptr error;
            PdfImageStream stream;
            try {
                stream = paintedRasterStream(jobs_[index], buffer);
            } catch (...) {
                error = std::current_exception();
            }
            std::size_t done = 0;
            {
                const std::lock_guard lock(mutex_);
                streams_[index] = std::move(stream);
                if (error && !error_) error_ = error;
                done = ++done_;
                if (stopped_ || error_) {
                    // No raster is taken any more, by any painter.
                    indices_.stop();
                    changed_.notify_all();
                    return;
                }
            }
            changed_.notify_all();
            if (progress) progress(done);
        });
    }

    const std::vector<RasterJob> jobs_;
    std::vector<PdfImageStream> streams_;
    SharedIndices indices_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t done_ = 0;
    int busy_ = 0;
    bool stopped_ = false;
    std::exception_ptr error_;
};

// The pages are laid out here; their rasters are painted as the package is
// written.
//
// The section is kept whole on the first page of its run: the painter
// centres it within the first sheet and no slice cuts through it, so the
// pages after the first continue the legend alone. A continued page has
// the heading's room less for its slice: its slices are cut to the height
// that fills the smaller viewport's width, so every page of a run shows
// the legend at the same scale.
std::vector<CrossSectionPdfPage> crossSectionPages(const PackageInput& input, const ProfessionalSheetLayoutPlan& plan,
                                                   const ProfessionalPdfTheme& theme) {
    const bool portrait = input.format == ProfessionalSheetFormat::a4Portrait;
    const auto arrangement =
        portrait ? CableCrossSectionPresentationLayout::vertical : CableCrossSectionPresentationLayout::horizontal;
    const double padding = portrait ? 0.0 : ProfessionalDrawingPdfRenderer::drawingPadding;
    const DrawingTextCatalog catalog = input.texts.drawing();
    const QRectF& viewport = plan.drawingViewport;
    const double width = CableCrossSectionPainter::logicalWidthOf(arrangement);
    const double maximumHeight = width * viewport.height() / viewport.width();
    std::vector<CrossSectionPdfPage> pages;
    for (const auto& projection : input.projections) {
        const QRectF continued =
            continuedViewport(viewport, continuationHeading(input.texts, theme, projection->label));
        const double laterMaximumHeight = width * continued.height() / continued.width();
        auto layout = CableCrossSectionLayoutEngine().layout(*projection);
        auto painter = std::make_shared<const CableCrossSectionPainter>(
            std::move(layout), catalog,
            CableCrossSectionPainterOptions{.presentationLayout = arrangement, .firstSliceHeight = maximumHeight});
        // A viewport too low for anything below the heading keeps the
        // slicing of the whole viewport (the image then shrinks).
        const QList<QRectF> slices = painter->verticalPageSlices(
            maximumHeight, laterMaximumHeight > 0 ? std::optional(laterMaximumHeight) : std::nullopt);
        for (qsizetype j = 0; j < slices.size(); ++j) {
            pages.push_back({projection->cableRunId, projection->label, j > 0,
                             std::make_shared<const ProductionDrawingSlicePainter>(painter, slices[j]), padding,
                             j > 0 && continued.height() > 0 ? continued : viewport});
        }
    }
    return pages;
}

// ---- The title block of the sheet ----------------------------------------

bool isIdentificationKey(const QString& key) {
    return key == u"title" || key == u"documentNumber";
}

double captionSize(const TitleBlockLayoutMetrics& metrics) {
    return metrics.captionLineHeight * titleBlockCaptionStyle.fontSize / titleBlockCaptionStyle.lineHeight;
}

// The height the caption takes in its cell: the ink of the English caption.
double captionHeight(const ProfessionalTitleBlockCell& cell, const TitleBlockLayoutMetrics& metrics) {
    return captionSize(metrics) * ProfessionalPdfTextMeasure::unitGlyphHeight(cell.caption);
}

double identificationLineHeightFactor() {
    return std::max(1.45, ProfessionalPdfTextMeasure::unitGlyphHeight(QStringLiteral("Mg")));
}

std::map<QString, TitleBlockTextLayout> identificationTextLayouts(const ProfessionalSheetLayoutPlan& plan,
                                                                  const TitleBlockLayoutMetrics& metrics,
                                                                  const TitleBlockContent& content) {
    std::map<QString, TitleBlockTextLayout> layouts;
    if (plan.titleBlockCells.empty()) return layouts;
    const double lineHeightFactor = identificationLineHeightFactor();
    const double maximumFontSize =
        metrics.primaryLineHeight * titleBlockPrimaryValueStyle.fontSize / titleBlockPrimaryValueStyle.lineHeight;
    for (const auto& cell : plan.titleBlockCells) {
        if (!isIdentificationKey(cell.key)) continue;
        layouts[cell.key] = TitleBlockTextFitter::fit(
            [](const QString& text) { return ProfessionalPdfTextMeasure::unitWidth(text); },
            content.value(cell.key), cell.rect.height() - 4 - captionHeight(cell, metrics) - 1,
            cell.rect.width() - 6, lineHeightFactor, maximumFontSize);
    }
    return layouts;
}

// What every page of one package shares.
struct PackageContext {
    const PackageInput& input;
    const ProfessionalPdfTheme& theme;
    const std::optional<QImage>& logo;
    int pageCount = 1;
};

struct SheetContext {
    const ProfessionalSheetLayoutPlan& plan;
    const TitleBlockLayoutMetrics& metrics;
    const TitleBlockContent& content;
    const std::map<QString, TitleBlockTextLayout>& layouts;
};

void titleBlockFrame(QPainter& canvas, const QRectF& rect) {
    paintBox(canvas, rect, std::nullopt, ProfessionalSheetMeasures::titleBlockLineWidth,
             colorOf(ProfessionalPdfColors::navy));
}

void titleCell(QPainter& canvas, const ProfessionalTitleBlockCell& cell, const ProfessionalPdfTheme& theme,
               const TitleBlockTextLayout* fitted, const TitleBlockLayoutMetrics& metrics,
               const ExportTextCatalog& texts, const QString& value) {
    using M = ProfessionalSheetMeasures;
    paintBox(canvas, cell.rect,
             colorOf(isIdentificationKey(cell.key) ? ProfessionalPdfColors::headerFill
                                                   : ProfessionalPdfColors::white),
             M::cellLineWidth, colorOf(ProfessionalPdfColors::divider));
    const QRectF inner = cell.rect.adjusted(M::cellPaddingHorizontal, M::cellPaddingVertical,
                                            -M::cellPaddingHorizontal, -M::cellPaddingVertical);
    const double captionBox = captionHeight(cell, metrics);
    paintFittedLine(canvas, texts.drawing().titleBlockLabel(cell.key, cell.caption),
                    drawn(theme.titleBlockCaption.withSize(captionSize(metrics))),
                    QRectF(inner.left(), inner.top(), inner.width(), captionBox), TextAlign::left, false);
    if (value.isEmpty()) return;
    const QRectF valueArea(QPointF(inner.left(), inner.top() + captionBox + 1), inner.bottomRight());
    if (fitted && fitted->lines.size() == 2) {
        const auto style = theme.titleBlockPrimaryValue.withSize(fitted->fontSize);
        paintLines(canvas, fitted->lines, drawn(style, fitted->fontSize * identificationLineHeightFactor()),
                   valueArea, TextAlign::left);
        return;
    }
    const auto& [style, spec, lineHeight] = [&]() -> std::tuple<const ProfessionalPdfTextStyle&,
                                                                const TitleBlockTextStyleSpec&, double> {
        switch (cell.role) {
            case int(TitleBlockTextRole::primary):
                return {theme.titleBlockPrimaryValue, titleBlockPrimaryValueStyle, metrics.primaryLineHeight};
            case int(TitleBlockTextRole::secondary):
                return {theme.titleBlockSecondaryValue, titleBlockSecondaryValueStyle,
                        metrics.secondaryLineHeight};
            default: return {theme.titleBlockValue, titleBlockValueStyle, metrics.valueLineHeight};
        }
    }();
    paintFittedLine(canvas, value, drawn(style.withSize(lineHeight * spec.fontSize / spec.lineHeight)),
                    valueArea, TextAlign::left);
}

void drawingIdentityBand(QPainter& canvas, const ProfessionalPdfTheme& theme, const CompanyIdentity& identity,
                         const TitleBlockIdentityLayout& layout, const std::optional<QImage>& logo,
                         const TitleBlockLayoutMetrics& metrics) {
    paintBox(canvas, layout.identityBand, colorOf(ProfessionalPdfColors::lightFill),
             ProfessionalSheetMeasures::cellLineWidth, colorOf(ProfessionalPdfColors::divider));
    if (!isEmptyRect(layout.logoSlot))
        canvas.fillRect(layout.logoSlot, colorOf(ProfessionalPdfColors::white));
    if (logo && !isEmptyRect(layout.logoRect)) paintImage(canvas, *logo, layout.logoRect);
    if (!identity.companyName().isEmpty() && !isEmptyRect(layout.companyNameRect))
        paintFittedLine(canvas, identity.companyName(),
                        drawn(theme.titleBlockCompanyName.withSize(metrics.primaryLineHeight)),
                        layout.companyNameRect, TextAlign::left);
}

void packageFooter(QPainter& canvas, const ProfessionalPdfTheme& theme, int pageCount, int pageNumber,
                   const ExportTextCatalog& texts, double pageHeight, double pageWidth) {
    const DrawingTextLayout layout(texts.page(pageNumber, pageCount), drawn(theme.footer));
    const QRectF box(Geometry::footerInset, pageHeight - Geometry::footerTopFromBottom,
                     pageWidth - 2 * Geometry::footerInset, layout.height());
    layout.paint(canvas, QPointF(alignedLeft(TextAlign::right, box, layout.width()), box.top()));
}

void sheetPage(QPainter& canvas, const PackageContext& package, const SheetContext& sheet,
               const SheetRaster& raster, const CrossSectionPdfPage* crossSection, int pageNumber) {
    const auto& plan = sheet.plan;
    paintBox(canvas, plan.frame, std::nullopt, ProfessionalSheetMeasures::frameLineWidth, Qt::black);
    if (!isEmptyRect(raster.target)) canvas.drawImage(raster.target, raster.standIn);
    // The continuation heading sits above the slice, whose image was fitted
    // below it.
    if (crossSection && crossSection->continued)
        continuationHeading(package.input.texts, package.theme, crossSection->label)
            .paint(canvas, plan.drawingViewport.topLeft() +
                               QPointF(continuationHeadingInset, continuationHeadingInset));
    if (!isEmptyRect(plan.titleBlock)) {
        titleBlockFrame(canvas, plan.titleBlock);
        for (const auto& cell : plan.titleBlockCells) {
            const auto fitted = sheet.layouts.find(cell.key);
            titleCell(canvas, cell, package.theme, fitted == sheet.layouts.end() ? nullptr : &fitted->second,
                      sheet.metrics, package.input.texts, sheet.content.value(cell.key));
        }
        if (plan.identityLayout)
            drawingIdentityBand(canvas, package.theme, package.input.identity, *plan.identityLayout,
                                package.logo, sheet.metrics);
    }
    packageFooter(canvas, package.theme, package.pageCount, pageNumber, package.input.texts,
                  plan.pageSize.height(), plan.pageSize.width());
}

// ---- Report pages ------------------------------------------------------------

void reportHeader(QPainter& canvas, const PackageContext& package, bool continued, const QString& heading) {
    const auto& theme = package.theme;
    const auto& texts = package.input.texts;
    const auto& identity = package.input.identity;
    const auto& metadata = package.input.metadata;
    const QRectF box(Geometry::headerLeft, Geometry::headerTop, Geometry::bodyWidth, Geometry::headerHeight);
    double left = box.left();
    if (!identity.isEmpty()) {
        const QRectF block(left, box.top(), Geometry::identityBlockWidth, box.height());
        double nameLeft = block.left();
        if (package.logo) {
            const double logoTop = block.top() + (block.height() - Geometry::identityLogoSize) / 2;
            paintImage(canvas, *package.logo,
                       QRectF(block.left(), logoTop, Geometry::identityLogoSize, Geometry::identityLogoSize));
            nameLeft += Geometry::identityLogoSize;
            if (!identity.companyName().isEmpty()) nameLeft += Geometry::identityLogoGap;
        }
        if (!identity.companyName().isEmpty())
            paintFittedLine(canvas, identity.companyName(), drawn(theme.documentTitle),
                            QRectF(QPointF(nameLeft, block.top()), block.bottomRight()), TextAlign::left, false);
        left = block.right() + Geometry::identityBlockGap;
    }
    const double referenceLeft = box.right() - Geometry::referenceColumnWidth;
    const double columnWidth = std::max(0.0, referenceLeft - left);
    double top = box.top();
    top += paintColumnLines(canvas, wrapped(heading, theme.sectionTitle, columnWidth), drawn(theme.sectionTitle),
                            QPointF(left, top), columnWidth, TextAlign::left);
    if (continued)
        top += paintColumnLines(canvas, {texts.label(QStringLiteral("Continued"))}, drawn(theme.continuation),
                                QPointF(left, top), columnWidth, TextAlign::left);
    if (!metadata.title.isEmpty())
        paintColumnLines(canvas, wrapped(metadata.title, theme.documentTitle, columnWidth),
                         drawn(theme.documentTitle), QPointF(left, top), columnWidth, TextAlign::left);

    QStringList references;
    if (!metadata.documentNumber.isEmpty()) references << texts.documentNumber(metadata.documentNumber);
    if (!metadata.revision.isEmpty()) references << texts.revision(metadata.revision);
    QStringList referenceLines;
    for (const QString& reference : references)
        referenceLines << wrapped(reference, theme.documentReference, Geometry::referenceColumnWidth);
    paintColumnLines(canvas, referenceLines, drawn(theme.documentReference), QPointF(referenceLeft, box.top()),
                     Geometry::referenceColumnWidth, TextAlign::right);
}

// Border, header and footer of an A4 report page around its body.
template <typename Body>
void reportPage(QPainter& canvas, const PackageContext& package, const QString& heading, bool continued,
                int pageNumber, Body&& body) {
    const double m = Geometry::margin;
    paintBox(canvas, QRectF(m, m, Geometry::pageWidth - 2 * m, Geometry::pageHeight - 2 * m), std::nullopt,
             Geometry::borderWidth, Qt::black);
    reportHeader(canvas, package, continued, heading);
    body(QPointF(Geometry::bodyLeft, Geometry::bodyTop));
    packageFooter(canvas, package.theme, package.pageCount, pageNumber, package.input.texts, Geometry::pageHeight,
                  Geometry::pageWidth);
}

// The measures of one kind of table block.
struct BlockLook {
    const ProfessionalReportTablePdfStyle* style = nullptr;  // none for a plain block
    DrawingTextStyle title;
    DrawingTextStyle header;
    DrawingTextStyle body;
    double headerSize = 0;
    double bodySize = 0;
    double paddingHorizontal = 0;
    double paddingVertical = 0;
    QColor outerLine;
    QColor columnLine;
    double columnLineWidth = 0;
};

// The title line and its gap take exactly the paginator's allowance.
constexpr double blockTitleLineHeight =
    ProfessionalTablePaginator::blockTitleAllowance - 4;
constexpr double blockTitleGap = 4;
constexpr double headerRowHeight = ProfessionalTablePaginator::headerRowAllowance;

BlockLook styledLook(const ProfessionalPdfTheme& theme, const ProfessionalReportTablePdfStyle& style,
                     ProfessionalDocumentSection section) {
    return {
        .style = &style,
        .title = drawn(theme.tableTitle, blockTitleLineHeight),
        .header = drawn(theme.tableHeader),
        .body = drawn(theme.tableCell, ProfessionalTablePaginator::lineHeightFor(section)),
        .headerSize = theme.tableHeader.size,
        .bodySize = theme.tableCell.size,
        .paddingHorizontal = 4,
        .paddingVertical = 4.5,
        .outerLine = colorOf(ProfessionalReportTablePdfStyle::divider),
        .columnLine = colorOf(ProfessionalReportTablePdfStyle::divider),
        .columnLineWidth = ProfessionalReportTablePdfStyle::verticalLineWidth,
    };
}

BlockLook plainLook(const ProfessionalPdfTheme& theme, ProfessionalDocumentSection section) {
    const auto plain = [&](double size) {
        auto style = theme.tableCell.withSize(size);
        style.color = ProfessionalPdfColors::black;
        return style;
    };
    return {
        .style = nullptr,
        .title = drawn(plain(8), blockTitleLineHeight),
        .header = drawn(plain(6.2)),
        .body = drawn(plain(6.5), ProfessionalTablePaginator::lineHeightFor(section)),
        .headerSize = 6.2,
        .bodySize = 6.5,
        .paddingHorizontal = 5,
        .paddingVertical = 5,
        .outerLine = Qt::black,
        .columnLine = Qt::black,
        .columnLineWidth = ProfessionalReportTablePdfStyle::outerLineWidth,
    };
}

TextAlign textAlignOf(ProfessionalReportTableCellAlignment alignment) {
    switch (alignment) {
        case ProfessionalReportTableCellAlignment::center: return TextAlign::center;
        case ProfessionalReportTableCellAlignment::right: return TextAlign::right;
        case ProfessionalReportTableCellAlignment::left: break;
    }
    return TextAlign::left;
}

// The report style of a block: by section, and within the cut list and the
// wiring table by the table's title in the export language.
const ProfessionalReportTablePdfStyle* reportStyleOf(ProfessionalDocumentSection section, const QString& title,
                                                     const ExportTextCatalog& texts) {
    const auto is = [&](const char* english) { return title == texts.label(QString::fromLatin1(english)); };
    switch (section) {
        case ProfessionalDocumentSection::partsList: return &ProfessionalPartsListPdfStyle::instance();
        case ProfessionalDocumentSection::cutList:
            return &ProfessionalCutListPdfStyle::of(is("RAW MATERIAL CUTS")
                                                        ? ProfessionalCutListTableKind::rawMaterialCuts
                                                        : ProfessionalCutListTableKind::conductorPreparation);
        case ProfessionalDocumentSection::wiring: {
            auto kind = ProfessionalWiringTableKind::conductors;
            if (is("SPLICE NODES")) kind = ProfessionalWiringTableKind::spliceNodes;
            else if (is("SHIELD CONNECTIONS")) kind = ProfessionalWiringTableKind::shieldConnections;
            else if (is("UNRESOLVED REFERENCES")) kind = ProfessionalWiringTableKind::unresolvedReferences;
            return &ProfessionalWiringPdfStyle::of(kind);
        }
        case ProfessionalDocumentSection::designCheck: return &ProfessionalDesignCheckPdfStyle::instance();
        default: return nullptr;
    }
}

// Draws one block from its top-left corner; returns its height.
double tableBlock(QPainter& canvas, const TableDocumentBlockFragment& block, const BlockLook& look,
                  QPointF topLeft) {
    const double width = Geometry::bodyWidth;
    double top = topLeft.y();
    paintLines(canvas, {block.title}, look.title, QRectF(topLeft.x(), top, width, blockTitleLineHeight),
               TextAlign::center);
    top += blockTitleLineHeight + blockTitleGap;

    double totalWidth = 0;
    for (const auto& column : block.columns) totalWidth += column.width;
    std::vector<double> edges{topLeft.x()};
    for (const auto& column : block.columns)
        edges.push_back(edges.back() + (totalWidth > 0 ? column.width / totalWidth * width : 0));
    const auto alignmentOf = [&](std::size_t column) {
        return look.style ? textAlignOf(look.style->alignment(column)) : TextAlign::left;
    };
    const auto cellText = [&](std::size_t column, double rowTop, double rowHeight) {
        return QRectF(QPointF(edges[column] + look.paddingHorizontal, rowTop + look.paddingVertical),
                      QPointF(edges[column + 1] - look.paddingHorizontal,
                              rowTop + rowHeight - look.paddingVertical));
    };

    const double tableTop = top;
    if (look.style)
        canvas.fillRect(QRectF(topLeft.x(), top, width, headerRowHeight),
                        colorOf(ProfessionalReportTablePdfStyle::headerBackground));
    for (std::size_t c = 0; c < block.columns.size(); ++c) {
        const QRectF area = cellText(c, top, headerRowHeight);
        paintLines(canvas, ProfessionalTablePaginator::breakCellText(block.columns[c].title, area.width(),
                                                                     look.headerSize),
                   look.header, area, alignmentOf(c));
    }
    std::vector<double> rowLines{top + headerRowHeight};
    top += headerRowHeight;
    for (std::size_t r = 0; r < block.rows.size(); ++r) {
        const double height = block.rowHeights[r];
        if (look.style) {
            const int stripe = int(r) + (look.style->continuousStriping() ? block.firstRowIndex : 0);
            canvas.fillRect(QRectF(topLeft.x(), top, width, height),
                            colorOf(stripe % 2 == 1 ? ProfessionalPdfColors::lightFill
                                                    : ProfessionalPdfColors::white));
        }
        const auto& cells = block.rows[r].cells;
        for (std::size_t c = 0; c < cells.size() && c < block.columns.size(); ++c) {
            const QRectF area = cellText(c, top, height);
            const QStringList lines = r < block.cellLines.size() && c < block.cellLines[r].size()
                                          ? block.cellLines[r][c]
                                          : ProfessionalTablePaginator::breakCellText(cells[c], area.width(),
                                                                                      look.bodySize);
            paintLines(canvas, lines, look.body, area, alignmentOf(c));
        }
        top += height;
        rowLines.push_back(top);
    }

    const double rowLineWidth = ProfessionalReportTablePdfStyle::outerLineWidth;
    for (std::size_t i = 0; i + 1 < rowLines.size(); ++i)
        paintLine(canvas, QPointF(topLeft.x(), rowLines[i]), QPointF(topLeft.x() + width, rowLines[i]),
                  rowLineWidth, look.outerLine);
    for (std::size_t c = 1; c + 1 < edges.size(); ++c)
        paintLine(canvas, QPointF(edges[c], tableTop), QPointF(edges[c], top), look.columnLineWidth,
                  look.columnLine);
    paintBox(canvas, QRectF(topLeft.x(), tableTop, width, top - tableTop), std::nullopt, rowLineWidth,
             look.outerLine);
    return top - topLeft.y();
}

void reportTable(QPainter& canvas, const TableDocumentPage& page, const ProfessionalPdfTheme& theme,
                 const ExportTextCatalog& texts, QPointF origin) {
    const double width = Geometry::bodyWidth;
    double top = origin.y();
    if (page.emptyState) {
        const DrawingTextStyle title = drawn(theme.tableTitle);
        const DrawingTextLayout heading(texts.label(QStringLiteral("DESIGN CHECK")), title);
        heading.paint(canvas, QPointF(origin.x() + (width - heading.width()) / 2, top));
        top += heading.height() + 12;
        paintColumnLines(canvas, wrapped(*page.emptyState, theme.emptyStateText, width),
                         drawn(theme.emptyStateText), QPointF(origin.x(), top), width, TextAlign::left,
                         theme.emptyStateText.lineSpacing.value_or(0));
    }
    bool first = true;
    for (const auto& block : page.blocks) {
        if (!first) top += ProfessionalTablePaginator::blockGap;
        first = false;
        const auto* style = reportStyleOf(page.section, block.title, texts);
        const BlockLook look = style ? styledLook(theme, *style, page.section) : plainLook(theme, page.section);
        top += tableBlock(canvas, block, look, QPointF(origin.x(), top));
    }
}

// Text page body: the paginator's lines, each in a 13 pt box.
constexpr double textLineHeight = 13;

void textPageBody(QPainter& canvas, const TextDocumentPage& page, const ProfessionalPdfTheme& theme, QPointF origin) {
    const DrawingTextStyle style = drawn(theme.bodyText, textLineHeight);
    double top = origin.y();
    for (const auto& line : page.lines) {
        if (!line.text.isEmpty()) DrawingTextLayout(line.text, style).paint(canvas, QPointF(origin.x(), top));
        top += textLineHeight;
    }
}

// ---- The package ----------------------------------------------------------------

void startPage(QPdfWriter& writer, QPainter& canvas, bool& started, ProfessionalSheetFormat format) {
    const bool landscape = format == ProfessionalSheetFormat::a3Landscape;
    const QPageLayout layout(QPageSize(landscape ? QPageSize::A3 : QPageSize::A4),
                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                             QPageLayout::Point);
    writer.setPageLayout(layout);
    if (!started) {
        if (!canvas.begin(&writer)) throw StateError(QStringLiteral("The PDF document could not be started."));
        started = true;
    } else if (!writer.newPage()) {
        throw StateError(QStringLiteral("The PDF document could not take another page."));
    }
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::LosslessImageRendering);
}

// The decoded logo, or none when there is none or it cannot be read: the
// image the views hold, where they do.
std::optional<QImage> logoImageOf(const CompanyIdentity& identity) {
    const auto& companyLogo = identity.logo();
    if (!companyLogo) return std::nullopt;
    return decodeCompanyLogoImage(companyLogo->bytes());
}

// Thrown between pages once the package's future was cancelled.
struct PackageCancelled {};

// The worker's side of the package's future: pages written out of the
// page count, and between pages a stop once the future is cancelled (a
// suspended future waits there until it is resumed or cancelled).
class PackageProgress {
public:
    explicit PackageProgress(QFutureInterface<ProfessionalDrawingPdfResult>& future) : future_(future) {}

    void start(int pageCount) {
        future_.setProgressRange(0, pageCount);
        future_.setProgressValue(0);
        checkpoint();
    }
    void pageWritten(int pagesDone) {
        future_.setProgressValue(pagesDone);
        checkpoint();
    }
    void checkpoint() {
        future_.suspendIfRequested();
        if (future_.isCanceled()) throw PackageCancelled{};
    }

private:
    QFutureInterface<ProfessionalDrawingPdfResult>& future_;
};

QByteArray renderPackage(const PackageInput& input, PackageProgress& progress) {
    const ProfessionalSheetLayoutPlan plan =
        ProfessionalSheetLayout().plan(input.format, input.identity, input.includeTitleBlock, input.titleBlockSize);
    const TitleBlockContent content = TitleBlockContent::fromMetadata(
        input.metadata, input.lengthSystem, ProfessionalSheetFormatProperties::label(input.format));
    const ProfessionalPdfFonts fonts = ProfessionalPdfFontRegistry::load().result();
    const ProfessionalPdfTheme theme = ProfessionalPdfTheme::fromFonts(fonts);
    const std::vector<CrossSectionPdfPage> crossSections = crossSectionPages(input, plan, theme);

    const TitleBlockLayoutMetrics& metrics = TitleBlockLayoutMetrics::forSize(input.titleBlockSize);
    const auto layouts = identificationTextLayouts(plan, metrics, content);
    const std::optional<QImage> logo = logoImageOf(input.identity);

    std::vector<TableDocumentSection> reportSections;
    std::vector<TableDocumentSection> designCheckSections;
    for (const auto& section : input.tableSections)
        (section.section == ProfessionalDocumentSection::designCheck ? designCheckSections : reportSections)
            .push_back(section);
    const auto tablePages = ProfessionalTablePaginator::paginate(reportSections);
    const auto textPages = ProfessionalTextPaginator::paginate(input.textSections);
    const auto designCheckPages = ProfessionalTablePaginator::paginate(designCheckSections);

    const PackageContext package{
        .input = input,
        .theme = theme,
        .logo = logo,
        .pageCount = int(crossSections.size() + tablePages.size() + textPages.size() + designCheckPages.size()) + 1,
    };
    const SheetContext sheet{.plan = plan, .metrics = metrics, .content = content, .layouts = layouts};
    progress.start(package.pageCount);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Veltrion"));
    if (!input.metadata.title.isEmpty()) writer.setTitle(input.metadata.title);
    QPainter canvas;
    bool started = false;
    int pageNumber = 0;

    // The rasters are the long part. The sheets draw stand-ins for them,
    // while workers paint and deflate them, and this thread joins them
    // once every page is written; their pixels then go into the file.
    const auto rasterOf = [&plan](const ProductionDrawingPainter& painter, const QRectF& viewport, double padding) {
        const ProfessionalSheetLayoutPlan placed = withViewport(plan, viewport);
        return CableDiagramRenderer().planRaster(painter, padding, rasterScaleForViewport(painter, placed, padding));
    };
    std::vector<RasterJob> jobs{{input.painter, rasterOf(*input.painter, plan.drawingViewport,
                                                         ProfessionalDrawingPdfRenderer::drawingPadding)}};
    for (const auto& page : crossSections) jobs.push_back({page.slice, rasterOf(*page.slice, page.viewport, page.padding)});
    // Each raster's place, with the stand-in drawn there.
    std::vector<SheetRaster> placed;
    for (std::size_t index = 0; index < jobs.size(); ++index) {
        const QSizeF pixels(jobs[index].raster.pixelSize);
        const QRectF viewport = index == 0 ? plan.drawingViewport : crossSections[index - 1].viewport;
        const QRectF fitted = withViewport(plan, viewport).containInDrawingViewport(pixels);
        placed.push_back({pdfImageStandIn(int(index)), TitleBlockIdentityLayoutSemantics::contain(pixels, fitted)});
    }
    const auto rasters = std::make_shared<RasterStreams>(std::move(jobs));
    const auto stopRasters = qScopeGuard([&rasters] { rasters->stop(); });
    constexpr int mostRasterWorkers = 3;
    RasterStreams::startWorkers(
        rasters, std::clamp(workerPool().maxThreadCount() - 1, 1, mostRasterWorkers));

    int pagesWritten = 0;
    const auto pageWritten = [&](int counted) {
        pagesWritten += counted;
        progress.pageWritten(pagesWritten);
    };
    startPage(writer, canvas, started, input.format);
    sheetPage(canvas, package, sheet, placed[0], nullptr, ++pageNumber);
    progress.checkpoint();
    for (std::size_t index = 0; index < crossSections.size(); ++index) {
        const CrossSectionPdfPage& page = crossSections[index];
        startPage(writer, canvas, started, input.format);
        sheetPage(canvas, package, sheet, placed[index + 1], &page, ++pageNumber);
        progress.checkpoint();
    }
    const auto tablePage = [&](const TableDocumentPage& page) {
        startPage(writer, canvas, started, ProfessionalSheetFormat::a4Portrait);
        reportPage(canvas, package, page.title, page.continued, ++pageNumber,
                   [&](QPointF origin) { reportTable(canvas, page, theme, input.texts, origin); });
        pageWritten(1);
    };
    for (const auto& page : tablePages) tablePage(page);
    for (const auto& page : textPages) {
        startPage(writer, canvas, started, ProfessionalSheetFormat::a4Portrait);
        reportPage(canvas, package, page.title, page.continued, ++pageNumber,
                   [&](QPointF origin) { textPageBody(canvas, page, theme, origin); });
        pageWritten(1);
    }
    for (const auto& page : designCheckPages) tablePage(page);
    if (!canvas.end()) throw StateError(QStringLiteral("The PDF document could not be written."));

    // A sheet counts as written once its raster is done.
    RasterBuffer ownBuffer;
    std::size_t rastersCounted = 0;
    const auto streams = rasters->finish(ownBuffer, [&](std::size_t done) {
        pageWritten(int(done - rastersCounted));
        rastersCounted = done;
    });
    return replacePdfImageStandIns(buffer.data(), streams);
}

// The package on a worker; the future carries the bytes or the original
// error, its progress in pages, and ends cancelled without a result when it
// is cancelled while it runs.
QFuture<ProfessionalDrawingPdfResult> renderOnWorker(PackageInput input) {
    return startOnPool<ProfessionalDrawingPdfResult>(
        [input = std::move(input)](QFutureInterface<ProfessionalDrawingPdfResult>& future) {
            try {
                PackageProgress progress(future);
                future.reportResult(ProfessionalDrawingPdfResult{renderPackage(input, progress)});
            } catch (const PackageCancelled&) {
                // The canceller wants nothing: no bytes, no error.
            }
        });
}

// A failure of the part that runs on the calling thread, delivered the same
// way as one of the worker.
QFuture<ProfessionalDrawingPdfResult> failedFuture(std::exception_ptr error) {
    QPromise<ProfessionalDrawingPdfResult> promise;
    QFuture<ProfessionalDrawingPdfResult> future = promise.future();
    promise.start();
    promise.setException(error);
    promise.finish();
    return future;
}

}  // namespace

QFuture<ProfessionalDrawingPdfResult> ProfessionalDrawingPdfRenderer::renderPackageToPdf(
    LengthDisplaySystem lengthSystem, std::shared_ptr<const ProductionDrawingPainter> painter,
    const CableProject& project, const ProfessionalDocumentExportSettings& settings, TitleBlockSize titleBlockSize,
    WireGaugeDisplaySystem gaugeSystem) const {
    return renderPackageToPdfWithTexts(lengthSystem, std::move(painter), project, settings, titleBlockSize,
                                       gaugeSystem, settings.texts.value_or(ExportTextCatalog::english()));
}

QFuture<ProfessionalDrawingPdfResult> ProfessionalDrawingPdfRenderer::renderPackageToPdfWithTexts(
    LengthDisplaySystem lengthSystem, std::shared_ptr<const ProductionDrawingPainter> painter,
    const CableProject& project, const ProfessionalDocumentExportSettings& settings, TitleBlockSize titleBlockSize,
    WireGaugeDisplaySystem gaugeSystem, const ExportTextCatalog& texts) const {
    try {
        const auto snapshot = ProfessionalTableDocumentBuilder::buildSnapshot(project, texts.drawing());
        PackageInput input{
            .format = settings.format,
            .includeTitleBlock = settings.includeTitleBlock,
            .lengthSystem = lengthSystem,
            .titleBlockSize = titleBlockSize,
            .identity = snapshot->companyIdentity(),
            .metadata = snapshot->documentMetadata(),
            .painter = std::move(painter),
            .projections = settings.includeCableCrossSection
                               ? snapshot->crossSectionProjections()
                               : std::vector<std::shared_ptr<const CableCrossSectionProjection>>{},
            .tableSections = ProfessionalTableDocumentBuilder::build(lengthSystem, project, settings, *snapshot,
                                                                     texts, gaugeSystem),
            .textSections = ProfessionalTextDocumentBuilder::build(settings, *snapshot, texts),
            .texts = texts,
        };
        return renderOnWorker(std::move(input));
    } catch (...) {
        return failedFuture(std::current_exception());
    }
}

QFuture<ProfessionalDrawingPdfResult> ProfessionalDrawingPdfRenderer::renderToPdfWithTexts(
    ProfessionalSheetFormat format, bool includeTitleBlock, LengthDisplaySystem lengthSystem,
    const DocumentMetadata& metadata, std::shared_ptr<const ProductionDrawingPainter> painter,
    const ExportTextCatalog& texts, TitleBlockSize titleBlockSize) const {
    return renderOnWorker(PackageInput{
        .format = format,
        .includeTitleBlock = includeTitleBlock,
        .lengthSystem = lengthSystem,
        .titleBlockSize = titleBlockSize,
        .identity = CompanyIdentity(QString()),
        .metadata = metadata,
        .painter = std::move(painter),
        .projections = {},
        .tableSections = {},
        .textSections = {},
        .texts = texts,
    });
}

QFuture<ProfessionalDrawingPdfResult> ProfessionalDrawingPdfRenderer::renderToPdf(
    ProfessionalSheetFormat format, bool includeTitleBlock, LengthDisplaySystem lengthSystem,
    const DocumentMetadata& metadata, std::shared_ptr<const ProductionDrawingPainter> painter,
    TitleBlockSize titleBlockSize) const {
    return renderToPdfWithTexts(format, includeTitleBlock, lengthSystem, metadata, std::move(painter),
                                ExportTextCatalog::english(), titleBlockSize);
}

}  // namespace veltrion
