#include "painters/prepared_splice_reference_label.h"

#include "painters/painter_test_values.h"
#include "painters/splice_fixture.h"
#include "rendering/drawing_rect.h"
#include "rendering/path_geometry.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrion {
namespace {

using test::bodySpan;
using test::connection;
using test::polyline;

PreparedElectricalSplice referencedSpliceAt(const char* id, CableSide side, QPointF center, const char* reference) {
    return PreparedElectricalSplice(QString::fromUtf8(id), QString::fromUtf8(reference), side, center, {});
}

QSizeF labelSize(const char* text) {
    return electricalSpliceReferenceTextPainter(QString::fromUtf8(text)).size();
}

std::vector<PreparedElectricalSplice> placeSpliceLabels(const std::vector<PreparedElectricalSplice>& splices,
                                            const std::vector<QRectF>& further = {},
                                            const WirePathsBySide& paths = {}, const QHash<QString, double>& widths = {}) {
    return prepareElectricalSpliceReferenceLabels(bodySpan, paths, further, splices, widths);
}

TEST(SpliceReferenceLabels, TheReferenceStyle) {
    const DrawingTextLayout layout = electricalSpliceReferenceTextPainter("J1");
    EXPECT_EQ(layout.style().size, 11);
    EXPECT_EQ(layout.style().weight, 600);
    EXPECT_EQ(layout.style().color, QColor(0x26, 0x32, 0x38));
    EXPECT_FALSE(layout.wasCut());
}

TEST(SpliceReferenceLabels, CandidatesAboveBelowThenOutwardSteppingUpAndDown) {
    const QSizeF size(20, 12);
    const auto a = spliceReferenceCandidates(referencedSpliceAt("S1", A, {195, 170}, "J1"), size);
    ASSERT_EQ(a.size(), 27u);
    EXPECT_EQ(a[0], QRectF(185, 166 - 5 - 12, 20, 12));
    EXPECT_EQ(a[1], QRectF(185, 174 + 5, 20, 12));
    // The label's inner edge 9 from the centre, outward (left on side A).
    EXPECT_EQ(a[2], QRectF(195 - 9 - 20, 164, 20, 12));
    EXPECT_EQ(a[3], a[2].translated(0, -8));
    EXPECT_EQ(a[4], a[2].translated(0, 8));
    EXPECT_EQ(a[25], a[2].translated(0, -96));
    EXPECT_EQ(a[26], a[2].translated(0, 96));

    const auto b = spliceReferenceCandidates(referencedSpliceAt("S1", B, {805, 170}, "J1"), size);
    EXPECT_EQ(b[2], QRectF(805 + 9, 164, 20, 12));
}

TEST(SpliceReferenceLabels, ABlankReferenceGivesNoLabel) {
    const auto bare = referencedSpliceAt("S1", A, {195, 170}, "   ");
    const auto labelled = placeSpliceLabels({bare});
    ASSERT_EQ(labelled.size(), 1u);
    EXPECT_EQ(labelled[0], bare);
    EXPECT_FALSE(labelled[0].referenceLabel().has_value());
    EXPECT_EQ(labelled[0].obstacleRects().size(), 1u);
}

TEST(SpliceReferenceLabels, CentredAboveTheCircleWhenNothingIsNear) {
    const auto labelled = placeSpliceLabels({referencedSpliceAt("S1", A, {195, 170}, "  J1 ")});
    const auto& l = labelled[0].referenceLabel();
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->text, "J1");
    const QSizeF size = labelSize("J1");
    EXPECT_EQ(l->rect, QRectF(195 - size.width() / 2, 161 - size.height(), size.width(), size.height()));
    EXPECT_EQ(l->origin, l->rect.topLeft());
    EXPECT_EQ(labelled[0].bounds(), rectUnion(QRectF(191, 166, 8, 8), l->rect));
    EXPECT_EQ(labelled[0].obstacleRects().back(), inflatedRect(l->rect, 2));
}

TEST(SpliceReferenceLabels, PushedOffItsFirstPositionByAWireLabel) {
    const auto splice = referencedSpliceAt("S1", A, {195, 170}, "J1");
    const QRectF above = spliceReferenceCandidates(splice, labelSize("J1"))[0];
    // A wire label ending 1 above the first candidate: closer than 2.
    const QRectF wireLabel(above.left(), above.top() - 10, above.width(), 9);
    const auto labelled = placeSpliceLabels({splice}, {wireLabel});
    EXPECT_EQ(labelled[0].referenceLabel()->rect, spliceReferenceCandidates(splice, labelSize("J1"))[1]);
    // 2 above it leaves room: touching the grown candidate is allowed.
    const QRectF farther = wireLabel.translated(0, -1);
    EXPECT_EQ(placeSpliceLabels({splice}, {farther})[0].referenceLabel()->rect, above);
    // Empty further obstacles are left out (this one is degenerate).
    const QRectF empty(above.left(), above.top(), 0, 50);
    EXPECT_EQ(placeSpliceLabels({splice}, {empty})[0].referenceLabel()->rect, above);
}

TEST(SpliceReferenceLabels, KeptClearOfTheCableBodyAndTheWirePaths) {
    // A wide label above a splice near the cable body would reach into the
    // body span: above and below are rejected, outward is taken.
    const auto nearBody = referencedSpliceAt("S1", A, {240, 170}, "SPLICE-REFERENCE");
    const auto candidates = spliceReferenceCandidates(nearBody, labelSize("SPLICE-REFERENCE"));
    EXPECT_EQ(placeSpliceLabels({nearBody})[0].referenceLabel()->rect, candidates[2]);

    // A wire passing 12 above the splice blocks the first position.
    const auto splice = referencedSpliceAt("S1", A, {195, 170}, "J1");
    WirePathMap paths;
    paths.insert("w1", polyline({{250, 155}, {150, 155}}));
    const auto blocked = placeSpliceLabels({splice}, {}, WirePathsBySide{{A, paths}});
    EXPECT_EQ(blocked[0].referenceLabel()->rect, spliceReferenceCandidates(splice, labelSize("J1"))[1]);
    // The same wire on the other side does not matter.
    const auto otherSide = placeSpliceLabels({splice}, {}, WirePathsBySide{{B, paths}});
    EXPECT_EQ(otherSide[0].referenceLabel()->rect, spliceReferenceCandidates(splice, labelSize("J1"))[0]);
}

TEST(SpliceReferenceLabels, AmongLongCrossingWiresTheLabelTakesThePlaceAFullSearchFinds) {
    // Long zigzag wires of hundreds of pieces criss-cross the splices: the
    // label is where testing every candidate against every piece puts it.
    WirePathMap paths;
    for (int w = 0; w < 12; ++w) {
        QPainterPath zigzag(QPointF(100 + 7.5 * w, -400 + 3 * w));
        for (int k = 1; k <= 40; ++k) zigzag.lineTo(100 + 7.5 * w + (k % 2) * 30, -400 + 40 * k + 3 * w);
        paths.insert(QStringLiteral("w%1").arg(w), zigzag);
    }
    const QHash<QString, double> widths{{"w0", 3}, {"w5", 0.2}};
    for (const QPointF center : {QPointF(150, 60), QPointF(118, 300), QPointF(260, 170), QPointF(100, -320)}) {
        const auto splice = referencedSpliceAt("S1", A, center, "J1");
        const auto labelled = placeSpliceLabels({splice}, {}, WirePathsBySide{{A, paths}}, widths);
        std::vector<QRectF> obstacles = electricalSpliceReferencePathObstacles(paths, widths);
        obstacles.push_back(bodySpan);
        obstacles.push_back(inflatedRect(pathBounds(splice.circlePath()), 2));
        const auto candidates = spliceReferenceCandidates(splice, labelSize("J1"));
        const auto clear = std::find_if(candidates.begin(), candidates.end(), [&](const QRectF& candidate) {
            return std::none_of(obstacles.begin(), obstacles.end(), [&](const QRectF& obstacle) {
                return rectsOverlap(inflatedRect(candidate, 2), obstacle);
            });
        });
        const QRectF rect = labelled[0].referenceLabel()->rect;
        if (clear != candidates.end()) {
            EXPECT_EQ(rect, *clear) << center.x() << " " << center.y();
        } else {
            // Every place beside the splice is taken: one further out that
            // the full search finds clear.
            EXPECT_TRUE(std::none_of(obstacles.begin(), obstacles.end(), [&](const QRectF& obstacle) {
                return rectsOverlap(inflatedRect(rect, 2), obstacle);
            })) << center.x() << " " << center.y();
        }
    }
}

TEST(SpliceReferenceLabels, LabelsInIdOrderKeepFourApart) {
    // S1 is labelled first although it comes second; S2's label may not
    // come within 4 of S1's.
    const auto s2 = referencedSpliceAt("S2", A, {195, 150}, "J2");
    const auto s1 = referencedSpliceAt("S1", A, {195, 170}, "J1");
    const auto labelled = placeSpliceLabels({s2, s1});
    ASSERT_EQ(labelled.size(), 2u);
    EXPECT_EQ(labelled[0].spliceId(), "S2");
    EXPECT_EQ(labelled[1].spliceId(), "S1");
    const QRectF first = labelled[1].referenceLabel()->rect;
    const QRectF second = labelled[0].referenceLabel()->rect;
    EXPECT_EQ(first, spliceReferenceCandidates(s1, labelSize("J1"))[0]);
    EXPECT_FALSE(rectsOverlap(inflatedRect(first, 2), inflatedRect(second, 2)));
    EXPECT_EQ(second, spliceReferenceCandidates(s2, labelSize("J2"))[0]);
}

TEST(SpliceReferenceLabels, BeyondTheTakenPlacesTheNextFreeOneFurtherOut) {
    const auto splice = referencedSpliceAt("S1", A, {195, 170}, "J1");
    const QSizeF size = labelSize("J1");
    const QRectF outward = spliceReferenceCandidates(splice, size)[2];
    // Everything beside the splice and far above it is taken: the outward
    // column further down, at the first step clear of the obstacle.
    const QRectF taken(0, -1000, 245, 1360);
    const QRectF below = placeSpliceLabels({splice}, {taken})[0].referenceLabel()->rect;
    EXPECT_EQ(below.left(), outward.left());
    EXPECT_EQ(std::fmod(below.top() - outward.top(), 8), 0);
    EXPECT_FALSE(rectsOverlap(inflatedRect(below, 2), taken));
    EXPECT_TRUE(rectsOverlap(inflatedRect(below.translated(0, -8), 2), taken));
    // The outward column is taken from top to bottom too: the next column
    // out, a label's width and the gap beyond, as near the splice's height
    // as is free.
    const QRectF column(outward.left() - 4, -1000, outward.width() + 8, 2400);
    const QRectF further = placeSpliceLabels({splice}, {QRectF(outward.right() + 2, -1000, 245, 1360), column})[0].referenceLabel()->rect;
    EXPECT_EQ(further, outward.translated(-(size.width() + 9), 0));
    // All of those taken as well: the last place beside the splice.
    const auto labelled = placeSpliceLabels({splice}, {QRectF(-2000, -2000, 2245, 4360)});
    EXPECT_EQ(labelled[0].referenceLabel()->rect, spliceReferenceCandidates(splice, size)[26]);
}

TEST(SpliceReferenceLabels, PathObstaclesArePiecesOfEightGrownByHalfTheStroke) {
    WirePathMap paths;
    paths.insert("b", polyline({{0, 0}, {20, 0}}));
    paths.insert("a", polyline({{0, 10}, {0, 18}}));
    const QHash<QString, double> widths{{"b", 4}};
    const auto rects = electricalSpliceReferencePathObstacles(paths, widths);
    // "a" first; without a stroke width its margin is 0.5.
    EXPECT_EQ(rects, (std::vector{QRectF(-0.5, 9.5, 1, 9), QRectF(-2, -2, 12, 4), QRectF(6, -2, 12, 4),
                                  QRectF(14, -2, 8, 4)}));
    // A thin stroke still keeps 0.5; every contour counts.
    QPainterPath twoContours = polyline({{0, 0}, {4, 0}});
    twoContours.moveTo(10, 10);
    twoContours.lineTo(10, 14);
    WirePathMap thin;
    thin.insert("a", twoContours);
    EXPECT_EQ(electricalSpliceReferencePathObstacles(thin, {{"a", 0.2}}),
              (std::vector{QRectF(-0.5, -0.5, 5, 1), QRectF(9.5, 9.5, 1, 5)}));
}

TEST(SpliceReferenceLabels, PaintedAtItsOrigin) {
    const auto labelled = placeSpliceLabels({referencedSpliceAt("S1", A, {195, 170}, "J1"), referencedSpliceAt("S2", A, {195, 250}, "")});
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        for (const auto& splice : labelled) drawPreparedElectricalSpliceReference(painter, splice);
    }
    EXPECT_EQ(device.texts(), QStringList{"J1"});
    const auto texts = device.operations(RecordedOperation::Kind::text);
    const DrawingTextLayout layout = electricalSpliceReferenceTextPainter("J1");
    // Glyph positions are kept in 1/64 units.
    EXPECT_NEAR(texts[0].position.x(), labelled[0].referenceLabel()->origin.x(), 1.0 / 64);
    EXPECT_NEAR(texts[0].position.y(), labelled[0].referenceLabel()->origin.y() + layout.baseline(), 1.0 / 64);
}

}  // namespace
}  // namespace veltrion
