/*
 * Checks the placement board with small rectangles whose overlaps can be worked out by hand. A
 * board is filled first, with single entries (kind, rectangle, layer, owner) or with a source that
 * answers for many rectangles of one kind. It is then asked what a region meets, whether a
 * candidate hides something or is hidden, and which entries already conflict. Kind and layer
 * decide who hides whom, and naming an owner leaves that owner's own things out. The last cases
 * cover dimensions crossed by leaders and outlines met by their true shape.
 */
#include "painters/placement_board.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace veltrion {
namespace {

using Piece = PlacementBoard::Piece;

// A few rectangles known whole, asked as a wire source is.
class ListSource : public BoardSource {
public:
    explicit ListSource(std::vector<QRectF> rects) : rects_(std::move(rects)) {}
    // Hands over the rectangles as stored, without a margin, in list order. QRectF::intersects
    // needs a shared area, so a rectangle that merely touches the region is not visited.
    void forEachNear(const QRectF& region, const std::function<void(const QRectF&)>& visit) const override {
        for (const QRectF& rect : rects_) {
            if (rect.intersects(region)) visit(rect);
        }
    }
    // Grows a rectangle before testing it and returns the grown one, not the stored one: with grow
    // 1, QRectF(0, 0, 100, 1) is tested and returned as QRectF(-1, -1, 102, 3). The scan stops at
    // the first match, so list order decides which of several is reported.
    std::optional<QRectF> firstOverlapping(const QRectF& region, double grow) const override {
        for (const QRectF& rect : rects_) {
            const QRectF grown = rect.adjusted(-grow, -grow, grow, grow);
            if (grown.intersects(region)) return grown;
        }
        return std::nullopt;
    }

private:
    std::vector<QRectF> rects_;
};

TEST(PlacementBoard, AnswersOnlyForTheKindsAskedAndLeavesTheOwnersOwnOut) {
    PlacementBoard board;
    board.enter(BoardKind::plate, QRectF(0, 0, 10, 10), SceneLayer::dimensionLabels, 7);
    board.enter(BoardKind::wire, QRectF(20, 0, 10, 10), SceneLayer::wires);
    const QRectF onPlate(5, 5, 2, 2);
    EXPECT_TRUE(board.meets(onPlate, BoardKind::plate));
    EXPECT_FALSE(board.meets(onPlate, BoardKind::wire));
    // The third argument is the margin and the fourth the owner to leave out: the plate was
    // entered by owner 7, so nothing remains to meet.
    EXPECT_FALSE(board.meets(onPlate, BoardKind::plate, 0, 7));
    EXPECT_TRUE(board.meets(onPlate, board_kinds::texts));
    // Touching is no meeting; grown, it is.
    const QRectF beside(10, 0, 5, 5);
    // The region starts at x = 10, exactly where the plate ends. A margin of 1 moves the plate's
    // right edge to 11, and firstMeeting returns the plate with that margin, not as it was
    // entered.
    EXPECT_FALSE(board.meets(beside, BoardKind::plate));
    EXPECT_TRUE(board.meets(beside, BoardKind::plate, 1));
    EXPECT_EQ(board.firstMeeting(beside, BoardKind::plate, 1), QRectF(-1, -1, 12, 12));
    // A region with an edge that is not a number meets what it is near.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Built from its corners, this region has a height of 1 but a width of NaN. Comparisons with
    // NaN are false, so the overlap test must not take a failed comparison to mean that the two
    // are apart.
    EXPECT_TRUE(board.meets(QRectF(QPointF(1, 1), QPointF(nan, 2)), BoardKind::plate));
}

TEST(PlacementBoard, SourcesAnswerForTheirKind) {
    PlacementBoard board;
    board.enterSource(BoardKind::wire, SceneLayer::wires,
                      std::make_shared<ListSource>(std::vector<QRectF>{QRectF(0, 0, 100, 1)}));
    EXPECT_TRUE(board.meets(QRectF(50, -1, 5, 5), BoardKind::wire));
    EXPECT_FALSE(board.meets(QRectF(50, -1, 5, 5), BoardKind::part));
    int visited = 0;
    board.forEachNear(QRectF(50, -1, 5, 5), BoardKind::wire, 0, [&](const QRectF&, BoardKind kind) {
        EXPECT_EQ(kind, BoardKind::wire);
        ++visited;
    });
    EXPECT_EQ(visited, 1);
}

// Which things hide a text or are hidden, by their kinds and layers.
TEST(PlacementBoard, ATextIsHiddenByWhatIsDrawnOverItOrLiesUnderItWithoutAPlate) {
    struct Case {
        const char* what;
        BoardEntry onBoard;
        Piece candidate;
        SceneLayer layer;
        bool hides;
    };
    // Both rectangles cover the area from (5, 5) to (20, 10), so in the rows that use them kind
    // and layer alone decide. The last row's candidate starts at x = 20 and just touches.
    const QRectF here(0, 0, 20, 10);
    const QRectF over(5, 5, 20, 10);
    const Case cases[] = {
        {"a label over a label", {here, BoardKind::plate, SceneLayer::dimensionLabels},
         {over, BoardKind::plate}, SceneLayer::groupLabels, true},
        {"a label under a label drawn later", {here, BoardKind::plate, SceneLayer::groupLabels},
         {over, BoardKind::plate}, SceneLayer::dimensionLabels, true},
        {"a label on its plate over a wire", {here, BoardKind::wire, SceneLayer::wires},
         {over, BoardKind::plate}, SceneLayer::dimensionLabels, false},
        {"a bare text over a wire", {here, BoardKind::wire, SceneLayer::wires},
         {over, BoardKind::text}, SceneLayer::spliceReferences, true},
        {"a label under a connector drawn later", {here, BoardKind::part, SceneLayer::connectors},
         {over, BoardKind::plate}, SceneLayer::wireDimensions, true},
        {"a dimension's line drawn over a label", {here, BoardKind::plate, SceneLayer::wireDimensions},
         {over, BoardKind::dimensionLine}, SceneLayer::dimensionLines, true},
        {"an extension line passing under a label drawn before", {here, BoardKind::plate, SceneLayer::wireDimensions},
         {over, BoardKind::extensionLine}, SceneLayer::dimensionLines, false},
        {"a line passing under a label on its plate", {here, BoardKind::plate, SceneLayer::groupLabels},
         {over, BoardKind::leader}, SceneLayer::leaders, false},
        {"a line under a bare text drawn later", {here, BoardKind::text, SceneLayer::spliceReferences},
         {over, BoardKind::dimensionLine}, SceneLayer::wireDimensions, true},
        {"two lines", {here, BoardKind::dimensionLine, SceneLayer::wireDimensions},
         {over, BoardKind::leader}, SceneLayer::leaders, false},
        {"room kept for later", {here, BoardKind::reserved, SceneLayer::markers},
         {over, BoardKind::plate}, SceneLayer::wireDimensions, false},
        {"apart", {here, BoardKind::plate, SceneLayer::dimensionLabels},
         {QRectF(20, 0, 5, 5), BoardKind::plate}, SceneLayer::dimensionLabels, false},
    };
    for (const Case& c : cases) {
        PlacementBoard board;
        board.enter(c.onBoard);
        const Piece candidate{c.candidate.rect, c.candidate.kind, c.layer};
        EXPECT_EQ(board.hidesOrIsHidden({candidate}), c.hides) << c.what;
        // The same owner's things may lie on one another.
        board = PlacementBoard();
        // Entered under owner 3 and asked with owner 3 left out, the same entry must give false
        // even in the rows that expect true. This needs the fresh board, as the ownerless entry
        // would still count.
        BoardEntry owned = c.onBoard;
        owned.owner = 3;
        board.enter(owned);
        EXPECT_FALSE(board.hidesOrIsHidden({candidate}, 3)) << c.what;
    }
}

TEST(PlacementBoard, ABareTextOnAWireSourceIsHiddenALabelIsNot) {
    PlacementBoard board;
    board.enterSource(BoardKind::wire, SceneLayer::wires,
                      std::make_shared<ListSource>(std::vector<QRectF>{QRectF(0, 0, 100, 1)}));
    // The text spans y from -3 to 3 across the wire at 0 to 1. Nothing was entered singly, so the
    // answer has to come through the source.
    EXPECT_TRUE(board.hidesOrIsHidden({{QRectF(10, -3, 8, 6), BoardKind::text, SceneLayer::spliceReferences}}));
    EXPECT_FALSE(board.hidesOrIsHidden({{QRectF(10, -3, 8, 6), BoardKind::plate, SceneLayer::dimensionLabels}}));
}

TEST(PlacementBoard, ConflictsListEveryHiddenTextOnce) {
    PlacementBoard board;
    board.enter(BoardKind::plate, QRectF(0, 0, 20, 10), SceneLayer::dimensionLabels, 1);
    board.enter(BoardKind::plate, QRectF(10, 5, 20, 10), SceneLayer::dimensionLabels, 2);
    // This line crosses the plate of its own owner, which is no conflict, and its lower edge at y
    // = 5 just touches owner 2's plate. It must add nothing to the list.
    board.enter(BoardKind::dimensionLine, QRectF(0, 4, 20, 1), SceneLayer::dimensionLines, 1);
    board.enter(BoardKind::part, QRectF(50, 0, 10, 10), SceneLayer::connectors, 4);
    board.enter(BoardKind::plate, QRectF(55, 5, 10, 10), SceneLayer::wireDimensions, 5);
    const std::vector<PlacementBoard::Conflict> conflicts = board.conflicts();
    ASSERT_EQ(conflicts.size(), 2U);
    EXPECT_EQ(conflicts[0].text.owner, 1U);
    EXPECT_EQ(conflicts[0].other.owner, 2U);
    // The part was entered before the plate, yet the plate is reported as the text and the part as
    // the other: the role follows the kind, not the order of entry.
    EXPECT_EQ(conflicts[1].text.owner, 5U);
    EXPECT_EQ(conflicts[1].other.kind, BoardKind::part);
}

// Of the sleeves one layer draws in turn, a label keeps off those drawn
// over its own: entered later in the same layer. Those drawn before its
// own, in another layer, or its own do not count.
TEST(PlacementBoard, TellsWhatIsDrawnOverAnOwnersEntryInItsLayer) {
    PlacementBoard board;
    // Along x the first three sleeves cover 0 to 40, 30 to 70 and 60 to 100. Their order of entry
    // stands for their order of drawing, so swapping these lines would change the answers.
    board.enter(BoardKind::sleeve, QRectF(0, 0, 40, 20), SceneLayer::cableSleeves, 1);
    board.enter(BoardKind::sleeve, QRectF(30, 0, 40, 20), SceneLayer::cableSleeves, 2);
    board.enter(BoardKind::sleeve, QRectF(60, 0, 40, 20), SceneLayer::cableSleeves, 3);
    board.enter(BoardKind::sleeve, QRectF(0, 30, 100, 10), SceneLayer::wireParts, 4);
    struct Case {
        const char* name;
        QRectF region;
        BoardOwner owner;
        bool met;
    };
    // For owner 2, a region from x = 55 to 65 reaches sleeve 3, entered after its own, and is met;
    // one from 25 to 35 reaches sleeve 1, entered before, and is not. The same region asked for
    // owner 1 is met, because sleeve 2 comes later.
    const Case cases[] = {
        {"on its own alone", QRectF(5, 5, 10, 5), 2, false},
        {"reaching the one drawn after it", QRectF(55, 5, 10, 5), 2, true},
        {"reaching the one drawn before it", QRectF(25, 5, 10, 5), 2, false},
        {"reaching a sleeve of a later layer", QRectF(40, 15, 10, 20), 2, false},
        {"the first reaching the second", QRectF(25, 5, 10, 5), 1, true},
        {"an owner with no entry", QRectF(25, 5, 10, 5), 9, false},
        {"belonging to nothing", QRectF(25, 5, 10, 5), 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board.meetsLaterInOwnLayer(c.region, BoardKind::sleeve, c.owner), c.met) << c.name;
    }
}

// Room kept for the markers' bands and the outlines of what is entered
// already are asked for by name, and hide no text nor are hidden.
TEST(PlacementBoard, KeptBandPlacesAndOutlinesHideNothing) {
    PlacementBoard board;
    board.enter(BoardKind::markerBand, QRectF(0, 0, 10, 40), SceneLayer::markers, 1);
    board.enterSource(BoardKind::outline, SceneLayer::connectors,
                      std::make_shared<ListSource>(std::vector<QRectF>{QRectF(50, 0, 20, 20)}), 2);
    board.enter(BoardKind::text, QRectF(2, 2, 4, 4), SceneLayer::body, 3);
    const QRectF onBand(4, 10, 4, 4);
    const QRectF onOutline(55, 5, 4, 4);
    EXPECT_TRUE(board.meets(onBand, BoardKind::markerBand));
    EXPECT_FALSE(board.meets(onBand, board_kinds::drawn));
    EXPECT_TRUE(board.meets(onOutline, BoardKind::outline));
    EXPECT_FALSE(board.meets(onOutline, board_kinds::drawn));
    EXPECT_FALSE(board.hidesOrIsHidden({{onBand, BoardKind::text, SceneLayer::cableSleeveLabels}}));
    EXPECT_FALSE(board.hidesOrIsHidden({{onOutline, BoardKind::text, SceneLayer::cableSleeveLabels}}));
    EXPECT_FALSE(board.hidesOrIsHidden({{QRectF(0, 0, 10, 10), BoardKind::markerBand, SceneLayer::markers}}));
    // The text of owner 3 lies inside the entered band, and still no conflict is listed.
    EXPECT_TRUE(board.conflicts().empty());
}

}  // namespace
}  // namespace veltrion

#include "painters/board_entries.h"
#include <QPolygonF>

namespace veltrion {
namespace {

// A leader or a drain reference across a dimension's line reads as part of
// the dimension: the board refuses such a place; one that only passes by
// the line's end, or belongs to the dimension itself, does not refuse it.
TEST(PlacementBoard, RefusesADimensionWhoseLineALeaderCrosses) {
    LinearDimensionLayout dimension;
    dimension.start = QPointF(100, 50);
    dimension.end = QPointF(200, 50);
    dimension.text = QStringLiteral("Group shield 20 mm");
    struct Case {
        const char* name;
        BoardKind kind;
        QRectF rect;
        bool refused;
    };
    // The dimension's line runs at y = 50 from x = 100 to 200. The first two rows cross it near
    // 120 and 180, and the third stands 20 past its end. The wire does cross it, at 120, but its
    // kind does not refuse a dimension.
    const Case cases[] = {
        {"drain reference across the line", BoardKind::reference, QRectF(119.4, 0, 1.2, 100), true},
        {"leader across the line", BoardKind::leader, QRectF(180, 20, 1, 60), true},
        {"reference beside the line's end", BoardKind::reference, QRectF(220, 0, 1.2, 100), false},
        {"a wire across the line", BoardKind::wire, QRectF(120, 0, 1, 100), false},
    };
    for (const Case& c : cases) {
        PlacementBoard board;
        board.enter(c.kind, c.rect, SceneLayer::underWires);
        EXPECT_EQ(dimensionRefused(board, dimension, {}, 0), c.refused) << c.name;
    }
}

// An outline is met where a region takes in part of its shape, not
// merely of its bounds: a backshell narrowing towards the cable leaves the
// corner beside its narrow end free.
TEST(PlacementBoard, AnOutlineIsMetByItsShape) {
    QPainterPath narrowing;
    narrowing.addPolygon(QPolygonF({QPointF(0, 0), QPointF(40, 10), QPointF(40, 30), QPointF(0, 40)}));
    narrowing.closeSubpath();
    PlacementBoard board;
    board.enterSource(BoardKind::outline, SceneLayer::connectors,
                      std::make_shared<OutlinesSource>(std::vector<QPainterPath>{narrowing}));
    // The upper edge follows y = x / 4, so at x = 34 it lies at 8.5, while the region ends at y =
    // 4: inside the bounds, yet outside the shape. A margin of 6 reaches down to 10, past the
    // edge.
    EXPECT_FALSE(board.meets(QRectF(34, 0, 6, 4), BoardKind::outline));
    EXPECT_TRUE(board.meets(QRectF(34, 0, 6, 4), BoardKind::outline, 6));
    // This region lies wholly inside the shape and crosses none of its edges, so the interior has
    // to count as well as the outline.
    EXPECT_TRUE(board.meets(QRectF(10, 15, 4, 4), BoardKind::outline));
    EXPECT_FALSE(board.meets(QRectF(45, 15, 4, 4), BoardKind::outline));
}

}  // namespace
}  // namespace veltrion
