/*
 * Chooses where the reference text of a splice goes and paints it there. Places beside the splice
 * are tried in order of preference, then a grid of places further out, and the last place beside
 * the splice is used when none is free. Splices are handled one after another, because a label
 * placed earlier is an obstacle for later ones, so the id order decides who gets the better place.
 * The wires of a side are turned into obstacles at the first label that needs them and then shared
 * by the later splices of that side within the call.
 */
#include "painters/prepared_splice_reference_label.h"

#include "rendering/drawing_part.h"

#include "painters/part_geometry.h"
#include "rendering/drawing_paint.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/rect_grid.h"
#include "utils/text.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace veltrion {

namespace {

constexpr ArgbColor referenceColor = 0xFF263238;
constexpr double referenceSize = 11;
constexpr int referenceWeight = 600;
// Candidates are grown by this when tested, and placed labels and the splice's own circle are
// grown by it as well, so a free place lies about 4 units from those two and 2 from the other
// obstacles.
constexpr double clearance = 2;
constexpr double minimumPathMargin = 0.5;
constexpr double defaultStrokeWidth = 1;
// More than the 4 units kept round the splice's own circle; a gap below that would make the circle
// reject the places above and below it.
constexpr double verticalGap = 5;
constexpr double outwardGap = 9;
constexpr double candidateStep = 8;
constexpr int candidateSteps = 12;
// How far the search goes once the places beside the splice are taken.
constexpr int furtherSteps = 4 * candidateSteps;
// With 48 steps up and down, this limits the further search to 72 places in the first column and
// 97 in each of the 15 others, 1527 per splice.
constexpr int furtherColumns = 16;

const DrawingTextStyle& referenceStyle() {
    static const DrawingTextStyle style = [] {
        DrawingTextStyle s;
        s.color = argbColor(referenceColor);
        s.size = referenceSize;
        s.weight = referenceWeight;
        return s;
    }();
    return style;
}

QRectF rectAround(QPointF center, QSizeF size) {
    return QRectF(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(), size.height());
}

// The candidate is grown here, so callers pass it as it is; growing it beforehand would count the
// clearance twice.
bool isClear(const QRectF& candidate, const std::vector<QRectF>& obstacles) {
    const QRectF grown = inflatedRect(candidate, clearance);
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const QRectF& obstacle) { return rectsOverlap(grown, obstacle); });
}

std::vector<QString> idsInOrder(const WirePathMap& wirePaths) {
    std::vector<QString> ids = wirePaths.keys();
    std::sort(ids.begin(), ids.end(), CodeUnitLess{});
    return ids;
}

// A width of 3 gives 1.5, a width of 0.6 gives 0.5 rather than 0.3, and a wire without an entry
// counts as 1 wide and gives 0.5.
double pathMargin(const QHash<QString, double>& strokeWidths, const QString& wireId) {
    return std::max(strokeWidths.value(wireId, defaultStrokeWidth) / 2, minimumPathMargin);
}

// The wire's pieces, each piece's bounds grown by the margin.
std::vector<QRectF> grownPieces(const WirePathPieces& pieces, const QString& wireId, double margin) {
    std::vector<QRectF> result;
    for (const QRectF& bounds : pieces.boundsOf(wireId)) {
        if (!isFiniteRect(bounds)) continue;
        const QRectF grown = inflatedRect(bounds, margin);
        if (!isEmptyRect(grown)) result.push_back(grown);
    }
    return result;
}

// The path pieces of one side's wires. A label only ever looks at the
// pieces near its candidates, so the wires' runs are filed by their reach,
// a few consecutive runs of a wire together, and a run is looked at (and
// cut) only when its reach comes near a label.
class SidePathObstacles {
public:
    // Keeps pointers into the chunk lists of `pieces`, which therefore has to outlive this object
    // and stay unchanged.
    SidePathObstacles(const WirePathPieces* pieces, const QHash<QString, double>& strokeWidths)
        : pieces_(pieces), filed_(filedCellSize) {
        // A side without paths leaves both lists empty, so the queries find nothing and never
        // follow the null pointer.
        if (!pieces) return;
        for (const QString& id : idsInOrder(pieces->paths())) {
            const double margin = pathMargin(strokeWidths, id);
            const std::vector<WirePathPieces::Chunk>& chunks = pieces->chunksOf(id);
            std::size_t first = 0;
            QRectF reach;
            // Files the runs from `first` up to but not including `end` as one stretch. It does
            // not move `first`; the callers do that. Nothing is filed when two breaks follow each
            // other directly.
            const auto fileUpTo = [&](std::size_t end) {
                if (first == end) return;
                // A little more than the margin: a piece's bounds may exceed
                // its run's reach by a rounding error.
                stretches_.push_back({chunks.data() + first, end - first, margin});
                // Added in step with the stretch: the index the grid hands back in forEachNear is
                // used to look up `stretches_`, so neither may be added to without the other.
                filed_.add(inflatedRect(reach, margin + boundsTolerance));
            };
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                const WirePathPieces::Chunk& chunk = chunks[i];
                // A run without a finite reach would spoil the united reach of its stretch, so it
                // ends the stretch before it. With 40 runs of which run 20 is such a one, the
                // stretches are 0 to 15, 16 to 19, 21 to 36 and 37 to 39.
                if (!chunk.finiteReach) {
                    fileUpTo(i);
                    first = i + 1;
                    // Such a run may hold anything: looked at whenever the
                    // wire's path comes near.
                    unbounded_.push_back({&chunk, margin,
                                          inflatedRect(pathBounds(*pieces->paths().find(id)),
                                                       margin + boundsTolerance)});
                    continue;
                }
                reach = i == first ? chunk.reach : rectUnion(reach, chunk.reach);
                if (i + 1 - first == runsFiledTogether) {
                    fileUpTo(i + 1);
                    first = i + 1;
                }
            }
            // The last stretch is usually shorter than 16 runs and has not been filed by the loop.
            fileUpTo(chunks.size());
        }
    }

    // Appends the grown pieces that overlap `region`.
    void appendNear(const QRectF& region, std::vector<QRectF>& obstacles) const {
        // Returning false keeps the walk going, so the pieces near the region are collected to the
        // last one.
        forEachNear(region, [&](const QRectF& grown) {
            obstacles.push_back(grown);
            return false;
        });
    }
    // Whether a grown piece overlaps `region`.
    bool anyOverlapping(const QRectF& region) const {
        return forEachNear(region, [](const QRectF&) { return true; });
    }

private:
    static constexpr double boundsTolerance = 1e-6;
    static constexpr double filedCellSize = 128;
    static constexpr std::size_t runsFiledTogether = 16;
    struct Unbounded {
        const WirePathPieces::Chunk* chunk;
        double margin;
        // The wire's path grown by the margin.
        QRectF reach;
    };
    // Consecutive runs of one wire with finite reaches.
    struct Stretch {
        const WirePathPieces::Chunk* first;
        std::size_t count;
        double margin;
    };

    // Calls `use` with each grown piece that overlaps `region` until it
    // returns true; whether it did.
    template <typename Use>
    bool forEachNear(const QRectF& region, Use&& use) const {
        // The grid's walk has no way to stop early, so this flag turns the remaining calls into
        // immediate returns once `use` has said true.
        bool done = false;
        const auto useOf = [&](const WirePathPieces::Chunk& chunk, double margin) {
            for (const QRectF& bounds : pieces_->piecesOf(chunk)) {
                if (done) return;
                if (!isFiniteRect(bounds)) continue;
                const QRectF grown = inflatedRect(bounds, margin);
                // The deciding test, on the piece itself. The tests on stretches and runs before
                // it let mere touching pass, so they may let too much through but do not drop a
                // piece that overlaps.
                if (!isEmptyRect(grown) && rectsOverlap(grown, region)) done = use(grown);
            }
        };
        filed_.forEachNear(region, [&](std::size_t index, const QRectF& reach) {
            if (done || !rectsTouch(reach, region)) return;
            const Stretch& stretch = stretches_[index];
            for (std::size_t i = 0; i < stretch.count && !done; ++i) {
                const WirePathPieces::Chunk& chunk = stretch.first[i];
                if (rectsTouch(inflatedRect(chunk.reach, stretch.margin + boundsTolerance), region)) {
                    useOf(chunk, stretch.margin);
                }
            }
        });
        // These runs are not in the grid, so they are gone through one by one for each query, with
        // the bounds of the whole wire as the filter.
        for (const Unbounded& run : unbounded_) {
            if (done) break;
            if (rectsOverlap(run.reach, region)) useOf(*run.chunk, run.margin);
        }
        return done;
    }

    const WirePathPieces* pieces_;
    std::vector<Stretch> stretches_;
    RectGrid filed_;
    std::vector<Unbounded> unbounded_;
};

// Where every place beside the splice is taken: the next free place in the
// outward column further up or down, then in the columns further out, each
// a label's width and the outward gap beyond the last. None when all of
// them are taken too.
template <typename IsFree>
std::optional<QRectF> furtherOutCandidate(const PreparedElectricalSplice& splice, QSizeF labelSize, IsFree&& isFree) {
    const QPointF c = splice.center();
    const double dir = outwardDirection(splice.side());
    const double columnStep = labelSize.width() + outwardGap;
    for (int column = 0; column < furtherColumns; ++column) {
        // For a label 50 wide the first column is centred 34 units out and covers 9 to 59, the
        // second is centred at 93 and covers 68 to 118, which leaves the outward gap of 9 between
        // them.
        const QPointF centre(c.x() + dir * (labelSize.width() / 2 + outwardGap + columnStep * column), c.y());
        // The first column's steps 0 to 12 are among the places already tried beside the splice,
        // so the search there resumes at 13.
        const int firstStep = column == 0 ? candidateSteps + 1 : 0;
        for (int k = firstStep; k <= furtherSteps; ++k) {
            for (const double sign : {-1.0, 1.0}) {
                // At step 0 both signs give the same place, so it is tested once.
                if (k == 0 && sign > 0) continue;
                const QRectF candidate = rectAround(centre + QPointF(0, sign * candidateStep * k), labelSize);
                if (isFree(candidate)) return candidate;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Used both to measure the label while placing it and to paint it, which keeps the chosen
// rectangle and the painted text the same size.
DrawingTextLayout electricalSpliceReferenceTextPainter(const QString& text) {
    return DrawingTextLayout(text, referenceStyle());
}

std::vector<QRectF> electricalSpliceReferencePathObstacles(const WirePathMap& wirePaths,
                                                           const QHash<QString, double>& strokeWidths) {
    std::vector<QRectF> result;
    // The pieces are needed just while the loop runs; the result holds its rectangles by value.
    const WirePathPieces cut(wirePaths);
    for (const QString& id : idsInOrder(wirePaths)) {
        const std::vector<QRectF> pieces = grownPieces(cut, id, pathMargin(strokeWidths, id));
        result.insert(result.end(), pieces.begin(), pieces.end());
    }
    return result;
}

std::vector<QRectF> spliceReferenceCandidates(const PreparedElectricalSplice& splice, QSizeF labelSize) {
    const QRectF circle = pathBounds(splice.circlePath());
    const QPointF c = splice.center();
    const double w = labelSize.width();
    const double h = labelSize.height();
    const double dir = outwardDirection(splice.side());
    // The gap is measured from the splice's centre to the near edge of the label, not from the rim
    // of its circle.
    const QPointF outward(c.x() + dir * (w / 2 + outwardGap), c.y());

    std::vector<QRectF> candidates;
    candidates.reserve(3 + 2 * candidateSteps);
    candidates.push_back(rectAround(QPointF(c.x(), circle.top() - verticalGap - h / 2), labelSize));
    candidates.push_back(rectAround(QPointF(c.x(), circle.bottom() + verticalGap + h / 2), labelSize));
    candidates.push_back(rectAround(outward, labelSize));
    // Nearer places come first, and up comes before down at the same distance. The last one
    // pushed, 96 units down, is also the fallback when no place is free, so changing the order
    // changes that too.
    for (int k = 1; k <= candidateSteps; ++k) {
        candidates.push_back(rectAround(outward + QPointF(0, -candidateStep * k), labelSize));
        candidates.push_back(rectAround(outward + QPointF(0, candidateStep * k), labelSize));
    }
    return candidates;
}

std::vector<PreparedElectricalSplice> prepareElectricalSpliceReferenceLabels(
    const QRectF& bodySpan, const WirePathsBySide& wirePathsBySide, const std::vector<QRectF>& furtherObstacles,
    const std::vector<PreparedElectricalSplice>& preparedSplices, const QHash<QString, double>& strokeWidths) {
    // Owns the cut pieces that `piecesBySide` points to, so it has to live until the call below
    // returns.
    std::array<std::optional<WirePathPieces>, 2> cut;
    std::array<const WirePathPieces*, 2> piecesBySide{};
    for (const CableSide side : {CableSide::a, CableSide::b}) {
        const std::size_t index = side == CableSide::a ? 0 : 1;
        // A side without paths keeps its null pointer. A is at index 0 and B at 1, the same order
        // the other overload reads.
        if (const WirePathMap* paths = wirePathsBySide.find(side)) piecesBySide[index] = &cut[index].emplace(*paths);
    }
    return prepareElectricalSpliceReferenceLabels(bodySpan, piecesBySide, furtherObstacles, preparedSplices,
                                                  strokeWidths);
}

std::vector<PreparedElectricalSplice> prepareElectricalSpliceReferenceLabels(
    const QRectF& bodySpan, const std::array<const WirePathPieces*, 2>& wirePiecesBySide,
    const std::vector<QRectF>& furtherObstacles, const std::vector<PreparedElectricalSplice>& preparedSplices,
    const QHash<QString, double>& strokeWidths, const std::function<bool(const QRectF&)>& isFree) {
    // An empty function accepts each candidate, so callers without further drawing can leave it
    // out.
    const auto freeElsewhere = [&](const QRectF& candidate) { return !isFree || isFree(candidate); };
    std::vector<std::size_t> order(preparedSplices.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices rather than splices, so results can go back to their input positions. Being
    // stable, the sort keeps splices with equal ids in input order, which makes the placement
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compareCodeUnits(preparedSplices[a].spliceId(), preparedSplices[b].spliceId()) < 0;
    });

    std::vector<QRectF> fixedObstacles{bodySpan};
    for (const QRectF& obstacle : furtherObstacles) {
        if (!isEmptyRect(obstacle)) fixedObstacles.push_back(obstacle);
    }
    // The same filed by place, for the searches further out.
    std::optional<RectGrid> filedObstacles;
    std::array<std::optional<SidePathObstacles>, 2> pathObstaclesBySide;
    // Built when the first label of a side asks for it. The array is a local that outlives the
    // loop, so the returned reference stays valid.
    const auto pathObstacles = [&](CableSide side) -> SidePathObstacles& {
        std::optional<SidePathObstacles>& obstacles = pathObstaclesBySide[side == CableSide::a ? 0 : 1];
        if (!obstacles) obstacles.emplace(wirePiecesBySide[side == CableSide::a ? 0 : 1], strokeWidths);
        return *obstacles;
    };

    std::vector<PreparedElectricalSplice> result = preparedSplices;
    std::vector<QRectF> placedLabels;  // each grown by 2
    for (const std::size_t index : order) {
        const PreparedElectricalSplice& splice = preparedSplices[index];
        const QString text = trimmed(splice.reference());
        if (text.isEmpty()) {
            // Clears a label the splice may have brought along from an earlier preparation.
            result[index] = splice.copyWithReferenceLabel(std::nullopt);
            continue;
        }
        const DrawingTextLayout layout = electricalSpliceReferenceTextPainter(text);
        const std::vector<QRectF> candidates = spliceReferenceCandidates(splice, layout.size());

        // Only obstacles that reach the candidates' area can reject one; the
        // choice does not depend on the obstacles' order.
        QRectF region = inflatedRect(candidates.front(), clearance);
        for (const QRectF& candidate : candidates) region = rectUnion(region, inflatedRect(candidate, clearance));
        std::vector<QRectF> obstacles;
        const auto addNear = [&](const QRectF& obstacle) {
            if (rectsOverlap(obstacle, region)) obstacles.push_back(obstacle);
        };
        std::for_each(fixedObstacles.begin(), fixedObstacles.end(), addNear);
        std::for_each(placedLabels.begin(), placedLabels.end(), addNear);
        addNear(inflatedRect(pathBounds(splice.circlePath()), clearance));
        pathObstacles(splice.side()).appendNear(region, obstacles);

        const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const QRectF& candidate) {
                                             // The caller's test comes second, so it is asked just
                                             // for places that are already clear of the obstacles
                                             // listed here.
                                             return isClear(candidate, obstacles) && freeElsewhere(candidate);
                                         });
        // Stays when neither search finds a free place; the label is then drawn there although it
        // may overlap something.
        QRectF rect = candidates.back();
        if (chosen != candidates.end()) {
            rect = *chosen;
        } else if (const std::optional<QRectF> further =
                       furtherOutCandidate(splice, layout.size(), [&](const QRectF& candidate) {
                           // What isClear asks, of the obstacles near the
                           // candidate only.
                           const QRectF grown = inflatedRect(candidate, clearance);
                           const auto meets = [&](const QRectF& obstacle) { return rectsOverlap(grown, obstacle); };
                           // Filled at the first search further out and kept for later splices,
                           // which works because `fixedObstacles` no longer changes once the loop
                           // has begun. Placed labels do change, so they are checked separately
                           // from their own list.
                           if (!filedObstacles) {
                               filedObstacles.emplace();
                               for (const QRectF& obstacle : fixedObstacles) filedObstacles->add(obstacle);
                           }
                           bool met = false;
                           filedObstacles->forEachNear(grown, [&](std::size_t, const QRectF& obstacle) {
                               met = met || meets(obstacle);
                           });
                           // The cheaper checks come first; the wire pieces, which may have to be
                           // cut, and the caller's test are reached only when those before them
                           // pass.
                           return !met && std::none_of(placedLabels.begin(), placedLabels.end(), meets) &&
                                  !meets(inflatedRect(pathBounds(splice.circlePath()), clearance)) &&
                                  !pathObstacles(splice.side()).anyOverlapping(grown) &&
                                  freeElsewhere(candidate);
                       })) {
            rect = *further;
        }
        // Recorded for the fallback place as well, so later labels avoid it. This list gets the
        // grown rectangle, the label itself the plain one.
        placedLabels.push_back(inflatedRect(rect, clearance));
        result[index] = splice.copyWithReferenceLabel(PreparedSpliceReferenceLabel{text, rect.topLeft(), rect});
    }
    return result;
}

void drawPreparedElectricalSpliceReference(QPainter& canvas, const PreparedElectricalSplice& splice) {
    const auto& label = splice.referenceLabel();
    // Splices with a blank reference, or ones never prepared, have no label and leave the canvas
    // untouched.
    if (!label) return;
    const DrawingPartScope part(canvas, DrawingPartKind::splice, QStringLiteral("splice ") + splice.spliceId());
    electricalSpliceReferenceTextPainter(label->text).paint(canvas, label->origin);
}

}  // namespace veltrion
