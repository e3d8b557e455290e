#pragma once

#include "drc/design_rule_issue.h"

#include <vector>

namespace veltrion {

class CableProject;

// Inspects a whole project for design faults that stop or endanger
// manufacturing. Stateless: every call recomputes everything and changes
// nothing in the project.
class DesignRuleChecker {
public:
    // The issues de-duplicated by code and locations (the first one found
    // stays) and sorted by severity, primary member (cable runs in project
    // order, then single wires, then everything else), primary side, code
    // and the locations' stable keys.
    static std::vector<DesignRuleIssue> check(const CableProject& project);
};

// A length or area as issue messages write it: six decimals, then trailing
// zeros and a trailing decimal point removed ("1.5", "100", "0.25").
QString designRuleNumberText(double value);

}  // namespace veltrion
