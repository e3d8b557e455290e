/*
 * Checks the envelope around the twisted part of a wire group, and the function that cuts a path
 * down to the piece between two x positions. The fixture prepares one twisted pair at side B and
 * hands its paths, stroke widths and twist ends on, so that a test can spoil one input at a time.
 * Unusable input gives an empty optional, not an exception.
 */
#include "painters/prepared_wire_group_envelope.h"

#include "painters/wire_group_fixtures.h"
#include "rendering/path_metrics.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <limits>

namespace veltrion {
namespace {

using namespace testing_support;


// Members are initialised in the order they are declared: inputs needs wires, and pair needs all
// three above it, so they must not be reordered.
struct TwistedPairFixture {
    std::vector<std::shared_ptr<Wire>> wires = makeWires(2);
    std::shared_ptr<WireGroup> group = makeGroup({.wireIds = {QStringLiteral("w1"), QStringLiteral("w0")}});
    WireDrawingInputs inputs = wireDrawingInputs(wires);
    PreparedTwistedPair pair =
        *prepareTwistedPair(inputs.basePathsB, *group, CableSide::b, inputs.strokeWidths, inputs.laneYs, wires);

    // prepareWireGroupEnvelope takes the twist's end before its start. Both are points, so a swap
    // would still compile; the checks on twistStart and twistEnd below would catch it.
    std::optional<PreparedWireGroupEnvelope> envelope(double visual = 100, double mm = 50) const {
        return prepareWireGroupEnvelope(group->wireIds, pair.pathsByWireId(), inputs.strokeWidths, pair.twistEnd,
                                        pair.twistStart, visual, mm);
    }
};

TEST(WireGroupEnvelope, BoundsOfTheTwistGrownByHalfTheStroke) {
    const TwistedPairFixture fixture;
    const auto envelope = fixture.envelope();
    ASSERT_TRUE(envelope.has_value());
    // Amplitude 17 around yc = 234, strokes 4; twist from x 720 to 780.
    EXPECT_NEAR(envelope->bounds.top(), 234 - 19, 1e-3);
    // The amplitude and half the stroke add up to 17 + 4 / 2 = 19, giving 215 to 253. Sideways
    // only the half stroke is added, giving 718 to 782.
    EXPECT_NEAR(envelope->bounds.bottom(), 234 + 19, 1e-3);
    EXPECT_NEAR(envelope->bounds.left(), 720 - 2, 1e-3);
    EXPECT_NEAR(envelope->bounds.right(), 780 + 2, 1e-3);
    EXPECT_EQ(envelope->twistStart, fixture.pair.twistStart);
    EXPECT_EQ(envelope->twistEnd, fixture.pair.twistEnd);
    EXPECT_EQ(envelope->visualBreakoutLength, 100);
    EXPECT_EQ(envelope->breakoutLengthMm, 50);
}

TEST(WireGroupEnvelope, NoneWithoutUsableLengthsOrMembers) {
    const TwistedPairFixture fixture;
    for (const auto& [visual, mm] : std::vector<std::pair<double, double>>{
             {100, 0}, {0, 50}, {100, -1}, {nan, 50}, {100, std::numeric_limits<double>::infinity()}}) {
        EXPECT_FALSE(fixture.envelope(visual, mm).has_value()) << visual << " " << mm;
    }
    const QPointF start = fixture.pair.twistStart;
    const QPointF end = fixture.pair.twistEnd;
    EXPECT_FALSE(
        prepareWireGroupEnvelope({}, fixture.pair.pathsByWireId(), fixture.inputs.strokeWidths, end, start, 100, 50));

    // From here each case spoils one of the two members in a copy of the fixture's maps. One
    // unusable member drops the envelope for the whole group; the wire is not just left out of the
    // bounds.
    WireValueMap zeroStroke = fixture.inputs.strokeWidths;
    zeroStroke.insert(QStringLiteral("w0"), 0);
    EXPECT_FALSE(prepareWireGroupEnvelope(fixture.group->wireIds, fixture.pair.pathsByWireId(), zeroStroke, end, start,
                                          100, 50));
    WireValueMap missingStroke = fixture.inputs.strokeWidths;
    missingStroke.remove(QStringLiteral("w1"));
    EXPECT_FALSE(prepareWireGroupEnvelope(fixture.group->wireIds, fixture.pair.pathsByWireId(), missingStroke, end,
                                          start, 100, 50));
    WirePathMap missingPath = fixture.pair.pathsByWireId();
    missingPath.remove(QStringLiteral("w0"));
    EXPECT_FALSE(prepareWireGroupEnvelope(fixture.group->wireIds, missingPath, fixture.inputs.strokeWidths, end, start,
                                          100, 50));
    WirePathMap pointPath = fixture.pair.pathsByWireId();
    QPainterPath point;
    point.moveTo(720, 234);
    point.lineTo(720, 234);
    pointPath.insert(QStringLiteral("w0"), point);
    EXPECT_FALSE(
        prepareWireGroupEnvelope(fixture.group->wireIds, pointPath, fixture.inputs.strokeWidths, end, start, 100, 50));
}

TEST(PathBetweenX, PieceBetweenTwoXPositionsInEitherOrder) {
    // Runs leftwards, as a breakout at side A does.
    QPainterPath path;
    // x falls steadily from 200 to 100, so each position in between is met once and the piece is
    // unambiguous.
    path.moveTo(200, 300);
    path.cubicTo(170, 300, 140, 250, 100, 250);
    const auto piece = pathBetweenX(path, 120, 180);
    const auto swapped = pathBetweenX(path, 180, 120);
    ASSERT_TRUE(piece.has_value());
    ASSERT_TRUE(swapped.has_value());
    EXPECT_EQ(*piece, *swapped);
    EXPECT_EQ(piece->elementAt(0).type, QPainterPath::MoveToElement);
    const QRectF bounds = piece->boundingRect();
    EXPECT_NEAR(bounds.left(), 120, 1e-2);
    EXPECT_NEAR(bounds.right(), 180, 1e-2);

    // Beyond the contour's ends: the nearer end.
    const auto whole = pathBetweenX(path, 0, 1000);
    ASSERT_TRUE(whole.has_value());
    EXPECT_NEAR(whole->boundingRect().left(), 100, 1e-2);
    EXPECT_NEAR(whole->boundingRect().right(), 200, 1e-2);

    // A contour without length has no piece to give, even though x = 5 lies inside the range asked
    // for.
    QPainterPath lone;
    lone.moveTo(5, 5);
    lone.lineTo(5, 5);
    EXPECT_FALSE(pathBetweenX(lone, 0, 10).has_value());
    EXPECT_FALSE(pathBetweenX(QPainterPath(), 0, 10).has_value());
}

}  // namespace
}  // namespace veltrion
