#include "painters/wire_group_shields.h"

#include "models/wire.h"
#include "painters/rounded_rect.h"
#include "painters/twisted_group_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_metrics.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace veltrion {

namespace {

constexpr double singleLaneMargin = 5;
constexpr double runMargin = 7;
constexpr double insideJacket = 8;
constexpr double twistedShieldMargin = 5;

constexpr double maximumCornerRadius = 5;
constexpr std::uint32_t foilFillColor = 0xFF90A4AE;
constexpr double foilFillOpacity = 0.18;
constexpr std::uint32_t foilHatchColor = 0xFF78909C;
constexpr double foilHatchOpacity = 0.28;
constexpr double foilHatchWidth = 0.7;
constexpr double foilHatchSpacing = 11;
constexpr std::uint32_t braidHatchColor = 0xFF455A64;
constexpr double braidHatchOpacity = 0.38;
constexpr double braidHatchWidth = 1.05;
constexpr double braidHatchSpacing = 6;
constexpr std::uint32_t groupShieldOutlineColor = 0xFF607D8B;
constexpr double braidOutlineWidth = 1.45;
constexpr double groupShieldOutlineWidth = 1;
constexpr double innerOutlineInset = 2;
constexpr std::uint32_t innerOutlineColor = 0xFF90A4AE;
constexpr double innerOutlineOpacity = 0.7;
constexpr double innerOutlineWidth = 0.8;

// The shortest breakout on the side among the group's members; not a
// number when one of them is not a number.
double shortestBreakoutMm(const WireGroup& group, CableSide side, const CableWireIndex& wires) {
    double shortest = std::numeric_limits<double>::infinity();
    for (const QString& id : group.wireIds) {
        const std::optional<std::size_t> position = wires.indexOf(id);
        if (!position) continue;
        const Wire& wire = *wires.wires()[*position];
        const double breakout = breakoutLengthMm(wire, side);
        if (std::isnan(breakout)) return breakout;
        shortest = std::min(shortest, breakout);
    }
    return shortest;
}

// Records the envelope of a group twisted on one side, scaled by the
// horizontal extent of its first member's straight breakout.
void addEnvelope(const WireGroup& group, CableSide side, const WirePathMap& paths, const WirePathMap& basePaths,
                 QPointF twistStart, QPointF twistEnd, const WireValueMap& strokeWidths, const CableWireIndex& wires,
                 WireGroupEnvelopeMap& envelopes) {
    if (group.wireIds.empty()) return;
    const QPainterPath* basePath = basePaths.find(group.wireIds.front());
    if (basePath == nullptr) return;
    const std::optional<PathContour> contour = firstPathContour(*basePath);
    if (!contour) return;
    const std::optional<QPointF> start = contour->positionAt(0);
    const std::optional<QPointF> end = contour->positionAt(contour->length());
    if (!start || !end) return;
    const double visualBreakoutLength = std::abs(end->x() - start->x());
    std::optional<PreparedWireGroupEnvelope> envelope =
        prepareWireGroupEnvelope(group.wireIds, paths, strokeWidths, twistEnd, twistStart, visualBreakoutLength,
                                 shortestBreakoutMm(group, side, wires));
    if (envelope) envelopes.insert(group.id(), std::move(*envelope));
}

// Where a group shield of the drawn length ends along the twist: the
// length in millimetres scaled to drawing units along the breakout and
// kept within the twisted section.
QPointF shieldEnd(const PreparedWireGroupEnvelope& envelope, double length) {
    const QPointF along = envelope.twistEnd - envelope.twistStart;
    const double span = std::hypot(along.x(), along.y());
    if (!(span > 0)) return envelope.twistStart;
    const double scaled = length * envelope.visualBreakoutLength / envelope.breakoutLengthMm;
    return envelope.twistStart + along / span * std::clamp(scaled, 0.0, span);
}

// The rectangle of a shield that follows the twist on one side: from the
// cable-body side of the envelope as far as the shield reaches.
QRectF twistedShieldRect(const PreparedWireGroupEnvelope& envelope, CableSide side, QPointF end) {
    const QRectF& bounds = envelope.bounds;
    const QRectF padded = inflatedRect(bounds, twistedShieldMargin);
    const QPointF covered = end - envelope.twistStart;
    const double reach = std::min(std::hypot(covered.x(), covered.y()), bounds.width());
    const bool reachesTwistEnd = end == envelope.twistEnd;
    const double left = side == CableSide::b || reachesTwistEnd ? bounds.left() : bounds.right() - reach;
    const double right = side == CableSide::a || reachesTwistEnd ? bounds.right() : bounds.left() + reach;
    return QRectF(QPointF(left, padded.top()), QPointF(right, padded.bottom()));
}

void drawHatchLine(QPainter& canvas, double x1, double y1, double x2, double y2) {
    canvas.drawLine(QLineF(x1, y1, x2, y2));
}

}  // namespace

PreparedTwistedPathReplacements prepareTwistedPathReplacements(const std::vector<std::shared_ptr<WireGroup>>& groups,
                                                               const WirePathMap& basePathsA,
                                                               const WirePathMap& basePathsB,
                                                               const WireValueMap& strokeWidthsByWireId,
                                                               const WireValueMap& laneYsByWireId,
                                                               const std::vector<std::shared_ptr<Wire>>& wires) {
    PreparedTwistedPathReplacements result;
    const CableWireIndex wireIndex(wires);
    for (const auto& groupPointer : groups) {
        const WireGroup& group = *groupPointer;
        for (const CableSide side : {CableSide::a, CableSide::b}) {
            const WirePathMap& basePaths = side == CableSide::a ? basePathsA : basePathsB;
            WirePathMap& sidePaths = side == CableSide::a ? result.pathsByWireIdA : result.pathsByWireIdB;
            WireGroupEnvelopeMap& envelopes =
                side == CableSide::a ? result.envelopesByGroupIdA : result.envelopesByGroupIdB;
            const auto record = [&](const WirePathMap& paths, QPointF twistStart, QPointF twistEnd) {
                for (const auto& [id, path] : paths) sidePaths.insert(id, path);
                addEnvelope(group, side, paths, basePaths, twistStart, twistEnd, strokeWidthsByWireId, wireIndex,
                            envelopes);
            };
            if (const auto pair =
                    prepareTwistedPair(basePaths, group, side, strokeWidthsByWireId, laneYsByWireId, wireIndex)) {
                record(pair->pathsByWireId(), pair->twistStart, pair->twistEnd);
            }
            if (const auto quad =
                    prepareTwistedQuad(basePaths, group, side, strokeWidthsByWireId, laneYsByWireId, wireIndex)) {
                record(quad->pathsByWireId(), quad->twistStart, quad->twistEnd);
            }
        }
    }
    return result;
}

GroupShieldPatternLayers groupShieldPatternLayers(GroupShieldType type) {
    switch (type) {
        case GroupShieldType::none:
            return {.foilLayer = false, .hatchDirections = 0, .innerOutline = false};
        case GroupShieldType::foil:
            return {.foilLayer = true, .hatchDirections = 1, .innerOutline = false};
        case GroupShieldType::braid:
            return {.foilLayer = false, .hatchDirections = 2, .innerOutline = false};
        case GroupShieldType::foilAndBraid:
            return {.foilLayer = true, .hatchDirections = 2, .innerOutline = true};
    }
    return {};
}

int groupShieldOuterContourCount(GroupShieldType type, bool followsTwist) {
    return groupShieldPatternLayers(type).innerOutline && !followsTwist ? 2 : 1;
}

std::vector<WireGroupShieldRunRects> wireGroupShieldRunRects(const WireGroupVisualLayout& layout,
                                                             const std::vector<double>& laneYsByWireIndex) {
    std::vector<WireGroupShieldRunRects> rects;
    for (const std::vector<int>& run : layout.memberRuns) {
        if (run.empty() || run.front() < 0 || static_cast<std::size_t>(run.back()) >= laneYsByWireIndex.size()) {
            continue;
        }
        const double firstY = laneYsByWireIndex[static_cast<std::size_t>(run.front())];
        const double lastY = laneYsByWireIndex[static_cast<std::size_t>(run.back())];
        const double margin = run.size() == 1 ? singleLaneMargin : runMargin;
        rects.push_back({
            .left = QRectF(QPointF(layout.jacketLeft - layout.shieldVisualLengthA, firstY - margin),
                           QPointF(layout.jacketLeft + insideJacket, lastY + margin)),
            .right = QRectF(QPointF(layout.jacketRight - insideJacket, firstY - margin),
                            QPointF(layout.jacketRight + layout.shieldVisualLengthB, lastY + margin)),
        });
    }
    return rects;
}

std::vector<PreparedWireGroupShield> prepareWireGroupShields(const std::vector<WireGroupVisualLayout>& layouts,
                                                             const WireGroupEnvelopeMap& envelopesA,
                                                             const WireGroupEnvelopeMap& envelopesB,
                                                             const std::vector<double>& laneYsByWireIndex) {
    std::vector<PreparedWireGroupShield> shields;
    for (const WireGroupVisualLayout& layout : layouts) {
        if (layout.shieldType == GroupShieldType::none) continue;
        PreparedWireGroupShield shield;
        shield.groupId = layout.groupId;
        shield.shieldType = layout.shieldType;
        const PreparedWireGroupEnvelope* envelopeA = envelopesA.find(layout.groupId);
        const PreparedWireGroupEnvelope* envelopeB = envelopesB.find(layout.groupId);
        if (envelopeA == nullptr || envelopeB == nullptr) {
            for (const WireGroupShieldRunRects& run : wireGroupShieldRunRects(layout, laneYsByWireIndex)) {
                shield.runRectsA.push_back(run.left);
                shield.runRectsB.push_back(run.right);
            }
        } else {
            const QPointF endA = shieldEnd(*envelopeA, layout.shieldVisualLengthA);
            const QPointF endB = shieldEnd(*envelopeB, layout.shieldVisualLengthB);
            shield.runRectsA = {twistedShieldRect(*envelopeA, CableSide::a, endA)};
            shield.runRectsB = {twistedShieldRect(*envelopeB, CableSide::b, endB)};
            shield.followsTwist = true;
            shield.twistStartA = envelopeA->twistStart;
            shield.shieldEndA = endA;
            shield.twistStartB = envelopeB->twistStart;
            shield.shieldEndB = endB;
        }
        shields.push_back(std::move(shield));
    }
    return shields;
}

void drawWireGroupShields(QPainter& canvas, const std::vector<PreparedWireGroupShield>& shields) {
    for (const PreparedWireGroupShield& shield : shields) {
        for (const QRectF& rect : shield.runRectsA) {
            drawGroupShieldPattern(canvas, rect, shield.shieldType, shield.followsTwist);
        }
        for (const QRectF& rect : shield.runRectsB) {
            drawGroupShieldPattern(canvas, rect, shield.shieldType, shield.followsTwist);
        }
    }
}

void drawGroupShieldPattern(QPainter& canvas, const QRectF& rect, GroupShieldType type, bool followsTwist) {
    if (isEmptyRect(rect) || type == GroupShieldType::none) return;
    const GroupShieldPatternLayers layers = groupShieldPatternLayers(type);
    const double radius = std::min(std::min(rect.width(), rect.height()) / 2, maximumCornerRadius);
    const QPainterPath outline = RoundedRect{.rect = rect, .radius = radius}.toPath();

    if (layers.foilLayer) canvas.fillPath(outline, withOpacity(foilFillColor, foilFillOpacity));

    // Hatch lines run at 45 degrees across the whole height, so they start
    // one height before the left edge and end one height after the right.
    const double height = rect.height();
    {
        const PainterStateScope state(canvas);
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.setClipPath(outline, Qt::IntersectClip);
        canvas.setBrush(Qt::NoBrush);
        if (layers.foilLayer) {
            canvas.setPen(strokePen(withOpacity(foilHatchColor, foilHatchOpacity), foilHatchWidth));
            for (double x = rect.left() - height; x < rect.right() + height; x += foilHatchSpacing) {
                drawHatchLine(canvas, x, rect.bottom(), x + height, rect.top());
            }
        }
        if (layers.hatchDirections == 2) {
            canvas.setPen(strokePen(withOpacity(braidHatchColor, braidHatchOpacity), braidHatchWidth));
            for (double x = rect.left() - height; x < rect.right() + height; x += braidHatchSpacing) {
                drawHatchLine(canvas, x, rect.bottom(), x + height, rect.top());
                drawHatchLine(canvas, x, rect.top(), x + height, rect.bottom());
            }
        }
    }

    canvas.strokePath(
        outline, strokePen(argbColor(groupShieldOutlineColor), layers.hatchDirections == 2 ? braidOutlineWidth : groupShieldOutlineWidth));
    if (groupShieldOuterContourCount(type, followsTwist) == 2) {
        const QRectF inner = inflatedRect(rect, -innerOutlineInset);
        const double innerRadius = std::max(radius - innerOutlineInset, 0.0);
        canvas.strokePath(RoundedRect{.rect = inner, .radius = innerRadius}.toPath(),
                          strokePen(withOpacity(innerOutlineColor, innerOutlineOpacity), innerOutlineWidth));
    }
}

}  // namespace veltrion
