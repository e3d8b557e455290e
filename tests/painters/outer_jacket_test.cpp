#include "painters/outer_jacket.h"

#include "models/cable_end.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const PreparedOuterJacket jacket = prepareOuterJacket(QSizeF(1000, 360));
const QRectF jacketRect = jacket.outerRect;

JacketWindow window(const char* id, double start, double length) {
    return JacketWindow(start, length, {.id = QString::fromUtf8(id)});
}

// (number, start, length) of each prepared window.
std::vector<std::tuple<int, double, double>> summary(const std::vector<PreparedJacketWindow>& windows) {
    std::vector<std::tuple<int, double, double>> result;
    for (const PreparedJacketWindow& w : windows) result.emplace_back(w.number, w.startOffsetMm, w.lengthMm);
    return result;
}

TEST(JacketCutouts, ZonesOutsideEachJacketEndWithAnEnabledRemoval) {
    const JacketExposure removedA({.enabled = true, .lengthMm = 35});
    const JacketExposure removedB({.enabled = true, .lengthMm = 200});
    const JacketExposure disabled({.enabled = false, .lengthMm = 35});
    const JacketExposure zeroLength({.enabled = true, .lengthMm = 0});

    const PreparedJacketCutouts both = prepareJacketCutouts(jacket, removedA, removedB, 1000);
    EXPECT_EQ(both.jacketRect, jacketRect);
    ASSERT_EQ(both.cutouts.size(), 2u);
    EXPECT_EQ(both.cutouts[0], (PreparedJacketCutout{CableSide::a, QRectF(200, 130, 50, 100), 35}));
    // 50 wide whatever the removed length.
    EXPECT_EQ(both.cutouts[1], (PreparedJacketCutout{CableSide::b, QRectF(750, 130, 50, 100), 200}));
    EXPECT_EQ(both.cutoutFor(CableSide::b), both.cutouts[1]);

    const PreparedJacketCutouts onlyB = prepareJacketCutouts(jacket, zeroLength, removedB, 1000);
    ASSERT_EQ(onlyB.cutouts.size(), 1u);
    EXPECT_FALSE(onlyB.cutoutFor(CableSide::a).has_value());
    EXPECT_EQ(onlyB.cutoutFor(CableSide::b)->side, CableSide::b);
    EXPECT_TRUE(prepareJacketCutouts(jacket, disabled, disabled, 1000).cutouts.empty());

    for (const double length : {inf, nan, 0.0, -5.0}) {
        EXPECT_TRUE(prepareJacketCutouts(jacket, removedA, removedB, length).cutouts.empty()) << length;
    }
    const PreparedOuterJacket flat{.roundedRect = QRectF(0, 0, 500, 0), .outerRect = QRectF(0, 0, 500, 0)};
    EXPECT_TRUE(prepareJacketCutouts(flat, removedA, removedB, 1000).cutouts.empty());
}

TEST(JacketWindows, MapTheJacketBodyOntoTheJacketRectangle) {
    const auto prepared = prepareJacketWindows(jacketRect, {window("w", 250, 100)}, 1000);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], (PreparedJacketWindow{1, 250, 100, QRectF(QPointF(375, 130), QPointF(425, 230))}));
}

TEST(JacketWindows, DropInvalidAndOverlappingWindowsAndNumberTheRest) {
    struct Case {
        const char* name;
        std::vector<JacketWindow> windows;
        std::vector<std::tuple<int, double, double>> expected;
    };
    const std::vector<Case> cases = {
        {"ends exactly at the body length", {window("a", 900, 100)}, {{1, 900, 100}}},
        {"ends beyond the body length", {window("a", 900, 100.001)}, {}},
        {"touching windows are both drawn", {window("b", 100, 100), window("a", 0, 100)},
         {{1, 0, 100}, {2, 100, 100}}},
        {"overlapping windows are both dropped and the numbers close up",
         {window("a", 0, 100), window("b", 50, 100), window("c", 300, 100)}, {{1, 300, 100}}},
        {"a window inside a long one overlaps it though the next one does not",
         {window("a", 0, 500), window("b", 400, 50), window("c", 450, 10)}, {}},
        {"repeated ids are both dropped", {window("a", 0, 10), window("a", 100, 10), window("b", 200, 10)},
         {{1, 200, 10}}},
        {"blank id", {window(" ", 0, 10)}, {}},
        {"start or length out of range",
         {window("a", -1, 10), window("b", nan, 10), window("c", 0, 0), window("d", 0, inf), window("e", 20, 5)},
         {{1, 20, 5}}},
        {"an invalid window overlapping a valid one does not drop it",
         {window("a", 0, 100), window("a2", 50, 2000)}, {{1, 0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summary(prepareJacketWindows(jacketRect, c.windows, 1000)), c.expected);
    }
}

TEST(JacketWindows, NoneWithoutAJacketBody) {
    const std::vector<JacketWindow> windows{window("a", 0, 10)};
    for (const double length : {0.0, -1.0, inf, nan}) {
        EXPECT_TRUE(prepareJacketWindows(jacketRect, windows, length).empty()) << length;
    }
    EXPECT_TRUE(prepareJacketWindows(QRectF(0, 0, 0, 100), windows, 1000).empty());
}

}  // namespace
}  // namespace veltrion
