/*
 * Checks that a DesignRuleIssue rejects incomplete arguments and that issues compare by value.
 * Each test builds issues directly through the constructor, sharing one location list with a
 * single cable run. The parameter checks keep two demands apart: the stored order follows
 * insertion, while equality and hash must ignore it.
 */
#include "drc/design_rule_issue.h"

#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

using testing_support::raisesArgumentError;

const std::vector<DesignRuleLocation> runLocation{DesignRuleLocation::cableRun(u"R1"_s)};

// Each call repairs one more argument than the call before. The first has a blank code, a blank
// message and no locations, yet must name the code, which fixes the order of the checks as code,
// message, locations.
TEST(DesignRuleIssueTest, ConstructorRefusesInOrder) {
    EXPECT_TRUE(raisesArgumentError(
        [] { DesignRuleIssue(u" "_s, DesignRuleSeverity::error, u" "_s, {}); }, u"code"_s,
        u"Must not be blank."_s));
    EXPECT_TRUE(raisesArgumentError(
        [] { DesignRuleIssue(u"C"_s, DesignRuleSeverity::error, u" "_s, {}); }, u"message"_s,
        u"Must not be blank."_s));
    EXPECT_TRUE(raisesArgumentError(
        [] { DesignRuleIssue(u"C"_s, DesignRuleSeverity::error, u"m"_s, {}); }, u"locations"_s,
        u"Must contain a primary location."_s));
}

TEST(DesignRuleIssueTest, ParametersCompareAndHashIndependentOfOrder) {
    DesignRuleParameters forward;
    forward.insert(u"text"_s, u"X1"_s);
    forward.insert(u"number"_s, 1.5);
    forward.insert(u"flag"_s, true);
    forward.insert(u"absent"_s, std::monostate{});
    DesignRuleParameters backward;
    backward.insert(u"absent"_s, std::monostate{});
    backward.insert(u"flag"_s, true);
    backward.insert(u"number"_s, 1.5);
    backward.insert(u"text"_s, u"X1"_s);

    const DesignRuleIssue a(u"C"_s, DesignRuleSeverity::warning, u"m"_s, runLocation, forward);
    const DesignRuleIssue b(u"C"_s, DesignRuleSeverity::warning, u"m"_s, runLocation, backward);
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    EXPECT_EQ(a.parameters().at(0).first, u"text"_s);  // insertion order kept

    // From here each issue departs from a in one input: a parameter value, then the severity, then
    // the locations. Listing the same location twice must still count as different.
    DesignRuleParameters other = forward;
    other.insert(u"flag"_s, false);
    EXPECT_NE(a, DesignRuleIssue(u"C"_s, DesignRuleSeverity::warning, u"m"_s, runLocation, other));
    EXPECT_NE(a, DesignRuleIssue(u"C"_s, DesignRuleSeverity::error, u"m"_s, runLocation, forward));
    EXPECT_NE(a, DesignRuleIssue(u"C"_s, DesignRuleSeverity::warning, u"m"_s,
                                 {runLocation[0], runLocation[0]}, forward));
    EXPECT_EQ(a.primaryLocation(), runLocation[0]);
}

}  // namespace
}  // namespace veltrion
