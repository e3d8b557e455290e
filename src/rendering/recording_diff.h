#pragma once

#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltrion {

class IndexedRecording;
struct RecordedOperation;

// Comparisons of recorded operations that a raster derived from an earlier
// scene's raster relies on: two operations compared equal paint the same
// pixels wherever they are replayed alike. Bit for bit (Qt's own
// comparisons of paths and points are fuzzy; paths are compared with
// sameElements); where in doubt, unequal.

// Equal for paths with the same elements (cheap: the count and the ends).
std::size_t pathHash(const QPainterPath& path);
// Equal pens (a pen's width compared with ==, which only takes 0 for -0).
std::size_t penHash(const QPen& pen);

// Kind, geometry, text, font, image and painter state, bit for bit; a
// clip's numbering and the drawing structure's marks, which paint nothing,
// aside.
bool sameOperation(const RecordedOperation& a, const RecordedOperation& b);
// Equal for equal operations.
std::size_t operationHash(const RecordedOperation& operation);

// The items of two sequences an order-preserving matching of equal items
// leaves unmatched, ascending: the equal ends are matched first, and the
// rest by the shortest edit of their hashes, each match confirmed by
// `same`. None where more than `mostUnmatched` items would be left.
struct UnmatchedItems {
    std::vector<std::size_t> earlier;
    std::vector<std::size_t> later;
};
std::optional<UnmatchedItems> unmatchedItems(std::size_t earlierCount, std::size_t laterCount,
                                             const std::function<bool(std::size_t, std::size_t)>& same,
                                             const std::function<std::size_t(bool later, std::size_t)>& hash,
                                             std::size_t mostUnmatched);

// Appends to `changed` the areas where the items unmatchedItems leaves
// unmatched paint (none: nothing). False where there is no matching or an
// area is not finite.
bool addUnmatchedAreas(std::size_t earlierCount, std::size_t laterCount,
                       const std::function<bool(std::size_t, std::size_t)>& same,
                       const std::function<std::size_t(bool later, std::size_t)>& hash,
                       const std::function<std::optional<QRectF>(bool later, std::size_t)>& area,
                       std::vector<QRectF>& changed, std::size_t mostUnmatched);

// Where replaying `later` may give other pixels than replaying `earlier`
// (either may be null: no operations), in the recordings' device
// coordinates: the painted bounds of every operation of either the
// matching leaves unmatched, appended to `changed`. Outside these, the
// operations that paint a pixel are, in both, equal ones in the same
// order. False where that cannot be told: an unmatched operation paints
// without bounds, or more than `mostUnmatched` operations differ.
bool addChangedAreas(const IndexedRecording* earlier, const IndexedRecording* later, std::vector<QRectF>& changed,
                     std::size_t mostUnmatched);

}  // namespace veltrion
