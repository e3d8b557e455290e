/*
 * Checks that a single wire stores its values, refuses invalid ones in a fixed order, and keeps
 * its own copies of both ends. The ends are mutable objects held through shared pointers, so much
 * of the file tests that no two wires, nor a wire and its caller, share one. Copying goes through
 * copyWith, which keeps the ID and replaces only the fields given.
 */
#include "models/single_wire.h"

#include "models/cable_end.h"
#include "models/stable_id_allocator.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;

// Each call builds a new end with its own termination, so a test may change the result without
// affecting other wires.
std::shared_ptr<WireEnd> ferruleEnd() {
    return std::make_shared<WireEnd>(WireEndOptions{
        .termination = std::make_shared<WireTermination>(
            WireTerminationOptions{.type = TerminationType::ferrule, .insulated = true}),
        .terminationLengthMm = 8,
        .stripLengthMm = 10.0});
}

// Side A gets a ferrule and side B a default end, so tests can tell the sides apart. Cross-section
// comes before length, and both are plain doubles, so swapped arguments would compile.
std::shared_ptr<SingleWire> wire(double crossSection, double length, SingleWireOptions options = {}) {
    return std::make_shared<SingleWire>(basicWireColor(u"Red"), QStringLiteral("SW1"), ferruleEnd(),
                                        std::make_shared<WireEnd>(), crossSection, length, options);
}

TEST(SingleWire, StoresItsFieldsWithDefaults) {
    const auto w = wire(0.5, 250);
    // The generated number is 1 only while no earlier wire has used the count, so this test
    // depends on a fresh allocator.
    EXPECT_EQ(w->id(), QStringLiteral("single_wire_1"));
    EXPECT_EQ(w->customLabel(), QStringLiteral("SW1"));
    EXPECT_EQ(w->color(), basicWireColor(u"Red"));
    EXPECT_EQ(w->crossSectionMm2(), 0.5);
    EXPECT_EQ(w->lengthMm(), 250.0);
    EXPECT_FALSE(w->useAwg());
    EXPECT_EQ(w->awg(), 18);
    EXPECT_EQ(w->sideA()->termination->type(), TerminationType::ferrule);
    EXPECT_EQ(w->sideA()->stripLengthMm, 10.0);
    EXPECT_EQ(w->sideB()->termination->type(), TerminationType::none);
}

TEST(SingleWire, ChecksFieldsInOrder) {
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // ID, length and cross-section are all invalid here, and the ID is reported. The next check
    // repairs only the ID, and then the length is reported ahead of the cross-section.
    EXPECT_TRUE(raisesArgumentError([] { wire(0, 0, {.id = QStringLiteral("  ")}); }, QStringLiteral("id"),
                                    QStringLiteral("Must not be blank")));
    EXPECT_TRUE(raisesArgumentError([] { wire(0, 0); }, QStringLiteral("lengthMm"),
                                    QStringLiteral("Must be finite and > 0"), QStringLiteral("0.0")));
    EXPECT_TRUE(raisesArgumentError([&] { wire(0.5, nan); }, QStringLiteral("lengthMm"),
                                    QStringLiteral("Must be finite and > 0")));
    // The cross-section must be valid even when the gauge is used.
    EXPECT_TRUE(raisesArgumentError([] { wire(-1, 10, {.useAwg = true}); }, QStringLiteral("crossSectionMm2"),
                                    QStringLiteral("Must be finite and > 0"), QStringLiteral("-1.0")));
    // The gauge is checked even though useAwg is off by default. Both limits, 0 and 40, are valid,
    // as the last two checks show.
    EXPECT_TRUE(raisesArgumentError([] { wire(0.5, 10, {.awg = 41}); }, QStringLiteral("awg"),
                                    QStringLiteral("Must be between 0 and 40"), QStringLiteral("41")));
    EXPECT_TRUE(raisesArgumentError([] { wire(0.5, 10, {.awg = -1}); }, QStringLiteral("awg"),
                                    QStringLiteral("Must be between 0 and 40")));
    EXPECT_EQ(wire(0.5, 10, {.awg = 0})->awg(), 0);
    EXPECT_EQ(wire(0.5, 10, {.awg = 40})->awg(), 40);
}

TEST(SingleWire, OwnsCopiesOfItsEnds) {
    const auto end = ferruleEnd();
    // The same end is passed for both sides, which would leave them sharing one object if the wire
    // kept the pointers.
    const SingleWire w(basicWireColor(u"Blue"), QStringLiteral("SW"), end, end, 1, 100);
    EXPECT_NE(w.sideA(), end);
    EXPECT_NE(w.sideA(), w.sideB());
    // The termination is a separate object behind the end, so copying only the end would still
    // share it.
    EXPECT_NE(w.sideA()->termination, end->termination);
    EXPECT_NE(w.sideA()->termination, w.sideB()->termination);

    // Changing the caller's end afterwards must not reach the wire, neither in a plain field nor
    // in the nested termination.
    end->stripLengthMm = 3.0;
    end->termination->setType(TerminationType::ringTerminal);
    EXPECT_EQ(w.sideA()->stripLengthMm, 10.0);
    EXPECT_EQ(w.sideA()->termination->type(), TerminationType::ferrule);
}

TEST(SingleWire, CopyKeepsTheIdAndCopiesTheEndsAgain) {
    const auto w = wire(0.5, 250, {.useAwg = true, .awg = 20});
    const auto same = w->copyWith();
    EXPECT_NE(same, w);
    EXPECT_EQ(same->id(), w->id());
    EXPECT_EQ(same->customLabel(), w->customLabel());
    EXPECT_EQ(same->color(), w->color());
    EXPECT_EQ(same->lengthMm(), w->lengthMm());
    EXPECT_EQ(same->crossSectionMm2(), w->crossSectionMm2());
    EXPECT_TRUE(same->useAwg());
    EXPECT_EQ(same->awg(), 20);
    EXPECT_NE(same->sideA(), w->sideA());
    EXPECT_NE(same->sideA()->termination, w->sideA()->termination);
    EXPECT_EQ(same->sideA()->terminationLengthMm, 8.0);

    // The source wire has useAwg on, so passing false must count as a given value and not as "keep
    // the old one".
    const auto changed = w->copyWith({.awg = 22, .customLabel = QStringLiteral("SW9"),
                                      .lengthMm = 300, .sideB = ferruleEnd(), .useAwg = false});
    EXPECT_EQ(changed->id(), w->id());
    EXPECT_EQ(changed->awg(), 22);
    EXPECT_FALSE(changed->useAwg());
    EXPECT_EQ(changed->customLabel(), QStringLiteral("SW9"));
    EXPECT_EQ(changed->lengthMm(), 300.0);
    EXPECT_EQ(changed->sideB()->termination->type(), TerminationType::ferrule);
    EXPECT_TRUE(raisesArgumentError([&] { w->copyWith({.lengthMm = -5}); }, QStringLiteral("lengthMm"),
                                    QStringLiteral("Must be finite and > 0")));
    // Copies reserve their own ID again and use up no number.
    EXPECT_EQ(wire(1, 1)->id(), QStringLiteral("single_wire_2"));
}

}  // namespace
}  // namespace veltrion
