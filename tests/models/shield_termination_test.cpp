/*
 * Checks which shield contact methods may go with which destinations, how bad IDs are reported,
 * and how terminations compare. A termination joins a target, a method and a destination, and its
 * constructor refuses pairs that do not fit. The tests try the allowed pairs first, then each
 * remaining combination, so together they cover the whole table of methods and destinations. Error
 * checks compare the argument name and message, and in places the quoted value, so changing a
 * message text breaks them.
 */
#include "models/shield_termination.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using testing_support::raisesArgumentError;
using Method = ShieldContactMethod;
using Destination = ShieldTerminationDestination;

TEST(ShieldTermination, AcceptsTheAllowedMethodAndDestinationPairs) {
    const auto target = ShieldTarget::overall();
    // Each termination built here takes a generated ID, although the object is dropped at once.
    EXPECT_NO_THROW(ShieldTermination(target, Method::cutBack, Destination::free()));
    EXPECT_NO_THROW(ShieldTermination(target, Method::conductor, Destination::wire("w1")));
    EXPECT_NO_THROW(
        ShieldTermination(target, Method::circumferential, Destination::connectorShell("c1")));
    const ShieldTermination termination(ShieldTarget::group("g1"), Method::circumferential,
                                        Destination::backshell("b1"));
    // The three temporaries above took numbers 1 to 3, so this one gets 4. Adding or removing a
    // termination earlier in this test shifts the number, and the count must start afresh for the
    // test.
    EXPECT_EQ(termination.id(), QStringLiteral("shield_termination_4"));
    EXPECT_EQ(termination.target().groupId(), QStringLiteral("g1"));
    EXPECT_EQ(termination.destination().destinationKind(),
              ShieldTerminationDestinationKind::backshell);
    EXPECT_EQ(termination.destination().referencedId(), QStringLiteral("b1"));
}

// Walks the full grid of methods and destinations and expects an error for each pair outside the
// allowed list. A new method joins the loop through enumValues, but a new destination kind has to
// be added to the vector by hand.
TEST(ShieldTermination, RejectsEveryOtherPairWithEnumerationNames) {
    const std::vector<Destination> destinations{Destination::free(), Destination::wire("w"),
                                                Destination::connectorShell("c"),
                                                Destination::backshell("b")};
    int rejected = 0;
    for (Method method : enumValues<Method>()) {
        for (const Destination& destination : destinations) {
            // This repeats the allowed pairs on purpose instead of asking the model, so the two
            // must be changed together.
            const bool allowed =
                (method == Method::cutBack &&
                 destination.destinationKind() == ShieldTerminationDestinationKind::free) ||
                (method == Method::conductor &&
                 destination.destinationKind() == ShieldTerminationDestinationKind::wire) ||
                (method == Method::circumferential &&
                 (destination.destinationKind() ==
                      ShieldTerminationDestinationKind::connectorShell ||
                  destination.destinationKind() == ShieldTerminationDestinationKind::backshell));
            if (allowed) continue;
            ++rejected;
            EXPECT_TRUE(raisesArgumentError(
                [&] { ShieldTermination(ShieldTarget::overall(), method, destination); },
                QStringLiteral("destination"),
                QStringLiteral("Destination ") + enumName(destination.destinationKind()) +
                    QStringLiteral(" is incompatible with method ") + enumName(method) + u'.',
                destination.toString()));
        }
    }
    // Three methods times four destinations give 12 pairs; 4 are allowed, which leaves 8. The
    // count also guards against the loop skipping pairs without notice.
    EXPECT_EQ(rejected, 8);
    // The loop builds its expected text with enumName, so a renamed value would change both sides
    // alike. This literal message pins the actual spelling.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            ShieldTermination(ShieldTarget::overall(), Method::circumferential,
                              Destination::free());
        },
        QStringLiteral("destination"),
        QStringLiteral("Destination free is incompatible with method circumferential.")));
}

TEST(ShieldTermination, BlankIdsAreRejectedWithTheirArgumentNames) {
    const QString empty = QStringLiteral("Must not be empty.");
    // Strings of spaces or tabs are refused just like the empty string, with the same message, and
    // the quoted value keeps its spaces.
    EXPECT_TRUE(raisesArgumentError([] { ShieldTarget::group("   "); }, QStringLiteral("groupId"),
                                    empty, QStringLiteral("\"   \"")));
    EXPECT_TRUE(
        raisesArgumentError([] { Destination::wire(""); }, QStringLiteral("wireId"), empty));
    EXPECT_TRUE(raisesArgumentError([] { Destination::connectorShell("\t"); },
                                    QStringLiteral("connectorId"), empty));
    EXPECT_TRUE(raisesArgumentError([] { Destination::backshell(" "); },
                                    QStringLiteral("backshellId"), empty));
    // The blank ID is checked before the method and destination.
    EXPECT_TRUE(raisesArgumentError(
        [] {
            // The pair of method and destination is invalid as well, so an error naming id shows
            // which check comes first.
            ShieldTermination(ShieldTarget::overall(), Method::circumferential, Destination::free(),
                              {.id = QStringLiteral("  ")});
        },
        QStringLiteral("id"), empty, QStringLiteral("\"  \"")));
}

TEST(ShieldTermination, ComparesByValue) {
    EXPECT_EQ(ShieldTarget::group("g1"), ShieldTarget::group("g1"));
    EXPECT_EQ(hashValue(ShieldTarget::group("g1")), hashValue(ShieldTarget::group("g1")));
    EXPECT_NE(ShieldTarget::group("g1"), ShieldTarget::group("g2"));
    EXPECT_NE(ShieldTarget::overall(), ShieldTarget::group("g1"));
    EXPECT_EQ(ShieldTarget::overall(), ShieldTarget::overall());
    // Equal ID texts do not make destinations equal; the kind counts too.
    EXPECT_NE(Destination::wire("x"), Destination::connectorShell("x"));

    const ShieldTermination termination(ShieldTarget::overall(), Method::conductor,
                                        Destination::wire("w1"));
    const ShieldTermination copy = termination.copyWith();
    // The copy keeps the generated ID. It could not be equal otherwise, since the next check shows
    // that the ID is part of the comparison.
    EXPECT_EQ(copy, termination);
    EXPECT_EQ(hashValue(copy), hashValue(termination));
    EXPECT_NE(ShieldTermination(ShieldTarget::overall(), Method::conductor, Destination::wire("w1"),
                                {.id = QStringLiteral("other")}),
              termination);
    // Reusing the ID leaves the wire as the only difference, so the inequality must come from the
    // destination.
    EXPECT_NE(ShieldTermination(ShieldTarget::overall(), Method::conductor, Destination::wire("w2"),
                                {.id = termination.id()}),
              termination);
}

}  // namespace
}  // namespace veltrion
