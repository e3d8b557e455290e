/*
 * Turns the heat shrinks that target wire groups into drawable sleeves for one cable side, and
 * paints them. Twisted pairs and quads first yield bundle and shield geometry, which is matched to
 * a heat shrink by its set of wire ids. Each sleeve then gets a stretch in mm along its wires, an
 * axis, a thickness and a lane, and its member wires are rerouted into parallel lanes at its ends.
 * Sleeves are placed in list order, and the bounds of those already placed steer the next ones
 * away. Painting works from the prepared data alone and draws sleeves and labels, not the rerouted
 * wires.
 */
#include "painters/group_heat_shrinks.h"

#include "rendering/drawing_part.h"

#include "models/wire_group.h"
#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "utils/parallel_for.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace veltrion {

namespace {

constexpr double sleeveBoundsMargin = 0.625;
constexpr double sleeveCornerRadius = 4;
constexpr double shieldOverhang = 2;
// Added to the height of the covered shield, so a sleeve centred on it shows 2 units above and 2
// below.
constexpr double shieldExtraHeight = 4;
constexpr double sleeveLaneGap = 10;
constexpr double sleeveSpacing = 5;
constexpr double sleeveWireClearance = 2;
// Distances in mm along a wire, unlike the drawing units above. A wire leaves its own path 8 mm
// outside the sleeve and reaches its lane 3 mm outside, which leaves 5 mm for the curve; leadInMm
// has to stay the larger of the two.
constexpr double leadInMm = 8;
constexpr double entryMm = 3;

// Compares ids regardless of order, sorting its own copies so the callers' lists keep theirs.
// Duplicates count: a, a, b does not equal a, b.
bool sameWireSet(std::vector<QString> a, std::vector<QString> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

bool isTwistedPairOrQuad(const WireGroup& group) {
    return (group.type == WireGroupType::pair || group.type == WireGroupType::quad) &&
           group.hasTwistedConstruction();
}

// A wire with its first contour measured once.
struct MeasuredWire {
    // Points into the caller's wire list, which must outlive this object.
    const GroupHeatShrinkWireGeometry* geometry;
    // Refers either to a contour supplied with the geometry or to the one in owned. Shared
    // ownership keeps the address valid when this struct is copied or moved.
    const PathContour* measuredContour;
    // The contour when it was measured here.
    std::shared_ptr<const PathContour> owned;

    const PathContour& contour() const { return *measuredContour; }
    // Converts mm to a distance along the contour by proportion, as the drawn length differs from
    // the real one: on a 200 mm wire drawn 500 units long, 50 mm lies at 125 units. Values outside
    // the wire land on its ends. The division relies on measured() having refused lengths that are
    // not positive.
    QPointF positionAt(double mm) const {
        const double share = std::clamp(mm / geometry->lengthMm, 0.0, 1.0);
        return contour().positionAt(contour().length() * share).value_or(QPointF());
    }
};

std::optional<MeasuredWire> measured(const GroupHeatShrinkWireGeometry& wire) {
    if (!(std::isfinite(wire.lengthMm) && wire.lengthMm > 0)) return std::nullopt;
    // A contour that came with the geometry is reused and not owned, so it has to stay alive as
    // long as the result.
    if (wire.measuredContour) return MeasuredWire{&wire, wire.measuredContour, nullptr};
    std::optional<PathContour> contour = firstPathContour(wire.path);
    if (!contour) return std::nullopt;
    auto owned = std::make_shared<const PathContour>(std::move(*contour));
    return MeasuredWire{&wire, owned.get(), owned};
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Every wire of a side measured once, index for index; none for a wire
// without a drawable path or length. Measuring a path means tabling each of
// its curves, so the sleeves of one side share these rather than measuring
// every wire again per sleeve.
std::vector<std::optional<MeasuredWire>> measuredWires(const std::vector<GroupHeatShrinkWireGeometry>& wires) {
    // Sized before the parallel loop so that each call writes only its own element; growing the
    // vector inside the loop would be a data race.
    std::vector<std::optional<MeasuredWire>> result(wires.size());
    parallelFor(wires.size(), [&](std::size_t i) { result[i] = measured(wires[i]); });
    return result;
}

// Declared ahead because the public functions below call it, while its definition follows its
// helpers in the second unnamed namespace, which is the same namespace within this source.
std::optional<PreparedGroupHeatShrink> prepareMeasuredGroupHeatShrink(
    const GroupHeatShrinkBundleGeometry* bundleGeometry, const HeatShrink& heatShrink,
    std::span<const QRectF> earlierSleeveRects, const GroupHeatShrinkShieldGeometry* shieldGeometry, CableSide side,
    const std::vector<GroupHeatShrinkWireGeometry>& wires,
    const std::vector<std::optional<MeasuredWire>>& measuredWireList);

}  // namespace

// Collects the twisted pairs and quads that have a prepared envelope on the given side, in the
// order of the groups. Null groups and groups without an envelope are skipped, and their sleeves
// are then laid out from the wires themselves.
std::vector<GroupHeatShrinkBundleGeometry> groupHeatShrinkBundleGeometries(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const PreparedTwistedPathReplacements& replacements,
    CableSide side) {
    const WireGroupEnvelopeMap& envelopes =
        side == CableSide::a ? replacements.envelopesByGroupIdA : replacements.envelopesByGroupIdB;
    std::vector<GroupHeatShrinkBundleGeometry> bundles;
    for (const auto& group : groups) {
        if (!group || !isTwistedPairOrQuad(*group)) continue;
        const PreparedWireGroupEnvelope* envelope = envelopes.find(group->id());
        if (!envelope) continue;
        bundles.push_back({group->wireIds, side, envelope->twistStart, envelope->twistEnd,
                           envelope->visualBreakoutLength, envelope->bounds});
    }
    return bundles;
}

std::vector<GroupHeatShrinkShieldGeometry> groupHeatShrinkShieldGeometries(
    const std::vector<std::shared_ptr<WireGroup>>& groups, const std::vector<PreparedWireGroupShield>& groupShields,
    CableSide side) {
    std::vector<GroupHeatShrinkShieldGeometry> shields;
    for (const auto& group : groups) {
        // The same kinds of group as for the bundles, but only with a shield; a shield without
        // runs or bounds on this side is left out further down.
        if (!group || !isTwistedPairOrQuad(*group) || group->shieldType == GroupShieldType::none) continue;
        const auto shield = std::find_if(groupShields.begin(), groupShields.end(),
                                         [&](const PreparedWireGroupShield& s) { return s.groupId == group->id(); });
        if (shield == groupShields.end()) continue;
        const std::vector<QRectF>& runs = side == CableSide::a ? shield->runRectsA : shield->runRectsB;
        if (runs.empty()) continue;
        const std::optional<QRectF> bounds = shield->boundsFor(side);
        if (!bounds) continue;
        // The length in mm goes with the bounds because coveredShieldRect needs both to turn a
        // stretch in mm into x coordinates: the left length for side a, the right one for side b.
        shields.push_back({group->wireIds, side, *bounds,
                           side == CableSide::a ? group->shieldLengthLeft : group->shieldLengthRight});
    }
    return shields;
}

// The order of the heat shrinks matters: each one sees only the bounds of the sleeves before it,
// so an earlier sleeve keeps its place and a later one gives way. One that cannot be prepared
// leaves no entry, so results do not match the input index for index.
std::vector<PreparedGroupHeatShrink> prepareGroupHeatShrinks(
    const std::vector<GroupHeatShrinkBundleGeometry>& bundles, const std::vector<HeatShrink>& heatShrinks,
    const std::vector<GroupHeatShrinkShieldGeometry>& shields, CableSide side,
    const std::vector<GroupHeatShrinkWireGeometry>& wires) {
    std::vector<PreparedGroupHeatShrink> sleeves;
    std::vector<QRectF> earlier;
    std::optional<std::vector<std::optional<MeasuredWire>>> measuredWireList;
    for (const HeatShrink& heatShrink : heatShrinks) {
        // Generic so that it serves both bundles and shields. The first match wins, and a missing
        // one is passed on as null, which is allowed.
        const auto matching = [&](const auto& geometry) {
            return geometry.side == side && sameWireSet(geometry.wireIds, heatShrink.wireIds());
        };
        // Only group sleeves are prepared here; they alone need the wires
        // measured.
        if (heatShrink.targetType() != HeatShrinkTargetType::group) continue;
        const auto bundle = std::find_if(bundles.begin(), bundles.end(), matching);
        const auto shield = std::find_if(shields.begin(), shields.end(), matching);
        if (!measuredWireList) measuredWireList = measuredWires(wires);
        std::optional<PreparedGroupHeatShrink> sleeve = prepareMeasuredGroupHeatShrink(
            bundle == bundles.end() ? nullptr : &*bundle, heatShrink, earlier,
            shield == shields.end() ? nullptr : &*shield, side, wires, *measuredWireList);
        if (!sleeve) continue;
        earlier.push_back(sleeve->sleeveBounds);
        sleeves.push_back(std::move(*sleeve));
    }
    return sleeves;
}

// Prepares a single sleeve and measures all the wires for it, so a whole side is cheaper through
// prepareGroupHeatShrinks. The caller passes the bounds of the sleeves already placed; bundle and
// shield may be null.
std::optional<PreparedGroupHeatShrink> prepareGroupHeatShrink(const GroupHeatShrinkBundleGeometry* bundleGeometry,
                                                              const HeatShrink& heatShrink,
                                                              std::span<const QRectF> earlierSleeveRects,
                                                              const GroupHeatShrinkShieldGeometry* shieldGeometry,
                                                              CableSide side,
                                                              const std::vector<GroupHeatShrinkWireGeometry>& wires) {
    return prepareMeasuredGroupHeatShrink(bundleGeometry, heatShrink, earlierSleeveRects, shieldGeometry, side, wires,
                                          measuredWires(wires));
}

namespace {

bool isSleeveMember(const std::vector<QString>& ids, const GroupHeatShrinkWireGeometry& wire) {
    return std::find(ids.begin(), ids.end(), wire.wireId) != ids.end();
}

// Where a group sleeve lies along its member wires, in mm from the cable
// body: `h` its offset, `g` its own length, `l` the length it keeps within
// the shortest member.
struct GroupSleeveStretch {
    double h = 0;
    double g = 0;
    double l = 0;
    // The length of the shortest member, kept as the scale between mm and the drawn bundle.
    double shortest = 0;
};

// None where the sleeve holds fewer than two wires or would lie beyond the
// shortest of them.
std::optional<GroupSleeveStretch> groupSleeveStretch(const HeatShrink& heatShrink,
                                                     const std::vector<GroupHeatShrinkWireGeometry>& wires) {
    const double h = heatShrink.offsetFromCableBodyMm();
    const double g = heatShrink.lengthMm();
    // The comparisons are written as negations so that NaN is refused along with zero and negative
    // values. An offset of 0 is valid: the sleeve then starts at the cable body.
    if (heatShrink.targetType() != HeatShrinkTargetType::group || !(std::isfinite(g) && g > 0) ||
        !(std::isfinite(h) && h >= 0)) {
        return std::nullopt;
    }
    const std::vector<QString>& ids = heatShrink.wireIds();
    std::size_t memberCount = 0;
    double shortest = std::numeric_limits<double>::infinity();
    for (const auto& wire : wires) {
        if (!isSleeveMember(ids, wire)) continue;
        ++memberCount;
        // A NaN length loses this comparison and goes unnoticed here, but such a wire cannot be
        // measured either, so sleeveMembersAndOthers drops the sleeve.
        shortest = std::min(shortest, wire.lengthMm);
    }
    if (memberCount < 2) return std::nullopt;
    if (!(std::isfinite(shortest) && shortest > 0) || !(h < shortest)) return std::nullopt;
    // Cuts the sleeve at the end of the shortest member: offset 20, length 30 and a shortest wire
    // of 40 leave 20 mm, from 20 to 40. The uncut length is still what the finished sleeve
    // reports.
    const double l = std::min(g, shortest - h);
    if (!(l > 0)) return std::nullopt;
    return GroupSleeveStretch{h, g, l, shortest};
}

using MeasuredWireRefs = std::vector<std::reference_wrapper<const MeasuredWire>>;

// The sleeve's member wires and the other measured wires of the side; none
// where a member cannot be measured.
std::optional<std::pair<MeasuredWireRefs, MeasuredWireRefs>> sleeveMembersAndOthers(
    const std::vector<QString>& ids, const std::vector<GroupHeatShrinkWireGeometry>& wires,
    const std::vector<std::optional<MeasuredWire>>& measuredWireList) {
    // Both lists hold references into measuredWireList, which must outlive them and must match
    // wires index for index.
    MeasuredWireRefs members;
    MeasuredWireRefs others;
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const std::optional<MeasuredWire>& measuredWire = measuredWireList[i];
        if (isSleeveMember(ids, wires[i])) {
            if (!measuredWire) return std::nullopt;
            members.push_back(*measuredWire);
        } else if (measuredWire) {
            others.push_back(*measuredWire);
        }
    }
    return std::pair{std::move(members), std::move(others)};
}

// The part of the group's shield the sleeve covers, where the group has
// one on this side.
std::optional<QRectF> coveredShieldRect(const GroupHeatShrinkShieldGeometry* shieldGeometry, CableSide side,
                                        const std::vector<QString>& ids, double start, double end) {
    std::optional<QRectF> covered;
    if (shieldGeometry && shieldGeometry->side == side && sameWireSet(shieldGeometry->wireIds, ids) &&
        std::isfinite(shieldGeometry->shieldLengthMm) && shieldGeometry->shieldLengthMm > 0 &&
        !isEmptyRect(shieldGeometry->shieldBounds)) {
        const double b = shieldGeometry->shieldLengthMm;
        // Limits the stretch to the shield. A sleeve from 50 to 60 mm over a 40 mm shield gives 40
        // for both ends, and so no covered part.
        const double a = std::clamp(start, 0.0, b);
        const double c = std::clamp(end, 0.0, b);
        if (a < c) {
            const QRectF& s = shieldGeometry->shieldBounds;
            const double w = s.width();
            // Distance runs leftwards from the right edge on side a and rightwards from the left
            // edge on side b. With a 40 mm shield drawn from x 100 to 180, the stretch from 10 to
            // 20 mm covers 140 to 160 on side a and 120 to 140 on side b.
            const double x0 = side == CableSide::a ? s.right() - c / b * w : s.left() + a / b * w;
            const double x1 = side == CableSide::a ? s.right() - a / b * w : s.left() + c / b * w;
            covered = QRectF(QPointF(x0, s.top()), QPointF(x1, s.bottom()));
        }
    }
    return covered;
}

// The axis nearest the preferred y that keeps clear of the other wires:
// the preferred y, a gap between two wires, or beyond all of them.
double clearSleeveAxisY(double preferred, double thickness, double maxStroke,
                        const std::vector<QPointF>& middlePoints, const std::vector<QPointF>& otherPoints) {
    // Members and other wires both go in, so the gaps between members are candidates too. There
    // must be at least one point, since front() and back() are read below; the caller has two
    // members or more.
    std::vector<double> ys;
    for (QPointF p : middlePoints) ys.push_back(p.y());
    for (QPointF p : otherPoints) ys.push_back(p.y());
    std::sort(ys.begin(), ys.end());
    std::vector<double> axisCandidates{preferred};
    for (std::size_t i = 1; i < ys.size(); ++i) axisCandidates.push_back((ys[i - 1] + ys[i]) / 2);
    axisCandidates.push_back(ys.front() - thickness);
    axisCandidates.push_back(ys.back() + thickness);
    // Nearest first, with the preferred y at distance 0 in front; a stable sort keeps ties in the
    // order they were added.
    std::stable_sort(axisCandidates.begin(), axisCandidates.end(), [&](double a, double b) {
        return std::abs(a - preferred) < std::abs(b - preferred);
    });
    // Half the sleeve, half a stroke and 2 units of air: thickness 20 and stroke 2 need 13. The
    // caller's thickness exceeds the stroke by more than 10, so for finite points the candidates
    // one full thickness beyond the outermost wires pass.
    const double clearance = thickness / 2 + maxStroke / 2 + sleeveWireClearance;
    double axisY = preferred;
    for (const double candidate : axisCandidates) {
        if (std::all_of(otherPoints.begin(), otherPoints.end(),
                        [&](QPointF p) { return std::abs(p.y() - candidate) >= clearance; })) {
            axisY = candidate;
            break;
        }
    }
    return axisY;
}

// The sleeve's axis along a twisted bundle's own, thick enough to hold the
// bundle (and the covered shield).
std::pair<QPointF, QPointF> bundleSleeveAxis(const GroupHeatShrinkBundleGeometry& bundle,
                                             const std::optional<QRectF>& covered, double start, double end,
                                             double shortest, double& thickness) {
    const QPointF axis = bundle.twistEnd - bundle.twistStart;
    const double twistLength = std::hypot(axis.x(), axis.y());
    // The division needs a twist of nonzero length, which the caller checks before choosing the
    // bundle.
    const QPointF u = axis / twistLength;
    // Drawing units per mm along the bundle: a breakout drawn 200 long for a shortest wire of 40
    // mm gives 5, so an offset of 10 mm starts 50 units along the twist. The clamps keep both ends
    // on the twisted part.
    const double k = bundle.visualBreakoutLength / shortest;
    const QPointF a0 = bundle.twistStart + u * std::clamp(start * k, 0.0, twistLength);
    const QPointF a1 = bundle.twistStart + u * std::clamp(end * k, 0.0, twistLength);
    const QPointF normal(-u.y(), u.x());
    const QRectF r = covered ? *covered : bundle.bounds;
    // The farthest corner's distance from the axis, measured across it. It is doubled below
    // because the sleeve is symmetric about the axis: on a level axis at y 50, bounds from 40 to
    // 62 give 12 and so a thickness of at least 24, or 28 over a shield.
    double extent = 0;
    for (QPointF corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        extent = std::max(extent, std::abs(QPointF::dotProduct(corner - a0, normal)));
    }
    // Changes the caller's thickness, which the outline and the wire lanes use afterwards, so this
    // has to run before them.
    thickness = std::max(thickness, 2 * extent + (covered ? shieldExtraHeight : 0));
    return {a0, a1};
}

QRectF sleeveRectAt(QPointF a0, QPointF a1, double thickness, double y) {
    // The start may lie right or left of the end depending on the side, hence the minimum and
    // maximum.
    return QRectF(QPointF(std::min(a0.x(), a1.x()), y - thickness / 2),
                  QPointF(std::max(a0.x(), a1.x()), y + thickness / 2));
}

// The lane nearest the axis where a straight sleeve keeps clear of the
// other wires and of the sleeves placed before it.
double clearSleeveLaneY(double axisY, QPointF a0, QPointF a1, double thickness, double maxStroke,
                        const std::vector<QPointF>& otherPoints, std::span<const QRectF> earlierSleeveRects) {
    const auto isLaneClear = [&](double y) {
        const QRectF r = inflatedRect(sleeveRectAt(a0, a1, thickness, y), sleeveBoundsMargin);
        const double margin = maxStroke / 2 + sleeveWireClearance;
        for (QPointF p : otherPoints) {
            // Only y is compared, so another wire blocks the lane whatever its x.
            if (!(p.y() < r.top() - margin || p.y() > r.bottom() + margin)) return false;
        }
        const QRectF spaced = inflatedRect(r, sleeveSpacing);
        return std::none_of(earlierSleeveRects.begin(), earlierSleeveRects.end(), [&](const QRectF& earlier) {
            return rectsOverlap(spaced, inflatedRect(earlier, sleeveSpacing));
        });
    };
    std::vector<double> lanes{axisY};
    for (const QRectF& r : earlierSleeveRects) {
        lanes.push_back(r.top() - sleeveLaneGap - thickness / 2);
        lanes.push_back(r.bottom() + sleeveLaneGap + thickness / 2);
    }
    // Evenly spaced fallbacks on both sides of the axis. With one earlier sleeve, axis 100 and
    // thickness 20, k runs to 3 and adds 70, 130, 40, 160, 10 and 190.
    for (std::size_t k = 1; k <= earlierSleeveRects.size() + 2; ++k) {
        lanes.push_back(axisY - static_cast<double>(k) * (thickness + sleeveLaneGap));
        lanes.push_back(axisY + static_cast<double>(k) * (thickness + sleeveLaneGap));
    }
    std::stable_sort(lanes.begin(), lanes.end(), [&](double a, double b) {
        const double da = std::abs(a - axisY);
        const double db = std::abs(b - axisY);
        // Of two lanes equally far away the one with the smaller y wins, which keeps the choice
        // independent of the order they were added in.
        return da != db ? da < db : a < b;
    });
    const auto lane = std::find_if(lanes.begin(), lanes.end(), isLaneClear);
    // With no clear lane the sleeve stays on its axis and may overlap rather than disappear.
    return lane == lanes.end() ? axisY : *lane;
}

// Each member led from its own path into a lane of the sleeve and out
// again, top lane first.
std::vector<PreparedGroupWireRouting> routeMembersThroughSleeve(const MeasuredWireRefs& members,
                                                                const std::vector<QPointF>& middlePoints,
                                                                double maxStroke, double thickness, double h,
                                                                double end, double cy, QPointF a0, QPointF a1) {
    std::vector<PreparedGroupWireRouting> routings;
    const double n = static_cast<double>(members.size());
    // Lanes follow the wires' own order by height at the sleeve's middle, so that the leads do not
    // cross needlessly. The routings come out in this lane order and carry a wireId, so they
    // cannot be matched to the members by index.
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return middlePoints[a].y() < middlePoints[b].y(); });
    // One unit between strokes, or less where the lanes would not fit. Four wires of stroke 2 in a
    // sleeve 20 thick get min(3, 10 / 4) = 2.5, so their lanes lie 3.75 and 1.25 above and below
    // cy.
    const double pitch = std::min(maxStroke + 1, (thickness - 10) / n);
    // Both points stop at the cable body: an offset of 20 gives 12 and 17, an offset of 5 gives 0
    // and 2.
    const double inMm = std::max(0.0, h - leadInMm);
    const double entryAtMm = std::max(0.0, h - entryMm);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const MeasuredWire& member = members[order[k]];
        const double length = member.geometry->lengthMm;
        // Limited by this member's own length, and the exit point by the result: with the sleeve
        // ending at 40, a 45 mm wire gives 45 and 43, a 42 mm wire 42 for both.
        const double outMm = std::min(end + leadInMm, length);
        const double exitMm = std::min(end + entryMm, outMm);
        const double laneY = cy + (static_cast<double>(k) - (n - 1) / 2) * pitch;
        const QPointF p0 = member.positionAt(inMm);
        const QPointF p3 = member.positionAt(outMm);
        const double entryX = member.positionAt(entryAtMm).x();
        const double exitX = member.positionAt(exitMm).x();

        PreparedGroupWireRouting routing;
        routing.wireId = member.geometry->wireId;
        // A sleeve that starts at the cable body has no room for a lead-in, and the path stays
        // empty; the same holds below for a wire that ends with the sleeve.
        if (h > inMm) {
            routing.leadInPath.moveTo(p0);
            // The control points share the height of their own end, so the curve leaves the wire
            // and enters the lane horizontally. The line then runs to the sleeve's end; no path is
            // made between a0 and a1.
            routing.leadInPath.cubicTo(QPointF(lerp(p0.x(), entryX, 0.45), p0.y()),
                                       QPointF(lerp(p0.x(), entryX, 0.8), laneY), QPointF(entryX, laneY));
            routing.leadInPath.lineTo(a0.x(), laneY);
        }
        if (end < outMm) {
            routing.leadOutPath.moveTo(a1.x(), laneY);
            routing.leadOutPath.lineTo(exitX, laneY);
            routing.leadOutPath.cubicTo(QPointF(lerp(exitX, p3.x(), 0.2), laneY),
                                        QPointF(lerp(exitX, p3.x(), 0.55), p3.y()), p3);
        }
        routing.path.addPath(routing.leadInPath);
        routing.path.addPath(routing.leadOutPath);
        // Converted from mm to distances along the contour, on the same scale as positionAt. They
        // mark the same two points where the leads meet the wire's own path.
        routing.replacedStartDistance = member.contour().length() * inMm / length;
        routing.replacedEndDistance = member.contour().length() * outMm / length;
        routing.strokeWidth = member.geometry->strokeWidth;
        routings.push_back(std::move(routing));
    }
    return routings;
}

// The sleeve's bounds (the routed wires' strokes included in the visual
// ones), its colour, span and label.
void finishGroupSleeve(PreparedGroupHeatShrink& sleeve, const HeatShrink& heatShrink, double g, QPointF a0,
                       QPointF a1) {
    const QRectF outline = pathBounds(sleeve.sleevePath);
    sleeve.sleeveBounds = inflatedRect(outline, sleeveBoundsMargin);
    sleeve.visualBounds = sleeve.sleeveBounds;
    for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
        // A wire sleeved over its whole length has no leads and adds nothing to the bounds.
        if (routing.path.isEmpty()) continue;
        sleeve.visualBounds = rectUnion(sleeve.visualBounds, strokedPathBounds(routing.path, routing.strokeWidth));
    }
    sleeve.fillColor = heatShrinkSleeveColor(heatShrink.color());
    sleeve.lengthMm = g;
    // Taken from the axis ends, so the overhang over a shield is not part of this span.
    sleeve.minX = std::min(a0.x(), a1.x());
    sleeve.maxX = std::max(a0.x(), a1.x());
    sleeve.isGreenYellow = heatShrink.color() == HeatShrinkColor::greenYellow;
    sleeve.label = prepareHeatShrinkLabel(outline.center(), heatShrink.color(), heatShrink.label(), outline.height(),
                                          outline.width());
}

// Picks one of three layouts: along a twisted bundle, centred on a covered shield, or a level
// sleeve that looks for a free lane. Nothing is returned when the stretch is unusable or a member
// cannot be measured.
std::optional<PreparedGroupHeatShrink> prepareMeasuredGroupHeatShrink(
    const GroupHeatShrinkBundleGeometry* bundleGeometry, const HeatShrink& heatShrink,
    std::span<const QRectF> earlierSleeveRects, const GroupHeatShrinkShieldGeometry* shieldGeometry, CableSide side,
    const std::vector<GroupHeatShrinkWireGeometry>& wires,
    const std::vector<std::optional<MeasuredWire>>& measuredWireList) {
    const std::optional<GroupSleeveStretch> stretch = groupSleeveStretch(heatShrink, wires);
    if (!stretch) return std::nullopt;
    const auto [h, g, l, shortest] = *stretch;
    const std::vector<QString>& ids = heatShrink.wireIds();
    const auto split = sleeveMembersAndOthers(ids, wires, measuredWireList);
    if (!split) return std::nullopt;
    const auto& [members, others] = *split;

    const double start = h;
    const double end = h + l;
    const double middle = h + l / 2;

    // The bundle is used only if it belongs to exactly these wires and has a nonzero axis,
    // breakout length and bounds. bundleSleeveAxis divides by the axis length and scales by the
    // breakout, so it relies on these checks.
    const bool useBundle = bundleGeometry && bundleGeometry->side == side &&
                           sameWireSet(bundleGeometry->wireIds, ids) &&
                           squaredDistance(bundleGeometry->twistEnd, bundleGeometry->twistStart) > 0 &&
                           std::isfinite(bundleGeometry->visualBreakoutLength) &&
                           bundleGeometry->visualBreakoutLength > 0 && !isEmptyRect(bundleGeometry->bounds);

    const std::optional<QRectF> covered = coveredShieldRect(shieldGeometry, side, ids, start, end);

    std::vector<QPointF> startPoints, endPoints, middlePoints;
    double maxStroke = 0;
    for (const MeasuredWire& member : members) {
        startPoints.push_back(member.positionAt(start));
        endPoints.push_back(member.positionAt(end));
        middlePoints.push_back(member.positionAt(middle));
        maxStroke = std::max(maxStroke, member.geometry->strokeWidth);
    }
    const double n = static_cast<double>(members.size());

    // Grows with the root of the wire count: four wires of stroke 2 give 2 + 10 + 8 = 20. The
    // fixed 10 is what the lane pitch subtracts again, leaving 5 units free at the top and bottom.
    double thickness = maxStroke + 10 + 4 * std::sqrt(n);
    if (covered) thickness = std::max(thickness, covered->height() + shieldExtraHeight);

    double preferred = 0;
    if (covered) {
        preferred = covered->center().y();
    } else {
        for (QPointF p : middlePoints) preferred += p.y();
        preferred /= n;
    }

    std::vector<QPointF> otherPoints;
    for (const MeasuredWire& other : others) {
        // Other wires are sampled once, at the middle of the sleeve; one that is shorter counts
        // with its end point.
        otherPoints.push_back(other.positionAt(std::min(middle, other.geometry->lengthMm)));
    }
    const double axisY = clearSleeveAxisY(preferred, thickness, maxStroke, middlePoints, otherPoints);

    QPointF a0;
    QPointF a1;
    if (useBundle) {
        std::tie(a0, a1) = bundleSleeveAxis(*bundleGeometry, covered, start, end, shortest, thickness);
    } else {
        double startX = 0, endX = 0;
        for (QPointF p : startPoints) startX += p.x();
        for (QPointF p : endPoints) endX += p.x();
        // A level sleeve between the average x of the members at its two ends. Only these x values
        // matter from here on, as cy decides the height.
        a0 = QPointF(startX / n, preferred);
        a1 = QPointF(endX / n, preferred);
    }

    // A covered shield or a bundle fixes the height, since the sleeve must stay on what it
    // encloses. Only a plain sleeve moves aside for other wires and earlier sleeves.
    double cy = preferred;
    if (useBundle) {
        cy = (a0.y() + a1.y()) / 2;
    } else if (!covered) {
        cy = clearSleeveLaneY(axisY, a0, a1, thickness, maxStroke, otherPoints, earlierSleeveRects);
    }

    QRectF rect = sleeveRectAt(a0, a1, thickness, cy);
    if (covered) {
        rect.setLeft(std::min(rect.left(), covered->left() - shieldOverhang));
        rect.setRight(std::max(rect.right(), covered->right() + shieldOverhang));
    }

    PreparedGroupHeatShrink sleeve;
    sleeve.side = side;
    if (useBundle) {
        sleeve.sleevePath = roundedSleeveAlongAxis(a0, a1, thickness / 2);
    } else {
        sleeve.sleevePath.addRoundedRect(rect, sleeveCornerRadius, sleeveCornerRadius);
    }
    sleeve.wireRoutings = routeMembersThroughSleeve(members, middlePoints, maxStroke, thickness, h, end, cy, a0, a1);
    finishGroupSleeve(sleeve, heatShrink, g, a0, a1);
    return sleeve;
}

}  // namespace

// Builds the outline for an axis at any angle, going along one side, round the end and back along
// the other. A zero or non-finite length or width gives an empty path.
QPainterPath roundedSleeveAlongAxis(QPointF start, QPointF end, double halfWidth) {
    const QPointF axis = end - start;
    const double length = std::hypot(axis.x(), axis.y());
    QPainterPath path;
    if (!(std::isfinite(length) && length > 0) || !(std::isfinite(halfWidth) && halfWidth > 0)) return path;
    const QPointF u = axis / length;
    const QPointF n(-u.y(), u.x());
    // Keeps the corners from overlapping on small sleeves: half width 3 and length 10 give min(3,
    // 5, 4) = 3, which rounds the ends completely.
    const double r = std::min({halfWidth, length / 2, sleeveCornerRadius});
    const QPointF side = n * halfWidth;
    const QPointF inset = n * (halfWidth - r);
    path.moveTo(start + u * r + side);
    path.lineTo(end - u * r + side);
    // The control point is the square corner itself, so the curve touches both edges it joins.
    path.quadTo(end + side, end + inset);
    path.lineTo(end - inset);
    path.quadTo(end - side, end - u * r - side);
    path.lineTo(start + u * r - side);
    path.quadTo(start - side, start - inset);
    path.lineTo(start + inset);
    path.quadTo(start + side, start + u * r + side);
    path.closeSubpath();
    return path;
}

// Paints in list order, so a later sleeve lies over an earlier one where they overlap.
void drawGroupHeatShrinks(QPainter& canvas, const std::vector<PreparedGroupHeatShrink>& sleeves) {
    for (const PreparedGroupHeatShrink& sleeve : sleeves) {
        const DrawingPartScope part(canvas, DrawingPartKind::heatShrink);
        {
            const PainterStateScope state(canvas);
            canvas.setRenderHint(QPainter::Antialiasing, true);
            if (sleeve.isGreenYellow) {
                drawGreenYellowShapePattern(canvas, sleeve.sleevePath, pathBounds(sleeve.sleevePath));
            } else {
                canvas.fillPath(sleeve.sleevePath, argbColor(sleeve.fillColor));
            }
            // Stroked after the fill, which would otherwise hide the inner half of the outline.
            canvas.strokePath(sleeve.sleevePath, strokePen(argbColor(sleeve.outlineColor), sleeve.outlineWidth,
                                                           Qt::FlatCap, Qt::RoundJoin));
        }
        drawHeatShrinkLabel(canvas, sleeve.label);
    }
}

}  // namespace veltrion
