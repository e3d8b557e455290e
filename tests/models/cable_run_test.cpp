/*
 * Checks how a CableRun ties one cable to two ends, which arguments it rejects at creation, and
 * how it keeps its jacket windows. The run shares the cable and the ends with the caller by
 * pointer; body length and window validation are worked out from their present values on request,
 * so later edits count without a further call. The exact generated IDs expected here hold only if
 * a test starts with a fresh counter.
 */
#include "models/cable_run.h"

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/stable_id_allocator.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;
using WindowIssue = JacketWindowValidationIssue;

std::shared_ptr<Cable> cableOfLength(double length) {
    return std::make_shared<Cable>(basicWireColor(u"Black"), ShieldMode::none,
                                   std::vector<std::shared_ptr<Wire>>{}, length, 0, 0);
}

std::shared_ptr<CableEnd> endWithExposure(bool enabled, double lengthMm) {
    return std::make_shared<CableEnd>(
        std::vector<std::shared_ptr<WireEnd>>{},
        CableEndOptions{.jacketExposure = std::make_shared<JacketExposure>(
                            JacketExposureOptions{.enabled = enabled, .lengthMm = lengthMm})});
}

std::shared_ptr<CableRun> run(double length, bool exposuresEnabled = false, double exposureA = 20,
                              double exposureB = 20) {
    return std::make_shared<CableRun>(cableOfLength(length), endWithExposure(exposuresEnabled, exposureA),
                                      endWithExposure(exposuresEnabled, exposureB));
}

TEST(CableRun, KeepsTheGivenPartsAndGeneratesIds) {
    const auto cable = cableOfLength(1000);
    const auto a = endWithExposure(false, 20);
    const auto b = endWithExposure(false, 20);
    const CableRun first(cable, a, b);
    EXPECT_EQ(first.id(), QStringLiteral("cable_run_1"));
    EXPECT_EQ(first.cable(), cable);
    EXPECT_EQ(first.sideA(), a);
    EXPECT_EQ(first.sideB(), b);
    EXPECT_TRUE(first.jacketWindows().empty());
    EXPECT_EQ(CableRun(cable, a, b, {.id = QStringLiteral("main")}).id(), QStringLiteral("main"));
}

TEST(CableRun, ChecksIdRawLengthAndJacketBodyInOrder) {
    // The cable length of 0 is wrong as well; that the error names id shows that the ID is checked
    // first.
    EXPECT_TRUE(raisesArgumentError(
        [] { CableRun(cableOfLength(0), endWithExposure(false, 20), endWithExposure(false, 20), {.id = QStringLiteral(" ")}); },
        QStringLiteral("id"), QStringLiteral("Must not be blank"), QStringLiteral("\" \"")));
    // NaN needs a case of its own: it compares false with everything, so a plain test for length
    // <= 0 would let it through.
    for (double length : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(raisesArgumentError([&] { run(length); }, QStringLiteral("cable.length"),
                                        QStringLiteral("Raw cable length must be finite and greater than zero.")))
            << length;
    // 100 - 60 - 40.5 = -0.5, and the error reports this negative body length as its value.
    EXPECT_TRUE(raisesArgumentError([] { run(100, true, 60, 40.5); }, QStringLiteral("jacketBodyLengthMm"),
                                    QStringLiteral("Enabled jacket removals must not exceed raw cable length."),
                                    QStringLiteral("-0.5")));
    // Disabled exposures do not count, whatever their length.
    EXPECT_EQ(run(100, false, 500, 500)->jacketBodyLengthMm(), 100.0);
    // Exposures that use up the whole cable leave a body of 0.
    EXPECT_EQ(run(100, true, 60, 40)->jacketBodyLengthMm(), 0.0);
    // Rejected runs used up their generated IDs too.
    EXPECT_EQ(run(10)->id(), QStringLiteral("cable_run_8"));
}

TEST(CableRun, DerivedLengthsFollowLaterEdits) {
    const auto r = run(1000, true, 30, 20);
    EXPECT_EQ(r->rawCableCutLengthMm(), 1000.0);
    EXPECT_EQ(r->jacketBodyLengthMm(), 950.0);
    r->sideB()->jacketExposure->enabled = false;
    EXPECT_EQ(r->jacketBodyLengthMm(), 970.0);
    r->cable()->length = 0;
    // Creation rejects a length of 0, but a later edit may set it; the cut length is then absent
    // instead of an error.
    EXPECT_EQ(r->rawCableCutLengthMm(), std::nullopt);
    r->cable()->length = std::numeric_limits<double>::infinity();
    EXPECT_EQ(r->rawCableCutLengthMm(), std::nullopt);
}

TEST(CableRun, ListsWindowsSortedButValidatesAndEditsTheStoredList) {
    const auto r = run(100);
    r->addJacketWindow(JacketWindow(50, 10, {.id = QStringLiteral("w1")}));
    r->addJacketWindow(JacketWindow(10, 10, {.id = QStringLiteral("w2")}));
    r->addJacketWindow(JacketWindow(10, 5, {.id = QStringLiteral("w0")}));
    QStringList ids;
    for (const auto& w : r->jacketWindows()) ids.append(w.id());
    // w0 and w2 both start at 10 and w0 comes first though it was added last, so ties do not
    // follow the order of adding.
    EXPECT_EQ(ids.join(u','), QStringLiteral("w0,w2,w1"));
    // w0 covers 10 to 15 and w2 covers 10 to 20.
    EXPECT_EQ(r->jacketWindowValidation().issues().values(), std::vector<WindowIssue>{WindowIssue::overlap});

    r->updateJacketWindow(QStringLiteral("w2"), JacketWindow(20, 5, {.id = QStringLiteral("w2")}));
    EXPECT_TRUE(r->jacketWindowValidation().isValid());
    EXPECT_EQ(r->jacketWindows()[1], JacketWindow(20, 5, {.id = QStringLiteral("w2")}));

    EXPECT_TRUE(raisesArgumentError(
        [&] { r->updateJacketWindow(QStringLiteral("nope"), JacketWindow(1, 1, {.id = QStringLiteral("nope")})); },
        QStringLiteral("id"), QStringLiteral("Unknown window."), QStringLiteral("\"nope\"")));
    EXPECT_TRUE(raisesArgumentError(
        [&] { r->updateJacketWindow(QStringLiteral("w1"), JacketWindow(1, 1, {.id = QStringLiteral("w9")})); },
        QStringLiteral("replacement"), QStringLiteral("Replacement must preserve the window ID."),
        QStringLiteral("\"w9\"")));
    EXPECT_EQ(r->jacketWindows().size(), 3u);

    // An unknown ID is ignored here, whereas updateJacketWindow throws for it.
    r->removeJacketWindow(QStringLiteral("unknown"));
    EXPECT_EQ(r->jacketWindows().size(), 3u);
    // Adding accepts an ID that is already in the list, and removing takes out both windows that
    // carry it: 3 + 1 - 2 = 2.
    r->addJacketWindow(JacketWindow(80, 1, {.id = QStringLiteral("w1")}));
    r->removeJacketWindow(QStringLiteral("w1"));
    EXPECT_EQ(r->jacketWindows().size(), 2u);

    // The body length the validation uses follows the ends.
    r->addJacketWindow(JacketWindow(90, 10, {.id = QStringLiteral("w3")}));
    // The window ends at 90 + 10 = 100, just at the end of the body, which is allowed. Enabling
    // side A's exposure of 20 cuts the body to 80 and leaves the window's end outside.
    EXPECT_TRUE(r->jacketWindowValidation().isValid());
    r->sideA()->jacketExposure->enabled = true;
    EXPECT_EQ(r->jacketWindowValidation().issues().values(), std::vector<WindowIssue>{WindowIssue::endOutsideJacketBody});
}

TEST(CableRun, UpdateReplacesTheFirstWindowWithTheId) {
    const auto r = run(100);
    r->addJacketWindow(JacketWindow(10, 1, {.id = QStringLiteral("w")}));
    r->addJacketWindow(JacketWindow(30, 1, {.id = QStringLiteral("w")}));
    // Changes the window at 10, the first one stored, into one at 50, so the sorted list reads 30,
    // 50. Changing the second would give 10, 50.
    r->updateJacketWindow(QStringLiteral("w"), JacketWindow(50, 1, {.id = QStringLiteral("w")}));
    const auto windows = r->jacketWindows();
    EXPECT_EQ(windows[0].startOffsetMm(), 30.0);
    EXPECT_EQ(windows[1].startOffsetMm(), 50.0);
}

}  // namespace
}  // namespace veltrion
