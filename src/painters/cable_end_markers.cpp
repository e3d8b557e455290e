#include "painters/cable_end_markers.h"

#include "rendering/drawing_part.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "utils/text.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrion {

namespace {

constexpr double zoneFactor = 0.34;
constexpr double minimumZoneWidth = 210;
constexpr double maximumZoneWidth = 260;
constexpr double markerSlotInset = 48;
constexpr double flagWidth = 92;
constexpr double flagHeight = 28;
constexpr double markerBandWidth = 48;
constexpr double markerBandOverhang = 5;
constexpr double firstLaneDistance = 25;
constexpr double laneSpacing = 34;
constexpr double endMarkerRadius = 3;
constexpr double markerClearance = 3;
constexpr double markerTextPadding = 10;
constexpr double leaderHalfWidth = 0.75;
constexpr double attachmentRadius = 2.5;
constexpr double attachmentBoxSize = 6.2;
// How many lanes past its own a marker whose leader is barred looks for a
// clear place.
constexpr int leaderSearchLanes = 8;
// How far at a time a band whose slots are both taken moves along the
// jacket.
constexpr double bandSlideStep = 4;

constexpr ArgbColor markerTextColor = 0xFF172027;
constexpr ArgbColor markerOutlineColor = 0xFF263238;
constexpr ArgbColor markerLeaderColor = 0xFF37474F;
constexpr ArgbColor identificationTextColor = 0xFF24313B;
constexpr ArgbColor identificationLeaderColor = 0xFF65727D;
constexpr ArgbColor identificationBoxFill = 0xFFFDFEFE;
constexpr ArgbColor identificationBoxOutline = 0xFF9AA6AF;
constexpr ArgbColor cableIdentificationTextColor = 0xFF1F2933;

constexpr double identificationMaxWidth = 174;
constexpr double identificationGap = 14;
constexpr double identificationSpacing = 6;
constexpr double identificationOffset = 8;
constexpr double identificationPaddingX = 8;
constexpr double identificationPaddingY = 4;
// How far a stacked identification's leader passes beside the boxes below.
constexpr double identificationLeaderClearance = 2;

// A one-line text cut to `maxWidth`, laid out once more at the smaller size
// when it had to be cut.
DrawingTextLayout fittedText(const QString& text, DrawingTextStyle style, double maxWidth, double cutSize) {
    DrawingTextLayout layout(text, style, {.maxWidth = maxWidth});
    if (!layout.wasCut()) return layout;
    style.size = cutSize;
    return DrawingTextLayout(text, style, {.maxWidth = maxWidth});
}

QRectF centredRect(QPointF centre, QSizeF size) {
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

bool plainOverlap(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

DrawingTextStyle identificationTextStyle() {
    return DrawingTextStyle{.color = argbColor(identificationTextColor), .size = 12, .weight = 600, .heightFactor = std::nullopt};
}

// Whether the segment from a to b passes through the rectangle.
bool segmentMeetsRect(QPointF a, QPointF b, const QRectF& rect) {
    // The segment clipped to the rectangle's rows, then tested against its
    // columns.
    double t0 = 0;
    double t1 = 1;
    const double dy = b.y() - a.y();
    if (dy == 0) {
        if (a.y() < rect.top() || a.y() > rect.bottom()) return false;
    } else {
        double ta = (rect.top() - a.y()) / dy;
        double tb = (rect.bottom() - a.y()) / dy;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    const double x0 = a.x() + (b.x() - a.x()) * t0;
    const double x1 = a.x() + (b.x() - a.x()) * t1;
    return std::min(x0, x1) <= rect.right() && rect.left() <= std::max(x0, x1);
}

}  // namespace

QRectF cableEndMarkerZone(const QRectF& jacket, CableSide side) {
    const double z = std::clamp(zoneFactor * jacket.width(), minimumZoneWidth, maximumZoneWidth);
    const double left = side == CableSide::a ? jacket.left() : jacket.right() - z;
    return QRectF(QPointF(left, jacket.top()), QPointF(left + z, jacket.bottom()));
}

QRectF cableEndMarkerReach(const QRectF& jacket, CableSide side, std::size_t count) {
    const QRectF zone = cableEndMarkerZone(jacket, side);
    // Two markers of a type share a lane.
    const double lanes = std::ceil(static_cast<double>(count) / 2);
    const double reach = firstLaneDistance + laneSpacing * lanes + flagHeight / 2 + markerClearance;
    return QRectF(QPointF(zone.left(), jacket.top() - reach),
                  QPointF(zone.right(), jacket.bottom() + reach));
}

std::vector<QRectF> cableEndMarkerBandPlaces(const QRectF& jacket, const std::vector<CableEndMarker>& markers,
                                             CableSide side) {
    const bool anyBand = std::any_of(markers.begin(), markers.end(), [](const CableEndMarker& marker) {
        return marker.type() == CableEndMarkerType::wrapAround;
    });
    if (!anyBand) return {};
    // As prepareCableEndMarkers places them: every band on the jacket's
    // centre line, at one of the zone's two slots.
    const QRectF zone = cableEndMarkerZone(jacket, side);
    const QSizeF size(markerBandWidth, jacket.height() + 2 * markerBandOverhang);
    const double y = jacket.center().y();
    return {centredRect(QPointF(zone.left() + markerSlotInset, y), size),
            centredRect(QPointF(zone.right() - markerSlotInset, y), size)};
}

DrawingTextLayout endMarkerTextPainter(const QString& text, double maxWidth) {
    return fittedText(text, {.color = argbColor(markerTextColor), .size = 11, .weight = 700, .heightFactor = std::nullopt}, maxWidth, 8);
}

std::vector<PreparedCableEndMarker> prepareCableEndMarkers(const QRectF& jacket,
                                                           const std::vector<CableEndMarker>& markers,
                                                           const std::vector<QRectF>& obstacles, CableSide side,
                                                           std::span<const QRectF> leaderObstacles) {
    // Grown by 3 once; a rectangle with an edge that is not finite would
    // keep a climbing marker from ever getting clear.
    std::vector<QRectF> blocked;
    for (const QRectF& obstacle : obstacles) {
        if (isFiniteRect(obstacle)) blocked.push_back(inflatedRect(obstacle, markerClearance));
    }
    std::vector<QRectF> leaderBlocked;
    for (const QRectF& rect : leaderObstacles) {
        if (isFiniteRect(rect) && !rect.isEmpty()) leaderBlocked.push_back(rect);
    }
    const auto meetsAny = [](const std::vector<QRectF>& rects, const QRectF& candidate) {
        return std::any_of(rects.begin(), rects.end(), [&](const QRectF& rect) { return plainOverlap(rect, candidate); });
    };
    return prepareCableEndMarkers(
        jacket, markers, side,
        CableEndMarkerSurroundings{
            .taken = [&](const QRectF& body) { return meetsAny(blocked, body); },
            .leaderMeets = [&](const QRectF& leader) { return meetsAny(leaderBlocked, leader); }});
}

std::vector<PreparedCableEndMarker> prepareCableEndMarkers(const QRectF& jacket,
                                                           const std::vector<CableEndMarker>& markers, CableSide side,
                                                           const CableEndMarkerSurroundings& around) {
    const QRectF zone = cableEndMarkerZone(jacket, side);
    std::array<int, 3> counters{0, 0, 0};
    // The bodies of this side's markers placed so far, grown by 3, and
    // those of them that stand above or below the jacket.
    std::vector<QRectF> placedBodies;
    std::vector<QRectF> placedOffTheJacket;
    const auto conflicts = [&](const QRectF& candidate) {
        return (around.taken && around.taken(candidate)) ||
               std::any_of(placedBodies.begin(), placedBodies.end(),
                           [&](const QRectF& rect) { return plainOverlap(rect, candidate); });
    };
    // The leader of a flag above the jacket or of a tag below it, from the
    // body to the jacket's edge.
    const auto leaderMeets = [&](const QRectF& candidate) {
        const bool above = candidate.center().y() < jacket.center().y();
        const double cx = candidate.center().x();
        const QRectF leader(QPointF(cx - leaderHalfWidth, above ? candidate.bottom() : jacket.bottom()),
                            QPointF(cx + leaderHalfWidth, above ? jacket.top() : candidate.top()));
        // Through a flag or tag of this side placed before, nearer the
        // jacket, it would strike out that marker's text (a band lies on
        // the jacket, where a leader ends).
        if (std::any_of(placedOffTheJacket.begin(), placedOffTheJacket.end(),
                        [&](const QRectF& body) { return plainOverlap(body, leader); })) {
            return true;
        }
        return around.leaderMeets && around.leaderMeets(leader);
    };

    std::vector<PreparedCableEndMarker> prepared;
    for (const CableEndMarker& marker : markers) {
        const CableEndMarkerType type = marker.type();
        const int slot = counters[static_cast<std::size_t>(type)]++;
        int lane = slot / 2;
        const bool band = type == CableEndMarkerType::wrapAround;
        const QSizeF size = band ? QSizeF(markerBandWidth, jacket.height() + 2 * markerBandOverhang) : QSizeF(flagWidth, flagHeight);
        const auto centerYForLane = [&](int k) {
            switch (type) {
                case CableEndMarkerType::flag: return jacket.top() - firstLaneDistance - laneSpacing * k;
                case CableEndMarkerType::tag: return jacket.bottom() + firstLaneDistance + laneSpacing * k;
                case CableEndMarkerType::wrapAround: break;
            }
            return jacket.center().y();
        };
        const double outerX = side == CableSide::a ? zone.left() + markerSlotInset : zone.right() - markerSlotInset;
        const double innerX = side == CableSide::a ? zone.right() - markerSlotInset : zone.left() + markerSlotInset;
        double x = slot % 2 == 0 ? outerX : innerX;

        QRectF candidate = centredRect(QPointF(x, centerYForLane(lane)), size);
        if (conflicts(candidate)) {
            x = x == outerX ? innerX : outerX;
            candidate = centredRect(QPointF(x, centerYForLane(lane)), size);
        }
        if (!band) {
            while (conflicts(candidate)) candidate = centredRect(QPointF(x, centerYForLane(++lane)), size);
        } else if (conflicts(candidate)) {
            // A band stays on the jacket: with both its slots taken it
            // takes the nearest clear place along the zone from its own
            // slot, and keeps the other slot where none is.
            const double firstX = slot % 2 == 0 ? outerX : innerX;
            const double lowest = zone.left() + size.width() / 2;
            const double highest = zone.right() - size.width() / 2;
            bool within = std::isfinite(highest - lowest) && std::isfinite(firstX);
            for (double shift = bandSlideStep; within; shift += bandSlideStep) {
                within = false;
                for (const double at : {firstX - shift, firstX + shift}) {
                    if (!(at >= lowest && at <= highest)) continue;
                    within = true;
                    const QRectF next = centredRect(QPointF(at, centerYForLane(lane)), size);
                    if (conflicts(next)) continue;
                    candidate = next;
                    within = false;
                    break;
                }
            }
        }
        // A leader across a text would strike it out, and one across a
        // dimension's line reads as part of it: such a place gives way to
        // the next one, nearest the jacket first, at either end of the
        // zone, whose body and leader are both clear. Where none is near,
        // the marker keeps its place and its leader passes under the labels
        // drawn later.
        bool leaderUnderLabels = false;
        if (!band && leaderMeets(candidate)) {
            const double firstX = slot % 2 == 0 ? outerX : innerX;
            const double otherX = firstX == outerX ? innerX : outerX;
            const int firstLane = slot / 2;
            bool found = false;
            for (int k = firstLane; k <= lane + leaderSearchLanes && !found; ++k) {
                for (const double at : {firstX, otherX}) {
                    const QRectF next = centredRect(QPointF(at, centerYForLane(k)), size);
                    if (conflicts(next) || leaderMeets(next)) continue;
                    candidate = next;
                    found = true;
                    break;
                }
            }
            leaderUnderLabels = !found;
        }

        PreparedCableEndMarker result;
        result.type = type;
        result.color = marker.color();
        result.rect = candidate;
        result.leaderUnderLabels = leaderUnderLabels;
        result.path.addRoundedRect(candidate, endMarkerRadius, endMarkerRadius);
        const double cx = candidate.center().x();
        switch (type) {
            case CableEndMarkerType::flag:
                result.anchor = QPointF(cx, jacket.top());
                result.leaderStart = QPointF(cx, candidate.bottom());
                break;
            case CableEndMarkerType::tag:
                result.anchor = QPointF(cx, jacket.bottom());
                result.leaderStart = QPointF(cx, candidate.top());
                break;
            case CableEndMarkerType::wrapAround:
                result.anchor = QPointF(cx, jacket.center().y());
                result.leaderStart = result.anchor;
                break;
        }
        const QString text = trimmed(marker.text());
        if (!text.isEmpty()) {
            result.textLayout = endMarkerTextPainter(text, candidate.width() - markerTextPadding);
            result.textRect = centredRect(candidate.center(), result.textLayout->size());
        }
        result.bounds = inflatedRect(candidate, 0.6);
        if (!band) {
            const double y1 = std::min(result.leaderStart.y(), result.anchor.y());
            const double y2 = std::max(result.leaderStart.y(), result.anchor.y());
            result.bounds = rectUnion(result.bounds, QRectF(QPointF(cx - leaderHalfWidth, y1 - leaderHalfWidth),
                                                            QPointF(cx + leaderHalfWidth, y2 + leaderHalfWidth)));
        }
        if (type == CableEndMarkerType::tag) {
            result.bounds =
                rectUnion(result.bounds, centredRect(result.anchor, QSizeF(attachmentBoxSize, attachmentBoxSize)));
        }
        placedBodies.push_back(inflatedRect(candidate, markerClearance));
        if (!band) placedOffTheJacket.push_back(inflatedRect(candidate, markerClearance));
        prepared.push_back(std::move(result));
    }
    return prepared;
}

namespace {

void drawCableEndMarkerLeader(QPainter& canvas, const PreparedCableEndMarker& marker,
                              std::span<const QRectF> textsUnder) {
    if (marker.type == CableEndMarkerType::wrapAround) return;
    canvas.setPen(strokePen(argbColor(markerLeaderColor), 1.5));
    drawLinePassingUnder(canvas, marker.leaderStart, marker.anchor, textsUnder);
    if (marker.type == CableEndMarkerType::tag) {
        canvas.setPen(strokePen(argbColor(markerOutlineColor), 1.2));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawEllipse(marker.anchor, attachmentRadius, attachmentRadius);
    }
}

}  // namespace

void drawLinePassingUnder(QPainter& canvas, QPointF from, QPointF to, std::span<const QRectF> texts) {
    const QRectF reach = inflatedRect(spannedRect(from, to), 1);
    // Texts that overlap, or one listed twice (under the leaders of two
    // identifications), hide the line where they meet too: filled by
    // winding, not cancelled out in pairs.
    QPainterPath hidden;
    hidden.setFillRule(Qt::WindingFill);
    for (const QRectF& text : texts) {
        if (!isFiniteRect(text) || !rectsOverlap(reach, text)) continue;
        if (!segmentMeetsRect(from, to, inflatedRect(text, 1))) continue;
        hidden.addRect(text);
    }
    if (hidden.isEmpty()) {
        canvas.drawLine(from, to);
        return;
    }
    QPainterPath shown;
    shown.addRect(reach);
    const PainterStateScope clipped(canvas);
    canvas.setClipPath(shown.subtracted(hidden.simplified()), Qt::IntersectClip);
    canvas.drawLine(from, to);
}

void drawCableEndMarkerLeadersUnderLabels(QPainter& canvas, const std::vector<PreparedCableEndMarker>& markers,
                                          std::span<const QRectF> textsUnder) {
    const PainterStateScope state(canvas);
    for (const PreparedCableEndMarker& marker : markers) {
        if (!marker.leaderUnderLabels) continue;
        const DrawingPartScope part(canvas, DrawingPartKind::marker);
        drawCableEndMarkerLeader(canvas, marker, textsUnder);
    }
}

void drawCableEndMarkers(QPainter& canvas, const std::vector<PreparedCableEndMarker>& markers,
                         std::span<const QRectF> textsUnder) {
    const QPen outlinePen = strokePen(argbColor(markerOutlineColor), 1.2);
    const PainterStateScope state(canvas);
    for (const PreparedCableEndMarker& marker : markers) {
        const DrawingPartScope part(canvas, DrawingPartKind::marker);
        if (!marker.leaderUnderLabels) drawCableEndMarkerLeader(canvas, marker, textsUnder);
        const std::vector<ArgbColor>& values = marker.color.colors();
        canvas.setPen(Qt::NoPen);
        if (values.size() >= 2) {
            std::vector<QColor> colors;
            for (const ArgbColor value : values) colors.push_back(argbColor(value));
            const QPointF middleLeft(marker.rect.left(), marker.rect.center().y());
            const QPointF middleRight(marker.rect.right(), marker.rect.center().y());
            canvas.setBrush(linearGradient(middleLeft, middleRight, colors));
        } else {
            canvas.setBrush(values.empty() ? QColor(Qt::white) : argbColor(values.front()));
        }
        canvas.drawPath(marker.path);
        canvas.setPen(outlinePen);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(marker.path);
        if (marker.textLayout) marker.textLayout->paint(canvas, marker.textRect.topLeft());
    }
}

namespace {

// A box and its leader, where the leader meets the jacket at `anchor`.
struct IdentificationPlace {
    QRectF box;
    QPointF leaderStart;
    QPointF anchor;
};

// What a moved box and its leader keep clear of, taken from the
// surroundings near the jacket end once.
struct IdentificationNeighbourhood {
    std::vector<QRectF> lines;
    std::vector<QRectF> extensionLines;
    std::vector<QRectF> laterExtensionLines;
    // What neither the box nor its leader meets.
    std::vector<QRectF> solids;
    // Texts the leader may pass under where nothing else is clear.
    std::vector<QRectF> plates;
    // What the box keeps off, the leader not.
    std::vector<QRectF> boxOnly;
};

// A leader whose start stands less than this beside its anchor runs
// straight along the jacket's end, where a reader takes it for an
// extension line of it (and the body's dimensions measured from that end
// draw theirs there).
constexpr double minimumLeaderRun = 8;

// Every leader meets what stands on the anchor itself (the jacket, the
// sleeve or shield at its end): the leader is tested against parts and
// texts down to this far from it.
constexpr double leaderTestEnd = 8;

// The leader from `start` to `anchor` without its last stretch.
std::pair<QPointF, QPointF> testedLeader(QPointF start, QPointF anchor) {
    const QPointF delta = start - anchor;
    const double length = std::hypot(delta.x(), delta.y());
    if (!(length > leaderTestEnd)) return {start, start};
    return {start, anchor + delta * (leaderTestEnd / length)};
}

// How long a stretch of the segment from a to b lies within the rectangle.
double segmentLengthInside(QPointF a, QPointF b, const QRectF& rect) {
    double t0 = 0;
    double t1 = 1;
    const QPointF d = b - a;
    const auto clip = [&](double from, double delta, double low, double high) {
        if (delta == 0) return low <= from && from <= high;
        double ta = (low - from) / delta;
        double tb = (high - from) / delta;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    };
    if (!clip(a.x(), d.x(), rect.left(), rect.right()) || !clip(a.y(), d.y(), rect.top(), rect.bottom())) return 0;
    return (t1 - t0) * std::hypot(d.x(), d.y());
}

// Whether a leader from `from` to `to` meets a dimension's line or tick, or
// runs along one of its extension lines (given as rectangles reaching a
// little to either side), where a reader would take the two for one line.
bool leaderMeetsDimensions(QPointF from, QPointF to, std::span<const QRectF> lines,
                           std::span<const QRectF> extensionLines) {
    constexpr double alongLength = 8;
    const QRectF reach = inflatedRect(spannedRect(from, to), 2);
    const auto near = [&](const QRectF& rect) { return isFiniteRect(rect) && rectsOverlap(reach, rect); };
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QRectF& line) { return near(line) && segmentMeetsRect(from, to, line); }) ||
           std::any_of(extensionLines.begin(), extensionLines.end(), [&](const QRectF& extension) {
               return near(extension) && segmentLengthInside(from, to, extension) > alongLength;
           });
}

bool leaderMeetsDimensions(const IdentificationPlace& place, std::span<const QRectF> lines,
                           std::span<const QRectF> extensionLines) {
    return leaderMeetsDimensions(place.leaderStart, place.anchor, lines, extensionLines);
}

// Whether the leader, short of its last stretch (where it meets what
// stands on the anchor), crosses a part: a connector, a marker, a splice or
// a sleeve it would run through.
bool leaderCrossesParts(const IdentificationPlace& place, std::span<const QRectF> solids) {
    const auto [from, to] = testedLeader(place.leaderStart, place.anchor);
    return std::any_of(solids.begin(), solids.end(), [&](const QRectF& solid) {
        return isFiniteRect(solid) && segmentMeetsRect(from, to, solid);
    });
}

// A leader keeps clear of the dimensions' lines and ticks as it keeps clear
// of texts: a reader would take a leader across a tick for a piece of the
// dimension. Where the box's own place has its leader meet one, the box
// takes the nearest place around the jacket's end (the shortest leader)
// where neither it nor its leader meets a dimension line, a text, a wire or
// a part: above the end with its leader to the jacket's top corner, or,
// where the way down to that corner is barred, below the end with its
// leader to the bottom corner. The box stands outward or inward of where
// its leader leaves it, the leader from its nearer corner; it moves no
// further than sixteen dimension lanes, and inward no further than the
// side's half of the jacket. Where no place is clear, the box keeps its own.
std::optional<IdentificationPlace> nearestClearIdentificationPlace(const QRectF& jacket, bool sideA, QSizeF boxSize,
                                                                   double stackBottom,
                                                                   const IdentificationNeighbourhood& near,
                                                                   const IdentificationSurroundings& around,
                                                                   bool mayGoBelow = true) {
    constexpr double step = 4;
    constexpr double reach = 16 * 18.0;
    const double outward = sideA ? -1 : 1;
    const double w = boxSize.width();
    const double h = boxSize.height();
    // A candidate: the leader's length, then which of the four kinds of
    // place (above or below, the box outward or inward of the leader's
    // start), and how far its start stands from the anchor.
    struct Candidate {
        double length = 0;
        int kind = 0;
        double rise = 0;
        double shift = 0;
    };
    const auto anchorOf = [&](bool above) {
        return above ? (sideA ? jacket.topLeft() : jacket.topRight())
                     : (sideA ? jacket.bottomLeft() : jacket.bottomRight());
    };
    std::vector<Candidate> candidates;
    candidates.reserve(4 * static_cast<std::size_t>(reach / step + 1) * static_cast<std::size_t>(2 * reach / step + 1));
    for (const bool above : {true, false}) {
        if (!above && !mayGoBelow) continue;
        // How far from the anchor the box's edge towards the jacket stands.
        const double furthestRise =
            above ? std::min(reach, std::max(anchorOf(true).y() - stackBottom, identificationGap)) : reach;
        for (double rise = identificationGap; rise <= furthestRise; rise += step) {
            for (double shift = -reach; shift <= reach; shift += step) {
                // A leader straight along the jacket's end would read as
                // an extension line of it.
                if (std::abs(shift) < minimumLeaderRun) continue;
                // Inward no further than the side's half of the jacket.
                const double startX = anchorOf(above).x() + outward * shift;
                if (sideA ? startX > jacket.center().x() : startX < jacket.center().x()) continue;
                const double length = std::hypot(shift, rise);
                for (const int inner : {0, 1}) {
                    candidates.push_back(
                        {.length = length, .kind = (above ? 0 : 2) + inner, .rise = rise, .shift = shift});
                }
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.length < b.length || (a.length == b.length && a.kind < b.kind);
    });
    const auto placeOf = [&](const Candidate& candidate) {
        const bool above = candidate.kind < 2;
        const bool outer = candidate.kind % 2 == 0;
        const QPointF anchor = anchorOf(above);
        const QPointF start(anchor.x() + outward * candidate.shift, anchor.y() + (above ? -1 : 1) * candidate.rise);
        // The box outward of the leader's start, or inward of it.
        const double boxLeft = (outer == sideA) ? start.x() - w : start.x();
        return IdentificationPlace{
            .box = QRectF(boxLeft, above ? start.y() - h : start.y(), w, h), .leaderStart = start, .anchor = anchor};
    };
    const auto meetsAny = [](const std::vector<QRectF>& rects, const auto& meets) {
        return std::any_of(rects.begin(), rects.end(), meets);
    };
    // The nearest place whose leader passes beside every text; else the
    // nearest whose leader passes under the plates of labels drawn over it,
    // as extension lines do; else the nearest whose box lies over
    // extension lines, which pass under it as under a label's plate (the
    // box is drawn over them), where they fence off the jacket's end.
    std::optional<IdentificationPlace> underPlates;
    std::optional<IdentificationPlace> overLinesBesideTexts;
    std::optional<IdentificationPlace> overLines;
    for (const Candidate& candidate : candidates) {
        const IdentificationPlace place = placeOf(candidate);
        const QRectF box = inflatedRect(place.box, identificationLeaderClearance);
        const auto boxMeets = [&](const QRectF& rect) { return rectsOverlap(box, rect); };
        if (meetsAny(near.solids, boxMeets) || meetsAny(near.plates, boxMeets) || meetsAny(near.lines, boxMeets) ||
            meetsAny(near.boxOnly, boxMeets) || (around.refused && around.refused(place.box))) {
            continue;
        }
        const bool boxOverExtensionLines = meetsAny(near.extensionLines, boxMeets);
        if (boxOverExtensionLines && underPlates) continue;
        if (leaderMeetsDimensions(place, near.lines, near.extensionLines) ||
            leaderMeetsDimensions(place, {}, near.laterExtensionLines)) {
            continue;
        }
        const auto [from, to] = testedLeader(place.leaderStart, place.anchor);
        const auto leaderMeets = [&](const QRectF& rect) { return segmentMeetsRect(from, to, rect); };
        if (meetsAny(near.solids, leaderMeets)) continue;
        const bool besideTexts = !meetsAny(near.plates, leaderMeets);
        if (!besideTexts && underPlates) continue;
        if (around.wiresUnder && around.wiresUnder(box)) continue;
        if (boxOverExtensionLines) {
            std::optional<IdentificationPlace>& kept = besideTexts ? overLinesBesideTexts : overLines;
            if (!kept) kept = place;
            continue;
        }
        if (besideTexts) return place;
        underPlates = place;
    }
    if (underPlates) return underPlates;
    return overLinesBesideTexts ? overLinesBesideTexts : overLines;
}

// The surroundings of the jacket end that a moved box may meet, inflated
// where a leader passes beside them.
IdentificationNeighbourhood identificationNeighbourhood(const QRectF& jacket, bool sideA,
                                                        std::span<const QRectF> boxesBelow,
                                                        const IdentificationSurroundings& around) {
    constexpr double margin = 16 * 18.0 + 200;
    const double x = sideA ? jacket.left() : jacket.right();
    const QRectF region(QPointF(x - margin, jacket.top() - margin), QPointF(x + margin, jacket.bottom() + margin));
    const auto nearby = [&](const QRectF& rect) {
        return isFiniteRect(rect) && !rect.isEmpty() && rectsOverlap(rect, region);
    };
    IdentificationNeighbourhood near;
    for (const QRectF& line : around.dimensionLines) {
        if (isFiniteRect(line) && rectsOverlap(line, region)) near.lines.push_back(line);
    }
    for (const QRectF& line : around.laterExtensionLines) {
        if (isFiniteRect(line) && rectsOverlap(line, region)) near.laterExtensionLines.push_back(line);
    }
    for (const QRectF& line : around.extensionLines) {
        if (isFiniteRect(line) && rectsOverlap(line, region)) near.extensionLines.push_back(line);
    }
    for (std::span<const QRectF> texts : {around.texts, around.plates}) {
        for (const QRectF& text : texts) {
            if (nearby(text)) near.plates.push_back(inflatedRect(text, identificationLeaderClearance));
        }
    }
    for (const QRectF& box : boxesBelow) near.solids.push_back(inflatedRect(box, identificationLeaderClearance));
    near.solids.push_back(jacket);
    for (const QRectF& solid : around.solids) {
        if (!nearby(solid)) continue;
        // A part beside the jacket's end whose bounds reach a little over
        // it (a large connector's housing, a boot) holds the anchors: there
        // a leader meets the jacket, not the part, and only what lies
        // beside the jacket keeps leaders off.
        const bool holdsAnchor = solid.contains(sideA ? jacket.topLeft() : jacket.topRight()) ||
                                 solid.contains(sideA ? jacket.bottomLeft() : jacket.bottomRight());
        const bool besideTheEnd = sideA ? solid.right() < jacket.center().x() : solid.left() > jacket.center().x();
        if (holdsAnchor && besideTheEnd) {
            QRectF beside = solid;
            if (sideA) {
                beside.setRight(std::min(solid.right(), jacket.left()));
            } else {
                beside.setLeft(std::max(solid.left(), jacket.right()));
            }
            if (beside.width() > 0) near.solids.push_back(beside);
            continue;
        }
        near.solids.push_back(solid);
    }
    for (const QRectF& obstacle : around.boxObstacles) {
        if (nearby(obstacle)) near.boxOnly.push_back(obstacle);
    }
    return near;
}

}  // namespace

std::vector<PreparedCableEndIdentification> prepareCableEndIdentifications(
    const QRectF& jacket, const std::vector<CableEndIdentification>& identifications,
    const std::vector<QRectF>& obstacles, CableSide side, const IdentificationSurroundings& around) {
    const std::span<const QRectF> placedTexts = around.texts;
    std::vector<QString> texts;
    for (const CableEndIdentification& identification : identifications) {
        if (!isBlank(identification.text())) texts.push_back(trimmed(identification.text()));
    }
    if (texts.empty()) return {};

    const bool sideA = side == CableSide::a;
    const QPointF anchor = sideA ? jacket.topLeft() : jacket.topRight();
    double top = jacket.top();
    for (const QRectF& obstacle : obstacles) {
        if (!(obstacle.width() > 0 && obstacle.height() > 0)) continue;
        const double cx = obstacle.center().x();
        if (sideA ? cx <= jacket.center().x() : cx >= jacket.center().x()) top = std::min(top, obstacle.top());
    }

    const DrawingTextStyle style = identificationTextStyle();
    std::vector<PreparedCableEndIdentification> prepared;
    double y = top - identificationGap;
    for (const QString& text : texts) {
        DrawingTextLayout layout = fittedText(text, style, identificationMaxWidth, 10);
        const double w = layout.width();
        const double h = layout.height();
        double boxLeft =
            sideA ? jacket.left() - identificationOffset : jacket.right() + identificationOffset - (w + 2 * identificationPaddingX);
        // The leader of a box stacked above others runs down to the anchor
        // beside them, not through their texts: where it would cross one,
        // the box moves outward (away from the jacket) until the leader
        // passes the text's outer bottom corner, and so on until it crosses
        // none. A text the leader passes anyway leaves the box in its place.
        const double boxWidth = w + 2 * identificationPaddingX;
        const double leaderRise = anchor.y() - y;
        std::vector<QRectF> passed;
        for (const PreparedCableEndIdentification& below : prepared) {
            passed.push_back(inflatedRect(below.boxRect, identificationLeaderClearance));
        }
        for (const QRectF& text : placedTexts) {
            if (!isFiniteRect(text) || text.isEmpty() || text.top() < y) continue;
            const double cx = text.center().x();
            if (sideA ? cx <= jacket.center().x() : cx >= jacket.center().x()) {
                passed.push_back(inflatedRect(text, identificationLeaderClearance));
            }
        }
        // Where the leader from a box at `left` is at height `at`.
        const auto leaderX = [&](double left, double at) {
            const double startX = sideA ? left + boxWidth : left;
            return anchor.x() + (startX - anchor.x()) * (anchor.y() - at) / leaderRise;
        };
        const auto crosses = [&](double left, const QRectF& clear) {
            const double from = std::max(clear.top(), y);
            const double to = std::min(clear.bottom(), anchor.y());
            if (!(from <= to)) return false;
            const double x1 = leaderX(left, from);
            const double x2 = leaderX(left, to);
            return std::min(x1, x2) <= clear.right() && clear.left() <= std::max(x1, x2);
        };
        // No further out than the nearest clear places are looked for.
        constexpr double furthestOut = 16 * 18.0;
        bool acrossAText = false;
        // Each move takes the box further out: a text passed stays passed
        // unless the slant changes, so a few rounds settle it.
        for (std::size_t round = 0; round <= passed.size(); ++round) {
            bool moved = false;
            for (const QRectF& clear : passed) {
                if (!crosses(boxLeft, clear)) continue;
                const double fraction = (anchor.y() - clear.bottom()) / leaderRise;
                if (!(fraction > 0) || !std::isfinite(fraction)) continue;
                // A text just above the anchor would take the box out
                // further than any place near the jacket's end: the box
                // stays, its leader across the text, and looks for the
                // nearest clear place.
                const double passingX = anchor.x() + ((sideA ? clear.left() : clear.right()) - anchor.x()) / fraction;
                if (!(std::abs(passingX - anchor.x()) <= furthestOut)) {
                    acrossAText = true;
                    continue;
                }
                if (sideA) {
                    const double startX = passingX;
                    if (startX - boxWidth < boxLeft) {
                        boxLeft = startX - boxWidth;
                        moved = true;
                    }
                } else {
                    const double startX = passingX;
                    if (startX > boxLeft) {
                        boxLeft = startX;
                        moved = true;
                    }
                }
            }
            if (!moved) break;
        }
        QRectF box(QPointF(boxLeft, y - h - 2 * identificationPaddingY), QPointF(boxLeft + boxWidth, y));
        const double stackTop = box.top();
        IdentificationPlace place{
            .box = box, .leaderStart = sideA ? box.bottomRight() : box.bottomLeft(), .anchor = anchor};
        const bool alongTheEnd = std::abs(place.leaderStart.x() - place.anchor.x()) < minimumLeaderRun;
        const bool barred = leaderMeetsDimensions(place, around.dimensionLines, around.extensionLines) ||
                            leaderCrossesParts(place, around.solids) || (around.refused && around.refused(box)) ||
                            alongTheEnd || acrossAText;
        // A box whose leader would only run along a later dimension's
        // extension line stays above the jacket: below it, it would bar
        // the body's own dimensions from their lanes.
        if (barred || leaderMeetsDimensions(place, {}, around.laterExtensionLines)) {
            std::vector<QRectF> boxesBelow;
            for (const PreparedCableEndIdentification& below : prepared) boxesBelow.push_back(below.boxRect);
            const IdentificationNeighbourhood near =
                identificationNeighbourhood(jacket, sideA, boxesBelow, around);
            if (const std::optional<IdentificationPlace> clear =
                    nearestClearIdentificationPlace(jacket, sideA, box.size(), y, near, around, barred)) {
                place = *clear;
                box = place.box;
                boxLeft = box.left();
            }
        }
        const QPointF leaderStart = place.leaderStart;
        prepared.push_back({.boxRect = box,
                            .textRect = QRectF(boxLeft + identificationPaddingX, box.top() + identificationPaddingY, w, h),
                            .leaderStart = leaderStart,
                            .anchor = place.anchor,
                            .bounds = inflatedRect(rectUnion(box, spannedRect(leaderStart, place.anchor)), 0.5),
                            .textLayout = std::move(layout)});
        // The next box stacks above this one's own place, moved or not.
        y = stackTop - identificationSpacing;
    }
    return prepared;
}

void drawCableEndIdentificationLeaders(QPainter& canvas,
                                       const std::vector<PreparedCableEndIdentification>& identifications,
                                       std::span<const QRectF> labelsOver) {
    const PainterStateScope state(canvas);
    for (const PreparedCableEndIdentification& identification : identifications) {
        const DrawingPartScope part(canvas, DrawingPartKind::label);
        canvas.setPen(strokePen(argbColor(identificationLeaderColor), 1));
        // The labels the leader passes under hide it beneath their texts,
        // as their plates hide the wires there.
        drawLinePassingUnder(canvas, identification.leaderStart, identification.anchor, labelsOver);
    }
}

void drawCableEndIdentifications(QPainter& canvas, const std::vector<PreparedCableEndIdentification>& identifications,
                                 bool leaders) {
    const PainterStateScope state(canvas);
    for (const PreparedCableEndIdentification& identification : identifications) {
        const DrawingPartScope part(canvas, DrawingPartKind::label);
        if (leaders) {
            canvas.setPen(strokePen(argbColor(identificationLeaderColor), 1));
            canvas.drawLine(identification.leaderStart, identification.anchor);
        }
        QPainterPath box;
        box.addRoundedRect(identification.boxRect, 3, 3);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(argbColor(identificationBoxFill));
        canvas.drawPath(box);
        canvas.setPen(strokePen(argbColor(identificationBoxOutline), 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(box);
        identification.textLayout.paint(canvas, identification.textRect.topLeft());
    }
}

DrawingTextLayout cableIdentificationPainter(const QString& text, double maxWidth) {
    return DrawingTextLayout(text, {.color = argbColor(cableIdentificationTextColor), .size = 14, .weight = 700, .heightFactor = std::nullopt},
                             {.maxWidth = maxWidth});
}

std::vector<QRectF> cableEndIdentificationCover(const PreparedCableEndIdentification& identification) {
    constexpr double pieceLength = 16;
    constexpr double reach = 0.5;
    std::vector<QRectF> cover{inflatedRect(identification.boxRect, reach)};
    const QPointF from = identification.leaderStart;
    const QPointF delta = identification.anchor - from;
    const double length = std::hypot(delta.x(), delta.y());
    if (!std::isfinite(length)) return {identification.bounds};
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / pieceLength)));
    for (int i = 0; i < pieces; ++i) {
        const QPointF a = from + delta * (static_cast<double>(i) / pieces);
        const QPointF b = from + delta * (static_cast<double>(i + 1) / pieces);
        cover.push_back(inflatedRect(QRectF(a, b).normalized(), reach));
    }
    return cover;
}

QRectF cableIdentificationBounds(const QString& cableId, const QRectF& jacket, std::span<const QRectF> obstacles) {
    return cableIdentificationBounds(cableId, jacket, [&](const QRectF& candidate) {
        return std::any_of(obstacles.begin(), obstacles.end(),
                           [&](const QRectF& obstacle) { return rectsOverlap(candidate, obstacle); });
    });
}

QRectF cableIdentificationBounds(const QString& cableId, const QRectF& jacket,
                                 const std::function<bool(const QRectF& box)>& taken) {
    const QString text = trimmed(cableId);
    if (text.isEmpty()) return QRectF();
    const DrawingTextLayout layout = cableIdentificationPainter(text, std::max(jacket.width() - 14 - 32, 0.0));
    const QSizeF box(layout.width() + 14, layout.height() + 6);
    const QRectF centred(jacket.center().x() - box.width() / 2, jacket.top() - 8 - box.height(), box.width(),
                         box.height());
    const auto free = [&](const QRectF& candidate) { return !taken(candidate); };
    if (free(centred) || !isFiniteRect(centred)) return centred;
    constexpr double step = 8;
    constexpr int lanes = 12;
    const double reach = std::max((jacket.width() - box.width()) / 2, 0.0);
    for (int lane = 0; lane < lanes; ++lane) {
        const QRectF row = centred.translated(0, -lane * (box.height() + 4));
        if (free(row)) return row;
        for (double shift = step; shift <= reach; shift += step) {
            for (const double x : {shift, -shift}) {
                if (free(row.translated(x, 0))) return row.translated(x, 0);
            }
        }
    }
    return centred;
}

void drawCableIdentification(QPainter& canvas, const QString& cableId, const QRectF& jacket,
                             std::span<const QRectF> obstacles) {
    drawCableIdentificationIn(canvas, cableId, cableIdentificationBounds(cableId, jacket, obstacles));
}

void drawCableIdentificationIn(QPainter& canvas, const QString& cableId, const QRectF& box) {
    const QString text = trimmed(cableId);
    if (!(box.width() > 0 && box.height() > 0)) return;
    const DrawingTextLayout layout = cableIdentificationPainter(text, box.width() - 14);
    const DrawingPartScope part(canvas, DrawingPartKind::label, QStringLiteral("cable identification"));
    const PainterStateScope state(canvas);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withOpacity(Qt::white, 0.94));
    canvas.drawPath(path);
    layout.paint(canvas, centredRect(box.center(), layout.size()).topLeft());
}

}  // namespace veltrion
