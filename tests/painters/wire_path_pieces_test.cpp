/*
 * Checks a lookup of curve pieces by region against a slow reference, and the reuse of
 * measurements against fresh ones. Both tests build the same set of paths and compare two objects
 * over one map, so a difference comes from how each was prepared and asked. The first compares
 * region queries with a filter over full chunk lists. The second measures a map, changes one wire,
 * hands the earlier measures to a new object and expects the outcome of measuring from nothing.
 */
#include "painters/wire_path_pieces.h"

#include "rendering/drawing_rect.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <algorithm>
#include <random>
#include <vector>

namespace veltrion {
namespace {

// Wires fanning from a cable over a tall connector, as long lead-ins do:
// curves thousands of pieces long, a zigzag of many short lines, a path of
// two contours, and one far from the origin where rounding is coarse.
WirePathMap fanningWires() {
    WirePathMap paths;
    for (int i = 0; i < 8; ++i) {
        const double y = 500 + 4 * i;
        // Starts lie 4 apart but ends 1400 apart: wire 0 ends at y 40 and wire 7 at 9840, so the
        // curves grow longer with i.
        QPainterPath path(QPointF(100, y));
        path.lineTo(160, y);
        path.cubicTo(QPointF(200, y), QPointF(150, 40 + 1400 * i), QPointF(220, 40 + 1400 * i));
        if (i % 3 == 0) {
            // Each line advances 2 in x and swings between 5 below and 5 above the end height, so
            // wires 0, 3 and 6 reach x 820.
            for (int k = 1; k <= 300; ++k) path.lineTo(220 + 2 * k, 40 + 1400 * i + (k % 2 ? 5 : -5));
        }
        if (i == 5) {
            path.moveTo(900, 300);
            path.cubicTo(QPointF(1200, 300), QPointF(600, 9000), QPointF(950, 9500));
        }
        paths.insert(QStringLiteral("w%1").arg(i), path);
    }
    // At 1e9 neighbouring doubles are about 1.2e-7 apart.
    QPainterPath far(QPointF(1e9, 1e9));
    far.cubicTo(QPointF(1e9 + 80, 1e9), QPointF(1e9 - 40, 1e9 + 5000), QPointF(1e9 + 60, 1e9 + 5000));
    paths.insert(QStringLiteral("far"), far);
    return paths;
}

// Compares both the pieces and their order, for each wire against each region.
TEST(WirePathPieces, PiecesNearARegionAreThoseOfEveryRunThatReachesIt) {
    const WirePathMap paths = fanningWires();
    // One asked only for pieces near regions; the other lists every run
    // and cuts them: the reference of what a question must visit.
    const WirePathPieces near(paths);
    near.measureAll();
    const WirePathPieces listed(paths);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(60, 1300);
    std::uniform_real_distribution<double> y(-100, 10000);
    std::uniform_real_distribution<double> extent(0.5, 60);
    // The first region covers all wires, the far one included. The second lies within the far
    // wire's height, where the random regions, which stay below about 10000, cannot come.
    std::vector<QRectF> regions{QRectF(-1e12, -1e12, 2e12, 2e12), QRectF(1e9 - 10, 1e9 + 2000, 30, 8)};
    for (int i = 0; i < 300; ++i) regions.emplace_back(x(random), y(random), extent(random), extent(random) / 4);
    std::size_t visitedTotal = 0;
    for (const auto& entry : paths) {
        const QString& id = entry.first;
        // With a single chunk there would be nothing to leave out, and the comparison below would
        // show little.
        ASSERT_GT(listed.chunksOf(id).size(), 1u);
        for (const QRectF& region : regions) {
            std::vector<QRectF> expected;
            for (const WirePathPieces::Chunk& chunk : listed.chunksOf(id)) {
                // A chunk without a finite reach cannot be ruled out by its rectangle, so its
                // pieces are expected for every region.
                if (chunk.finiteReach && !rectsTouch(chunk.reach, region)) continue;
                for (const QRectF& bounds : listed.piecesOf(chunk)) expected.push_back(bounds);
            }
            std::vector<QRectF> visited;
            near.forEachPieceNear(id, region, [&](const QRectF& bounds) { visited.push_back(bounds); });
            ASSERT_EQ(visited, expected) << id.toStdString() << " near " << region.x() << ", " << region.y();
            // The reference above relies on the chunks' reach. This check does not: a piece whose
            // own bounds overlap the region must have been visited, whatever its chunk claims.
            for (const QRectF& bounds : listed.boundsOf(id)) {
                if (rectsOverlap(bounds, region)) {
                    EXPECT_NE(std::find(visited.begin(), visited.end(), bounds), visited.end());
                }
            }
            visitedTotal += visited.size();
        }
    }
    // The regions do meet the wires, not only the everything-region.
    EXPECT_GT(visitedTotal, 2 * listed.boundsOf(QStringLiteral("w3")).size() + 1000);
}


// Only w2 differs between the two maps, so the other wires can be taken over while w2 must be
// measured anew.
TEST(WirePathPieces, WiresTakenOverFromEarlierMeasuresGiveWhatFreshOnesGive) {
    const WirePathMap paths = fanningWires();
    const WirePathPieces first(paths);
    first.measureAll();
    const WirePathPieces::Measures earlier = first.measures();
    WirePathMap edited = paths;
    QPainterPath moved = *paths.find(QStringLiteral("w2"));
    // A shift by 1 keeps the number and kind of path elements, so only the coordinates tell the
    // two paths apart.
    moved.translate(0, 1);
    edited.insert(QStringLiteral("w2"), moved);
    const WirePathPieces taken(edited);
    taken.measureAll(&earlier);
    const WirePathPieces fresh(edited);
    fresh.measureAll();
    // QRectF's own == tolerates small differences. Measures taken over must match to the last bit,
    // so each number is compared as it is.
    const auto sameRect = [](const QRectF& a, const QRectF& b) {
        return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
    };
    const QRectF everywhere(-1e12, -1e12, 2e12, 2e12);
    for (const auto& entry : edited) {
        const QString& id = entry.first;
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(taken.sameAsEarlier(id), id != QStringLiteral("w2"));
        const std::vector<WirePathPieces::Span>& spans = taken.spansOf(id);
        const std::vector<WirePathPieces::Span>& expected = fresh.spansOf(id);
        // Stops here on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(spans.size(), expected.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].run().firstPiece, expected[i].run().firstPiece);
            EXPECT_EQ(spans[i].run().endPiece, expected[i].run().endPiece);
            EXPECT_EQ(spans[i].run().finiteReach, expected[i].run().finiteReach);
            EXPECT_TRUE(sameRect(spans[i].run().reach, expected[i].run().reach));
            // Span i must point at contour i of the new object itself. A pointer carried over
            // unchanged would still refer to the contours of the earlier one.
            EXPECT_EQ(spans[i].run().contour, &(*taken.firstContourOf(id)) + i);
        }
        std::vector<QRectF> visited;
        std::vector<QRectF> visitedFresh;
        taken.forEachPieceNear(id, everywhere, [&](const QRectF& bounds) { visited.push_back(bounds); });
        fresh.forEachPieceNear(id, everywhere, [&](const QRectF& bounds) { visitedFresh.push_back(bounds); });
        ASSERT_EQ(visited.size(), visitedFresh.size());
        for (std::size_t k = 0; k < visited.size(); ++k) EXPECT_TRUE(sameRect(visited[k], visitedFresh[k])) << k;
    }
}

}  // namespace
}  // namespace veltrion
