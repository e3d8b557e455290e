#include "rendering/rect_index.h"

#include "rendering/drawing_rect.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veltrion {
namespace {

// The rectangles the old scans met: many small ones close together, ones
// exactly on each other's edges, empty ones (no width or no height), ones
// turned inside out, one spanning everything, ones with infinite or
// undefined edges, and ones far away.
std::vector<QRectF> awkwardRects() {
    std::vector<QRectF> rects;
    for (int i = 0; i < 60; ++i) {
        rects.emplace_back(-90 + 7.25 * (i % 12), -40 + 9.5 * (i / 12), 5 + (i % 4) * 3, 4 + (i % 3) * 2);
    }
    rects.emplace_back(QPointF(100, 100), QPointF(110, 110));
    rects.emplace_back(QPointF(110, 100), QPointF(120, 110));  // shares an edge with the one before
    rects.emplace_back(QPointF(50, 50), QPointF(50, 60));      // no width
    rects.emplace_back(QPointF(50, 70), QPointF(60, 70));      // no height
    rects.emplace_back(QPointF(80, 80), QPointF(70, 70));      // turned inside out
    rects.emplace_back(-5000, -5000, 10000, 10000);            // over everything
    rects.emplace_back(QPointF(-inf, 20), QPointF(inf, 21));
    rects.emplace_back(QPointF(5, -inf), QPointF(6, 3));
    rects.emplace_back(QPointF(nan, 0), QPointF(10, 10));
    rects.emplace_back(QPointF(0, 0), QPointF(10, nan));
    rects.emplace_back(1e9, 1e9, 4, 4);
    rects.emplace_back(-1e9, 3, 2, 2);
    return rects;
}

// Boxes and reaches: ones touching a rectangle at exactly the reach,
// inside out, infinite bands across the plane, undefined, far away, empty.
struct Question {
    double left, top, right, bottom, reach;
};
const Question awkwardQuestions[] = {
    {0, 0, 10, 10, 0},
    {0, 0, 10, 10, 3},
    {113, 113, 130, 130, 3},      // 3 off the corner of a rectangle
    {120, 95, 125, 115, 0},       // on a shared edge
    {123, 100, 130, 110, 3},      // exactly 3 right of an edge
    {50, 55, 50, 55, 0},          // a point on an empty rectangle
    {75, 75, 76, 76, 0.5},        // inside an inside-out rectangle
    {10, 10, 0, 0, 1},            // inside out
    {-inf, 12, inf, 18, 0},       // a band of rows
    {-inf, 19.5, inf, 19.75, 1},  // a band that reaches an infinite row
    {7, -inf, 8, inf, 0},         // a band of columns
    {-inf, -inf, inf, inf, 0},    // everything
    {inf, inf, inf, inf, 0},      // beyond everything
    {nan, 0, 10, 10, 0},          // undefined
    {0, 0, 10, 10, nan},
    {1e9 + 7, 1e9 + 7, 1e9 + 8, 1e9 + 8, 3},
    {-1e6, -1e6, -1e6 + 1, -1e6 + 1, 0},
    {-60, -30, -20, 0, 3},
};

// What the scans asked: overlap with the rectangle grown by the reach,
// touch with the box grown by it, and the open row (or column) test of a
// band across the plane.
const std::vector<std::pair<std::string, std::function<bool(const Question&, const QRectF&)>>> scanTests{
    {"overlaps grown",
     [](const Question& q, const QRectF& rect) {
         return rectsOverlap(QRectF(QPointF(q.left, q.top), QPointF(q.right, q.bottom)),
                             inflatedRect(rect, q.reach));
     }},
    {"touches",
     [](const Question& q, const QRectF& rect) {
         const bool apart = q.right + q.reach < rect.left() || rect.right() < q.left - q.reach ||
                            q.bottom + q.reach < rect.top() || rect.bottom() < q.top - q.reach;
         return !apart;
     }},
    {"rows",
     [](const Question& q, const QRectF& rect) {
         return rect.top() < q.bottom + q.reach && q.top - q.reach < rect.bottom() &&
                rect.left() <= q.right + q.reach && q.left - q.reach <= rect.right();
     }},
    {"columns",
     [](const Question& q, const QRectF& rect) {
         return rect.left() < q.right + q.reach && q.left - q.reach < rect.right() &&
                rect.top() <= q.bottom + q.reach && q.top - q.reach <= rect.bottom();
     }},
};

std::string describe(const Question& q) {
    return "box " + std::to_string(q.left) + ", " + std::to_string(q.top) + ", " + std::to_string(q.right) + ", " +
           std::to_string(q.bottom) + " reach " + std::to_string(q.reach);
}

// Every rectangle a scan's test accepts is handed over, once, in the order
// of the list; anyOverlapping answers as the scan.
void expectAnswersAsScans(const RectIndex& index, const Question& q) {
    std::vector<std::size_t> visited;
    index.forEachNear(q.left, q.top, q.right, q.bottom, q.reach, [&](std::size_t i, const QRectF& rect) {
        EXPECT_EQ(&rect, &index[i]);
        visited.push_back(i);
    });
    for (std::size_t k = 1; k < visited.size(); ++k) {
        ASSERT_LT(visited[k - 1], visited[k]) << describe(q);
    }
    const auto wasVisited = [&](std::size_t i) { return std::binary_search(visited.begin(), visited.end(), i); };
    const QRectF box(QPointF(q.left, q.top), QPointF(q.right, q.bottom));
    // findNear hands each over once too, in an order of its own, and stops
    // where it is told.
    std::vector<std::size_t> found;
    EXPECT_FALSE(index.findNear(box, q.reach, [&](std::size_t i, const QRectF& rect) {
        EXPECT_EQ(&rect, &index[i]);
        found.push_back(i);
        return false;
    }));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "handed over twice, " << describe(q);
    if (!found.empty()) {
        std::size_t asked = 0;
        EXPECT_TRUE(index.findNear(box, q.reach, [&](std::size_t, const QRectF&) { return ++asked == 1; }));
        EXPECT_EQ(asked, 1u);
    }
    bool anyOverlap = false;
    for (std::size_t i = 0; i < index.size(); ++i) {
        for (const auto& [name, test] : scanTests) {
            if (test(q, index[i])) {
                EXPECT_TRUE(wasVisited(i)) << name << ": rectangle " << i << ", " << describe(q);
                EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i))
                    << name << ": rectangle " << i << " not found, " << describe(q);
                bool found = false;
                index.anyNear(box, q.reach, [&](const QRectF& rect) { return found = found || &rect == &index[i]; });
                EXPECT_TRUE(found) << name << ": rectangle " << i << " not near, " << describe(q);
            }
        }
        anyOverlap = anyOverlap || rectsOverlap(box, inflatedRect(index[i], q.reach));
    }
    EXPECT_EQ(index.anyOverlapping(box, q.reach), anyOverlap) << describe(q);
}

TEST(RectIndexTest, HandsOverWhatEveryScanAcceptsInTheOrderOfTheList) {
    const RectIndex index(awkwardRects());
    for (const Question& q : awkwardQuestions) expectAnswersAsScans(index, q);
}

// A crowd like a connector's texts, a tall column of small boxes, with
// questions in between them and across them.
TEST(RectIndexTest, AnswersAsScansInACrowd) {
    std::vector<QRectF> rects;
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int i = 0; i < 2000; ++i) {
        const double x = 400 + 120 * next();
        const double y = 6000 * next();
        // On whole units, so that many edges meet exactly.
        rects.emplace_back(QPointF(std::round(x), std::round(y)),
                           QPointF(std::round(x + 4 + 30 * next()), std::round(y + 2 + 8 * next())));
    }
    const RectIndex index(rects);
    // The grid narrows the search: a small box is handed a few.
    std::size_t handed = 0;
    index.forEachNear(QRectF(450, 3000, 10, 10), 3, [&](std::size_t, const QRectF&) { ++handed; });
    EXPECT_LT(handed, rects.size() / 20);
    for (int i = 0; i < 150; ++i) {
        const double x = std::round(350 + 220 * next());
        const double y = std::round(-100 + 6200 * next());
        const double reach = i % 3 == 0 ? 0 : i % 3 == 1 ? 3 : 7.5;
        expectAnswersAsScans(index, Question{x, y, x + std::round(40 * next()), y + std::round(20 * next()), reach});
        expectAnswersAsScans(index, Question{-inf, y, inf, y + 12, reach});
    }
}

// Long rectangles among small ones (the reaches of curves crossing a
// connector's lead-ins) are filed at coarser cells: a small box far from
// them is not handed them, nor are they handed to every question.
TEST(RectIndexTest, LongRectanglesAmongSmallOnesAreFiledAtCoarserCells) {
    std::vector<QRectF> rects;
    for (int i = 0; i < 400; ++i) rects.emplace_back(10.0 * (i % 40), 10.0 * (i / 40), 6, 6);
    // Across the whole width, each in a band of rows of its own.
    for (int i = 0; i < 40; ++i) rects.emplace_back(0, 2.5 * i, 400, 1);
    const RectIndex index(rects);
    std::size_t handed = 0;
    index.forEachNear(QRectF(200, 95, 2, 2), 0, [&](std::size_t, const QRectF&) { ++handed; });
    EXPECT_LT(handed, 40u);
    std::uint32_t seed = 99;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int i = 0; i < 60; ++i) {
        const double x = std::round(-20 + 440 * next());
        const double y = std::round(-20 + 140 * next());
        const double reach = i % 2 == 0 ? 0 : 3;
        expectAnswersAsScans(index, Question{x, y, x + std::round(30 * next()), y + std::round(8 * next()), reach});
        expectAnswersAsScans(index, Question{-inf, y, inf, y + 4, reach});
    }
    for (const Question& q : awkwardQuestions) expectAnswersAsScans(index, q);
}

TEST(RectIndexTest, EmptyOrUnfiledListsAnswerAsScans) {
    const RectIndex empty;
    EXPECT_FALSE(empty.anyOverlapping(QRectF(0, 0, 10, 10), 3));
    int visits = 0;
    empty.forEachNear(QRectF(0, 0, 10, 10), 3, [&](std::size_t, const QRectF&) { ++visits; });
    EXPECT_EQ(visits, 0);

    // Nothing the grid files: every rectangle goes to every question.
    const std::vector<QRectF> unfiled{QRectF(QPointF(nan, 0), QPointF(1, 1)), QRectF(QPointF(-inf, 0), QPointF(1, 1))};
    const RectIndex onlyUnfiled(unfiled);
    for (const Question& q : awkwardQuestions) expectAnswersAsScans(onlyUnfiled, q);

    // One rectangle, or many on one spot: a grid of one cell.
    const std::vector<QRectF> spot(5, QRectF(3, 3, 0, 0));
    const RectIndex onOneSpot(spot);
    for (const Question& q : awkwardQuestions) expectAnswersAsScans(onOneSpot, q);
}

}  // namespace
}  // namespace veltrion
