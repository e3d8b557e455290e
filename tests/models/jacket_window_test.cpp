/*
 * Checks jacket windows, which are stretches along a cable jacket given by a start offset and a
 * length, and the rules for a set of them. Comparison gives the windows a total order even when
 * starts are infinite or NaN. Validation relies on that order: it sorts the windows, then walks
 * them once, checking each one's own numbers, its end against the body length and its start
 * against the furthest end so far. The issue list therefore follows sorted order and not the order
 * of the input.
 */
#include "models/jacket_window.h"

#include "models/stable_id_allocator.h"
#include "support/non_finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace veltrion {
namespace {

using WindowIssue = JacketWindowValidationIssue;

JacketWindow window(const char* id, double start, double length) {
    return JacketWindow(start, length, {.id = QString::fromUtf8(id)});
}

std::vector<WindowIssue> windowIssuesOf(const std::vector<JacketWindow>& windows, double bodyLength) {
    return validateJacketWindows(windows, bodyLength).issues().values();
}

TEST(JacketWindow, ConstructsCopiesAndCompares) {
    const JacketWindow first(5, 10);
    EXPECT_EQ(first.id(), QStringLiteral("jacket_window_1"));
    EXPECT_EQ(first.startOffsetMm(), 5.0);
    EXPECT_EQ(first.lengthMm(), 10.0);
    // Copies keep the ID of their source and draw no new one. That is why the next window built
    // without an ID, further down, gets number 2 in spite of the copies made in between.
    const JacketWindow longer = first.copyWith({.lengthMm = 12});
    EXPECT_EQ(longer.id(), first.id());
    EXPECT_EQ(longer.startOffsetMm(), 5.0);
    EXPECT_EQ(longer.lengthMm(), 12.0);
    EXPECT_NE(longer, first);
    EXPECT_EQ(first.copyWith(), first);
    EXPECT_EQ(hashValue(first.copyWith()), hashValue(first));
    EXPECT_EQ(JacketWindow(-1, nan).id(), QStringLiteral("jacket_window_2"));

    // A window equals itself even with a NaN start, but its copy is compared by value, where NaN
    // differs from NaN. The end of an individual wire shield has no such identity shortcut.
    const JacketWindow undefined = window("w", nan, 1);
    EXPECT_TRUE(undefined == undefined);
    EXPECT_FALSE(undefined == undefined.copyWith());
    // The two zeros compare equal, so their hashes must agree as well, or equal windows could land
    // in different hash buckets.
    EXPECT_EQ(window("w", -0.0, 1), window("w", 0.0, 1));
    EXPECT_EQ(hashValue(window("w", -0.0, 1)), hashValue(window("w", 0.0, 1)));
    EXPECT_NE(window("w", 1, 1), window("v", 1, 1));
}

TEST(JacketWindow, OrdersFiniteStartsFirstThenNumberTextsThenIds) {
    std::vector<JacketWindow> windows{
        window("n", nan, 1),   window("i", inf, 1), window("m", -inf, 1), window("b", 5, 1),
        window("z", 0.0, 1),   window("y", -0.0, 1), window("a", 5, 1),  window("c", -3, 1),
        window("h", inf, 1),
    };
    // std::sort needs a strict weak ordering. A plain < on the starts would break that with NaN,
    // which is neither below nor above any number, so the three-way comparison is used.
    std::sort(windows.begin(), windows.end(), [](const JacketWindow& a, const JacketWindow& b) {
        return compareJacketWindows(a, b) < 0;
    });
    QStringList ids;
    for (const auto& w : windows) ids.append(w.id());
    // Finite starts come first: c at -3, then y and z at zero, then a and b at 5, tied and so
    // ordered by ID. The rest follow by the text of their start: "-Infinity" (m), "Infinity" (h,
    // i), "NaN" (n).
    EXPECT_EQ(ids.join(u','), QStringLiteral("c,y,z,a,b,m,h,i,n"));

    // Length takes no part in the order, so a result of 0 does not mean that two windows are
    // equal.
    EXPECT_EQ(compareJacketWindows(window("a", 1, 1), window("a", 1, 2)), 0);
    EXPECT_LT(compareJacketWindows(window("b", 1, 1), window("a", nan, 1)), 0);
    EXPECT_LT(compareJacketWindows(window("a", nan, 1), window("b", nan, 1)), 0);
}

TEST(JacketWindow, SortingExampleFromTheEditor) {
    std::vector<JacketWindow> windows{window("b", 5, 1), window("c", nan, 1), window("a", 5, 1)};
    std::sort(windows.begin(), windows.end(), [](const JacketWindow& a, const JacketWindow& b) {
        return compareJacketWindows(a, b) < 0;
    });
    EXPECT_EQ(windows[0].id(), QStringLiteral("a"));
    EXPECT_EQ(windows[1].id(), QStringLiteral("b"));
    EXPECT_EQ(windows[2].id(), QStringLiteral("c"));
}

TEST(JacketWindowValidation, TouchingWindowsAndAnEndAtTheBodyEndAreValid) {
    // Both limits are inclusive. Sorted, a covers 0 to 10 and b 10 to 20: b starts exactly where a
    // ends, and 20 does not exceed the body length.
    EXPECT_TRUE(validateJacketWindows({window("b", 10, 10), window("a", 0, 10)}, 20).isValid());
    // With no windows nothing is measured against the body length, so even NaN passes.
    EXPECT_TRUE(validateJacketWindows({}, nan).isValid());
    EXPECT_EQ(windowIssuesOf({window("a", 0, 10), window("b", 10, 10.5)}, 20),
              std::vector<WindowIssue>{WindowIssue::endOutsideJacketBody});
}

// In the first case a reaches 10, b ends at 8 and c starts at 9. Comparing c with its neighbour b
// alone would miss that it lies inside a. Both b and c overlap a, yet the issue is listed once.
TEST(JacketWindowValidation, OverlapIsTestedAgainstTheFurthestReachingValidWindow) {
    // Listed out of order: validation sorts first.
    EXPECT_EQ(windowIssuesOf({window("c", 9, 3), window("a", 0, 10), window("b", 5, 3)}, 20),
              std::vector<WindowIssue>{WindowIssue::overlap});
    // The third window starts after the second's end but before the first's.
    EXPECT_EQ(windowIssuesOf({window("a", 0, 10), window("c", 9, 3)}, 20),
              std::vector<WindowIssue>{WindowIssue::overlap});
    // An invalid window never becomes the reference window.
    EXPECT_EQ(windowIssuesOf({window("a", -1, 10), window("b", 5, 1)}, 20),
              std::vector<WindowIssue>{WindowIssue::startOffsetNegative});
    // If the infinite window became the reference, b at 5 would be reported as an overlap too.
    EXPECT_EQ(windowIssuesOf({window("a", 0, inf), window("b", 5, 1)}, 20),
              std::vector<WindowIssue>{WindowIssue::lengthNotFinite});
    // A window that reaches further takes over the reference.
    EXPECT_EQ(windowIssuesOf({window("a", 0, 4), window("b", 2, 10), window("c", 8, 1)}, 20),
              std::vector<WindowIssue>{WindowIssue::overlap});
    // The reference moves from a's end at 4 to b's end at 14, and each next window starts exactly
    // there, so nothing overlaps.
    EXPECT_TRUE(validateJacketWindows({window("a", 0, 4), window("b", 4, 10), window("c", 14, 1)}, 20)
                    .isValid());
}

TEST(JacketWindowValidation, InvalidGeometryIsReportedAndSkipped) {
    EXPECT_EQ(windowIssuesOf({window("a", 0, 0), window("b", 0, 10)}, 5),
              (std::vector<WindowIssue>{WindowIssue::lengthNotPositive, WindowIssue::endOutsideJacketBody}));
    // The end at 99 also lies past the body length of 5, but a window with bad numbers of its own
    // is not measured against the body.
    EXPECT_EQ(windowIssuesOf({window("a", -1, 100)}, 5), std::vector<WindowIssue>{WindowIssue::startOffsetNegative});
    EXPECT_EQ(windowIssuesOf({window("a", 1, -inf)}, 5), std::vector<WindowIssue>{WindowIssue::lengthNotFinite});
    // "-Infinity" sorts before "NaN", so window b is checked first.
    EXPECT_EQ(windowIssuesOf({window(" ", nan, nan), window("b", -inf, -2)}, 5),
              (std::vector<WindowIssue>{WindowIssue::startOffsetNotFinite, WindowIssue::lengthNotPositive,
                                  WindowIssue::idBlank, WindowIssue::lengthNotFinite}));
    // Issues are collected without repeats: two blank IDs still give a single idBlank.
    EXPECT_EQ(windowIssuesOf({window("a", 0, 1), window("a", 2, 1), window("", 4, 1), window("", 6, 1)}, 10),
              (std::vector<WindowIssue>{WindowIssue::duplicateId, WindowIssue::idBlank}));
}

// An infinite body would pass a plain end > body test, and so would NaN, since comparisons with it
// are false. The body length must therefore be tested for being finite on its own.
TEST(JacketWindowValidation, AnUnusableBodyLengthRejectsEveryValidWindow) {
    for (double body : {nan, inf, -1.0}) {
        EXPECT_EQ(windowIssuesOf({window("a", 0, 1)}, body),
                  std::vector<WindowIssue>{WindowIssue::endOutsideJacketBody})
            << body;
    }
    EXPECT_EQ(windowIssuesOf({window("a", 0, 0)}, nan), std::vector<WindowIssue>{WindowIssue::lengthNotPositive});
}

}  // namespace
}  // namespace veltrion
