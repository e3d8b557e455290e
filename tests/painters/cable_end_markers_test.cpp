#include "painters/cable_end_markers.h"

#include "painters/painter_recording.h"
#include "painters/painter_test_values.h"
#include "rendering/drawing_rect.h"
#include "rendering/recording_paint_device.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace veltrion {
namespace {

using test::recordedDrawing;

using MarkerType = CableEndMarkerType;

const QRectF J(QPointF(250, 130), QPointF(750, 230));

CableEndMarker marker(MarkerType type, const QString& text = QStringLiteral("M1"),
                      WireColor color = basicWireColor(u"White")) {
    return CableEndMarker({.type = type, .text = text, .color = std::move(color)});
}

std::vector<PreparedCableEndMarker> prepare(std::vector<CableEndMarker> markers, CableSide side,
                                            std::vector<QRectF> obstacles = {}) {
    return prepareCableEndMarkers(J, markers, obstacles, side);
}

#if defined(__linux__)
// Places the markers under an alarm of 5 seconds and exits with 0 when
// done.
[[noreturn]] void placeUnderAlarm(const std::vector<CableEndMarker>& markers, CableSide side,
                                  const std::vector<QRectF>& obstacles) {
    alarm(5);
    std::_Exit(prepare(markers, side, obstacles).size() == markers.size() ? 0 : 1);
}
#endif

// Whether placing these markers comes to an end: on Linux in a child
// process (placeUnderAlarm), so that a marker that climbs without end
// fails here in seconds instead of stopping the run.
bool placementEnds(const std::vector<CableEndMarker>& markers, CableSide side, const std::vector<QRectF>& obstacles) {
#if defined(__linux__)
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The child starts afresh: this process runs worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bool ended = false;
    [&] {
        ASSERT_EXIT(placeUnderAlarm(markers, side, obstacles), ::testing::ExitedWithCode(0), "");
        ended = true;
    }();
    GTEST_FLAG_SET(death_test_style, style);
    return ended;
#else
    return prepare(markers, side, obstacles).size() == markers.size();
#endif
}

TEST(CableEndMarkerZone, ThirdOfTheJacketWithinLimits) {
    EXPECT_EQ(cableEndMarkerZone(J, A), QRectF(QPointF(250, 130), QPointF(460, 230)));
    EXPECT_EQ(cableEndMarkerZone(J, B), QRectF(QPointF(540, 130), QPointF(750, 230)));
    EXPECT_DOUBLE_EQ(cableEndMarkerZone(QRectF(0, 0, 700, 10), A).width(), 238);
    EXPECT_EQ(cableEndMarkerZone(QRectF(0, 0, 1000, 10), B).width(), 260);
}

TEST(CableEndMarkers, FlagsFillEvenAndOddSlotsThenClimbALane) {
    const auto flags = prepare({marker(MarkerType::flag), marker(MarkerType::flag), marker(MarkerType::flag)}, A);
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_EQ(flags[0].rect, QRectF(QPointF(252, 91), QPointF(344, 119)));
    EXPECT_EQ(flags[0].anchor, QPointF(298, 130));
    EXPECT_EQ(flags[0].leaderStart, QPointF(298, 119));
    EXPECT_EQ(flags[1].rect.center(), QPointF(412, 105));
    EXPECT_EQ(flags[2].rect.center(), QPointF(298, 71));
    // The body grown by 0.6 and the leader's box down to the jacket.
    EXPECT_EQ(flags[0].bounds, QRectF(QPointF(251.4, 90.4), QPointF(344.6, 130.75)));
}

TEST(CableEndMarkers, TagsHangBelowWithAnAttachmentCircle) {
    const auto tags = prepare({marker(MarkerType::tag)}, B);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].rect, QRectF(QPointF(656, 241), QPointF(748, 269)));
    EXPECT_EQ(tags[0].anchor, QPointF(702, 230));
    EXPECT_EQ(tags[0].leaderStart, QPointF(702, 241));
    EXPECT_EQ(tags[0].bounds.top(), 230 - 3.1);

    const auto operations = recordedDrawing([&](QPainter& p) { drawCableEndMarkers(p, tags); });
    ASSERT_GE(operations.size(), 4u);
    EXPECT_EQ(operations[0].kind, RecordedOperation::Kind::line);
    EXPECT_EQ(operations[0].pen().color(), QColor::fromRgba(0xFF37474F));
    EXPECT_EQ(operations[0].pen().widthF(), 1.5);
    EXPECT_EQ(operations[1].path().boundingRect(), QRectF(699.5, 227.5, 5, 5));
    EXPECT_EQ(operations[1].pen().color(), QColor::fromRgba(0xFF263238));
}

TEST(CableEndMarkers, WrapAroundBandsCrossTheJacketWithoutLeader) {
    const auto bands = prepare({marker(MarkerType::wrapAround), marker(MarkerType::wrapAround)}, A);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].rect, QRectF(QPointF(274, 125), QPointF(322, 235)));
    EXPECT_EQ(bands[0].anchor, QPointF(298, 180));
    EXPECT_EQ(bands[0].leaderStart, bands[0].anchor);
    EXPECT_EQ(bands[0].bounds, bands[0].rect.adjusted(-0.6, -0.6, 0.6, 0.6));
    EXPECT_EQ(bands[1].rect.center(), QPointF(412, 180));

    const auto operations = recordedDrawing([&](QPainter& p) { drawCableEndMarkers(p, {bands[0]}); });
    EXPECT_TRUE(std::none_of(operations.begin(), operations.end(),
                             [](const RecordedOperation& op) { return op.kind == RecordedOperation::Kind::line; }));
}

TEST(CableEndMarkers, ObstaclesMoveAMarkerToTheOtherEndThenUpward) {
    // Blocks the first flag's place near the jacket end.
    const QRectF nearEnd(QPointF(260, 95), QPointF(280, 100));
    const auto moved = prepare({marker(MarkerType::flag)}, A, {nearEnd});
    EXPECT_EQ(moved[0].rect.center(), QPointF(412, 105));
    // Both places of lane 0 blocked: it climbs 34 at the zone's other end.
    const QRectF lane0(QPointF(250, 95), QPointF(460, 100));
    const auto climbed = prepare({marker(MarkerType::flag)}, A, {lane0});
    EXPECT_EQ(climbed[0].rect.center(), QPointF(412, 71));
    const auto tag = prepare({marker(MarkerType::tag)}, A, {QRectF(QPointF(250, 250), QPointF(460, 300))});
    EXPECT_EQ(tag[0].rect.center().y(), 255 + 2 * 34);
    // Grown by 3: an obstacle 2 away still counts.
    const auto close = prepare({marker(MarkerType::flag)}, A, {QRectF(QPointF(252, 80), QPointF(344, 89))});
    EXPECT_EQ(close[0].rect.center().x(), 412);
}

// A leader that would strike out a text placed before takes the marker to
// the nearest lane, at either end of the zone, where body and leader are
// clear; where none is, the marker keeps its place and its leader is drawn
// apart, before the labels whose plates then hide it.
TEST(CableEndMarkers, ALeaderAcrossATextTakesTheNearestClearLaneOrPassesUnderIt) {
    // Blocks the first flag's place at the jacket's end: it stands at the
    // zone's inner end, (412, 105).
    const QRectF nearEnd(QPointF(260, 95), QPointF(280, 100));
    struct Case {
        const char* name;
        MarkerType type;
        std::vector<QRectF> obstacles;
        std::vector<QRectF> texts;
        QPointF centre;
        bool underLabels;
    };
    const std::vector<Case> cases{
        {"a text beside the leader", MarkerType::flag, {nearEnd}, {QRectF(300, 121, 30, 6)}, QPointF(412, 105), false},
        {"a text across the leader: a lane up at the jacket's end", MarkerType::flag, {nearEnd},
         {QRectF(400, 121, 30, 6)}, QPointF(298, 71), false},
        {"a tag's leader across a text: the zone's inner end", MarkerType::tag, {}, {QRectF(290, 232, 20, 6)},
         QPointF(412, 255), false},
        {"a text across every leader to the jacket", MarkerType::flag, {}, {QRectF(250, 122, 220, 6)},
         QPointF(298, 105), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed = prepareCableEndMarkers(J, {marker(c.type)}, c.obstacles, A, c.texts);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].rect.center(), c.centre);
        EXPECT_EQ(placed[0].leaderUnderLabels, c.underLabels);
        const auto isLine = [](const RecordedOperation& op) { return op.kind == RecordedOperation::Kind::line; };
        const auto drawn = recordedDrawing([&](QPainter& p) { drawCableEndMarkers(p, placed); });
        const auto leaderFirst = recordedDrawing([&](QPainter& p) { drawCableEndMarkerLeadersUnderLabels(p, placed); });
        EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), isLine), c.underLabels ? 0 : 1);
        EXPECT_EQ(std::count_if(leaderFirst.begin(), leaderFirst.end(), isLine), c.underLabels ? 1 : 0);
    }
}

TEST(CableEndMarkers, ObstaclesWithAnEdgeThatIsNotFiniteAreLeftOut) {
    // Such an obstacle would keep a flag climbing for ever.
    const std::vector<QRectF> obstacles{QRectF(QPointF(200, -inf), QPointF(800, 120)),
                                        QRectF(QPointF(-inf, 90), QPointF(inf, 100))};
    ASSERT_TRUE(placementEnds({marker(MarkerType::flag)}, A, obstacles));
    const auto flags = prepare({marker(MarkerType::flag)}, A, obstacles);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].rect.center(), QPointF(298, 105));
    // Beside a tag at side B, reaching down without end: every lane below
    // the jacket would meet it.
    const std::vector<QRectF> below{QRectF(QPointF(540, 235), QPointF(760, inf))};
    ASSERT_TRUE(placementEnds({marker(MarkerType::tag)}, B, below));
    const auto tags = prepare({marker(MarkerType::tag)}, B, below);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].rect.center(), QPointF(702, 255));
}

// Two flags share the jacket's nearest lane; a third stands above the first
// and its leader, running down past it, would strike out its text: with no
// clear place near, it passes under the markers instead. A flag above a
// band keeps its leader, which ends on the band.
TEST(CableEndMarkers, ALeaderDownPastAMarkerOfItsSidePassesUnderIt) {
    const auto flags = prepare({marker(MarkerType::flag), marker(MarkerType::flag), marker(MarkerType::flag)}, A);
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_FALSE(flags[0].leaderUnderLabels);
    EXPECT_FALSE(flags[1].leaderUnderLabels);
    EXPECT_EQ(flags[2].rect.center().x(), flags[0].rect.center().x());
    EXPECT_TRUE(flags[2].leaderUnderLabels);
    const auto overBand = prepare({marker(MarkerType::wrapAround), marker(MarkerType::flag)}, A);
    EXPECT_FALSE(overBand[1].leaderUnderLabels);
}

TEST(CableEndMarkers, MarkersOfASideAvoidEachOtherButNotTheOtherSide) {
    // A band first: a flag keeps its place above it (clear of the band grown
    // by 3), and a second band takes the odd slot at the zone's inner end.
    const auto sideA = prepare({marker(MarkerType::wrapAround), marker(MarkerType::flag), marker(MarkerType::wrapAround)}, A);
    EXPECT_EQ(sideA[1].rect.center(), QPointF(298, 105));
    EXPECT_EQ(sideA[2].rect.center(), QPointF(412, 180));
    // Each side starts afresh: side B's first flag takes its own first place.
    const auto sideB = prepare({marker(MarkerType::flag)}, B);
    EXPECT_EQ(sideB[0].rect.center(), QPointF(702, 105));
    // Types count their slots separately.
    const auto mixed = prepare({marker(MarkerType::flag), marker(MarkerType::tag)}, A);
    EXPECT_EQ(mixed[1].rect.center(), QPointF(298, 255));
}

TEST(CableEndMarkers, ABandWithBothSlotsTakenMovesAlongTheZone) {
    // Side A's zone runs from 250 to 460, its slots at 298 and 412; a band
    // keeps 3 off what it meets and stays within the zone.
    const QRectF nearOuter(QPointF(280, 170), QPointF(316, 190));
    const QRectF nearInner(QPointF(400, 170), QPointF(430, 190));
    struct Case {
        const char* name;
        std::vector<QRectF> obstacles;
        double x;
    };
    const std::vector<Case> cases{
        {"outer slot taken", {nearOuter}, 412},
        {"both taken: the nearest clear place from its own slot", {nearOuter, nearInner}, 346},
        {"nothing clear in the zone: the other slot", {QRectF(QPointF(250, 170), QPointF(460, 190))}, 412},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bands = prepare({marker(MarkerType::wrapAround)}, A, c.obstacles);
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_EQ(bands[0].rect.center(), QPointF(c.x, 180));
        EXPECT_EQ(bands[0].anchor, bands[0].rect.center());
    }
}

TEST(CableEndMarkers, TextIsCutAtSize8AndBlankTextHasNone) {
    const auto markers = prepare(
        {marker(MarkerType::flag, QStringLiteral("  ")), marker(MarkerType::flag, QStringLiteral("X-1")),
         marker(MarkerType::flag, QStringLiteral("A VERY LONG MARKER TEXT THAT DOES NOT FIT"))},
        A);
    EXPECT_FALSE(markers[0].textLayout.has_value());
    EXPECT_EQ(markers[0].textRect, QRectF());
    ASSERT_TRUE(markers[1].textLayout.has_value());
    EXPECT_EQ(markers[1].textLayout->style().size, 11);
    EXPECT_EQ(markers[1].textRect.center(), markers[1].rect.center());
    ASSERT_TRUE(markers[2].textLayout.has_value());
    EXPECT_EQ(markers[2].textLayout->style().size, 8);
    EXPECT_LE(markers[2].textLayout->width(), 82);
    EXPECT_EQ(markers[2].textLayout->style().color, QColor::fromRgba(0xFF172027));
}

TEST(CableEndMarkers, TwoColourMarkersAreFilledLeftToRight) {
    const WireColor greenYellow(QStringLiteral("Green / Yellow"), {0xFF2E7D32, 0xFFFFEB3B});
    const auto markers = prepare({marker(MarkerType::flag, QStringLiteral("GY"), greenYellow)}, A);
    const auto operations = recordedDrawing([&](QPainter& p) { drawCableEndMarkers(p, markers); });
    const auto fill = std::find_if(operations.begin(), operations.end(), [](const RecordedOperation& op) {
        return op.kind == RecordedOperation::Kind::path && op.brush().style() != Qt::NoBrush;
    });
    ASSERT_NE(fill, operations.end());
    const auto* gradient = static_cast<const QLinearGradient*>(fill->brush().gradient());
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->start(), QPointF(252, 105));
    EXPECT_EQ(gradient->finalStop(), QPointF(344, 105));
    EXPECT_EQ(gradient->stops().front().second, QColor::fromRgba(0xFF2E7D32));
    EXPECT_EQ(gradient->stops().back().second, QColor::fromRgba(0xFFFFEB3B));
    // Then the outline and the text.
    EXPECT_EQ((fill + 1)->pen().color(), QColor::fromRgba(0xFF263238));
    EXPECT_EQ((fill + 1)->pen().widthF(), 1.2);
    EXPECT_EQ((fill + 2)->kind, RecordedOperation::Kind::text);
}

std::vector<CableEndIdentification> identifications(std::initializer_list<const char*> texts) {
    std::vector<CableEndIdentification> result;
    for (const char* text : texts) result.emplace_back(QString::fromUtf8(text));
    return result;
}

TEST(CableEndIdentifications, StackedUpwardFromTheHighestObstacleOfTheirHalf) {
    EXPECT_TRUE(prepareCableEndIdentifications(J, identifications({" ", ""}), {}, A).empty());

    const auto plain = prepareCableEndIdentifications(J, identifications({"X1", " ", "CONNECTOR SIDE"}), {}, A);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].boxRect.bottom(), 116);
    EXPECT_EQ(plain[0].boxRect.left(), 242);
    EXPECT_DOUBLE_EQ(plain[0].boxRect.width(), plain[0].textLayout.width() + 16);
    EXPECT_DOUBLE_EQ(plain[0].boxRect.height(), plain[0].textLayout.height() + 8);
    EXPECT_EQ(plain[0].textRect.topLeft(), plain[0].boxRect.topLeft() + QPointF(8, 4));
    EXPECT_EQ(plain[0].leaderStart, plain[0].boxRect.bottomRight());
    EXPECT_EQ(plain[0].anchor, QPointF(250, 130));
    EXPECT_EQ(plain[1].boxRect.bottom(), plain[0].boxRect.top() - 6);
    EXPECT_EQ(plain[0].bounds, QRectF(QPointF(241.5, plain[0].boxRect.top() - 0.5), QPointF(plain[0].boxRect.right() + 0.5, 130.5)));

    // A flag on side A's half lifts them; one on the other half, or an empty
    // rectangle, does not.
    const std::vector<QRectF> obstacles{QRectF(QPointF(252, 91), QPointF(344, 119)),
                                        QRectF(QPointF(600, 20), QPointF(700, 40)), QRectF(300, 10, 0, 50)};
    const auto lifted = prepareCableEndIdentifications(J, identifications({"X1"}), obstacles, A);
    EXPECT_EQ(lifted[0].boxRect.bottom(), 91 - 14);

    const auto sideB = prepareCableEndIdentifications(J, identifications({"X2"}), obstacles, B);
    EXPECT_EQ(sideB[0].boxRect.bottom(), 20 - 14);
    EXPECT_EQ(sideB[0].boxRect.right(), 758);
    EXPECT_EQ(sideB[0].leaderStart, sideB[0].boxRect.bottomLeft());
    EXPECT_EQ(sideB[0].anchor, QPointF(750, 130));
}

// Whether the straight line from a to b passes through the rectangle.
bool leaderCrosses(QPointF a, QPointF b, const QRectF& rect) {
    for (int k = 0; k <= 400; ++k) {
        if (rect.contains(a + (b - a) * (k / 400.0))) return true;
    }
    return false;
}

TEST(CableEndIdentifications, TheLeaderPassesBesideTheTextsOfItsHalf) {
    for (const CableSide side : {A, B}) {
        // A dimension text between the box and the jacket's corner, on the
        // side's half; one on the other half does not matter.
        const double x = side == A ? 200 : 680;
        const QRectF text(x, 100, 120, 8);
        const QRectF other(side == A ? 680 : 200, 100, 120, 8);
        const std::vector<QRectF> obstacles{text, other};
        const auto crossing = prepareCableEndIdentifications(J, identifications({"=A1+B2-W1"}), obstacles, side);
        ASSERT_EQ(crossing.size(), 1u);
        ASSERT_TRUE(leaderCrosses(crossing[0].leaderStart, crossing[0].anchor, text)) << "the case shows nothing";
        const std::vector<QRectF> texts{text, other};
        const auto clear = prepareCableEndIdentifications(J, identifications({"=A1+B2-W1"}), obstacles, side, {.texts = texts});
        EXPECT_FALSE(leaderCrosses(clear[0].leaderStart, clear[0].anchor, inflatedRect(text, 1)));
        EXPECT_EQ(clear[0].boxRect.bottom(), crossing[0].boxRect.bottom());
        EXPECT_EQ(clear[0].anchor, crossing[0].anchor);
    }
}

TEST(CableEndIdentifications, ATextTheLeaderPassesAnywayLeavesTheBoxInItsPlace) {
    for (const CableSide side : {A, B}) {
        // Beside the jacket's end, outward of where the leader runs down
        // from the box in its place.
        const double x = side == A ? 100 : 780;
        const std::vector<QRectF> texts{QRectF(x, 118, 60, 8)};
        const auto plain = prepareCableEndIdentifications(J, identifications({"=A1+B2-W1"}), {}, side);
        const auto passing = prepareCableEndIdentifications(J, identifications({"=A1+B2-W1"}), {}, side, {.texts = texts});
        ASSERT_EQ(passing.size(), 1u);
        ASSERT_FALSE(leaderCrosses(plain[0].leaderStart, plain[0].anchor, inflatedRect(texts[0], 2)))
            << "the case shows nothing";
        EXPECT_EQ(passing[0].boxRect, plain[0].boxRect);
    }
}

// Three dimension lines over side A's jacket end (mirrored for side B),
// reaching past the corner as wire dimensions do, their labels beyond.
std::vector<QRectF> linesOverTheEnd(CableSide side) {
    std::vector<QRectF> lines;
    for (const double y : {90.0, 100.0, 110.0}) {
        lines.push_back(side == A ? QRectF(150, y - 1, 180, 2) : QRectF(670, y - 1, 180, 2));
    }
    return lines;
}

TEST(CableEndIdentifications, ALeaderBarredByDimensionLinesTakesTheNearestClearPlace) {
    enum class Expect { below, aboveInward, ownPlace };
    struct Case {
        const char* name;
        // Besides the lines: what neither box nor leader may meet.
        std::vector<QRectF> solids;
        Expect expect;
    };
    for (const CableSide side : {A, B}) {
        const bool sideA = side == A;
        const QPointF top = sideA ? J.topLeft() : J.topRight();
        const QPointF bottom = sideA ? J.bottomLeft() : J.bottomRight();
        const std::vector<Case> cases{
            {"the way below the end is free", {}, Expect::below},
            {"a part below the end", {QRectF(0, 232, 1000, 300)}, Expect::aboveInward},
            {"parts all around", {QRectF(-1000, 80, 3000, 1000)}, Expect::ownPlace},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sideA ? "side A, " : "side B, ") + c.name);
            const std::vector<QRectF> lines = linesOverTheEnd(side);
            // The lines' dimensions lift the box's own place as any
            // obstacle of the half does.
            const auto placed = prepareCableEndIdentifications(
                J, identifications({"=A1+B2-W1"}), lines, side, {.dimensionLines = lines, .solids = c.solids});
            ASSERT_EQ(placed.size(), 1u);
            const PreparedCableEndIdentification& id = placed[0];
            const QRectF ownBox = prepareCableEndIdentifications(J, identifications({"=A1+B2-W1"}), lines, side)[0].boxRect;
            ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QRectF& line) {
                return leaderCrosses(ownBox.bottomRight() + QPointF(sideA ? 0 : -ownBox.width(), 0), top, line);
            })) << "the case shows nothing";
            if (c.expect == Expect::ownPlace) {
                EXPECT_EQ(id.boxRect, ownBox);
                continue;
            }
            for (const QRectF& line : lines) {
                EXPECT_FALSE(leaderCrosses(id.leaderStart, id.anchor, line));
                EXPECT_FALSE(rectsOverlap(id.boxRect, line));
            }
            for (const QRectF& solid : c.solids) EXPECT_FALSE(rectsOverlap(id.boxRect, solid));
            EXPECT_FALSE(rectsOverlap(id.boxRect, J));
            // Near its end: a short leader from a corner of the box.
            EXPECT_LT(QLineF(id.leaderStart, id.anchor).length(), 100);
            const bool fromCorner = id.leaderStart == id.boxRect.topLeft() || id.leaderStart == id.boxRect.topRight() ||
                                    id.leaderStart == id.boxRect.bottomLeft() ||
                                    id.leaderStart == id.boxRect.bottomRight();
            EXPECT_TRUE(fromCorner);
            EXPECT_EQ(id.textRect.topLeft(), id.boxRect.topLeft() + QPointF(8, 4));
            EXPECT_TRUE(id.bounds.contains(id.boxRect) && id.bounds.contains(id.anchor));
            if (c.expect == Expect::below) {
                EXPECT_EQ(id.anchor, bottom);
                EXPECT_GE(id.boxRect.top(), J.bottom() + 14);
                EXPECT_EQ(id.leaderStart.y(), id.boxRect.top());
            } else {
                EXPECT_EQ(id.anchor, top);
                EXPECT_LE(id.boxRect.bottom(), J.top() - 14);
                // Inward of the corner, its leader from its outer corner.
                EXPECT_EQ(id.leaderStart, sideA ? id.boxRect.bottomLeft() : id.boxRect.bottomRight());
                EXPECT_TRUE(sideA ? id.boxRect.left() > top.x() : id.boxRect.right() < top.x());
            }
        }
    }
}

// The extension lines of a dimension placed after the boxes, where they
// will rise: a leader that would run along one takes another place above
// the jacket, a box standing on one keeps its own (the dimension finds
// another).
TEST(CableEndIdentifications, ALeaderAlongALaterExtensionLineTakesAnotherPlace) {
    // Lifts the box well above side B's end, so its leader runs steeply.
    const std::vector<QRectF> obstacles{QRectF(700, -200, 10, 10)};
    const PreparedCableEndIdentification own =
        prepareCableEndIdentifications(J, identifications({"=A1+B2-W1"}), obstacles, B)[0];
    // How long a stretch of the leader lies within the rectangle.
    const auto lengthInside = [](QPointF from, QPointF to, const QRectF& rect) {
        constexpr int steps = 2000;
        int inside = 0;
        for (int i = 0; i < steps; ++i) inside += rect.contains(from + (to - from) * ((i + 0.5) / steps)) ? 1 : 0;
        return QLineF(from, to).length() * inside / steps;
    };
    const auto lineAt = [](double x) { return QRectF(QPointF(x - 2, -300), QPointF(x + 2, J.top())); };
    struct Case {
        const char* name;
        QRectF line;
        bool moved;
    };
    const std::vector<Case> cases{
        {"a line the leader runs along", lineAt(J.right() - 3), true},
        {"a line under the box", lineAt(own.boxRect.center().x()).adjusted(0, 0, 0, own.boxRect.bottom() - J.top()),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRectF> later{c.line};
        const auto placed = prepareCableEndIdentifications(J, identifications({"=A1+B2-W1"}), obstacles, B,
                                                           {.laterExtensionLines = later});
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].boxRect != own.boxRect, c.moved);
        if (c.moved) {
            ASSERT_GT(lengthInside(own.leaderStart, own.anchor, c.line), 8) << "the case shows nothing";
            EXPECT_LE(lengthInside(placed[0].leaderStart, placed[0].anchor, c.line), 8);
            // Above the jacket still: below it, the box would bar the
            // body's own dimensions from their lanes.
            EXPECT_EQ(placed[0].anchor, J.topRight());
            EXPECT_LE(placed[0].boxRect.bottom(), J.top());
        }
    }
}

// A leader running through a part (a connector beside the jacket's end)
// reads as a line of the part: the box takes the nearest clear place too.
TEST(CableEndIdentifications, ALeaderThroughAPartTakesTheNearestClearPlace) {
    for (const CableSide side : {A, B}) {
        SCOPED_TRACE(side == A ? "side A" : "side B");
        const bool sideA = side == A;
        // An obstacle of the half lifts the box's own place far above the
        // end; a part lies across the way down.
        const std::vector<QRectF> obstacles{sideA ? QRectF(260, -60, 20, 10) : QRectF(720, -60, 20, 10)};
        const std::vector<QRectF> solids{sideA ? QRectF(200, 40, 100, 30) : QRectF(700, 40, 100, 30)};
        const auto own = prepareCableEndIdentifications(J, identifications({"-X1"}), obstacles, side);
        ASSERT_EQ(own.size(), 1u);
        ASSERT_TRUE(leaderCrosses(own[0].leaderStart, own[0].anchor, solids[0])) << "the case shows nothing";
        const auto moved =
            prepareCableEndIdentifications(J, identifications({"-X1"}), obstacles, side, {.solids = solids});
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_FALSE(leaderCrosses(moved[0].leaderStart, moved[0].anchor, solids[0]));
        EXPECT_FALSE(rectsOverlap(moved[0].boxRect, solids[0]));
        EXPECT_LT(QLineF(moved[0].leaderStart, moved[0].anchor).length(), 100);
    }
}

TEST(CableEndIdentifications, LongTextsAreLaidOutAgainAtSize10AndDrawnBoxed) {
    const auto ids = prepareCableEndIdentifications(
        J, identifications({"AN IDENTIFICATION TEXT FAR TOO LONG FOR ITS BOX"}), {}, A);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].textLayout.style().size, 10);
    EXPECT_LE(ids[0].textLayout.width(), 174);

    const auto operations = recordedDrawing([&](QPainter& p) { drawCableEndIdentifications(p, ids); });
    ASSERT_GE(operations.size(), 4u);
    EXPECT_EQ(operations[0].kind, RecordedOperation::Kind::line);
    EXPECT_EQ(operations[0].pen().color(), QColor::fromRgba(0xFF65727D));
    EXPECT_EQ(operations[1].brush().color(), QColor::fromRgba(0xFFFDFEFE));
    EXPECT_EQ(operations[2].pen().color(), QColor::fromRgba(0xFF9AA6AF));
    EXPECT_EQ(operations[3].kind, RecordedOperation::Kind::text);
}

TEST(CableIdentification, BoxCentredAboveTheJacketAndNothingForABlankId) {
    EXPECT_EQ(cableIdentificationBounds(QStringLiteral("  "), J), QRectF());
    EXPECT_TRUE(recordedDrawing([](QPainter& p) { drawCableIdentification(p, QStringLiteral(" "), J); }).empty());

    const QRectF box = cableIdentificationBounds(QStringLiteral(" W-100 "), J);
    const DrawingTextLayout text = cableIdentificationPainter(QStringLiteral("W-100"), 454);
    EXPECT_DOUBLE_EQ(box.width(), text.width() + 14);
    EXPECT_DOUBLE_EQ(box.height(), text.height() + 6);
    EXPECT_DOUBLE_EQ(box.center().x(), 500);
    EXPECT_DOUBLE_EQ(box.bottom(), 122);
    EXPECT_EQ(text.style().weight, 700);

    const auto operations = recordedDrawing([](QPainter& p) { drawCableIdentification(p, QStringLiteral("W-100"), J); });
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(operations[0].brush().color(), QColor(255, 255, 255, 240));
    EXPECT_EQ(operations[1].text, QStringLiteral("W-100"));
}

}  // namespace
}  // namespace veltrion
