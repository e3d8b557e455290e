/*
 * Ties a cable to its two ends and works out the lengths and jacket windows that depend on them.
 * The constructor checks the ID, the raw length and the jacket body once; since cable and ends are
 * shared and can be edited later, the lengths are computed again on each call and never stored.
 * Windows are kept in the order they were added, and sorting happens only on the copy handed out.
 */
#include "models/cable_run.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/stable_id_allocator.h"
#include "utils/errors.h"
#include "utils/text.h"

#include <algorithm>
#include <cmath>

namespace veltrion {

CableRun::CableRun(std::shared_ptr<Cable> cable, std::shared_ptr<CableEnd> sideA,
                   std::shared_ptr<CableEnd> sideB, CableRunOptions options)
    : cable_(std::move(cable)), sideA_(std::move(sideA)), sideB_(std::move(sideB)) {
    id_ = ids().resolve(options.id);
    // Checked after resolving, so that the rule covers whatever ID the allocator returns and not
    // just a given one.
    if (isBlank(id_))
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Must not be blank"), id_);
    const double length = cable_->length;
    // The finite test is needed beside the comparison: NaN <= 0 is false, so NaN would otherwise
    // pass.
    if (!std::isfinite(length) || length <= 0)
        throw ArgumentError(QStringLiteral("cable.length"),
                            QStringLiteral("Raw cable length must be finite and greater than zero."),
                            length);
    const double body = jacketBodyLengthMm();
    // A body of exactly 0 is allowed: a length of 1000 with exposures of 600 and 400 passes, while
    // 600 and 401 give -1 and throw.
    if (!std::isfinite(body) || body < 0)
        throw ArgumentError(QStringLiteral("jacketBodyLengthMm"),
                            QStringLiteral("Enabled jacket removals must not exceed raw cable length."),
                            body);
}

// One allocator serves all runs of the process; it is created on the first call.
StableIdAllocator& CableRun::ids() {
    static StableIdAllocator allocator(QStringLiteral("cable_run"));
    return allocator;
}

std::optional<double> CableRun::rawCableCutLengthMm() const {
    const double length = cable_->length;
    if (std::isfinite(length) && length > 0) return length;
    return std::nullopt;
}

// With a length of 1000, an enabled exposure of 50 and a disabled one of 30, the result is 950.
// After later edits it can be negative.
double CableRun::jacketBodyLengthMm() const {
    double body = cable_->length;
    for (const auto* end : {sideA_.get(), sideB_.get()})
        if (end->jacketExposure && end->jacketExposure->enabled) body -= end->jacketExposure->lengthMm();
    return body;
}

std::vector<JacketWindow> CableRun::jacketWindows() const {
    std::vector<JacketWindow> sorted = jacketWindows_;
    // Stable, so windows that compare as equal keep their stored order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const JacketWindow& a, const JacketWindow& b) {
        return compareJacketWindows(a, b) < 0;
    });
    return sorted;
}

void CableRun::addJacketWindow(const JacketWindow& window) { jacketWindows_.push_back(window); }

void CableRun::updateJacketWindow(const QString& windowId, const JacketWindow& replacement) {
    const auto found = std::find_if(jacketWindows_.begin(), jacketWindows_.end(),
                                    [&](const JacketWindow& w) { return w.id() == windowId; });
    if (found == jacketWindows_.end())
        throw ArgumentError(QStringLiteral("id"), QStringLiteral("Unknown window."), windowId);
    // Both checks come before the assignment, so a refused update leaves the stored window as it
    // was. A changed ID would make later calls with windowId miss this window.
    if (replacement.id() != windowId)
        throw ArgumentError(QStringLiteral("replacement"),
                            QStringLiteral("Replacement must preserve the window ID."),
                            replacement.id());
    *found = replacement;
}

void CableRun::removeJacketWindow(const QString& windowId) {
    std::erase_if(jacketWindows_, [&](const JacketWindow& w) { return w.id() == windowId; });
}

JacketWindowValidation CableRun::jacketWindowValidation() const {
    // The body length is taken at the time of the call, so a changed cable length or exposure can
    // alter the result without any window changing.
    return validateJacketWindows(jacketWindows_, jacketBodyLengthMm());
}

std::shared_ptr<CableEnd> endOf(const CableRun& run, CableSide side) {
    return side == CableSide::a ? run.sideA() : run.sideB();
}

}  // namespace veltrion
