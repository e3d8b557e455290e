/*
 * Builds one design rule finding, refusing it without a code, a message or a location, and hashes
 * it in step with its equality.
 */
#include "drc/design_rule_issue.h"

#include "utils/errors.h"
#include "utils/hashing.h"
#include "utils/text.h"

namespace veltrion {

DesignRuleIssue::DesignRuleIssue(QString code, DesignRuleSeverity severity, QString message,
                                 std::vector<DesignRuleLocation> locations,
                                 DesignRuleParameters parameters)
    : code_(std::move(code)),
      severity_(severity),
      message_(std::move(message)),
      parameters_(std::move(parameters)),
      locations_(std::move(locations)) {
    // The checks read the members because the arguments have already been moved from.
    if (isBlank(code_)) throw ArgumentError(QStringLiteral("code"), QStringLiteral("Must not be blank."), code_);
    if (isBlank(message_))
        throw ArgumentError(QStringLiteral("message"), QStringLiteral("Must not be blank."), message_);
    // primaryLocation() calls front(), which is undefined on an empty vector.
    if (locations_.empty())
        throw ArgumentError(QStringLiteral("locations"),
                            QStringLiteral("Must contain a primary location."),
                            ErrorValue::raw(QStringLiteral("[]")));
}

std::size_t hashValue(const DesignRuleIssue& issue) {
    std::size_t parameters = issue.parameters().size();
    // Adding up the entry hashes gives the same sum in whatever order the entries were inserted,
    // so issues that compare equal also hash equal.
    for (const auto& [key, value] : issue.parameters()) parameters += hashFields(key, value);
    return hashFields(issue.code(), static_cast<int>(issue.severity()), issue.message(), parameters,
                      hashList(issue.locations()));
}

}  // namespace veltrion
