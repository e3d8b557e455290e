#pragma once

#include "cross_section/cable_cross_section_layout.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

// Lays out a projection as a schematic section: cores and groups packed in
// rings around a centre node, the jackets built outward, everything scaled
// to a unit outer jacket and fillers placed in the gaps. Inconsistent IDs
// raise no error: they become layout issues, and the groups concerned are
// laid out as loose cores. Stateless.
class CableCrossSectionLayoutEngine {
public:
    std::shared_ptr<const CableCrossSectionLayout> layout(const CableCrossSectionProjection& projection) const;
};

namespace cross_section_detail {

// The filler search, open to tests that compare it with an exhaustive one.

// Points where a filler may go, in the order in which they are tried: the
// midpoint of every pair of core centres (i < j, i outer), the origin, then
// rings of radius t, 2t, ... (t = max(2.5 × smallestFillerRadius,
// bundleRadius / 12)) while radius + smallestFillerRadius ≤ bundleRadius,
// each of max(ceil(2π radius / t), 12) points starting at the top.
std::vector<CableCrossSectionPoint> fillerCandidates(const std::vector<CableCrossSectionPoint>& coreCenters,
                                                     double bundleRadius, double smallestFillerRadius);

// Places `fillerCount` fillers one after the other at the candidate of the
// largest clearance (the distance to the bundle edge, the obstacles and the
// fillers placed so far, divided by 1.15; the earlier candidate on a tie),
// when that clearance reaches the smallest radius (with a tolerance of
// 1e-9); then grows the placed ones in placing order up to the largest
// radius. Unplaced fillers are none. Prunes the search (a grid of the
// obstacles, candidates that cannot win are skipped) but chooses exactly
// the candidate an exhaustive search chooses.
std::vector<std::optional<CableCrossSectionCircle>> layoutFillers(
    const std::vector<CableCrossSectionPoint>& candidates, const std::vector<CableCrossSectionCircle>& obstacles,
    std::size_t fillerCount, double bundleRadius, double smallestFillerRadius, double largestFillerRadius);

// The distance between two points, as every clearance measures it.
inline double pointDistance(CableCrossSectionPoint a, CableCrossSectionPoint b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace cross_section_detail

}  // namespace veltrion
