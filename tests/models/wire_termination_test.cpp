/*
 * Checks the rule that ties a wire end's insulation flag to its termination type: bare ends cannot
 * be insulated. The rule has to hold on each way in, so the constructor, the type setter and the
 * flag setter are tested in turn, and then the copy.
 */
#include "models/wire_termination.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(TerminationType, OnlyFittedPartsSupportInsulation) {
    for (TerminationType type : enumValues<TerminationType>()) {
        // Going through all enum values means a newly added type is expected to support insulation
        // unless it is listed here as bare.
        const bool bare = type == TerminationType::none || type == TerminationType::stripped ||
                          type == TerminationType::tinned;
        EXPECT_EQ(supportsInsulation(type), !bare) << enumName(type).toStdString();
    }
    EXPECT_EQ(enumName(TerminationType::femaleReceptacle), QStringLiteral("femaleReceptacle"));
    EXPECT_EQ(enumFromName<TerminationType>(u"splice"), TerminationType::splice);
}

TEST(WireTermination, ConstructorAppliesTheInsulationRule) {
    const WireTermination byDefault;
    EXPECT_EQ(byDefault.type(), TerminationType::none);
    EXPECT_FALSE(byDefault.insulated());
    EXPECT_FALSE(
        WireTermination({.type = TerminationType::stripped, .insulated = true}).insulated());
    EXPECT_TRUE(WireTermination({.type = TerminationType::ferrule, .insulated = true}).insulated());
}

TEST(WireTermination, SwitchingToABareTypeDropsTheFlagForGood) {
    WireTermination termination({.type = TerminationType::ringTerminal, .insulated = true});
    termination.setType(TerminationType::tinned);
    EXPECT_FALSE(termination.insulated());
    // The flag was cleared and not just hidden by the tinned type, so going back to a ring
    // terminal leaves it off until it is set again.
    termination.setType(TerminationType::ringTerminal);
    EXPECT_FALSE(termination.insulated());
    termination.setInsulated(true);
    EXPECT_TRUE(termination.insulated());
    // A supporting type keeps the current flag.
    termination.setType(TerminationType::splice);
    EXPECT_TRUE(termination.insulated());

    WireTermination stripped({.type = TerminationType::stripped});
    // Setting the flag on a bare type is ignored without an error.
    stripped.setInsulated(true);
    EXPECT_FALSE(stripped.insulated());
}

TEST(WireTermination, CopyIsANewObjectWithTheSameValues) {
    const WireTermination original({.type = TerminationType::pinTerminal, .insulated = true});
    const auto copy = original.copy();
    EXPECT_NE(copy.get(), &original);
    EXPECT_EQ(copy->type(), TerminationType::pinTerminal);
    EXPECT_TRUE(copy->insulated());
}

}  // namespace
}  // namespace veltrion
