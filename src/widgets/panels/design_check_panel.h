#pragma once

#include "drc/design_rule_issue.h"
#include "utils/length_display_preferences.h"
#include "widgets/panels/card_panel.h"

#include <QRgb>
#include <QString>

#include <optional>

namespace veltrion {

class AppLocalizations;
class CableProject;

// "2 Errors", "1 Warnung", ... by plural selection on the count.
QString designRuleCountLabel(DesignRuleSeverity severity, int count, const AppLocalizations& localizations);
// The counts of the severities present, errors first, joined with " · ".
QString designRuleCountsLabel(const std::vector<DesignRuleIssue>& issues, const AppLocalizations& localizations);
// Where an individual-shield issue sits ("CableRun 2 (W2) · Core 3 – Side A");
// none for every other issue.
std::optional<QString> designRuleLocationLabel(const CableProject& project, const DesignRuleIssue& issue,
                                               const AppLocalizations& localizations);

struct SeverityVisuals {
    QRgb color;
    QString badge;
    AppIconRole icon = AppIconRole::infoOutline;
};
SeverityVisuals severityVisuals(DesignRuleSeverity severity, const AppLocalizations& localizations);

struct DesignCheckPanelConfig {
    CableProject* project = nullptr;
    LengthDisplaySystem lengthSystem = LengthDisplaySystem::metric;
    friend bool operator==(const DesignCheckPanelConfig&, const DesignCheckPanelConfig&) = default;
};

// The read-only design check of the properties column: a summary of the
// issues per severity (or an all-clear card) and one card per issue.
class DesignCheckPanel : public ConfiguredCardPanel<DesignCheckPanelConfig> {
    Q_OBJECT

public:
    explicit DesignCheckPanel(QWidget* parent = nullptr);

protected:
    std::vector<LazyCardRow> buildRows() override;
};

}  // namespace veltrion
