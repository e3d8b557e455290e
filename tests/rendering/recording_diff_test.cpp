// Where two recordings may paint other pixels: the operations an
// order-preserving matching of equal operations leaves unmatched, equal
// meaning bit for bit.

#include "rendering/recording_diff.h"

#include "rendering/path_metrics.h"
#include "rendering/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace veltrion {
namespace {

using Items = std::vector<int>;

// Runs the matching on plain integers: two items are equal when their values are, and an item's
// hash is its own value. With `collidingHashes` every item gets the same hash, so that only the
// equality test can tell items apart.
std::optional<UnmatchedItems> unmatchedOf(const Items& earlier, const Items& later, std::size_t mostUnmatched,
                                          bool collidingHashes = false) {
    return unmatchedItems(
        earlier.size(), later.size(), [&](std::size_t i, std::size_t j) { return earlier[i] == later[j]; },
        [&](bool fromLater, std::size_t index) {
            return collidingHashes ? std::size_t(7) : std::size_t((fromLater ? later : earlier)[index]);
        },
        mostUnmatched);
}

TEST(RecordingDiffTest, TheMatchingLeavesUnmatchedOnlyWhatDiffers) {
    struct Case {
        const char* name;
        Items earlier;
        Items later;
        // Indexes into `earlier` and `later`, not item values. In "two changes apart" the 2 at
        // index 1 became 9, and the 7 at index 6 became 10 and 11, hence {1, 6} against {1, 6, 7}.
        std::vector<std::size_t> earlierUnmatched;
        std::vector<std::size_t> laterUnmatched;
        bool collidingHashes = false;
    };
    const Case cases[] = {
        {"equal", {1, 2, 3}, {1, 2, 3}, {}, {}},
        {"inserted", {1, 2, 3}, {1, 9, 2, 3}, {}, {1}},
        {"removed", {1, 2, 3}, {1, 3}, {1}, {}},
        {"changed", {1, 2, 3}, {1, 5, 3}, {1}, {1}},
        {"all new", {}, {1, 2}, {}, {0, 1}},
        {"all gone", {1, 2}, {}, {0, 1}, {}},
        // Apart, in the middle of equal runs.
        {"two changes apart", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 9, 3, 4, 5, 6, 10, 11, 8}, {1, 6}, {1, 6, 7}},
        // Repeated items matched in order, the extra one left.
        {"a repeat inserted", {4, 4, 4}, {4, 4, 4, 4}, {}, {3}},
        // Every hash equal: the matches the hashes propose are confirmed
        // one by one, and those of unequal items dropped.
        {"hashes colliding", {1, 2, 3}, {1, 4, 3}, {1}, {1}, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto unmatched = unmatchedOf(each.earlier, each.later, 100, each.collidingHashes);
        // An empty result means the matching gave up; stopping here keeps the lines below from
        // reading it.
        ASSERT_TRUE(unmatched);
        EXPECT_EQ(unmatched->earlier, each.earlierUnmatched);
        EXPECT_EQ(unmatched->later, each.laterUnmatched);
    }
    // Two items swapped: one of them matched, the other left on both sides.
    const auto swapped = unmatchedOf({1, 2, 3, 4}, {1, 3, 2, 4}, 100);
    ASSERT_TRUE(swapped);
    // Keeping either 2 or 3 gives a match of three items, so only the number left over is fixed,
    // not which item it is.
    EXPECT_EQ(swapped->earlier.size(), 1u);
    EXPECT_EQ(swapped->later.size(), 1u);
    // Too different: no matching at all.
    EXPECT_FALSE(unmatchedOf({1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, 4));
    // The 1 is matched and five items are left, one more than the limit of 4. The reversed
    // sequence above can keep just one of its six items, which leaves five on each side.
    EXPECT_FALSE(unmatchedOf({1}, {1, 2, 3, 4, 5, 6}, 4));
}

// Records what `draw` paints, with antialiasing on in each recording so that this hint never
// counts as a difference. The inner block ends the painter before the operations are taken out of
// the device.
std::shared_ptr<const IndexedRecording> recorded(const std::function<void(QPainter&)>& draw) {
    PlainRecordingPaintDevice device;
    {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    return std::make_shared<const IndexedRecording>(device.takeOperations());
}

// A single curve from (10, 10) to (70, `lastY`). Only the last coordinate varies, so two waves
// differ in one number or in nothing, and each call builds a path of its own that shares no data
// with an earlier one.
QPainterPath wave(double lastY) {
    QPainterPath path(QPointF(10, 10));
    path.cubicTo(QPointF(30, 0), QPointF(50, 40), QPointF(70, lastY));
    return path;
}

// The painted bounds of the operations at `indexes`.
std::vector<QRectF> boundsOf(const IndexedRecording& recording, std::initializer_list<std::size_t> indexes) {
    std::vector<QRectF> bounds;
    for (const std::size_t index : indexes) bounds.push_back(recording.operations().at(index).paintedBounds());
    return bounds;
}

TEST(RecordingDiffTest, ChangedAreasAreThePaintedBoundsOfTheOperationsThatDiffer) {
    const QPainterPath shared = wave(20);
    // The order fixes the indexes used by the cases below: 0 the rectangle, 1 the path, 2 the
    // line, 3 the text.
    const auto base = [&](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(QRectF(0, 0, 10, 10));
        painter.drawPath(shared);
        painter.drawLine(QPointF(100, 0), QPointF(100, 50));
        painter.drawText(QPointF(200, 40), QStringLiteral("A1"));
    };
    const auto earlier = recorded(base);
    // The next double above 20: the smallest change a coordinate there can have, far below what a
    // tolerant comparison would notice.
    const double lastBit = std::nextafter(20.0, 30.0);
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
        // `earlierChanged` holds indexes into the recording of `base`, `laterChanged` into the
        // case's own recording. An operation that was altered appears in both, an inserted or
        // removed one in just one of them.
        std::vector<std::size_t> earlierChanged;
        std::vector<std::size_t> laterChanged;
    };
    const Case cases[] = {
        {"recorded again alike", base, {}, {}},
        {"the path an equal copy",
         [&](QPainter& painter) {
             painter.setPen(QPen(Qt::black, 2));
             painter.drawRect(QRectF(0, 0, 10, 10));
             // A path built anew with the same numbers; it must match `shared` by its contents.
             painter.drawPath(wave(20));
             painter.drawLine(QPointF(100, 0), QPointF(100, 50));
             painter.drawText(QPointF(200, 40), QStringLiteral("A1"));
         },
         {},
         {}},
        {"the path's last coordinate a bit off",
         [&](QPainter& painter) {
             painter.setPen(QPen(Qt::black, 2));
             painter.drawRect(QRectF(0, 0, 10, 10));
             painter.drawPath(wave(lastBit));
             painter.drawLine(QPointF(100, 0), QPointF(100, 50));
             painter.drawText(QPointF(200, 40), QStringLiteral("A1"));
         },
         {1},
         {1}},
        {"an operation inserted",
         [&](QPainter& painter) {
             base(painter);
             // Drawn after the four operations of `base`, so its index is 4.
             painter.drawEllipse(QRectF(300, 300, 5, 5));
         },
         {},
         {4}},
        {"an operation removed",
         [&](QPainter& painter) {
             painter.setPen(QPen(Qt::black, 2));
             painter.drawRect(QRectF(0, 0, 10, 10));
             // The line and the text move up by one index here, yet they still match their
             // counterparts at 2 and 3.
             painter.drawLine(QPointF(100, 0), QPointF(100, 50));
             painter.drawText(QPointF(200, 40), QStringLiteral("A1"));
         },
         {1},
         {}},
        {"a text changed",
         [&](QPainter& painter) {
             painter.setPen(QPen(Qt::black, 2));
             painter.drawRect(QRectF(0, 0, 10, 10));
             painter.drawPath(shared);
             painter.drawLine(QPointF(100, 0), QPointF(100, 50));
             painter.drawText(QPointF(200, 40), QStringLiteral("A2"));
         },
         {3},
         {3}},
        // A font is compared by its properties, whether copied or made
        // apart.
        {"the text in an equal font made apart",
         [&](QPainter& painter) {
             painter.setPen(QPen(Qt::black, 2));
             painter.drawRect(QRectF(0, 0, 10, 10));
             painter.drawPath(shared);
             painter.drawLine(QPointF(100, 0), QPointF(100, 50));
             // Passing the font through its string form makes a separate object that shares no
             // data with the painter's font.
             QFont font;
             font.fromString(painter.font().toString());
             painter.setFont(font);
             painter.drawText(QPointF(200, 40), QStringLiteral("A1"));
         },
         {},
         {}},
        {"the text in bold",
         [&](QPainter& painter) {
             painter.setPen(QPen(Qt::black, 2));
             painter.drawRect(QRectF(0, 0, 10, 10));
             painter.drawPath(shared);
             painter.drawLine(QPointF(100, 0), QPointF(100, 50));
             QFont font = painter.font();
             font.setBold(true);
             painter.setFont(font);
             painter.drawText(QPointF(200, 40), QStringLiteral("A1"));
         },
         {3},
         {3}},
        {"the pen changed for one operation",
         [&](QPainter& painter) {
             painter.setPen(QPen(Qt::black, 2));
             painter.drawRect(QRectF(0, 0, 10, 10));
             painter.drawPath(shared);
             // Red applies to the line alone. The pen goes back to black before the text, so the
             // text is recorded with the same pen as in `base` and must not count as changed.
             painter.setPen(QPen(Qt::red, 2));
             painter.drawLine(QPointF(100, 0), QPointF(100, 50));
             painter.setPen(QPen(Qt::black, 2));
             painter.drawText(QPointF(200, 40), QStringLiteral("A1"));
         },
         {2},
         {2}},
        // The rectangle moved from first to last: one of the two matched.
        {"reordered",
         [&](QPainter& painter) {
             painter.setPen(QPen(Qt::black, 2));
             painter.drawPath(shared);
             painter.drawLine(QPointF(100, 0), QPointF(100, 50));
             painter.drawText(QPointF(200, 40), QStringLiteral("A1"));
             // Keeping the path, the line and the text matches three operations, while keeping the
             // rectangle would match one. So the rectangle is left over, at index 0 before and at
             // index 3 here.
             painter.drawRect(QRectF(0, 0, 10, 10));
         },
         {0},
         {3}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto later = recorded(each.draw);
        std::vector<QRectF> changed;
        ASSERT_TRUE(addChangedAreas(earlier.get(), later.get(), changed, 100));
        std::vector<QRectF> expected;
        for (const std::size_t index : each.earlierChanged)
            expected.push_back(earlier->operations().at(index).paintedBounds());
        for (const std::size_t index : each.laterChanged)
            expected.push_back(later->operations().at(index).paintedBounds());
        // The vectors are compared in order, so the areas of the earlier recording have to come
        // before those of the later one.
        EXPECT_EQ(changed, expected);
    }
    // Without operations on one side, everything on the other.
    std::vector<QRectF> changed;
    ASSERT_TRUE(addChangedAreas(nullptr, earlier.get(), changed, 100));
    EXPECT_EQ(changed, boundsOf(*earlier, {0, 1, 2, 3}));
    // More differing than allowed: cannot be told.
    changed.clear();
    // All four operations are unmatched, one more than the 3 allowed.
    EXPECT_FALSE(addChangedAreas(nullptr, earlier.get(), changed, 3));
}

// Copies of one path are equal at once; an equal path made apart is equal
// element by element; a last bit of difference, a fill rule or an element
// type makes them unequal.
TEST(RecordingDiffTest, PathsAreEqualBitForBit) {
    const QPainterPath path = wave(20);
    // QPainterPath shares its data between copies until one is changed, so this copy still refers
    // to the same elements.
    const QPainterPath copy = path;
    EXPECT_TRUE(sameElements(path, copy));
    EXPECT_TRUE(sameElements(path, wave(20)));
    // Equal paths need equal hashes: the matching takes its candidates from the hashes, and a path
    // made apart would otherwise never be proposed.
    EXPECT_EQ(pathHash(path), pathHash(wave(20)));
    EXPECT_FALSE(sameElements(path, wave(std::nextafter(20.0, 30.0))));
    // The two zeros are equal under == but differ in their sign bit, so a comparison by value
    // would wrongly accept this pair.
    EXPECT_FALSE(sameElements(wave(0.0), wave(-0.0)));
    QPainterPath otherRule = wave(20);
    // A new path uses the odd-even rule, so this one has the same elements and differs in the rule
    // alone.
    otherRule.setFillRule(Qt::WindingFill);
    EXPECT_FALSE(sameElements(path, otherRule));
    // The same four points as wave(20), joined by lines instead of one curve: the coordinates
    // agree and only the element types differ.
    QPainterPath lines(QPointF(10, 10));
    lines.lineTo(QPointF(30, 0));
    lines.lineTo(QPointF(50, 40));
    lines.lineTo(QPointF(70, 20));
    EXPECT_FALSE(sameElements(path, lines));
    EXPECT_TRUE(sameElements(QPainterPath(), QPainterPath()));
}

// Short random sequences of few values, matched against their longest
// common subsequence: every item not left unmatched is matched, in order,
// to an equal one, and as many are matched as can be.
TEST(RecordingDiffTest, TheMatchingIsALongestCommonSubsequence) {
    // The fixed seed gives the same sequences on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // Lengths from 0 to 11, so empty sequences turn up too. With only four different values
        // the items repeat often, which leaves many possible matchings to choose between.
        Items a(random() % 12);
        Items b(random() % 12);
        for (int& value : a) value = int(random() % 4);
        for (int& value : b) value = int(random() % 4);
        // longest[i][j] is the length of the longest common subsequence of `a` from i on and `b`
        // from j on. The extra row and column stand for an exhausted sequence and stay 0. Filling
        // runs from the end, as each cell needs the ones after it. For a = {1, 2} and b = {2},
        // longest[1][0] is 1 because the 2s agree, and longest[0][0] takes over that 1, as 1 and 2
        // differ.
        std::vector<std::vector<std::size_t>> longest(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
        for (std::size_t i = a.size(); i-- > 0;)
            for (std::size_t j = b.size(); j-- > 0;)
                longest[i][j] =
                    a[i] == b[j] ? longest[i + 1][j + 1] + 1 : std::max(longest[i + 1][j], longest[i][j + 1]);
        // At most 22 items can be left unmatched, so the limit of 100 is never the reason for an
        // empty result.
        const auto unmatched = unmatchedOf(a, b, 100);
        ASSERT_TRUE(unmatched);
        // The items whose index is not listed as unmatched, in their original order.
        const auto matchedOf = [](const Items& items, const std::vector<std::size_t>& left) {
            Items matched;
            for (std::size_t i = 0; i < items.size(); ++i)
                if (std::find(left.begin(), left.end(), i) == left.end()) matched.push_back(items[i]);
            return matched;
        };
        const Items matched = matchedOf(a, unmatched->earlier);
        // The same values in the same order on both sides mean that the remaining items can be
        // paired one to one without crossing.
        ASSERT_EQ(matched, matchedOf(b, unmatched->later));
        // The cell for both whole sequences is the greatest possible length; a valid but shorter
        // matching fails here.
        ASSERT_EQ(matched.size(), longest[0][0]);
    }
}

}  // namespace
}  // namespace veltrion
