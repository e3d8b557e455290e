/*
 * Finds where two recordings may paint differently by pairing their equal operations in order and
 * collecting the bounds of those left over. addChangedAreas hands the operations as callbacks to
 * addUnmatchedAreas, which has unmatchedItems do the pairing. Hashes only propose pairs and the
 * full comparison confirms them, so a collision can enlarge the areas or make the search give up,
 * but hides no difference. Whatever sameOperation takes as equal must therefore hash equal too, or
 * equal operations go unpaired.
 */
#include "rendering/recording_diff.h"

#include "rendering/drawing_rect.h"
#include "rendering/path_metrics.h"
#include "rendering/recording_paint_device.h"
#include "utils/same_bits.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace veltrion {

namespace {

// The shifted copies of the seed make the order of the values count; unsigned overflow just wraps.
std::size_t mixed(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t bitsHash(std::size_t seed, double value) { return mixed(seed, bitsOf(value)); }
std::size_t bitsHash(std::size_t seed, QPointF point) { return bitsHash(bitsHash(seed, point.x()), point.y()); }
std::size_t bitsHash(std::size_t seed, const QRectF& rect) {
    return bitsHash(bitsHash(bitsHash(bitsHash(seed, rect.x()), rect.y()), rect.width()), rect.height());
}

bool sameImage(const QImage& a, const QImage& b) {
    // Copies of one image share the key, which spares reading their pixels; the cheap checks that
    // follow also come before that.
    if (a.cacheKey() == b.cacheKey()) return true;
    return a.size() == b.size() && a.format() == b.format() && sameBits(a.devicePixelRatio(), b.devicePixelRatio()) &&
           a == b;
}

bool sameLine(const QLineF& a, const QLineF& b) { return sameBits(a.p1(), b.p1()) && sameBits(a.p2(), b.p2()); }

// Equal fonts with the same key. Copies of one font, as the texts a
// drawing takes over from the one before hold, share its data and the
// properties it resolved; comparing those is enough, where working out
// the keys (a string of every property, numbers written out) is not
// cheap.
bool sameFont(const QFont& a, const QFont& b) {
    static_assert(sizeof(QFont) == 2 * sizeof(void*));
    // Compares only the first pointer, taken to be the shared data; the mask is asked for by its
    // accessor because padding after it may hold anything. The assertion notices a changed size,
    // not a changed order of members.
    if (std::memcmp(&a, &b, sizeof(void*)) == 0 && a.resolveMask() == b.resolveMask()) return true;
    return a == b && a.key() == b.key();
}

}  // namespace

// Samples the first, middle and last element only, so a long path costs no more than a short one:
// of 9 elements it reads 0, 4 and 8, of a single one index 0 three times. Paths that differ
// elsewhere share a hash and are told apart by sameElements.
std::size_t pathHash(const QPainterPath& path) {
    const int count = path.elementCount();
    std::size_t hash = mixed(std::size_t(count), std::size_t(path.fillRule()));
    // An empty path has no element to sample, and count - 1 would be -1.
    if (count == 0) return hash;
    for (const int index : {0, count / 2, count - 1}) {
        const QPainterPath::Element element = path.elementAt(index);
        hash = bitsHash(mixed(hash, std::size_t(element.type)), QPointF(element.x, element.y));
    }
    return hash;
}

// Join style, miter limit and dashes are left out: pens that differ only there share a hash and
// are left to the full comparison.
std::size_t penHash(const QPen& pen) {
    return bitsHash(mixed(mixed(std::size_t(pen.style()), pen.color().rgba()), std::size_t(pen.capStyle())),
                    pen.widthF());
}

// The state comes first because operations drawn in one state share its record, which is accepted
// by address. The clip number is not compared: it counts clips within one recording, so a clip
// inserted early would shift the later numbers and make equal operations differ.
bool sameOperation(const RecordedOperation& a, const RecordedOperation& b) {
    using Kind = RecordedOperation::Kind;
    if (a.kind != b.kind || !sameRecordedState(a, b)) return false;
    switch (a.kind) {
    case Kind::path:
        return sameElements(a.recordedPath(), b.recordedPath());
    case Kind::rect:
        return sameBits(a.rect, b.rect);
    case Kind::line:
        return sameLine(a.recordedLine(), b.recordedLine());
    case Kind::point:
        return sameBits(a.position, b.position);
    case Kind::text:
        // A text recorded inside a text placement has two positions, the mapped one and the one
        // replay draws at, so both count. The rectangles and the size count too, as paintedBounds
        // is worked out from them.
        return a.text == b.text && sameBits(a.fontPixelSize, b.fontPixelSize) && sameBits(a.position, b.position) &&
               sameBits(a.drawnPosition, b.drawnPosition) && sameBits(a.rect, b.rect) &&
               sameBits(a.inkRect, b.inkRect) && sameFont(a.font, b.font);
    case Kind::image:
        return sameBits(a.rect, b.rect) && sameBits(a.sourceRect, b.sourceRect) && sameImage(a.image, b.image);
    case Kind::clip:
        return a.clipOperation == b.clipOperation && sameElements(a.clipSet, b.clipSet);
    }
    return false;
}

// Takes in only part of what sameOperation compares; operations that differ just in opacity, font
// or clip get one hash. A field added here must also be compared there.
std::size_t operationHash(const RecordedOperation& operation) {
    using Kind = RecordedOperation::Kind;
    const QTransform& transform = operation.transform();
    std::size_t hash = bitsHash(bitsHash(std::size_t(operation.kind), QPointF(transform.dx(), transform.dy())),
                                transform.m11());
    hash = mixed(hash, penHash(operation.pen()));
    hash = mixed(hash, operation.brush().color().rgba());
    switch (operation.kind) {
    case Kind::path:
        return mixed(hash, pathHash(operation.recordedPath()));
    case Kind::line:
        return bitsHash(bitsHash(hash, operation.recordedLine().p1()), operation.recordedLine().p2());
    case Kind::point:
        return bitsHash(hash, operation.position);
    case Kind::text:
        return bitsHash(mixed(hash, qHash(operation.text)), operation.drawnPosition);
    case Kind::rect:
    case Kind::image:
        return bitsHash(hash, operation.rect);
    case Kind::clip:
        return mixed(mixed(hash, std::size_t(operation.clipOperation)), pathHash(operation.clipSet));
    }
    return hash;
}

namespace {

// The pairs of the shortest edit script (Myers) turning `a` into `b`,
// ascending; none where it takes more than `mostEdits` insertions and
// deletions. What is kept of each round is only the diagonals it reached.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> shortestEditMatches(const std::vector<std::size_t>& a,
                                                                                   const std::vector<std::size_t>& b,
                                                                                   std::size_t mostEdits) {
    // Signed, because the diagonals k = x - y run below zero; x counts the items of `a` passed, y
    // those of `b`.
    const auto n = static_cast<std::int64_t>(a.size());
    const auto m = static_cast<std::int64_t>(b.size());
    const auto most = static_cast<std::int64_t>(std::min<std::size_t>(mostEdits, a.size() + b.size()));
    // Leaves a spare diagonal at either end, so that the reads at k - 1 and k + 1 stay inside: for
    // most = 2 the offset is 3 and the 7 entries hold diagonals -3 to 3. The zeros let round 0
    // start at x = 0.
    const std::int64_t offset = most + 1;
    std::vector<std::int64_t> reached(static_cast<std::size_t>(2 * most + 3), 0);
    // Before round d: the reach of diagonals -d-1 .. d+1.
    std::vector<std::vector<std::int64_t>> rounds;
    for (std::int64_t d = 0; d <= most; ++d) {
        // Copied before the round overwrites it, as the way back needs it; diagonal k lies at k +
        // d + 1 in the copy.
        rounds.emplace_back(reached.begin() + (offset - d - 1), reached.begin() + (offset + d + 2));
        // After d edits only diagonals of d's parity can be reached. The neighbours read below
        // thus still hold the previous round's values, and one array is enough.
        for (std::int64_t k = -d; k <= d; k += 2) {
            // Coming from k + 1 keeps x and inserts an item of `b`; coming from k - 1 deletes an
            // item of `a`. The outermost diagonals have one neighbour to come from, and a tie goes
            // to the deletion.
            std::int64_t x = (k == -d || (k != d && reached[offset + k - 1] < reached[offset + k + 1]))
                                 ? reached[offset + k + 1]
                                 : reached[offset + k - 1] + 1;
            std::int64_t y = x - k;
            while (x < n && y < m && a[x] == b[y]) ++x, ++y;
            reached[offset + k] = x;
            // Rounds go by rising d, so the first diagonal to reach both ends gives a shortest
            // script. For a = 1 2 3 and b = 1 3, round 0 stops at x = 1, y = 1; round 1 deletes
            // the 2 and arrives, and the way back yields the pairs (0, 0) and (2, 1).
            if (x < n || y < m) continue;
            // Back from the end, round by round: each round's move, then
            // the run of equal items that followed it.
            std::vector<std::pair<std::size_t, std::size_t>> matches;
            const auto match = [&] {
                --x, --y;
                matches.emplace_back(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            };
            for (std::int64_t round = d; round > 0; --round) {
                const std::vector<std::int64_t>& before = rounds[static_cast<std::size_t>(round)];
                const auto at = [&](std::int64_t diagonal) { return before[diagonal + round + 1]; };
                const std::int64_t diagonal = x - y;
                // Must stay the same test as on the way forward, ties included, or the walk leaves
                // the path that was taken.
                const bool down = diagonal == -round || (diagonal != round && at(diagonal - 1) < at(diagonal + 1));
                const std::int64_t from = down ? diagonal + 1 : diagonal - 1;
                const std::int64_t fromX = at(from);
                // A deletion used up one item of `a` before its run began, an insertion none.
                const std::int64_t runStart = down ? fromX : fromX + 1;
                while (x > runStart) match();
                x = fromX;
                y = fromX - from;
            }
            while (x > 0 && y > 0) match();
            std::reverse(matches.begin(), matches.end());
            return matches;
        }
    }
    return std::nullopt;
}

}  // namespace

// Trims the equal ends first, so that a small edit in a long sequence hashes only the middle: A B
// C D against A X C D leaves B against X, index 1 on both sides. Those are two unmatched items, so
// a limit of 1 gives none.
std::optional<UnmatchedItems> unmatchedItems(std::size_t earlierCount, std::size_t laterCount,
                                             const std::function<bool(std::size_t, std::size_t)>& same,
                                             const std::function<std::size_t(bool later, std::size_t)>& hash,
                                             std::size_t mostUnmatched) {
    std::size_t prefix = 0;
    while (prefix < earlierCount && prefix < laterCount && same(prefix, prefix)) ++prefix;
    std::size_t suffix = 0;
    // Bounded by what the prefix left, so that no item is counted at both ends: A A against A A A
    // has prefix 2, suffix 0, and leaves the later index 2.
    while (suffix < earlierCount - prefix && suffix < laterCount - prefix &&
           same(earlierCount - 1 - suffix, laterCount - 1 - suffix))
        ++suffix;
    const std::size_t earlierMiddle = earlierCount - prefix - suffix;
    const std::size_t laterMiddle = laterCount - prefix - suffix;
    const std::size_t larger = std::max(earlierMiddle, laterMiddle);
    // The difference in length stays unmatched under any pairing: middles of 10 and 3 leave at
    // least 7. Checked before anything is hashed.
    if (larger - std::min(earlierMiddle, laterMiddle) > mostUnmatched) return std::nullopt;
    UnmatchedItems unmatched;
    // With one side empty there is nothing to pair, and the check above has already held the other
    // side to the limit.
    if (earlierMiddle == 0 || laterMiddle == 0) {
        for (std::size_t i = 0; i < earlierMiddle; ++i) unmatched.earlier.push_back(prefix + i);
        for (std::size_t j = 0; j < laterMiddle; ++j) unmatched.later.push_back(prefix + j);
        return unmatched;
    }
    std::vector<std::size_t> a(earlierMiddle);
    std::vector<std::size_t> b(laterMiddle);
    for (std::size_t i = 0; i < earlierMiddle; ++i) a[i] = hash(false, prefix + i);
    for (std::size_t j = 0; j < laterMiddle; ++j) b[j] = hash(true, prefix + j);
    const auto matches = shortestEditMatches(a, b, mostUnmatched);
    if (!matches) return std::nullopt;
    // Equal hashes of unequal items are left unmatched, both: a matching
    // with fewer pairs is still one (and a pair out of order is never
    // taken).
    std::size_t i = 0;
    std::size_t j = 0;
    // i and j are the first items not settled yet. What lies before a confirmed pair is unmatched;
    // a pair that `same` refuses falls into that gap.
    for (const auto& [x, y] : *matches) {
        if (x < i || y < j || !same(prefix + x, prefix + y)) continue;
        for (; i < x; ++i) unmatched.earlier.push_back(prefix + i);
        for (; j < y; ++j) unmatched.later.push_back(prefix + j);
        i = x + 1;
        j = y + 1;
    }
    for (; i < earlierMiddle; ++i) unmatched.earlier.push_back(prefix + i);
    for (; j < laterMiddle; ++j) unmatched.later.push_back(prefix + j);
    // The script kept to the limit, but each refused pair adds two items: 4 edits and one refusal
    // make 6.
    if (unmatched.earlier.size() + unmatched.later.size() > mostUnmatched) return std::nullopt;
    return unmatched;
}

// On false, `changed` may already hold some of the areas, so the caller cannot take it as
// complete.
bool addUnmatchedAreas(std::size_t earlierCount, std::size_t laterCount,
                       const std::function<bool(std::size_t, std::size_t)>& same,
                       const std::function<std::size_t(bool later, std::size_t)>& hash,
                       const std::function<std::optional<QRectF>(bool later, std::size_t)>& area,
                       std::vector<QRectF>& changed, std::size_t mostUnmatched) {
    const auto unmatched = unmatchedItems(earlierCount, laterCount, same, hash, mostUnmatched);
    if (!unmatched) return false;
    const auto add = [&](bool fromLater, std::size_t index) {
        const std::optional<QRectF> painted = area(fromLater, index);
        // Without an area the item paints nothing, which is no failure.
        if (!painted) return true;
        if (!isFiniteRect(*painted)) return false;
        changed.push_back(*painted);
        return true;
    };
    for (const std::size_t index : unmatched->earlier)
        if (!add(false, index)) return false;
    for (const std::size_t index : unmatched->later)
        if (!add(true, index)) return false;
    return true;
}

bool addChangedAreas(const IndexedRecording* earlier, const IndexedRecording* later, std::vector<QRectF>& changed,
                     std::size_t mostUnmatched) {
    // One recording on both sides, or null on both, has no differences to look for.
    if (earlier == later) return true;
    // Stands for a null recording, so that the callbacks can index both sides alike.
    static const std::vector<RecordedOperation> none;
    const std::vector<RecordedOperation>& a = earlier ? earlier->operations() : none;
    const std::vector<RecordedOperation>& b = later ? later->operations() : none;
    return addUnmatchedAreas(
        a.size(), b.size(), [&](std::size_t i, std::size_t j) { return sameOperation(a[i], b[j]); },
        [&](bool fromLater, std::size_t index) { return operationHash(fromLater ? b[index] : a[index]); },
        [&](bool fromLater, std::size_t index) -> std::optional<QRectF> {
            const RecordedOperation& operation = fromLater ? b[index] : a[index];
            // A clip record paints nothing; the operations drawn within
            // the clip carry it in their state.
            if (operation.kind == RecordedOperation::Kind::clip) return std::nullopt;
            // Infinite where the bounds cannot be told, which addUnmatchedAreas turns into false.
            return operation.paintedBounds();
        },
        changed, mostUnmatched);
}

}  // namespace veltrion
