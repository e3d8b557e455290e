/*
 * Orders, compares, hashes and validates openings along a jacket body. Validation sorts a copy of
 * the list with compareJacketWindows and then walks it once, remembering the window that reaches
 * furthest, so one pass finds overlaps. It collects kinds of issue, not the windows at fault. IDs
 * go through one allocator shared by the whole program.
 */
#include "models/jacket_window.h"

#include "models/stable_id_allocator.h"
#include "utils/hashing.h"
#include "utils/number_text.h"
#include "utils/text.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace veltrion {

JacketWindow::JacketWindow(double startOffsetMm, double lengthMm, JacketWindowOptions options)
    : id_(ids().resolve(options.id)), startOffsetMm_(startOffsetMm), lengthMm_(lengthMm) {}

StableIdAllocator& JacketWindow::ids() {
    static StableIdAllocator allocator(QStringLiteral("jacket_window"));
    return allocator;
}

// Goes back through the constructor with the current ID, so the ID passes through the allocator's
// resolve again.
JacketWindow JacketWindow::copyWith(const JacketWindowCopyOptions& changes) const {
    return JacketWindow(changes.startOffsetMm.value_or(startOffsetMm_),
                        changes.lengthMm.value_or(lengthMm_), {.id = id_});
}

bool operator==(const JacketWindow& a, const JacketWindow& b) {
    // Without this test a window with a not-a-number field would not even equal itself.
    if (&a == &b) return true;
    return a.id_ == b.id_ && a.startOffsetMm_ == b.startOffsetMm_ && a.lengthMm_ == b.lengthMm_;
}

std::size_t hashValue(const JacketWindow& window) {
    return hashFields(window.id(), window.startOffsetMm(), window.lengthMm());
}

namespace {

int compareFinite(double a, double b) {
    // Both arguments must be finite: a not-a-number would fail both tests and be ranked by its
    // sign bit alone.
    if (a < b) return -1;
    if (a > b) return 1;
    // Equal values differ only as -0 and +0.
    const bool aNegative = std::signbit(a);
    const bool bNegative = std::signbit(b);
    if (aNegative == bNegative) return 0;
    return aNegative ? -1 : 1;
}

}  // namespace

int compareJacketWindows(const JacketWindow& a, const JacketWindow& b) {
    const bool aFinite = std::isfinite(a.startOffsetMm());
    const bool bFinite = std::isfinite(b.startOffsetMm());
    if (aFinite != bFinite) return aFinite ? -1 : 1;
    // Both starts are now finite or both are not. Comparing texts gives not-a-number a fixed
    // place, which the sort needs for a consistent order.
    const int byStart =
        aFinite ? compareFinite(a.startOffsetMm(), b.startOffsetMm())
                : compareCodeUnits(doubleToText(a.startOffsetMm()), doubleToText(b.startOffsetMm()));
    if (byStart != 0) return byStart;
    return compareCodeUnits(a.id(), b.id());
}

JacketWindowValidation validateJacketWindows(const std::vector<JacketWindow>& windows,
                                             double jacketBodyLengthMm) {
    using Issue = JacketWindowValidationIssue;
    // The reference pointer below points into this copy, so it must not change after the sort.
    std::vector<JacketWindow> sorted = windows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const JacketWindow& a, const JacketWindow& b) {
        return compareJacketWindows(a, b) < 0;
    });

    InsertionOrderedSet<Issue> issues;
    QSet<QString> seenIds;
    // The valid window that reaches furthest so far.
    const JacketWindow* reference = nullptr;
    for (const JacketWindow& window : sorted) {
        if (isBlank(window.id())) {
            issues.insert(Issue::idBlank);
        } else {
            // Blank IDs are not recorded, so two blank ones give idBlank but not duplicateId.
            if (seenIds.contains(window.id())) issues.insert(Issue::duplicateId);
            seenIds.insert(window.id());
        }
        const double start = window.startOffsetMm();
        const double length = window.lengthMm();
        const bool startValid = std::isfinite(start) && start >= 0;
        const bool lengthValid = std::isfinite(length) && length > 0;
        if (!std::isfinite(start))
            issues.insert(Issue::startOffsetNotFinite);
        else if (start < 0)
            issues.insert(Issue::startOffsetNegative);
        if (!std::isfinite(length))
            issues.insert(Issue::lengthNotFinite);
        else if (length <= 0)
            issues.insert(Issue::lengthNotPositive);
        if (!startValid || !lengthValid) continue;

        const double end = start + length;
        // An unusable body length puts every otherwise valid window outside. A window ending
        // exactly at the body's end is accepted.
        if (!std::isfinite(jacketBodyLengthMm) || jacketBodyLengthMm < 0 || end > jacketBodyLengthMm)
            issues.insert(Issue::endOutsideJacketBody);
        // Touching is allowed: after 0 to 10, a window starting at 10 is no overlap.
        if (reference && start < reference->startOffsetMm() + reference->lengthMm())
            issues.insert(Issue::overlap);
        // With 0 to 100, 10 to 20 and 50 to 60, the first stays the reference, so the third is
        // still caught.
        if (!reference || end > reference->startOffsetMm() + reference->lengthMm())
            reference = &window;
    }
    return JacketWindowValidation(issues);
}

}  // namespace veltrion
