/*
 * Lays out and paints a cable's cross-section page, and cuts that page into slices for printing.
 * The constructor does the measuring: it builds the legend entries, wraps their texts, derives row
 * heights and page height from them, and then places one rectangle per entry. Painting and slicing
 * only read these stored results, so they can run in any order afterwards. paint scales the page
 * into a target and hands over to paintProductionLogical, which draws title, section, legend and
 * notice in page units. The geometry methods share fixed offsets that have to agree with each
 * other and with the page widths.
 */
#include "painters/cable_cross_section_painter.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/soft_shadow.h"
#include "utils/errors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltrion {

namespace {

using Presentation = CableCrossSectionPresentationLayout;
using Kind = CableCrossSectionLegendEntryKind;
using Material = CableCrossSectionShieldMaterial;

// The geometry methods repeat these widths as literals, so both must change together. Vertical:
// margins of 24 around a 672 wide legend make 720, and the section from 135 to 585 is centred in
// it. Horizontal: 24 + 500 for the section + 62 gap + 510 for the legend + 24 make 1120.
constexpr double kVerticalWidth = 720;
constexpr double kHorizontalWidth = 1120;
constexpr double kMinimumPageHeight = 620;
constexpr double kMargin = 24;
// The page keeps 64 units above the section for the title and 60 below the legend for the notice;
// together they are the 124 subtracted in the horizontal geometry.
constexpr double kSectionTop = 64;
constexpr double kLegendPadding = 14;
constexpr double kLegendHeader = 36;
constexpr double kColumnGap = 12;
constexpr double kSmallestRow = 26;
constexpr double kSwatchSide = 16;
constexpr double kTextIndent = 24;
// Twelve entries are the fewest that can be set in two columns.
constexpr int kMostSingleColumnEntries = 11;
constexpr qsizetype kLongestTwoColumnText = 33;  // texts must be shorter
constexpr double kSmallestSliceRest = 26;

constexpr std::uint32_t kTitleColor = 0xFF182433;
constexpr std::uint32_t kNoticeColor = 0xFF45515B;
constexpr std::uint32_t kLegendFill = 0xFFF4F6F8;
constexpr std::uint32_t kLegendBorder = 0xFFCCD3D9;
constexpr std::uint32_t kIssueText = 0xFF8A1C13;
constexpr std::uint32_t kLegendText = 0xFF263238;
constexpr std::uint32_t kIssueDot = 0xFFB42318;
constexpr std::uint32_t kPlainDot = 0xFF66727C;
constexpr std::uint32_t kSwatchOutline = 0xFF45515B;
constexpr std::uint32_t kNoColor = 0xFFBDBDBD;
constexpr std::uint32_t kJacketOutline = 0xFF263238;
constexpr std::uint32_t kShieldOutline = 0xFF58636D;
// The alpha bytes of the foil fill (0x40) and the braid hatch (0xA0) are below 0xFF, so the jacket
// or background under a shield shows through.
constexpr std::uint32_t kFoilFill = 0x407B8791;
constexpr std::uint32_t kBraidHatch = 0xA04B565F;
constexpr std::uint32_t kBundleBackground = 0xFFF8F9FA;
constexpr std::uint32_t kFillerOutline = 0xFF455A64;
constexpr std::uint32_t kCoreOutline = 0xFF263238;
constexpr std::uint32_t kConductorFill = 0xFFB88A35;
constexpr std::uint32_t kConductorOutline = 0xFF6D5322;

DrawingTextStyle textStyle(double size, int weight, std::uint32_t color, bool italic = false) {
    DrawingTextStyle style;
    style.size = size;
    style.weight = weight;
    style.italic = italic;
    style.color = argbColor(color);
    return style;
}

DrawingTextStyle legendTextStyle(Kind kind) {
    return textStyle(13, 400, kind == Kind::issue ? kIssueText : kLegendText);
}

// The colours of a fill; a colour without values fills grey.
std::vector<QColor> fillColors(const CableCrossSectionColor& color) {
    // The result has at least one colour, so fillMultiColor can take front() and divide by the
    // size without checking.
    std::vector<QColor> colors;
    colors.reserve(std::max<std::size_t>(color.argbValues.size(), 1));
    for (const ArgbColor value : color.argbValues) colors.push_back(argbColor(value));
    if (colors.empty()) colors.push_back(argbColor(kNoColor));
    return colors;
}

// n colours as n equal sectors from the centre, the first starting at the
// top and the others following clockwise. The sectors of a square reach
// its corners (the square clips them).
void fillMultiColor(QPainter& canvas, const QRectF& rect, const CableCrossSectionColor& color, bool circle) {
    const std::vector<QColor> colors = fillColors(color);
    const PainterStateScope state(canvas);
    canvas.setPen(Qt::NoPen);
    // A single colour is drawn as a plain shape, because one full-turn sector would add an edge
    // from the centre to the top.
    if (colors.size() == 1) {
        canvas.setBrush(colors.front());
        if (circle)
            canvas.drawEllipse(rect);
        else
            canvas.drawRect(rect);
        return;
    }
    QRectF oval = rect;
    if (!circle) {
        canvas.setClipRect(rect, Qt::IntersectClip);
        // Half the diagonal is the distance from the centre to a corner. For a 16 by 16 swatch
        // that is about 11.3, where a circle of radius 8 would leave the corners unfilled.
        const double reach = std::hypot(rect.width(), rect.height()) / 2;
        oval = QRectF(rect.center() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    }
    // Three colours give sectors of 120 degrees, starting at -90, 30 and 150 degrees.
    const double sweep = 2 * std::numbers::pi / static_cast<double>(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        QPainterPath sector;
        sector.moveTo(oval.center());
        arcToRadians(sector, oval, -std::numbers::pi / 2 + static_cast<double>(i) * sweep, sweep);
        sector.closeSubpath();
        canvas.setBrush(colors[i]);
        canvas.drawPath(sector);
    }
}

void outlineEllipse(QPainter& canvas, const QRectF& rect, std::uint32_t color, double width) {
    const PainterStateScope state(canvas);
    canvas.setPen(strokePen(argbColor(color), width));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawEllipse(rect);
}

void fillEllipse(QPainter& canvas, const QRectF& rect, std::uint32_t color) {
    const PainterStateScope state(canvas);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(argbColor(color));
    canvas.drawEllipse(rect);
}

// Foil is a translucent fill with a second ring inside the outline, braid is a crossed hatch, and
// the combined material gets both. The caller must paint whatever lies inside the shield
// afterwards, since the fill and the hatch cover the whole circle and not just its rim.
void paintShield(QPainter& canvas, const QRectF& circle, Material material, double width) {
    const bool foil = material == Material::foil || material == Material::foilAndBraid;
    const bool braid = material == Material::braid || material == Material::foilAndBraid;
    if (foil) {
        fillEllipse(canvas, circle, kFoilFill);
        // The inner ring sits 1.8 line widths further in, which is 5.4 units for a line of width
        // 3, so a gap stays visible between the two rings.
        outlineEllipse(canvas, inflatedRect(circle, -1.8 * width), kShieldOutline, width);
    }
    outlineEllipse(canvas, circle, kShieldOutline, width);
    if (!braid) return;
    {
        const PainterStateScope state(canvas);
        QPainterPath clip;
        clip.addEllipse(circle);
        canvas.setClipPath(clip, Qt::IntersectClip);
        const double h = circle.height();
        const double x0 = circle.left();
        QPainterPath hatch;
        // Each step draws two lines from one point on the top edge, one running h to the left and
        // one h to the right on the way down, hence at 45 degrees. Starting h before the circle
        // and ending h after it is what lets both directions reach the lower corners of its
        // square; the clip removes the excess.
        for (double a = -h; a <= circle.width() + h; a += 12) {
            hatch.moveTo(x0 + a, circle.top());
            hatch.lineTo(x0 + a - h, circle.bottom());
            hatch.moveTo(x0 + a, circle.top());
            hatch.lineTo(x0 + a + h, circle.bottom());
        }
        // The hatch is thinner than the outline but never under 0.8: width 3 gives 1.65, width 1.5
        // gives 0.825.
        canvas.setPen(strokePen(argbColor(kBraidHatch), std::max(0.55 * width, 0.8)));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(hatch);
    }
    // The outline is drawn again because the hatch has crossed the inner half of the first one.
    outlineEllipse(canvas, circle, kShieldOutline, width);
}

// The length of the longest prefix of `text` that fits `maxWidth`, cut
// between code points; at least one code point.
qsizetype fittingPrefix(const QString& text, const DrawingTextStyle& style, double maxWidth) {
    return longestFittingPrefix(
        text, [&](qsizetype length) { return measureTextWidth(text.left(length), style) <= maxWidth; },
        {.atLeastOneCodePoint = true});
}

}  // namespace

// Breaks greedily: words join the open line while they fit, otherwise they start a new one. With
// letters and spaces of equal width and room for four, "ab cdefgh k" becomes "ab", "cdef" and "gh
// k".
WrappedDrawingText::WrappedDrawingText(const QString& text, const DrawingTextStyle& style, double maxWidth) {
    // Most texts fit on one line: measured once, as the line itself.
    DrawingTextLayout whole(text, style);
    if (!(whole.naturalWidth() > maxWidth)) {
        height_ = whole.height();
        width_ = whole.width();
        lines_.push_back(std::move(whole));
        return;
    }
    std::vector<QString> lines;
    {
        QString line;
        bool lineOpen = false;
        // Splitting keeps empty parts, so repeated spaces within a line survive the joining; the
        // space at which a line breaks is dropped.
        for (QString word : text.split(u' ')) {
            if (lineOpen) {
                const QString joined = line + u' ' + word;
                if (measureTextWidth(joined, style) <= maxWidth) {
                    line = joined;
                    continue;
                }
                lines.push_back(line);
            }
            // A word wider than a line is broken between characters.
            while (word.size() > 1 && measureTextWidth(word, style) > maxWidth) {
                // The prefix holds at least one code point even if that is too wide, so the loop
                // always shortens the word and ends at any width.
                const qsizetype cut = fittingPrefix(word, style, maxWidth);
                // A prefix as long as the word means a single code point of two UTF-16 units is
                // left. It cannot be split, so it stays as the line even though it is too wide.
                if (cut >= word.size()) break;
                lines.push_back(word.left(cut));
                word = word.mid(cut);
            }
            // The rest of a broken word stays open, so the next word may still join it.
            line = word;
            lineOpen = true;
        }
        // The last line is still open when the words run out, so it is added here.
        lines.push_back(line);
    }
    lines_.reserve(lines.size());
    for (const QString& line : lines) {
        lines_.emplace_back(line, style);
        height_ += lines_.back().height();
        width_ = std::max(width_, lines_.back().width());
    }
}

void WrappedDrawingText::paint(QPainter& painter, QPointF topLeft) const {
    QPointF at = topLeft;
    for (const auto& line : lines_) {
        line.paint(painter, at);
        at.ry() += line.height();
    }
}

// Translates only the leading word of a label and keeps what follows: "Core 3" becomes the
// catalogue's word for core plus " 3". Labels with other beginnings are returned unchanged.
QString CableCrossSectionPainter::drawingLabel(const QString& label, const DrawingTextCatalog& texts) {
    static const QString core = QStringLiteral("Core ");
    static const QString filler = QStringLiteral("Filler");
    static const QString strengthMember = QStringLiteral("Strength member");
    // The label must be longer than the prefix, so "Core " with nothing after it stays as it is.
    if (label.size() > core.size() && label.startsWith(core))
        return texts.text(u"core", QStringLiteral("Core")) + u' ' + label.mid(core.size());
    // Matches the word alone or followed by a space: "Filler" and "Filler 2" are translated,
    // "Fillers" is not.
    const auto replacesWord = [&](const QString& word) {
        return label.startsWith(word) && (label.size() == word.size() || label.at(word.size()) == u' ');
    };
    if (replacesWord(filler)) return texts.text(u"filler", filler) + label.mid(filler.size());
    if (replacesWord(strengthMember))
        return texts.text(u"strength_member", strengthMember) + label.mid(strengthMember.size());
    return label;
}

QString CableCrossSectionPainter::shieldLabel(CableCrossSectionShieldMaterial material,
                                              const DrawingTextCatalog& texts) {
    switch (material) {
    case Material::foil: return texts.text(u"foil_shield", QStringLiteral("foil shield"));
    case Material::foilAndBraid: return texts.text(u"foil_braid_shield", QStringLiteral("foil + braid shield"));
    case Material::braid: break;
    }
    const QString braid = texts.text(u"braid_shield", QStringLiteral("Braid shield"));
    // The English word sits inside a sentence here.
    return braid == QStringLiteral("Braid shield") ? QStringLiteral("braid shield") : braid;
}

QColor CableCrossSectionPainter::contrastingColor(const CableCrossSectionColor& color) {
    if (color.argbValues.empty()) return Qt::black;
    double sum = 0;
    for (const ArgbColor value : color.argbValues) sum += relativeLuminance(value);
    // Averaging can hide a dark part: black and white in equal shares have a mean of 0.5 and so
    // get black text.
    return sum / static_cast<double>(color.argbValues.size()) < 0.35 ? Qt::white : Qt::black;
}

std::vector<CableCrossSectionLegendEntry> buildCableCrossSectionLegend(const CableCrossSectionLayout& layout,
                                                                       const DrawingTextCatalog& texts) {
    using Painter = CableCrossSectionPainter;
    const QString dash = QStringLiteral(" \u2013 ");
    std::vector<CableCrossSectionLegendEntry> entries;
    // An upper bound: a group can add two entries, its own and its drain wire's, and the 1 is for
    // the overall shield.
    entries.reserve(layout.coreLayouts.size() + 2 * layout.groupLayouts.size() +
                    layout.internalElementLayouts.size() + layout.issues.size() + 1);
    for (const auto& core : layout.coreLayouts) {
        // The shield is appended to the core's own entry, so a shielded core still takes one
        // legend entry.
        QString text = Painter::drawingLabel(core.label, texts);
        if (core.core.shield)
            text += QStringLiteral(" \u2013 individual ") + Painter::shieldLabel(core.core.shield->material, texts);
        entries.push_back({Kind::wire, text, core.color});
    }
    if (layout.overallShield)
        entries.push_back({Kind::shield,
                           texts.text(u"overall_shield", QStringLiteral("Overall shield")) + dash +
                               Painter::shieldLabel(layout.overallShield->material, texts),
                           std::nullopt});
    for (const auto& group : layout.groupLayouts)
        entries.push_back({Kind::group,
                           group.label + dash +
                               (group.shield ? Painter::shieldLabel(group.shield->material, texts)
                                             : texts.text(u"unshielded", QStringLiteral("unshielded"))),
                           std::nullopt});
    // Drain wires get a second pass over the groups so that they follow all group entries instead
    // of mixing with them.
    for (const auto& group : layout.groupLayouts) {
        if (!group.drainWireId) continue;
        // A drain wire without a label is named by its id. Like shields, groups and issues it
        // carries no colour, which makes paintLegend draw a dot instead of a swatch.
        entries.push_back({Kind::drainWire,
                           group.label + QStringLiteral(": drain ") + group.drainLabel.value_or(*group.drainWireId) +
                               QStringLiteral(" \u2013 position not specified"),
                           std::nullopt});
    }
    for (const auto& element : layout.internalElementLayouts) {
        const bool schematic = element.placement == CableCrossSectionInternalElementPlacement::schematic;
        entries.push_back({Kind::internalElement,
                           Painter::drawingLabel(element.label, texts) + dash +
                               (schematic ? texts.text(u"schematic_placement", QStringLiteral("schematic placement"))
                                          : texts.text(u"position_not_specified",
                                                       QStringLiteral("position not specified"))),
                           element.color});
    }
    for (const auto& issue : layout.issues)
        entries.push_back({Kind::issue, QStringLiteral("Layout issue: ") + issue.message, std::nullopt});
    return entries;
}

CableCrossSectionPainter::CableCrossSectionPainter(std::shared_ptr<const CableCrossSectionLayout> layout,
                                                   DrawingTextCatalog texts, CableCrossSectionPainterOptions options)
    : layout_(std::move(layout)),
      presentationLayout_(options.presentationLayout),
      firstSliceHeight_(options.firstSliceHeight),
      texts_(std::move(texts)) {
    // Checked before the first dereference; the initialisers above only move the pointer.
    if (!layout_) throw ArgumentError(QStringLiteral("layout"), QStringLiteral("Must not be null."));
    // Uses the member, because the parameter of similar name has already been moved from.
    legendEntries_ = buildCableCrossSectionLegend(*layout_, texts_);

    const bool shortTexts = std::all_of(legendEntries_.begin(), legendEntries_.end(), [](const auto& entry) {
        return entry.text.size() < kLongestTwoColumnText;
    });
    // One text of 33 or more UTF-16 units keeps the whole legend in a single column, whatever the
    // number of entries.
    columnCount_ = legendEntries_.size() > kMostSingleColumnEntries && shortTexts ? 2 : 1;
    // On a horizontal page one column is 510 - 28 = 482 wide, and two are (510 - 28 - 12) / 2 =
    // 235 each.
    const double columnWidth = (legendWidth() - 2 * kLegendPadding - kColumnGap * (columnCount_ - 1)) / columnCount_;

    entryTexts_.reserve(legendEntries_.size());
    for (const auto& entry : legendEntries_)
        entryTexts_.emplace_back(entry.text, legendTextStyle(entry.kind), columnWidth - 26);
    const auto columns = static_cast<std::size_t>(columnCount_);
    // Entries fill rows from left to right, and a row is as high as its tallest text plus 6, but
    // at least 26. Thirteen entries in two columns make seven rows, the last one half empty.
    for (std::size_t first = 0; first < entryTexts_.size(); first += columns) {
        double height = 0;
        for (std::size_t i = first; i < std::min(first + columns, entryTexts_.size()); ++i)
            height = std::max({height, kSmallestRow, entryTexts_[i].height() + 6});
        rowHeights_.push_back(height);
    }
    // The order from here on matters: the content height feeds requiredHeight, that gives the page
    // height, and legendBounds reads one or the other depending on the arrangement.
    legendContentHeight_ = kLegendHeader;
    for (const double height : rowHeights_) legendContentHeight_ += height;
    pageHeight_ = std::max(requiredHeight(), kMinimumPageHeight);

    const QRectF legend = legendBounds();
    entryBounds_.reserve(legendEntries_.size());
    double top = legend.top() + kLegendHeader;
    for (std::size_t row = 0; row < rowHeights_.size(); ++row) {
        // The second condition stops at the last entry when the final row is not full, so that
        // there is exactly one rectangle per entry.
        for (std::size_t j = 0; j < columns && row * columns + j < legendEntries_.size(); ++j)
            entryBounds_.emplace_back(legend.left() + kLegendPadding + static_cast<double>(j) * (columnWidth + kColumnGap),
                                      top, columnWidth, rowHeights_[row]);
        top += rowHeights_[row];
    }

    const double width = logicalWidth();
    title_ = WrappedDrawingText(layout_->label, textStyle(22, 600, kTitleColor), width - 2 * kMargin);
    legendTitle_ = WrappedDrawingText(texts_.text(u"legend", QStringLiteral("Legend")), textStyle(17, 600, kTitleColor),
                                      legendWidth() - 2 * kLegendPadding);
    notice_ = WrappedDrawingText(texts_.text(u"schematic_not_to_scale", cableCrossSectionNotice()),
                                 textStyle(14, 500, kNoticeColor, true), width - 2 * kMargin);
}

double CableCrossSectionPainter::logicalWidthOf(CableCrossSectionPresentationLayout arrangement) {
    return arrangement == Presentation::vertical ? kVerticalWidth : kHorizontalWidth;
}

// Reads only the legend's content height, so it can be called before the page height is set.
// Vertical: the legend starts at 542 and 60 units follow it, making 602. Horizontal: the floor of
// 430 gives 554, which the constructor then raises to the minimum page height of 620.
double CableCrossSectionPainter::requiredHeight() const {
    return presentationLayout_ == Presentation::vertical ? legendContentHeight_ + 602
                                                         : 124 + std::max(legendContentHeight_, 430.0);
}

double CableCrossSectionPainter::legendWidth() const {
    return presentationLayout_ == Presentation::vertical ? 672 : 510;
}

QRectF CableCrossSectionPainter::crossSectionBounds() const {
    if (presentationLayout_ == Presentation::vertical) return QRectF(QPointF(135, 64), QPointF(585, 514));
    // On a page cut for sheets, the section is centred within the first
    // sheet rather than the whole page.
    double height = pageHeight_;
    if (firstSliceHeight_ && pageHeight_ > *firstSliceHeight_)
        height = std::max(*firstSliceHeight_, kMinimumPageHeight);
    // A page of 900 with a first sheet of 700 gives a side of min(576, 500) = 500 and a top of 64
    // + 76 / 2 = 102, so the section ends at 602, within the sheet. At the minimum height of 620
    // the side is 496.
    const double side = std::min(height - 124, 500.0);
    return QRectF(kMargin + (500 - side) / 2, kSectionTop + (height - 124 - side) / 2, side, side);
}

QRectF CableCrossSectionPainter::legendBounds() const {
    if (presentationLayout_ == Presentation::vertical)
        return QRectF(QPointF(24, 542), QPointF(696, 542 + legendContentHeight_));
    // The box runs down to 60 above the page bottom even when its entries need less.
    return QRectF(586, kSectionTop, 510, pageHeight_ - 124);
}

QRectF CableCrossSectionPainter::productionVisualBounds() const { return QRectF(0, 0, logicalWidth(), pageHeight_); }

QSizeF CableCrossSectionPainter::productionLogicalSize() const { return QSizeF(logicalWidth(), pageHeight_); }

void CableCrossSectionPainter::paint(QPainter& canvas, QSizeF size) const {
    const double width = logicalWidth();
    // The smaller ratio keeps the proportions, and the spare room is split evenly. A page of 1120
    // by 620 in a target of 560 by 620 is scaled by 0.5 and moved down by 155.
    const double scale = std::min(size.width() / width, size.height() / pageHeight_);
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const PainterStateScope state(canvas);
    // The shift comes before the scaling because it is measured in target units.
    canvas.translate((size.width() - width * scale) / 2, (size.height() - pageHeight_ * scale) / 2);
    canvas.scale(scale, scale);
    paintProductionLogical(canvas);
}

// Row heights, bounds and wrapped texts are not compared, since the constructor derives them from
// the values that are. An input added to the constructor has to be added here too.
bool CableCrossSectionPainter::shouldRepaint(const ProductionDrawingPainter& previous) const {
    const auto* old = dynamic_cast<const CableCrossSectionPainter*>(&previous);
    // The catalogue is a thin wrapper: the same wrapped localisations make
    // the same catalogue.
    return !old || old->layout_ != layout_ || old->presentationLayout_ != presentationLayout_ ||
           old->firstSliceHeight_ != firstSliceHeight_ || old->texts_.localizations() != texts_.localizations();
}

void CableCrossSectionPainter::paintProductionLogical(QPainter& canvas) const {
    const PainterStateScope state(canvas);
    prepareDrawingPainter(canvas);
    title_.paint(canvas, QPointF(kMargin, kMargin));
    paintCrossSection(canvas);
    paintLegend(canvas);
    // Placed from the bottom edge upwards, so a notice of several lines grows towards the legend
    // and not off the page.
    notice_.paint(canvas, QPointF(kMargin, pageHeight_ - kMargin - notice_.height()));
}

// Paints from the outside in, each layer covering the middle of the one before; a changed order
// would hide the inner parts.
void CableCrossSectionPainter::paintCrossSection(QPainter& canvas) const {
    const CableCrossSectionLayout& layout = *layout_;
    const QRectF section = crossSectionBounds();
    const QPointF centre = section.center();
    const double unit = section.width() / 2;
    // Layout coordinates have their origin at the section's centre, and 1 is half its side. On a
    // vertical page, with centre (360, 289) and unit 225, a circle at (0.5, 0) of radius 0.1
    // becomes a square of side 45 with its corner at (450, 266.5).
    const auto drawn = [&](const CableCrossSectionCircle& circle) {
        const double radius = circle.radius * unit;
        return QRectF(centre.x() + circle.center.x * unit - radius, centre.y() + circle.center.y * unit - radius,
                      2 * radius, 2 * radius);
    };

    const QRectF outer = drawn(layout.outerJacketCircle);
    fillMultiColor(canvas, outer, layout.outerJacket.color, true);
    outlineEllipse(canvas, outer, kJacketOutline, 3);
    if (layout.overallShieldCircle && layout.overallShield)
        paintShield(canvas, drawn(*layout.overallShieldCircle), layout.overallShield->material, 3);
    if (layout.innerJacketCircle && layout.innerJacket) {
        const QRectF inner = drawn(*layout.innerJacketCircle);
        fillMultiColor(canvas, inner, layout.innerJacket->color, true);
        outlineEllipse(canvas, inner, kJacketOutline, 2);
    }
    // The radius is half the extent of the bounds: from -0.6 to 0.6 it is 0.6 units, or 135 on a
    // vertical page. The disc covers the jacket fills, so that they remain visible as rings.
    const double bundle = (layout.bounds.maximum - layout.bounds.minimum) / 2 * unit;
    fillEllipse(canvas, QRectF(centre.x() - bundle, centre.y() - bundle, 2 * bundle, 2 * bundle), kBundleBackground);
    // Group shields come before elements and cores, whose colours would otherwise be tinted by the
    // foil or crossed by the hatch.
    for (const auto& group : layout.groupLayouts)
        if (group.shieldCircle && group.shield) paintShield(canvas, drawn(*group.shieldCircle), group.shield->material, 2.6);
    for (const auto& element : layout.internalElementLayouts) {
        // An element without a circle has no place in the drawing and appears only in the legend.
        if (!element.circle) continue;
        const QRectF rect = drawn(*element.circle);
        fillMultiColor(canvas, rect, element.color, true);
        outlineEllipse(canvas, rect, kFillerOutline, 2.0);
    }
    for (const auto& core : layout.coreLayouts) {
        // The shield goes under its own core for the same reason as the group shields.
        if (core.shieldCircle && core.core.shield)
            paintShield(canvas, drawn(*core.shieldCircle), core.core.shield->material, 1.5);
        paintCore(canvas, core, drawn(core.circle));
    }
}

void CableCrossSectionPainter::paintCore(QPainter& canvas, const CableCrossSectionCoreLayout& core,
                                         const QRectF& circle) const {
    fillMultiColor(canvas, circle, core.color, true);
    outlineEllipse(canvas, circle, kCoreOutline, 1.4);
    // This is a radius, so the conductor takes up 26% of the core's diameter.
    const double conductor = 0.13 * circle.width();
    const QRectF disc(circle.center() - QPointF(conductor, conductor), QSizeF(2 * conductor, 2 * conductor));
    fillEllipse(canvas, disc, kConductorFill);
    outlineEllipse(canvas, disc, kConductorOutline, 0.8);

    QString text = core.label;
    // Drops the first "Core " wherever it stands, so "Core 12" is marked "12" while the legend
    // keeps the full label.
    const qsizetype prefix = text.indexOf(QStringLiteral("Core "));
    if (prefix >= 0) text.remove(prefix, 5);
    // Cores under 30 units wide, or with six or more characters left, stay unmarked; the legend
    // still names them.
    if (circle.width() < 30 || text.size() >= 6) return;
    // The size follows the core up to 13: a core 40 wide gets 8.8, and from about 59 on it no
    // longer grows. The colour 0 is replaced on the next line.
    DrawingTextStyle style = textStyle(std::min(0.22 * circle.width(), 13.0), 700, 0);
    style.color = contrastingColor(core.color);
    const DrawingTextLayout label(text, style, TextLayoutOptions{.maxWidth = 0.75 * circle.width()});
    // The text starts at 12% of the height, in the space above the conductor, whose top edge lies
    // at 37%.
    const QPointF topLeft(circle.center().x() - label.width() / 2, circle.top() + 0.12 * circle.height());
    // A white glow of blur radius 2 right under the glyphs: the shadow is
    // offset down by half its elevation, so the outlines go up by as much.
    constexpr double kBlurSigma = 2 * 0.57735 + 0.5;
    drawSoftShadow(canvas, label.glyphOutlines(topLeft - QPointF(0, kBlurSigma)), Qt::white, 2 * kBlurSigma);
    label.paint(canvas, topLeft);
}

void CableCrossSectionPainter::paintLegend(QPainter& canvas) const {
    const QRectF box = legendBounds();
    {
        const PainterStateScope state(canvas);
        canvas.setPen(strokePen(argbColor(kLegendBorder), 1.0));
        canvas.setBrush(argbColor(kLegendFill));
        canvas.drawRoundedRect(box, 8, 8);
    }
    legendTitle_.paint(canvas, box.topLeft() + QPointF(kLegendPadding, 10));

    // Entries, bounds and texts are parallel lists, filled by the constructor in the same order
    // and with the same length.
    for (std::size_t i = 0; i < legendEntries_.size(); ++i) {
        const auto& entry = legendEntries_[i];
        const QRectF& rect = entryBounds_[i];
        // The 3 units above swatch and text are half of the 6 added to the row height, which
        // leaves 3 below the tallest text. The indent of 24 leaves 8 between swatch and text.
        const QRectF swatch(rect.left(), rect.top() + 3, kSwatchSide, kSwatchSide);
        // A colour that is present but has no values still gets a swatch, filled grey; only a
        // missing colour leads to the dot.
        if (entry.color) {
            fillMultiColor(canvas, swatch, *entry.color, false);
            const PainterStateScope state(canvas);
            canvas.setPen(strokePen(argbColor(kSwatchOutline), 1.0));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(swatch);
        } else {
            fillEllipse(canvas, QRectF(swatch.center() - QPointF(4, 4), QSizeF(8, 8)),
                        entry.kind == Kind::issue ? kIssueDot : kPlainDot);
        }
        entryTexts_[i].paint(canvas, QPointF(rect.left() + kTextIndent, rect.top() + 3));
    }
}

QList<QRectF> CableCrossSectionPainter::verticalPageSlices(double maximumHeight,
                                                          std::optional<double> laterMaximumHeight) const {
    const auto check = [](double height, const QString& name) {
        if (!std::isfinite(height) || !(height > 0))
            throw ArgumentError(name, QStringLiteral("Must be finite and greater than 0."), height);
    };
    check(maximumHeight, QStringLiteral("maximumHeight"));
    if (laterMaximumHeight) check(*laterMaximumHeight, QStringLiteral("laterMaximumHeight"));
    const double width = logicalWidth();
    const double bottom = pageHeight_;
    // A page that fits is returned whole, before any cut positions are gathered.
    if (bottom <= maximumHeight) return {QRectF(0, 0, width, bottom)};

    // A cut through the section would print its circle in parts on two
    // sheets: legend rows beside the section offer no cut.
    const QRectF section = crossSectionBounds();
    // The edges themselves do not count as inside, so a cut exactly along the top or bottom of the
    // section is allowed.
    const auto inSection = [&](double y) { return y > section.top() && y < section.bottom(); };
    std::vector<double> cuts;
    cuts.reserve(entryBounds_.size() + 1);
    for (const QRectF& rect : entryBounds_)
        if (!inSection(rect.bottom())) cuts.push_back(rect.bottom());
    // The page bottom is always a cut position. The searches below dereference their results
    // unchecked and rely on it, as top is less than bottom throughout the loop.
    cuts.push_back(bottom);
    std::sort(cuts.begin(), cuts.end());
    // Entries side by side share a bottom edge and would otherwise be listed twice; unique removes
    // only neighbours, hence the sort first.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // Stays 0 for a legend without entries, which makes the first cut run to the page bottom and
    // gives a single slice.
    const double lastLegendBottom = entryBounds_.empty() ? 0.0 : entryBounds_.back().bottom();

    QList<QRectF> slices;
    double top = 0;
    while (top < bottom) {
        const double height = slices.isEmpty() ? maximumHeight : laterMaximumHeight.value_or(maximumHeight);
        // A height below the page's floating-point resolution cannot move a
        // cut at the page's scale; every slice then ends at the next cut
        // position, so that the slices advance and their number stays
        // bounded.
        const bool belowResolution = bottom + height == bottom;
        const double limit = std::min(top + height, bottom);
        // The largest cut position in (top, limit].
        const auto above = std::upper_bound(cuts.begin(), cuts.end(), limit);
        // With row bottoms at 604, 630, 656, 682 and 708, a first height of 700 cuts at 682. If no
        // position lies in reach, as with a row taller than the sheet, the cut falls at the limit
        // itself.
        double cut = (above != cuts.begin() && *std::prev(above) > top) ? *std::prev(above) : limit;
        if (belowResolution || !(cut > top)) cut = *std::upper_bound(cuts.begin(), cuts.end(), top);
        // The page bottom lies below the section, so there is always a cut
        // position at or below the section's bottom.
        if (inSection(cut)) cut = *std::lower_bound(cuts.begin(), cuts.end(), section.bottom());
        // Applied last, so it may also exceed the height: if the last row ends at 838 on a page of
        // 898, a cut at 838 becomes 898 and the notice does not get a sheet of its own.
        if (cut >= lastLegendBottom || bottom - cut < kSmallestSliceRest) cut = bottom;
        slices.append(QRectF(0, top, width, cut - top));
        // The next slice starts exactly where this one ends, so the slices cover the page without
        // gap or overlap.
        top = cut;
    }
    return slices;
}

}  // namespace veltrion
