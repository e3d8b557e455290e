#include "painters/heat_shrink_dimensions.h"

#include "painters/dimension_placement.h"
#include "painters/wire_group_visual_layout.h"
#include "painters/part_geometry.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/path_metrics.h"
#include "rendering/rect_grid.h"
#include "utils/drawing_dimension_formatter.h"

#include <QList>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace veltrion {

namespace {

// How far the shield dimension line stays above the body, and how far the
// breakout dimension lies below the first wire lane.
constexpr double shieldDimensionClearance = 22;

struct GatheredCableSleeve {
    PreparedCableHeatShrink sleeve;
    double lengthMm = 0;
    double offsetMm = 0;
};

void addSide(std::vector<GatheredCableSleeve>& gathered, const QRectF& bodyRect,
             const std::vector<HeatShrink>& heatShrinks, CableSide side, double jacketBodyLength) {
    for (const HeatShrink& heatShrink : heatShrinks) {
        if (auto sleeve = prepareCableHeatShrink(bodyRect, heatShrink, side, jacketBodyLength)) {
            gathered.push_back({std::move(*sleeve), heatShrink.lengthMm(), heatShrink.offsetFromCableBodyMm()});
        }
    }
}

constexpr double groupDimensionRoundSpacing = dimensionLaneHeight;
constexpr double extensionGap = 2;
// How far an extension line keeps off a text it passes.
constexpr double extensionTextClearance = 1;
constexpr double testInflation = 2;
constexpr int labelPenalty = 10;
constexpr int contentPenalty = 1;
constexpr int maximumObstacleLanes = 4096;
// Beyond every finite obstacle long before this; it only guards against a
// runaway search.
constexpr int maximumFreeRound = 1 << 20;
// How many rounds the search for a free one looks at at once.
constexpr int freeRoundWindow = 256;

// Finite rectangles filed by place: a drawing places thousands of
// dimensions and wire pieces, and each candidate only meets those near it.
class FiledRects {
public:
    void add(const QRectF& rect) {
        if (isFiniteRect(rect)) grid_.add(rect);
    }
    bool anyOverlapping(const QRectF& candidate) const {
        bool found = false;
        grid_.forEachNear(candidate, [&](std::size_t, const QRectF& rect) {
            if (!found && rectsOverlap(candidate, rect)) found = true;
        });
        return found;
    }
    // Calls `visit` with each rectangle that overlaps or touches `region`,
    // and perhaps with others, once each.
    template <typename Visit>
    void forEachNear(const QRectF& region, Visit&& visit) const {
        grid_.forEachNear(region, [&](std::size_t, const QRectF& rect) { visit(rect); });
    }

private:
    RectGrid grid_;
};

// Finite rectangles only: one that is not finite would overlap every
// candidate and no round would ever be admissible.
void addFinite(std::vector<QRectF>& rects, const QRectF& rect) {
    if (isFiniteRect(rect)) rects.push_back(rect);
}

// Where a vertical line at `x` first meets the sleeve's outline coming
// from the side of `direction` (+1 below, -1 above): the outline's lowest
// or highest point at that x, none where the line misses it.
std::optional<double> sleeveOutlineYAt(const QList<QPolygonF>& outline, double x, double direction) {
    constexpr double onEnd = 1e-6;
    std::optional<double> reached;
    for (const QPolygonF& polygon : outline) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF& p = polygon[i];
            const QPointF& q = polygon[(i + 1) % polygon.size()];
            if (p.x() == q.x()) continue;
            if (x < std::min(p.x(), q.x()) - onEnd || x > std::max(p.x(), q.x()) + onEnd) continue;
            const double t = std::clamp((x - p.x()) / (q.x() - p.x()), 0.0, 1.0);
            const double y = p.y() + t * (q.y() - p.y());
            if (!std::isfinite(y)) continue;
            if (!reached || (direction > 0 ? y > *reached : y < *reached)) reached = y;
        }
    }
    return reached;
}

// Where the extension lines at the sleeve's two ends begin, for a line
// below (index 0) and above (index 1) it: on the drawn outline, whose
// rounded ends leave the corners of its bounds empty; 2 off the bounds
// where the outline is not met at that x.
struct SleeveExtensionOrigins {
    std::array<double, 2> start{};
    std::array<double, 2> end{};

    static std::size_t index(double direction) { return direction > 0 ? 0 : 1; }
};

SleeveExtensionOrigins sleeveExtensionOrigins(const PreparedGroupHeatShrink& sleeve) {
    const QList<QPolygonF> outline = sleeve.sleevePath.toSubpathPolygons();
    SleeveExtensionOrigins origins;
    for (const double direction : {1.0, -1.0}) {
        const double base = (direction > 0 ? sleeve.sleeveBounds.bottom() : sleeve.sleeveBounds.top()) +
                            extensionGap * direction;
        const std::size_t i = SleeveExtensionOrigins::index(direction);
        origins.start[i] = sleeveOutlineYAt(outline, sleeve.minX, direction).value_or(base);
        origins.end[i] = sleeveOutlineYAt(outline, sleeve.maxX, direction).value_or(base);
    }
    return origins;
}

// The first round in `direction` whose extension lines would run through
// one of `texts`: it and every round beyond it would strike the text out
// (a round past the last one when none would).
int firstRoundThroughText(const PreparedGroupHeatShrink& sleeve, const SleeveExtensionOrigins& origins,
                          std::span<const QRectF> texts, double direction) {
    const std::size_t side = SleeveExtensionOrigins::index(direction);
    const double base = direction > 0 ? sleeve.sleeveBounds.bottom() : sleeve.sleeveBounds.top();
    int first = maximumFreeRound;
    for (const QRectF& rect : texts) {
        if (!isFiniteRect(rect)) continue;
        const QRectF textRect = inflatedRect(rect, extensionTextClearance);
        const auto crossed = [&](double x, double originY) {
            const bool beyond = direction > 0 ? textRect.bottom() > originY : textRect.top() < originY;
            return textRect.left() < x && x < textRect.right() && beyond;
        };
        if (!crossed(sleeve.minX, origins.start[side]) && !crossed(sleeve.maxX, origins.end[side])) continue;
        // The line passes the text's near edge from this round on.
        const double nearEdge = direction > 0 ? textRect.top() - base : base - textRect.bottom();
        const double reach = (nearEdge - groupHeatShrinkDimensionDistance) / groupDimensionRoundSpacing;
        const int round = reach < 0 ? 0 : static_cast<int>(std::min(std::floor(reach) + 1, double(first)));
        first = std::min(first, round);
    }
    return first;
}

// The wires the sleeves route, each path's bounds grown by its stroke.
FiledRects routedWires(const std::vector<PreparedGroupHeatShrink>& sleeves) {
    FiledRects rects;
    for (const PreparedGroupHeatShrink& sleeve : sleeves) {
        for (const PreparedGroupWireRouting& routing : sleeve.wireRoutings) {
            for (const QPainterPath* path : {&routing.leadInPath, &routing.leadOutPath}) {
                if (!firstPathContour(*path)) continue;
                rects.add(inflatedRect(pathBounds(*path), routing.strokeWidth / 2 + testInflation));
            }
        }
    }
    return rects;
}

// A round free in one direction or both (0: the preferred direction).
struct FreeRound {
    int round;
    std::array<bool, 2> directions;
};

LinearDimensionLayout groupSleeveDimension(const PreparedGroupHeatShrink& sleeve, const QString& text, double direction,
                                           int round, const SleeveExtensionOrigins& origins) {
    const QRectF& s = sleeve.sleeveBounds;
    const double base = direction > 0 ? s.bottom() : s.top();
    const double y = base + direction * (groupHeatShrinkDimensionDistance + groupDimensionRoundSpacing * round);
    LinearDimensionLayout layout;
    layout.start = QPointF(sleeve.minX, y);
    layout.end = QPointF(sleeve.maxX, y);
    layout.text = text;
    layout.value = sleeve.lengthMm;
    const std::size_t i = SleeveExtensionOrigins::index(direction);
    layout.startExtensionOrigin = QPointF(sleeve.minX, origins.start[i]);
    layout.endExtensionOrigin = QPointF(sleeve.maxX, origins.end[i]);
    return layout;
}

}  // namespace


LinearDimensionLayout cableHeatShrinkDimensionLayout(const DrawingTextCatalog& drawingTexts, int laneIndex,
                                                     LengthDisplaySystem lengthSystem,
                                                     const PreparedCableHeatShrink& sleeve, double lengthMm,
                                                     double offsetFromCableBodyMm) {
    const double y = sleeve.bounds.top() - cableHeatShrinkDimensionDistance - dimensionLaneHeight * laneIndex;
    const QRectF& rect = sleeve.sleeveRRect.rect;
    LinearDimensionLayout layout;
    layout.start = QPointF(rect.left(), y);
    layout.end = QPointF(rect.right(), y);
    layout.text = drawingTexts.dimension(u"heat_shrink", QStringLiteral("Heat shrink"),
                                         formatDrawingDimensionNumber(lengthSystem, lengthMm)) +
                  QStringLiteral(" · ") + drawingTexts.text(u"offset", QStringLiteral("offset")) + QLatin1Char(' ') +
                  formatSignedDrawingDimensionNumber(lengthSystem, offsetFromCableBodyMm);
    layout.value = lengthMm;
    return layout;
}

std::vector<LinearDimensionLayout> cableHeatShrinkDimensionLayouts(const QRectF& bodyRect,
                                                                   LengthDisplaySystem lengthSystem,
                                                                   const std::vector<HeatShrink>& heatShrinksA,
                                                                   const std::vector<HeatShrink>& heatShrinksB,
                                                                   double jacketBodyLength,
                                                                   CableHeatShrinkDimensionOptions options) {
    std::vector<GatheredCableSleeve> gathered;
    // A sleeve is drawn narrower than its text: the text stands beside the
    // line, towards the cable's middle, so that the line and its ticks show
    // the sleeve they stand over.
    const auto laidOut = [&](const GatheredCableSleeve& entry, int lane) {
        const LinearDimensionLayout layout = cableHeatShrinkDimensionLayout(
            options.drawingTexts, lane, lengthSystem, entry.sleeve, entry.lengthMm, entry.offsetMm);
        const double middle = (layout.start.x() + layout.end.x()) / 2;
        return withLabelBesideShortLine(layout, middle < bodyRect.center().x() ? 1.0 : -1.0);
    };
    addSide(gathered, bodyRect, heatShrinksA, CableSide::a, jacketBodyLength);
    addSide(gathered, bodyRect, heatShrinksB, CableSide::b, jacketBodyLength);
    // Sorted by the sleeve's left edge, equal edges in gathering order.
    std::vector<std::size_t> order(gathered.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
        return gathered[l].sleeve.sleeveRRect.rect.left() < gathered[r].sleeve.sleeveRRect.rect.left();
    });

    std::vector<std::vector<QRectF>> lanes;
    std::vector<LinearDimensionLayout> result;
    result.reserve(gathered.size());
    for (const std::size_t index : order) {
        const GatheredCableSleeve& entry = gathered[index];
        bool lifted = false;
        for (int lane = 0;; ++lane) {
            LinearDimensionLayout layout = laidOut(entry, lane);
            const QRectF bounds = linearDimensionBounds(layout);
            if (lanes.size() <= static_cast<std::size_t>(lane)) lanes.emplace_back();
            std::vector<QRectF>& occupied = lanes[static_cast<std::size_t>(lane)];
            if (std::any_of(occupied.begin(), occupied.end(),
                            [&](const QRectF& rect) { return rectsOverlap(rect, bounds); })) {
                continue;
            }
            // The obstacles are finite, so a lane above them all is free of
            // them; the bound only guards against a runaway search.
            if (lane < maximumObstacleLanes && options.refused && options.refused(layout)) {
                lifted = true;
                continue;
            }
            // Lifted past what its text would cover, or stacked over other
            // sleeves' dimensions more than three lanes off its own sleeve,
            // the line stands well off the sleeve: its extension lines run
            // down to the sleeve's outline, where its rounded corners begin,
            // under the plates of the labels in their way.
            const RoundedRect& outline = entry.sleeve.sleeveRRect;
            const double top = outline.rect.top() + std::min(outline.radius, outline.rect.height() / 2);
            constexpr double readsAsItsSleeve = 3 * dimensionLaneHeight;
            if (lifted || !(std::abs(top - layout.lineY()) <= readsAsItsSleeve)) {
                layout.startExtensionOrigin = QPointF(layout.start.x(), top);
                layout.endExtensionOrigin = QPointF(layout.end.x(), top);
            }
            occupied.push_back(bounds);
            result.push_back(std::move(layout));
            break;
        }
    }
    return result;
}

std::vector<LinearDimensionLayout> groupHeatShrinkDimensionLayouts(
    const QRectF& bodyRect, const DrawingTextCatalog& drawingTexts, LengthDisplaySystem lengthSystem,
    std::span<const QRectF> obstacles, std::span<const LinearDimensionLayout> placedBefore,
    const std::vector<PreparedGroupHeatShrink>& sleeves, std::span<const QRectF> texts,
    const DimensionRefusal& refused) {
    // Everything a candidate is tested against, computed once and filed by
    // place.
    FiledRects placedCollisions;
    FiledRects placedLines;
    const auto place = [&](const LinearDimensionLayout& layout) {
        placedCollisions.add(linearDimensionCollisionBounds(layout));
        placedLines.add(linearDimensionLineBounds(layout));
    };
    for (const LinearDimensionLayout& layout : placedBefore) place(layout);
    FiledRects grownObstacles;
    for (const QRectF& rect : obstacles) grownObstacles.add(inflatedRect(rect, testInflation));
    FiledRects routingRects = routedWires(sleeves);

    std::vector<LinearDimensionLayout> result;
    result.reserve(sleeves.size());
    for (std::size_t i = 0; i < sleeves.size(); ++i) {
        const PreparedGroupHeatShrink& sleeve = sleeves[i];
        std::vector<QRectF> otherSleeves;
        for (std::size_t j = 0; j < sleeves.size(); ++j) {
            if (j != i) addFinite(otherSleeves, inflatedRect(sleeves[j].sleeveBounds, testInflation));
        }
        const double d0 = sleeve.sleeveBounds.center().y() > bodyRect.center().y() ? 1.0 : -1.0;
        const SleeveExtensionOrigins origins = sleeveExtensionOrigins(sleeve);
        const QString text = drawingTexts.dimension(u"heat_shrink", QStringLiteral("Heat shrink"),
                                                    formatDrawingDimensionNumber(lengthSystem, sleeve.lengthMm));

        // Routed wires and placed dimension lines under the candidate: much
        // under its text, little under the rest.
        const auto penaltyOf = [&](const QRectF& content, const QRectF& labelRect) {
            const QRectF label = inflatedRect(labelRect, testInflation);
            // The label lies within the content, so only what meets the
            // content counts.
            int penalty = 0;
            for (const FiledRects* tests : {&routingRects, &placedLines}) {
                tests->forEachNear(content, [&](const QRectF& test) {
                    if (rectsOverlap(label, test)) {
                        penalty += labelPenalty;
                    } else if (rectsOverlap(content, test)) {
                        penalty += contentPenalty;
                    }
                });
            }
            return penalty;
        };
        // The first round in `direction` whose candidate meets no placed
        // dimension, no obstacle and no other sleeve. The candidate moves as
        // a whole, so each of those near a window of rounds blocks a range
        // of them, found with one look into the indexes per window.
        const auto firstFreeRoundFrom = [&](double direction, int from) {
            const PreparedLinearDimension first =
                prepareLinearDimension(groupSleeveDimension(sleeve, text, direction, 0, origins));
            const QRectF content = inflatedRect(first.contentBounds, testInflation);
            const double spacing = direction * groupDimensionRoundSpacing;
            std::vector<int> blockedFrom(freeRoundWindow + 1);
            for (int round = from; round < maximumFreeRound; round += freeRoundWindow) {
                std::fill(blockedFrom.begin(), blockedFrom.end(), 0);
                // The rounds, as offsets into the window, at which the
                // content overlaps `obstacle`.
                const auto block = [&](const QRectF& obstacle) {
                    if (content.right() <= obstacle.left() || obstacle.right() <= content.left()) return;
                    const double s = groupDimensionRoundSpacing;
                    const double low = direction > 0 ? (obstacle.top() - content.bottom()) / s
                                                     : (content.top() - obstacle.bottom()) / s;
                    const double high = direction > 0 ? (obstacle.bottom() - content.top()) / s
                                                      : (content.bottom() - obstacle.top()) / s;
                    // Overlapping for low < round < high.
                    const double from = std::max(std::floor(low) + 1 - round, 0.0);
                    const double to = std::min(std::ceil(high) - 1 - round, double(freeRoundWindow - 1));
                    if (!(from <= to)) return;
                    ++blockedFrom[static_cast<std::size_t>(from)];
                    --blockedFrom[static_cast<std::size_t>(to) + 1];
                };
                const QRectF reach = rectUnion(content.translated(0, spacing * round),
                                               content.translated(0, spacing * (round + freeRoundWindow - 1)));
                placedCollisions.forEachNear(reach, block);
                grownObstacles.forEachNear(reach, block);
                for (const QRectF& rect : otherSleeves) block(rect);
                int blocked = 0;
                for (int offset = 0; offset < freeRoundWindow; ++offset) {
                    blocked += blockedFrom[static_cast<std::size_t>(offset)];
                    if (blocked == 0) return round + offset;
                }
            }
            return maximumFreeRound;
        };
        // The first round, in either direction, that is free, short of the
        // direction's `bound`, and that the drawing does not refuse: both
        // directions searched side by side, nearer rounds first, so that a
        // direction the drawing refuses far out does not hold up a near one.
        // The round and its direction (0: d0), with the other direction when
        // it is as near; none when neither direction has one.
        const auto firstUnrefusedRound = [&](std::array<int, 2> bounds) -> std::optional<FreeRound> {
            const std::array<double, 2> directions{d0, -d0};
            std::array<int, 2> next{};
            for (std::size_t i = 0; i < 2; ++i) {
                next[i] = bounds[i] > 0 ? firstFreeRoundFrom(directions[i], 0) : maximumFreeRound;
                if (next[i] >= bounds[i]) next[i] = maximumFreeRound;
            }
            const auto accepted = [&](std::size_t i) {
                return !refused || !refused(groupSleeveDimension(sleeve, text, directions[i], next[i], origins));
            };
            while (std::min(next[0], next[1]) < maximumFreeRound) {
                const int round = std::min(next[0], next[1]);
                std::array<bool, 2> found{false, false};
                for (std::size_t i = 0; i < 2; ++i) found[i] = next[i] == round && accepted(i);
                if (found[0] || found[1]) return FreeRound{round, found};
                for (std::size_t i = 0; i < 2; ++i) {
                    if (next[i] != round) continue;
                    next[i] = firstFreeRoundFrom(directions[i], round + 1);
                    if (next[i] >= bounds[i]) next[i] = maximumFreeRound;
                }
            }
            return std::nullopt;
        };
        LinearDimensionLayout winner = groupSleeveDimension(sleeve, text, d0, 0, origins);
        if (isFiniteRect(linearDimensionBounds(winner))) {
            // The first round in which either direction is admissible
            // decides; when both are, the lower penalty wins, on equal
            // penalties the preferred direction. A direction whose
            // extension lines would cross a text is passed over while the
            // other one has a free round clear of the texts.
            std::optional<FreeRound> free = firstUnrefusedRound(
                {firstRoundThroughText(sleeve, origins, texts, d0), firstRoundThroughText(sleeve, origins, texts, -d0)});
            if (!free) free = firstUnrefusedRound({maximumFreeRound, maximumFreeRound});
            const int round = free ? free->round : 0;
            const int preferredRound = !free || free->directions[0] ? round : round + 1;
            const int otherRound = free && free->directions[1] ? round : round + 1;
            winner = groupSleeveDimension(sleeve, text, preferredRound == round ? d0 : -d0, round, origins);
            if (preferredRound == otherRound) {
                LinearDimensionLayout other = groupSleeveDimension(sleeve, text, -d0, round, origins);
                const PreparedLinearDimension a = prepareLinearDimension(winner);
                const PreparedLinearDimension b = prepareLinearDimension(other);
                if (penaltyOf(inflatedRect(b.contentBounds, testInflation), b.labelRect) <
                    penaltyOf(inflatedRect(a.contentBounds, testInflation), a.labelRect)) {
                    winner = std::move(other);
                }
            }
        }
        place(winner);
        result.push_back(std::move(winner));
    }
    return result;
}

double cableShieldDimensionLaneY(const QRectF& bodyRect, const QString& shieldDimensionText,
                                 const QString& breakoutDimensionText, double firstWireLaneY) {
    return std::min(bodyRect.top() - shieldDimensionClearance,
                    firstWireLaneY + shieldDimensionClearance -
                        dimensionTextLaneSeparation(shieldDimensionText, breakoutDimensionText));
}

}  // namespace veltrion
