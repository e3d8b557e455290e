#pragma once

#include "drc/design_rule_location.h"
#include "utils/enum_info.h"
#include "utils/ordered_map.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <variant>
#include <vector>

namespace veltrion {

// The declaration order is the first sort key of issues: errors first.
enum class DesignRuleSeverity { error, warning, info };

template <>
struct EnumInfo<DesignRuleSeverity> {
    static constexpr std::string_view typeName = "DesignRuleSeverity";
    static constexpr std::array<std::string_view, 3> names{"error", "warning", "info"};
};

// A parameter of the localised wording: absent, a text, a number or a flag.
using DesignRuleParameterValue = std::variant<std::monostate, QString, double, bool>;

// Parameters in insertion order; equal when they hold the same keys with
// equal values, whatever the order.
using DesignRuleParameters = InsertionOrderedMap<QString, DesignRuleParameterValue>;

// One finding of the design rule checker: a rule code, its severity, the
// English message with the values filled in, the parameters of the
// localised wording, and the project elements involved (the first is the
// primary one). An immutable value.
class DesignRuleIssue {
public:
    // Refuses, in this order, a code blank after trimming ("code"), a blank
    // message ("message") and an empty location list ("locations", "Must
    // contain a primary location.").
    DesignRuleIssue(QString code, DesignRuleSeverity severity, QString message,
                    std::vector<DesignRuleLocation> locations, DesignRuleParameters parameters = {});

    const QString& code() const { return code_; }
    DesignRuleSeverity severity() const { return severity_; }
    const QString& message() const { return message_; }
    const DesignRuleParameters& parameters() const { return parameters_; }
    const std::vector<DesignRuleLocation>& locations() const { return locations_; }
    const DesignRuleLocation& primaryLocation() const { return locations_.front(); }

    friend bool operator==(const DesignRuleIssue&, const DesignRuleIssue&) = default;

private:
    QString code_;
    DesignRuleSeverity severity_;
    QString message_;
    DesignRuleParameters parameters_;
    std::vector<DesignRuleLocation> locations_;
};

// Parameters enter independent of their order, as the equality has it.
std::size_t hashValue(const DesignRuleIssue& issue);

}  // namespace veltrion

template <>
struct std::hash<veltrion::DesignRuleIssue> {
    std::size_t operator()(const veltrion::DesignRuleIssue& issue) const {
        return veltrion::hashValue(issue);
    }
};
