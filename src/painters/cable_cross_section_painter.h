#pragma once

#include "cross_section/cable_cross_section_layout.h"
#include "l10n/drawing_text_catalog.h"
#include "rendering/production_drawing_painter.h"
#include "rendering/drawing_text.h"
#include "utils/enum_info.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

enum class CableCrossSectionLegendEntryKind { wire, shield, group, drainWire, internalElement, issue };
// horizontal: section at the left, legend at the right; vertical: section
// above the legend (for portrait sheets).
enum class CableCrossSectionPresentationLayout { vertical, horizontal };

template <>
struct EnumInfo<CableCrossSectionLegendEntryKind> {
    static constexpr std::string_view typeName = "CableCrossSectionLegendEntryKind";
    static constexpr std::array<std::string_view, 6> names{"wire",      "shield",          "group",
                                                           "drainWire", "internalElement", "issue"};
};
template <>
struct EnumInfo<CableCrossSectionPresentationLayout> {
    static constexpr std::string_view typeName = "CableCrossSectionPresentationLayout";
    static constexpr std::array<std::string_view, 2> names{"vertical", "horizontal"};
};

struct CableCrossSectionLegendEntry {
    CableCrossSectionLegendEntryKind kind = CableCrossSectionLegendEntryKind::wire;
    QString text;
    std::optional<CableCrossSectionColor> color;  // the swatch
};

struct CableCrossSectionPainterOptions {
    CableCrossSectionPresentationLayout presentationLayout = CableCrossSectionPresentationLayout::horizontal;
    // The height of the first sheet when the page is to be cut into slices
    // for sheets (see verticalPageSlices); none for a page seen whole. A
    // horizontal page taller than that centres its section within the first
    // sheet's height (but at least the minimum page height) instead of the
    // whole page, so that the section prints whole on the first sheet and
    // the sheets after it continue the legend alone.
    std::optional<double> firstSliceHeight{};
};

// Lines of text broken at spaces to fit a width (a word wider than the
// width is broken between characters), each line a one-line drawing text.
// An empty text is one empty line.
class WrappedDrawingText {
public:
    WrappedDrawingText() = default;
    WrappedDrawingText(const QString& text, const DrawingTextStyle& style, double maxWidth);

    const std::vector<DrawingTextLayout>& lines() const { return lines_; }
    double height() const { return height_; }
    double width() const { return width_; }
    void paint(QPainter& painter, QPointF topLeft) const;

private:
    std::vector<DrawingTextLayout> lines_;
    double height_ = 0;
    double width_ = 0;
};

// A cable run's cross-section as a page of its own: the title, the
// schematic section, a legend naming every core, shield, group, drain wire,
// internal element and layout issue, and the notice that the section is not
// to scale. Paints in logical page units. Immutable: the legend and its
// measures are computed once, in the constructor.
class CableCrossSectionPainter final : public ProductionDrawingPainter {
public:
    // layout must not be null.
    CableCrossSectionPainter(std::shared_ptr<const CableCrossSectionLayout> layout, DrawingTextCatalog texts,
                             CableCrossSectionPainterOptions options = {});

    const std::shared_ptr<const CableCrossSectionLayout>& layout() const { return layout_; }
    CableCrossSectionPresentationLayout presentationLayout() const { return presentationLayout_; }
    const std::optional<double>& firstSliceHeight() const { return firstSliceHeight_; }
    const DrawingTextCatalog& texts() const { return texts_; }
    const std::vector<CableCrossSectionLegendEntry>& legendEntries() const { return legendEntries_; }

    // ProductionDrawingPainter
    void paint(QPainter& canvas, QSizeF size) const override;
    // False only for a painter of the same layout object, arrangement and
    // catalogue.
    bool shouldRepaint(const ProductionDrawingPainter& previous) const override;
    void paintProductionLogical(QPainter& canvas) const override;
    QRectF productionVisualBounds() const override;
    QSizeF productionLogicalSize() const override;

    // Page geometry.
    double logicalWidth() const { return logicalWidthOf(presentationLayout_); }
    static double logicalWidthOf(CableCrossSectionPresentationLayout arrangement);
    double requiredHeight() const;
    double pageHeight() const { return pageHeight_; }
    double legendWidth() const;
    int legendColumnCount() const { return columnCount_; }
    const std::vector<double>& legendRowHeights() const { return rowHeights_; }
    double legendContentHeight() const { return legendContentHeight_; }
    QRectF crossSectionBounds() const;
    QRectF legendBounds() const;
    // One rectangle per legend entry, in entry order.
    const std::vector<QRectF>& legendEntryBounds() const { return entryBounds_; }

    // The page cut at legend row boundaries into slices no taller than
    // maximumHeight (the second and later ones no taller than
    // laterMaximumHeight, when given) where that is possible: the rest of
    // the page below the last legend row and remainders under 26 units join
    // the slice above. No cut passes through the section square: a cut that
    // would moves down to the first legend row boundary below the section,
    // so that the section stays whole on one slice.
    // Raises an ArgumentError naming "maximumHeight" (or
    // "laterMaximumHeight") unless it is finite and greater than 0.
    QList<QRectF> verticalPageSlices(double maximumHeight,
                                     std::optional<double> laterMaximumHeight = std::nullopt) const;

    // The legend's texts, exposed for tests.
    static QString drawingLabel(const QString& label, const DrawingTextCatalog& texts);
    static QString shieldLabel(CableCrossSectionShieldMaterial material, const DrawingTextCatalog& texts);
    // Black for a colour without values; otherwise white when the mean
    // relative luminance (WCAG 2) of its values is below 0.35, else black.
    static QColor contrastingColor(const CableCrossSectionColor& color);

private:
    void paintCrossSection(QPainter& canvas) const;
    void paintLegend(QPainter& canvas) const;
    void paintCore(QPainter& canvas, const CableCrossSectionCoreLayout& core, const QRectF& circle) const;

    std::shared_ptr<const CableCrossSectionLayout> layout_;
    CableCrossSectionPresentationLayout presentationLayout_;
    std::optional<double> firstSliceHeight_;
    DrawingTextCatalog texts_;
    std::vector<CableCrossSectionLegendEntry> legendEntries_;

    int columnCount_ = 1;
    std::vector<WrappedDrawingText> entryTexts_;
    std::vector<double> rowHeights_;
    double legendContentHeight_ = 0;
    double pageHeight_ = 0;
    std::vector<QRectF> entryBounds_;
    WrappedDrawingText title_;
    WrappedDrawingText legendTitle_;
    WrappedDrawingText notice_;
};

// The legend entries of a layout, in their order: cores, the overall shield,
// groups, drain wires, internal elements, layout issues.
std::vector<CableCrossSectionLegendEntry> buildCableCrossSectionLegend(const CableCrossSectionLayout& layout,
                                                                       const DrawingTextCatalog& texts);

}  // namespace veltrion
