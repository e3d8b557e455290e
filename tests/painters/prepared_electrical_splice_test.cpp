#include "painters/prepared_electrical_splice.h"

#include "painters/painter_test_values.h"
#include "painters/splice_fixture.h"
#include "rendering/path_metrics.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <limits>

namespace veltrion {
namespace {

using test::bodySpan;
using test::connection;
using test::splice;
using test::straightPath;

// Wires w1..w4 at heights 160, 170, 180, 190 on both sides, 100 long.
WirePathsBySide fourWires() {
    WirePathsBySide paths;
    for (const CableSide side : {A, B}) {
        WirePathMap ofSide;
        for (int i = 1; i <= 4; ++i) ofSide.insert(QStringLiteral("w%1").arg(i), straightPath(side, 150 + 10 * i));
        paths.insert(side, ofSide);
    }
    return paths;
}

const auto wires = test::wiresWithIds({"w1", "w2", "w3", "w4"});

std::vector<ElectricalSplicePreparationResult> prepareSplices(const std::vector<ElectricalSplice>& splices,
                                                       const QSet<QString>& occupiedA = {},
                                                       const QSet<QString>& occupiedB = {},
                                                       const WirePathsBySide& paths = fourWires()) {
    return prepareElectricalSplices(bodySpan, paths, occupiedA, occupiedB, splices, wires);
}

std::vector<bool> drawn(const std::vector<ElectricalSplicePreparationResult>& results) {
    std::vector<bool> flags;
    for (const auto& result : results) flags.push_back(result.prepared().has_value());
    return flags;
}

TEST(ElectricalSplices, PlacedOutwardOfTheSeamBetweenTheJoinedWires) {
    const auto results = prepareSplices({splice("S1", {connection(A, "w1"), connection(A, "w3")}, " J1 ")});
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].prepared().has_value());
    const PreparedElectricalSplice& s = *results[0].prepared();
    EXPECT_EQ(results[0].spliceId(), "S1");
    EXPECT_EQ(s.reference(), " J1 ");  // not trimmed
    EXPECT_EQ(s.side(), A);
    // Reach 100: 55 outwards of the seam, halfway between the anchors.
    EXPECT_EQ(s.center(), QPointF(195, 170));
    EXPECT_EQ(s.anchorsByConnection().keys(), (std::vector{connection(A, "w1"), connection(A, "w3")}));
    // The anchors are the samples nearest x 195: sample 53 of 96.
    const double sampleX = 250 - 53 * 100.0 / 96;
    EXPECT_EQ(*s.anchorsByConnection().find(connection(A, "w1")), QPointF(sampleX, 160));
    EXPECT_EQ(*s.anchorsByConnection().find(connection(A, "w3")), QPointF(sampleX, 180));
    EXPECT_EQ(s.bounds(), QRectF(191, 166, 8, 8));
    EXPECT_EQ(s.obstacleRects(), std::vector{QRectF(190, 165, 10, 10)});
    EXPECT_FALSE(s.referenceLabel().has_value());

    // Side B mirrors it.
    const auto onB = prepareSplices({splice("S1", {connection(B, "w2"), connection(B, "w4")})});
    EXPECT_EQ(onB[0].prepared()->center(), QPointF(805, 180));
}

TEST(ElectricalSplices, SkippedWhenAnyTestFails) {
    const auto results = prepareSplices(
        {
            splice("S1", {connection(A, "w1"), connection(B, "w2")}),       // both sides
            splice("S2", {connection(A, "w1"), connection(A, "w9")}),       // w9 is not drawn
            splice("S3", {connection(B, "w1"), connection(B, "w3")}),       // w3 held by B's connector
            splice("S4", {connection(A, "w3"), connection(A, "w4")}),       // drawn
            splice("S0", {connection(B, "w2"), connection(B, "w4")}),       // drawn
            splice("S5", {connection(B, "w4"), connection(B, "w1")}),       // w4 belongs to S0
        },
        {QStringLiteral("w1")}, {QStringLiteral("w3")});
    EXPECT_EQ(drawn(results), (std::vector{false, false, false, true, true, false}));
    std::vector<QString> ids;
    for (const auto& result : results) ids.push_back(result.spliceId());
    EXPECT_EQ(ids, (std::vector<QString>{"S1", "S2", "S3", "S4", "S0", "S5"}));

    // The connector of side A holds w3: S4 is skipped there too.
    EXPECT_EQ(drawn(prepareSplices({splice("S4", {connection(A, "w3"), connection(A, "w4")})}, {"w3"})),
              std::vector{false});

    // Held wires given as the housing's route anchors count the same.
    const InsertionOrderedMap<QString, QPointF> anchorsA{{QStringLiteral("w3"), QPointF(900, 180)}};
    const std::vector<ElectricalSplice> onSideA{splice("S4", {connection(A, "w3"), connection(A, "w4")}),
                                                splice("S6", {connection(A, "w1"), connection(A, "w2")})};
    EXPECT_EQ(drawn(prepareElectricalSplices(bodySpan, fourWires(), anchorsA, {}, onSideA, wires)),
              (std::vector{false, true}));
}

TEST(ElectricalSplices, ASharedConnectionBelongsToTheSmallestId) {
    // S10 names w1 first, but "S09" is smaller: S10 goes as a whole, even
    // though w2 is its own.
    const auto results = prepareSplices({splice("S10", {connection(A, "w1"), connection(A, "w2")}),
                                  splice("S09", {connection(A, "w1"), connection(A, "w3")}),
                                  splice("S11", {connection(A, "w3"), connection(A, "w4")})});
    EXPECT_EQ(drawn(results), (std::vector{false, true, false}));

    // The owner is skipped for another reason: the others stay skipped.
    const auto ownerSkipped = prepareSplices({splice("S2", {connection(A, "w1"), connection(A, "w2")}),
                                       splice("S1", {connection(A, "w1"), connection(A, "w9")})});
    EXPECT_EQ(drawn(ownerSkipped), (std::vector{false, false}));
}

TEST(ElectricalSplices, TheShortestReachDecidesTheDistanceFromTheSeam) {
    struct Case {
        double reach;
        std::optional<double> x;
    };
    const Case cases[] = {{8, std::nullopt}, {8.5, 250 - 4.5}, {10, 250 - 5.5}, {100, 195}, {4, std::nullopt}};
    for (const Case& c : cases) {
        WirePathMap paths;
        paths.insert("w1", straightPath(A, 170, 200));
        paths.insert("w2", straightPath(A, 190, c.reach));
        const auto results = prepareSplices({splice("S1", {connection(A, "w1"), connection(A, "w2")})}, {}, {},
                                     WirePathsBySide{{A, paths}});
        if (!c.x) {
            EXPECT_FALSE(results[0].prepared().has_value()) << c.reach;
        } else {
            ASSERT_TRUE(results[0].prepared().has_value()) << c.reach;
            EXPECT_DOUBLE_EQ(results[0].prepared()->center().x(), *c.x) << c.reach;
        }
    }
}

TEST(ElectricalSplices, MissingOrDegeneratePathsGiveNoCandidate) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const ElectricalSplice s = splice("S1", {connection(A, "w1"), connection(A, "w2")});
    WirePathMap onlyOne;
    onlyOne.insert("w1", straightPath(A, 170));
    WirePathMap emptyPath = onlyOne;
    emptyPath.insert("w2", QPainterPath());
    WirePathMap notANumber = onlyOne;
    notANumber.insert("w2", test::polyline({{250, 190}, {nan, 190}}));
    for (const WirePathMap& paths : {onlyOne, emptyPath, notANumber}) {
        EXPECT_FALSE(prepareCandidate(bodySpan, paths, A, s).has_value());
    }
    // No paths at all for the side.
    EXPECT_EQ(drawn(prepareSplices({s}, {}, {}, WirePathsBySide{})), std::vector{false});
}

TEST(ElectricalSplices, ReachCountsTheFartherEndOfABentPath) {
    // The path starts 20 outward and ends back at the seam: reach 20.
    WirePathMap paths;
    paths.insert("w1", test::polyline({{230, 170}, {210, 170}, {250, 200}}));
    paths.insert("w2", straightPath(A, 190));
    const auto candidate =
        prepareCandidate(bodySpan, paths, A, splice("S1", {connection(A, "w1"), connection(A, "w2")}));
    ASSERT_TRUE(candidate.has_value());
    EXPECT_DOUBLE_EQ(candidate->center.x(), 250 - 11);
}

TEST(ElectricalSplices, ClosestPositionAtXSamplesNinetySevenPointsAndKeepsTheEarlierOfATie) {
    // Out to x 150 and back to x 250 lower down: x 200 is met twice, at
    // samples 24 and 72; the one nearer the cable body wins.
    const auto vShape = firstPathContour(test::polyline({{250, 100}, {150, 100}, {250, 100 + 1e-9}}));
    ASSERT_TRUE(vShape.has_value());
    const auto point = closestPositionAtX(*vShape, 200);
    ASSERT_TRUE(point.has_value());
    EXPECT_DOUBLE_EQ(point->y(), 100);

    // Between samples: a line 96 long has samples at whole units.
    const auto line = firstPathContour(test::polyline({{0, 0}, {96, 48}}));
    EXPECT_EQ(*closestPositionAtX(*line, 10.4), QPointF(10, 5));
    EXPECT_EQ(*closestPositionAtX(*line, 500), QPointF(96, 48));
}

TEST(ElectricalSplices, SplicesOfOneSideAreMovedClearOfOneAnother) {
    // Both candidates centre on (195, 175); S1 keeps it, S2 goes 10 lower
    // and its square only touches the first one's obstacle.
    const auto results = prepareSplices({splice("S2", {connection(A, "w2"), connection(A, "w3")}),
                                  splice("S1", {connection(A, "w1"), connection(A, "w4")}),
                                  splice("S3", {connection(B, "w1"), connection(B, "w4")})});
    ASSERT_EQ(drawn(results), (std::vector{true, true, true}));
    EXPECT_EQ(results[1].prepared()->center(), QPointF(195, 175));
    EXPECT_EQ(results[0].prepared()->center(), QPointF(195, 185));
    // The anchors stay where the splice was placed on its wires.
    EXPECT_EQ(results[0].prepared()->anchorsByConnection().find(connection(A, "w2"))->y(), 170);
    // Side B is placed on its own.
    EXPECT_EQ(results[2].prepared()->center(), QPointF(805, 175));
}

TEST(ElectricalSplices, HigherCandidatesArePlacedFirst) {
    // S2 centres at 173, S1 at 177: S2 is placed first and keeps its
    // centre although its id is larger; S1 overlaps it and moves down 10.
    WirePathMap paths;
    paths.insert("w1", straightPath(A, 170));
    paths.insert("w2", straightPath(A, 176));
    paths.insert("w3", straightPath(A, 174));
    paths.insert("w4", straightPath(A, 180));
    const auto results = prepareSplices({splice("S1", {connection(A, "w3"), connection(A, "w4")}),
                                  splice("S2", {connection(A, "w1"), connection(A, "w2")})},
                                 {}, {}, WirePathsBySide{{A, paths}});
    EXPECT_EQ(results[1].prepared()->center(), QPointF(195, 173));
    EXPECT_EQ(results[0].prepared()->center(), QPointF(195, 187));
}

TEST(ElectricalSplices, NonCollidingCenterTriesAlternatingShifts) {
    const QPointF desired(100, 100);
    EXPECT_EQ(nonCollidingCenter(desired, {}), desired);
    // The first two tries are blocked: -10 comes next.
    EXPECT_EQ(nonCollidingCenter(desired, {QRectF(90, 95.5, 20, 20)}), QPointF(100, 90));
    // Down first when both are free.
    EXPECT_EQ(nonCollidingCenter(desired, {QRectF(90, 94, 20, 2)}), QPointF(100, 110));
    // The last try is +640.
    EXPECT_EQ(nonCollidingCenter(desired, {QRectF(0, -600, 200, 1335)}), QPointF(100, 740));
    // Blocked everywhere: the desired centre, overlapping.
    EXPECT_EQ(nonCollidingCenter(desired, {QRectF(0, -600, 200, 1336)}), desired);
    // A rectangle that is not a number blocks every try.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(nonCollidingCenter(desired, {QRectF(nan, 0, 1, 1)}), desired);
}

TEST(ElectricalSplices, CopyWithReferenceLabelDerivesBoundsAndObstacles) {
    const PreparedElectricalSplice bare = *prepareSplices({splice("S1", {connection(A, "w1"), connection(A, "w3")})})[0]
                                               .prepared();
    const PreparedSpliceReferenceLabel label{"J1", QPointF(180, 150), QRectF(180, 150, 20, 12)};
    const PreparedElectricalSplice labelled = bare.copyWithReferenceLabel(label);
    EXPECT_EQ(labelled.referenceLabel(), label);
    EXPECT_EQ(labelled.bounds(), QRectF(180, 150, 20, 24));
    EXPECT_EQ(labelled.obstacleRects(), (std::vector{QRectF(190, 165, 10, 10), QRectF(178, 148, 24, 16)}));
    EXPECT_EQ(labelled.center(), bare.center());

    const PreparedElectricalSplice cleared = labelled.copyWithReferenceLabel(std::nullopt);
    EXPECT_EQ(cleared, bare);
}

TEST(ElectricalSplices, DrawnAsAFilledCircle) {
    const PreparedElectricalSplice s = *prepareSplices({splice("S1", {connection(A, "w1"), connection(A, "w3")})})[0]
                                            .prepared();
    const auto paths = test::recordedPaths([&](QPainter& painter) { drawPreparedElectricalSplice(painter, s); });
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].brush().color(), QColor(0x26, 0x32, 0x38));
    EXPECT_EQ(paths[0].pen().style(), Qt::NoPen);
    EXPECT_EQ(paths[0].path().boundingRect(), QRectF(191, 166, 8, 8));
}

}  // namespace
}  // namespace veltrion
