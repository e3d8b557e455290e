/*
 * Places text markings on a cable jacket and paints those that can be seen whole.
 * prepareCableJacketMarkings puts presets into three slots and moves them clear of each other,
 * then fits exact and repeated markings around them. Earlier placements win: a later marking has
 * to find a free height or is left out. dropJacketMarkingsUnderBands can thin the prepared list,
 * and drawCableJacketMarkings tests each marking once more before painting it. These steps compare
 * visualBounds, the box as turned and with its outline, while textRect stays the unturned box.
 */
#include "painters/jacket_markings.h"

#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "utils/text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace veltrion {

namespace {

constexpr int markingWeight = 600;
constexpr double markingLetterSpacing = 0.4;
constexpr double markingOutlineWidth = 1.4;
constexpr double areaInset = 12;
constexpr double markingSlotInset = 4;
// Equals areaInset + markingSlotInset, so this slot's outer edges line up with those of the preset
// slots.
constexpr double positionedSlotInset = 16;
constexpr double minimumGap = 10;
constexpr double positionedFontSize = 14;
constexpr double minimumPresetFontSize = 7;
constexpr double maximumPresetFontSize = 14;
constexpr ArgbColor black = 0xFF000000;
constexpr ArgbColor white = 0xFFFFFFFF;
const QString markingEllipsis = QStringLiteral("\u2026");

// Everything but horizontal counts as turned by a quarter, so a new orientation would be handled
// as such in both measuring and drawing.
bool isTurned(CableJacketMarkingOrientation orientation) {
    return orientation != CableJacketMarkingOrientation::horizontal;
}

// Steps back one code unit at a time; a text of nothing but white space becomes empty.
QString withoutTrailingWhiteSpace(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && isWhiteSpace(text[end - 1].unicode())) --end;
    return text.left(end).toString();
}

// Black merely fills the style's colour, which has no bearing on the width. The weight and letter
// spacing are those used for painting.
double textWidth(const QString& text, double fontSize) {
    return measureTextWidth(text, jacketMarkingTextStyle(black, fontSize));
}

// Measured on an empty text, so markings of one font size get boxes of equal height whatever their
// letters.
double lineHeight(double fontSize) {
    return DrawingTextLayout(QString(), jacketMarkingTextStyle(black, fontSize)).height();
}

// The visual bounds of a text box with the given orientation.
QRectF orientedJacketMarkingVisualBounds(const QRectF& textRect, CableJacketMarkingOrientation orientation) {
    // Half of the outline's stroke falls outside the glyphs. A level box of 40 by 10 becomes 41.4
    // by 11.4, and a turned one 11.4 by 41.4 around the same centre.
    const QRectF grown = inflatedRect(textRect, markingOutlineWidth / 2);
    if (!isTurned(orientation)) return grown;
    QRectF turned(0, 0, grown.height(), grown.width());
    turned.moveCenter(grown.center());
    return turned;
}

double jacketMarkingMaximumTextWidth(CableJacketMarkingOrientation orientation, double horizontalWidth,
                                     const QRectF& jacket) {
    if (!isTurned(orientation)) return horizontalWidth;
    // Turned text runs along the jacket's height, less half an outline at each end: a height of 30
    // leaves 28.6. A jacket lower than the outline leaves 0, not a negative width.
    return std::max(0.0, jacket.height() - markingOutlineWidth);
}

// Takes the marking by value, so the caller's one stays as it was and can be tried at further
// heights.
PreparedCableJacketMarking movePreparedJacketMarkingVertically(PreparedCableJacketMarking marking, double centerY,
                                                               int laneIndex) {
    QRectF moved = marking.textRect;
    moved.moveCenter(QPointF(marking.textRect.center().x(), centerY));
    marking.textRect = moved;
    marking.laneIndex = laneIndex;
    return marking;
}

// Vertically overlapping and less than 10 apart horizontally.
bool jacketMarkingConflicts(const QRectF& candidate, const QRectF& other) {
    // Boxes that only touch at top and bottom do not overlap.
    if (!(candidate.top() < other.bottom() && other.top() < candidate.bottom())) return false;
    // The gap is negative when the boxes overlap sideways, which also counts as too close. A
    // candidate from 50 to 70 beside one from 20 to 45 has a gap of 5 and conflicts; a gap of
    // exactly 10 is clear.
    const double gap =
        candidate.left() > other.left() ? candidate.left() - other.right() : other.left() - candidate.right();
    return gap < minimumGap;
}

// Says nothing about left and right, which are tested only when the marking is about to be drawn.
bool liesVerticallyInside(const QRectF& bounds, const QRectF& container) {
    return bounds.top() >= container.top() && bounds.bottom() <= container.bottom();
}

QRectF centredBox(QPointF centre, double width, double height) {
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

}  // namespace

QRectF PreparedCableJacketMarking::visualBounds() const {
    return orientedJacketMarkingVisualBounds(textRect, orientation);
}

// Measuring and painting both take their style from here, so a change to weight or spacing changes
// the boxes and the print together.
DrawingTextStyle jacketMarkingTextStyle(ArgbColor color, double fontSize) {
    return DrawingTextStyle{.color = argbColor(color),
                            .size = fontSize,
                            .weight = markingWeight,
                            .letterSpacing = markingLetterSpacing,
                            .heightFactor = std::nullopt};
}

ArgbColor jacketMarkingTextColor(const WireColor& jacketColor) {
    const std::vector<ArgbColor>& values = jacketColor.colors();
    if (values.empty()) return white;
    double sum = 0;
    for (const ArgbColor value : values) sum += relativeLuminance(value);
    // The mean over the jacket's colours decides: luminances 0.9 and 0.1 average 0.5 and give
    // black text. A mean of exactly 0.45 gives white.
    return sum / static_cast<double>(values.size()) > 0.45 ? black : white;
}

ArgbColor jacketMarkingOutlineColor(ArgbColor textColor) {
    // Any text colour other than black gets the dark outline. Both outlines are translucent.
    return textColor == black ? 0xB3FFFFFF : 0xDD000000;
}

QString ellipsizeJacketMarking(const QString& text, double maxWidth, double fontSize) {
    // The whole text is tried first, so an ellipsis appears only when something was really cut.
    if (textWidth(text, fontSize) <= maxWidth) return text;
    // Cut between code points only: a cut inside a surrogate pair would
    // paint a broken character before the "…".
    const auto candidate = [&](qsizetype length) {
        // White space before the cut is dropped: "AB CD" cut after three characters reads "AB…".
        // The width is measured on this trimmed form, the same one that is returned.
        return withoutTrailingWhiteSpace(QStringView(text).left(length)) + markingEllipsis;
    };
    const qsizetype kept = longestFittingPrefix(
        text, [&](qsizetype length) { return textWidth(candidate(length), fontSize) <= maxWidth; });
    // The ellipsis alone is returned without a width test, so in a very narrow slot the result can
    // be wider than maxWidth.
    return kept == 0 ? markingEllipsis : candidate(kept);
}

namespace {

// What every marking of one jacket is placed in and painted with.
struct JacketMarkingFrame {
    // The jacket's outer rectangle.
    QRectF r;
    // A third of the marking area's width: one preset slot.
    double third = 0;
    ArgbColor textColor = black;
    ArgbColor outlineColor = white;
};

// The preset markings in their slots, one third of the marking area each,
// stacked in rows within a slot.
std::vector<PreparedCableJacketMarking> presetSlotMarkings(const std::vector<const CableJacketMarking*>& visible,
                                                           const QRectF& area, const JacketMarkingFrame& frame) {
    const QRectF& r = frame.r;
    const double third = frame.third;
    std::vector<PreparedCableJacketMarking> presets;
    // Listed from left to right, since the index below sets how many thirds the slot lies from the
    // area's left edge.
    constexpr std::array<CableJacketMarkingPosition, 3> slotPositions{CableJacketMarkingPosition::nearSideA,
                                                                     CableJacketMarkingPosition::center,
                                                                     CableJacketMarkingPosition::nearSideB};
    for (std::size_t slotIndex = 0; slotIndex < slotPositions.size(); ++slotIndex) {
        std::vector<const CableJacketMarking*> group;
        for (const CableJacketMarking* marking : visible) {
            if (marking->placementMode == CableJacketMarkingPlacementMode::preset &&
                marking->position == slotPositions[slotIndex]) {
                // The group keeps the order of the marking list, and that order sets the rows from
                // top to bottom.
                group.push_back(marking);
            }
        }
        if (group.empty()) continue;
        // With an area 300 wide a third is 100, and the middle slot runs from 104 to 196 measured
        // from the area's left edge.
        const QRectF slot = inflatedRect(QRectF(QPointF(area.left() + static_cast<double>(slotIndex) * third, area.top()),
                                                QPointF(area.left() + static_cast<double>(slotIndex + 1) * third,
                                                        area.bottom())),
                                         -markingSlotInset);
        const double rowHeight = slot.height() / static_cast<double>(group.size());
        // Four markings in a slot 40 high get rows of 10 and a font size of 8; a single one is
        // held at 14. Below a row height of 9 the size stays at 7, so the text no longer shrinks
        // with its row.
        const double fontSize = std::clamp(rowHeight - 2, minimumPresetFontSize, maximumPresetFontSize);
        for (std::size_t j = 0; j < group.size(); ++j) {
            const CableJacketMarking& marking = *group[j];
            // A turned text may use the full height of the jacket, not just that of its slot.
            const double maxWidth = jacketMarkingMaximumTextWidth(marking.orientation, slot.width(), r);
            const QString text = ellipsizeJacketMarking(trimmed(marking.text), maxWidth, fontSize);
            // The added 0.5 centres the text in its row: rows of 10 have their centres at 5, 15,
            // 25 and so on below the slot's top.
            const QPointF centre(slot.center().x(), slot.top() + (static_cast<double>(j) + 0.5) * rowHeight);
            presets.push_back({.markingId = marking.id(),
                               .text = text,
                               .position = marking.position,
                               .placementMode = CableJacketMarkingPlacementMode::preset,
                               .physicalPositionMm = std::nullopt,
                               .instanceIndex = 0,
                               .laneIndex = static_cast<int>(j),
                               .orientation = marking.orientation,
                               .slotRect = slot,
                               .textRect = centredBox(centre, textWidth(text, fontSize), lineHeight(fontSize)),
                               .fontSize = fontSize,
                               .textColor = frame.textColor,
                               .outlineColor = frame.outlineColor});
        }
    }
    return presets;
}

// Presets move up or down within their container until they keep clear of
// the markings of the other slots (and a turned one of its own slot's);
// one that finds no room is left out.
std::vector<PreparedCableJacketMarking> presetsClearOfOtherSlots(
    const std::vector<PreparedCableJacketMarking>& presets, const QRectF& r) {
    std::vector<PreparedCableJacketMarking> result;
    for (const PreparedCableJacketMarking& marking : presets) {
        const QRectF bounds = marking.visualBounds();
        // A turned marking may move over the whole jacket, a level one only within its own slot.
        const QRectF container = isTurned(marking.orientation) ? r : marking.slotRect;
        const double step = bounds.height() + minimumGap;
        std::vector<double> offsets{0};
        // Offsets go outwards in pairs, up before down: a box 20 high in a container of 70 gets 0,
        // -30, 30, -60 and 60. The test for a positive step matters because the loop would
        // otherwise never pass the container's height.
        for (int k = 1; step > 0 && k * step <= container.height(); ++k) {
            offsets.push_back(-k * step);
            offsets.push_back(k * step);
        }
        const double centerY = marking.textRect.center().y();
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            // A marking left in place keeps its row as laneIndex. A moved one takes the index of
            // its offset, so odd numbers lie above the old place and even ones below it.
            const PreparedCableJacketMarking candidate = movePreparedJacketMarkingVertically(
                marking, centerY + offsets[i], i > 0 ? static_cast<int>(i) : marking.laneIndex);
            const QRectF candidateBounds = candidate.visualBounds();
            // Applies to the unmoved place as well, so a marking too tall for its container is
            // dropped.
            if (!liesVerticallyInside(candidateBounds, container)) continue;
            // The rows of a slot keep its level markings apart; a turned
            // one stands across the rows, so it keeps clear of its own
            // slot's markings too.
            const bool clear = std::none_of(result.begin(), result.end(), [&](const PreparedCableJacketMarking& other) {
                const bool sameRows = other.position == marking.position && !isTurned(other.orientation) &&
                                      !isTurned(marking.orientation);
                return !sameRows && jacketMarkingConflicts(candidateBounds, other.visualBounds());
            });
            if (clear) {
                // The first clear place wins and is final: later presets are tested against it,
                // and it does not move again to make room for them.
                result.push_back(candidate);
                break;
            }
        }
    }
    return result;
}

// A marking printed at a position along the jacket, on the lane nearest the
// jacket's middle that keeps clear of everything placed so far; left out
// where none does.
void placePositionedMarking(const CableJacketMarking& marking, CableJacketMarkingPlacementMode placementMode,
                            double physicalPositionMm, int instanceIndex, double length,
                            const JacketMarkingFrame& frame, std::vector<QRectF>& occupied,
                            std::vector<PreparedCableJacketMarking>& result) {
    const QRectF& r = frame.r;
    // The 8 is twice markingSlotInset, which gives level text the width of a preset slot.
    const double maxWidth = jacketMarkingMaximumTextWidth(marking.orientation, frame.third - 8, r);
    const QString text = ellipsizeJacketMarking(trimmed(marking.text), maxWidth, positionedFontSize);
    // Scales millimetres to the drawn jacket: position 250 of 1000 on a jacket 400 wide lies 100
    // from its left edge. The length must be positive, which prepareCableJacketMarkings checks
    // before coming here.
    const double x = r.left() + physicalPositionMm / length * r.width();
    const double cy = r.center().y();
    const QSizeF box(textWidth(text, positionedFontSize), lineHeight(positionedFontSize));
    const auto boundsAt = [&](double centerY) {
        return orientedJacketMarkingVisualBounds(centredBox(QPointF(x, centerY), box.width(), box.height()),
                                                 marking.orientation);
    };
    // The height is the same at every centre, so one measurement serves all lanes.
    const double height = boundsAt(cy).height();
    std::vector<double> candidates{cy};
    // Ends because each step moves at least minimumGap further out. On a jacket 100 high a marking
    // 20 high steps by 30 and gets centres at 50, 20 and 80, counted from the top; at 60 from the
    // middle neither side has room.
    for (int k = 1;; ++k) {
        const double d = k * (minimumGap + height);
        const bool upper = r.top() + height / 2 <= cy - d;
        const bool lower = cy + d <= r.bottom() - height / 2;
        if (!upper && !lower) break;
        if (upper) candidates.push_back(cy - d);
        if (lower) candidates.push_back(cy + d);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const QRectF bounds = boundsAt(candidates[i]);
        // The middle lane joins the list untested, so this drops a marking taller than the jacket.
        if (!liesVerticallyInside(bounds, r)) continue;
        if (std::any_of(occupied.begin(), occupied.end(),
                        [&](const QRectF& other) { return jacketMarkingConflicts(bounds, other); })) {
            continue;
        }
        // Reserved at once, so that later markings, including further prints of this same one,
        // keep clear of it.
        occupied.push_back(bounds);
        result.push_back({.markingId = marking.id(),
                          .text = text,
                          .position = marking.position,
                          .placementMode = placementMode,
                          .physicalPositionMm = physicalPositionMm,
                          .instanceIndex = instanceIndex,
                          .laneIndex = static_cast<int>(i),
                          .orientation = marking.orientation,
                          .slotRect = inflatedRect(r, -positionedSlotInset),
                          .textRect = centredBox(QPointF(x, candidates[i]), box.width(), box.height()),
                          .fontSize = positionedFontSize,
                          .textColor = frame.textColor,
                          .outlineColor = frame.outlineColor});
        return;
    }
}

// The exact markings first, then every print of the repeated ones.
void placePositionedMarkings(const std::vector<const CableJacketMarking*>& visible, double length,
                             const JacketMarkingFrame& frame, std::vector<PreparedCableJacketMarking>& result) {
    std::vector<QRectF> occupied;
    // The presets already in the result count as occupied, which gives them precedence over
    // positioned markings.
    for (const PreparedCableJacketMarking& marking : result) occupied.push_back(marking.visualBounds());
    for (const CableJacketMarking* marking : visible) {
        if (marking->placementMode != CableJacketMarkingPlacementMode::exact) continue;
        const double position = marking->positionMm;
        // Both jacket ends, 0 and the full length, are valid positions.
        if (!std::isfinite(position) || position < 0 || position > length) continue;
        placePositionedMarking(*marking, CableJacketMarkingPlacementMode::exact, position, 0, length, frame, occupied,
                               result);
    }
    // A second pass over the same list, so an exact marking gets its place before any repeated
    // one, even when it comes later in the list.
    for (const CableJacketMarking* marking : visible) {
        if (marking->placementMode != CableJacketMarkingPlacementMode::repeated) continue;
        const std::optional<int> count =
            cableJacketMarkingRepeatCount(length, marking->repeatDistanceMm, marking->repeatStartMm);
        if (!count) continue;
        for (int i = 0; i < *count; ++i) {
            // Multiplied out from the start each time, so rounding errors do not add up from print
            // to print. A start of 100 and a distance of 300 put the third print at 700.
            double position = marking->repeatStartMm + i * marking->repeatDistanceMm;
            // The last print may miss the jacket end by rounding alone.
            if (std::abs(position - length) <= 1e-10 * std::max(1.0, std::abs(length))) position = length;
            // The print's number is passed on even when an earlier print found no room, so
            // instanceIndex may have gaps in the result.
            placePositionedMarking(*marking, CableJacketMarkingPlacementMode::repeated, position, i, length, frame,
                                   occupied, result);
        }
    }
}

}  // namespace

std::vector<PreparedCableJacketMarking> prepareCableJacketMarkings(
    const WireColor& jacketColor, const std::vector<std::shared_ptr<CableJacketMarking>>& markings,
    const PreparedOuterJacket& outerJacket, double jacketBodyLengthMm) {
    const QRectF r = outerJacket.outerRect;
    // Plain pointers into the caller's shared ones, used only during this call. The prepared
    // markings hold their own text and do not point back.
    std::vector<const CableJacketMarking*> visible;
    for (const std::shared_ptr<CableJacketMarking>& marking : markings) {
        // Null entries and blank texts are passed over here, so the later steps can use each
        // pointer without a test.
        if (marking && !isBlank(marking->text)) visible.push_back(marking.get());
    }
    if (visible.empty() || isEmptyRect(r)) return {};

    const QRectF area = inflatedRect(r, -areaInset);
    const ArgbColor textColor = jacketMarkingTextColor(jacketColor);
    // One text colour and one outline serve the whole jacket, taken from the jacket's colours and
    // not from the single marking.
    const JacketMarkingFrame frame{r, area.width() / 3, textColor, jacketMarkingOutlineColor(textColor)};
    std::vector<PreparedCableJacketMarking> result = presetsClearOfOtherSlots(presetSlotMarkings(visible, area, frame), r);

    const double length = jacketBodyLengthMm;
    // Presets do not depend on the length, so they are returned even without a usable one.
    // Positioned markings divide by it and are skipped.
    if (!std::isfinite(length) || !(length > 0)) return result;
    placePositionedMarkings(visible, length, frame, result);
    return result;
}

bool isCableJacketMarkingFullyVisible(const PreparedJacketCutouts& cutouts, const PreparedCableJacketMarking& marking,
                                      const PreparedOuterJacket& outerJacket,
                                      const std::vector<PreparedJacketWindow>& windows) {
    const QRectF v = marking.visualBounds();
    const QRectF& jacket = cutouts.jacketRect;
    // Being inside includes touching the edge. Unlike the placing step, this also tests left and
    // right.
    if (!(v.left() >= jacket.left() && v.top() >= jacket.top() && v.right() <= jacket.right() &&
          v.bottom() <= jacket.bottom())) {
        return false;
    }
    for (const PreparedJacketWindow& window : windows) {
        if (rectsOverlap(v, window.rect)) return false;
    }
    const double radius = outerJacket.roundedRectRadius;
    // The rounded rectangle is convex, so when all four corners lie in it the whole box does.
    for (const QPointF corner : {v.topLeft(), v.topRight(), v.bottomLeft(), v.bottomRight()}) {
        if (!roundedRectContains(outerJacket.roundedRect, radius, radius, corner)) return false;
    }
    return true;
}

void dropJacketMarkingsUnderBands(std::vector<PreparedCableJacketMarking>& markings, std::span<const QRectF> bands) {
    // Removes in place and keeps the order of the rest. Any overlap with a band drops the whole
    // marking; an empty list of bands removes nothing.
    std::erase_if(markings, [&](const PreparedCableJacketMarking& marking) {
        const QRectF v = marking.visualBounds();
        return std::any_of(bands.begin(), bands.end(), [&](const QRectF& band) { return rectsOverlap(v, band); });
    });
}

void drawCableJacketMarkings(QPainter& canvas, const PreparedOuterJacket& outerJacket,
                             const PreparedJacketCutouts& cutouts, const std::vector<PreparedCableJacketMarking>& markings,
                             const std::vector<PreparedJacketWindow>& windows) {
    if (markings.empty() || isEmptyRect(cutouts.jacketRect)) return;
    const PainterStateScope state(canvas);
    QPainterPath jacketShape;
    jacketShape.addRoundedRect(outerJacket.roundedRect, outerJacket.roundedRectRadius, outerJacket.roundedRectRadius);
    // Both clips intersect, so painting stays within the rounded jacket, the jacket rectangle of
    // the cutouts and whatever clip the caller had set.
    canvas.setClipPath(jacketShape, Qt::IntersectClip);
    canvas.setClipRect(cutouts.jacketRect, Qt::IntersectClip);
    for (const PreparedCableJacketMarking& marking : markings) {
        // A marking that is partly hidden is left out whole instead of being painted cut off.
        if (!isCableJacketMarkingFullyVisible(cutouts, marking, outerJacket, windows)) continue;
        const DrawingTextLayout layout(marking.text, jacketMarkingTextStyle(marking.textColor, marking.fontSize));
        const QPen outline = strokePen(argbColor(marking.outlineColor), markingOutlineWidth, Qt::FlatCap, Qt::RoundJoin);
        QPointF origin = marking.textRect.topLeft();
        // Filled only for turned text and destroyed at the end of each pass, which restores the
        // painter; otherwise one marking's shift and turn would carry over to the next.
        std::optional<PainterStateScope> turnedState;
        if (isTurned(marking.orientation)) {
            turnedState.emplace(canvas);
            // Turning about the box's centre keeps the text where its visual bounds were tested.
            // The origin then becomes the unturned box's top-left corner counted from that centre.
            canvas.translate(marking.textRect.center());
            canvas.rotate(marking.orientation == CableJacketMarkingOrientation::clockwise90 ? 90 : -90);
            origin = QPointF(-marking.textRect.width() / 2, -marking.textRect.height() / 2);
        }
        // The outline goes first, so that the letters cover its inner half and keep their full
        // weight.
        layout.paintOutline(canvas, origin, outline);
        layout.paint(canvas, origin);
    }
}

}  // namespace veltrion
