/*
 * Works out how much raw cable the jacket removals and windows need, and whether given lengths
 * fit. The yes-or-no checks all end in fits, which subtracts step by step, while the minimum and
 * maximum come from sums that may round differently. A limit from those functions is therefore a
 * guide, and the checks decide.
 */
#include "models/jacket_length_rules.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_run.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrion {

namespace {

bool usableWindow(const JacketWindow& window) {
    const double start = window.startOffsetMm();
    const double length = window.lengthMm();
    return std::isfinite(start) && start >= 0 && std::isfinite(length) && length > 0;
}

// A missing or disabled exposure takes no length, whatever length a disabled one still holds.
double enabledRemovalMm(const CableRun& run, CableSide side) {
    const JacketExposure* exposure = endOf(run, side)->jacketExposure.get();
    return exposure && exposure->enabled ? exposure->lengthMm() : 0.0;
}

// The raw length against the removals (side A's, then side B's) and the
// windows, computed as the jacket body and the window check compute them.
bool fits(const CableRun& run, double rawLengthMm, const std::array<double, 2>& removalsMm) {
    if (!std::isfinite(rawLengthMm) || rawLengthMm <= 0) return false;
    // With 1000 raw and removals of 30 and 20 the body is 950: a window from 900 with length 50
    // just fits, one with length 51 does not. A body of exactly 0 passes if no usable window needs
    // room.
    double body = rawLengthMm;
    for (const double removal : removalsMm) body -= removal;
    if (!std::isfinite(body) || body < 0) return false;
    for (const JacketWindow& window : run.jacketWindows())
        if (usableWindow(window) && window.startOffsetMm() + window.lengthMm() > body) return false;
    return true;
}

}  // namespace

double jacketWindowsEndMm(const CableRun& run) {
    double end = 0;
    // Takes the furthest end, not the sum of lengths, since windows may overlap: 100 + 50 and 120
    // + 10 give 150.
    for (const JacketWindow& window : run.jacketWindows())
        if (usableWindow(window)) end = std::max(end, window.startOffsetMm() + window.lengthMm());
    return end;
}

double enabledJacketRemovalsMm(const CableRun& run, std::optional<CableSide> except) {
    double removals = 0;
    // An empty except equals neither side, so both removals are counted.
    for (const CableSide side : {CableSide::a, CableSide::b})
        if (side != except) removals += enabledRemovalMm(run, side);
    return removals;
}

double minimumRawCableLengthMm(const CableRun& run) {
    return enabledJacketRemovalsMm(run) + jacketWindowsEndMm(run);
}

double maximumJacketRemovalMm(const CableRun& run, CableSide side) {
    return run.cable()->length - enabledJacketRemovalsMm(run, side) - jacketWindowsEndMm(run);
}

bool jacketLengthsFit(const CableRun& run) {
    return rawCableLengthFits(run, run.cable()->length);
}

bool rawCableLengthFits(const CableRun& run, double rawLengthMm) {
    return fits(run, rawLengthMm, {enabledRemovalMm(run, CableSide::a), enabledRemovalMm(run, CableSide::b)});
}

bool jacketRemovalFits(const CableRun& run, CableSide side, double removalMm) {
    // A negative removal would lengthen the body in fits, so it is refused here.
    if (!std::isfinite(removalMm) || removalMm < 0) return false;
    // The new removal counts even if the exposure at that side is disabled or absent now; the
    // other side keeps its enabled removal.
    const double a = side == CableSide::a ? removalMm : enabledRemovalMm(run, CableSide::a);
    const double b = side == CableSide::b ? removalMm : enabledRemovalMm(run, CableSide::b);
    return fits(run, run.cable()->length, {a, b});
}

}  // namespace veltrion
