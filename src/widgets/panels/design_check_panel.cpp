/*
 * Runs the design rules on a project and presents the issues as card rows: a summary with the
 * counts per severity, then one card per issue, or a single card when there are none. buildRows
 * calls the checker once and shares the immutable issue list with the row functions, which format
 * an issue when they are called. Each card takes its colour, badge and icon from severityVisuals
 * and, for individual-shield issues, a place from designRuleLocationLabel. That place is looked up
 * in the project, so the project has to be alive when a row function runs.
 */
#include "widgets/panels/design_check_panel.h"

#include "document/design_rule_display_message.h"
#include "drc/design_rule_checker.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "utils/wire_label_display.h"
#include "widgets/app_theme.h"
#include "widgets/fixed_text.h"

namespace veltrion {

// The two texts given to pluralText are built differently: the singular holds its own digit, while
// the plural starts with a space because the number goes in front of it. A count of 1 reads "1
// Error" and a count of 3 reads "3 Errors".
QString designRuleCountLabel(DesignRuleSeverity severity, int count, const AppLocalizations& localizations) {
    const bool english = isEnglish(localizations);
    const QString& locale = localizations.localeName();
    switch (severity) {
    case DesignRuleSeverity::error:
        return english ? pluralText(locale, count, {}, u"1 Error", u" Errors")
                       : pluralText(locale, count, {}, u"1 Fehler", u" Fehler");
    case DesignRuleSeverity::warning:
        return english ? pluralText(locale, count, {}, u"1 Warning", u" Warnings")
                       : pluralText(locale, count, {}, u"1 Warnung", u" Warnungen");
    case DesignRuleSeverity::info:
        return english ? pluralText(locale, count, {}, u"1 Info", u" Infos")
                       : pluralText(locale, count, {}, u"1 Hinweis", u" Hinweise");
    }
    return {};
}

// Counts in one pass and then writes the counts in a fixed order, so the order of the issues does
// not matter. Info, error, error gives "2 Errors · 1 Info".
QString designRuleCountsLabel(const std::vector<DesignRuleIssue>& issues, const AppLocalizations& localizations) {
    int counts[3] = {0, 0, 0};
    // The severity's numeric value is the array index, so it has to stay within 0 to 2. Another
    // severity needs a larger array here as well as an entry in the loop below.
    for (const DesignRuleIssue& issue : issues) ++counts[static_cast<int>(issue.severity())];
    QStringList parts;
    for (const DesignRuleSeverity severity :
         {DesignRuleSeverity::error, DesignRuleSeverity::warning, DesignRuleSeverity::info}) {
        const int count = counts[static_cast<int>(severity)];
        // Severities without issues are left out, so an empty issue list gives an empty string.
        // buildRows handles that case before it asks for this label.
        if (count > 0) parts << designRuleCountLabel(severity, count, localizations);
    }
    return parts.join(QStringLiteral(" · "));
}

// Resolves the issue's endpoint ids to positions in the project, since the label shows a run
// number and a wire label instead of ids. Whatever cannot be resolved gives no label, and the card
// is then shown without its location line.
std::optional<QString> designRuleLocationLabel(const CableProject& project, const DesignRuleIssue& issue,
                                               const AppLocalizations& localizations) {
    if (issue.code() != QLatin1StringView("INDIVIDUAL_SHIELD_LENGTH_REQUIRED") &&
        issue.code() != QLatin1StringView("INDIVIDUAL_SHIELD_LENGTH_INVALID")) {
        return std::nullopt;
    }
    const DesignRuleLocation& location = issue.primaryLocation();
    // The endpoint is tested for presence before its member kind is read, so the order of these
    // conditions matters. Only cable runs go further, because the search below looks through
    // nothing else.
    if (location.kind() != DesignRuleLocationKind::conductorEndpoint || !location.endpoint() ||
        location.endpoint()->memberKind != ProjectMemberKind::cableRun) {
        return std::nullopt;
    }
    const ConductorEndpointReference& endpoint = *location.endpoint();
    // This local copy of the list holds shared ownership of the runs, so the reference to the run
    // found below stays valid until the function returns.
    const std::vector<std::shared_ptr<CableRun>> runs = project.cableRuns();
    // The search keeps an index and not just the run, because the position is shown later. An
    // index equal to the size means the id was not found.
    std::size_t runIndex = 0;
    while (runIndex < runs.size() && runs[runIndex]->id() != endpoint.memberId) ++runIndex;
    if (runIndex == runs.size()) return std::nullopt;
    const CableRun& run = *runs[runIndex];
    const std::vector<std::shared_ptr<Wire>>& wires = run.cable()->wires;
    // The same search among the wires of the run's cable; the position is needed because
    // effectiveWireLabel takes it together with the wire.
    std::size_t wireIndex = 0;
    while (wireIndex < wires.size() && wires[wireIndex]->id() != endpoint.conductorId) ++wireIndex;
    if (wireIndex == wires.size()) return std::nullopt;

    const bool english = isEnglish(localizations);
    // The index is passed on counting from zero. The project's label mode goes with it, so the
    // card follows the wire label setting of the drawing.
    const QString label =
        effectiveWireLabel(static_cast<int>(wireIndex), *wires[wireIndex], project.drawingPresentation.wireLabelMode);
    const QString sideLetter = endpoint.side == CableSide::a ? QStringLiteral("A") : QStringLiteral("B");
    const QString core = (english ? QStringLiteral("Core ") : QStringLiteral("Ader ")) + label +
                         (english ? QStringLiteral(" – Side ") : QStringLiteral(" – Seite ")) + sideLetter;
    // With a single run its number would add nothing, so only the core and side are returned.
    if (runs.size() == 1) return core;
    // The id is trimmed first, so one made of spaces counts as missing and leaves no empty
    // brackets. In a project with two runs, index 0 without an id gives "CableRun 1 · Core 3 –
    // Side A".
    const QString cableId = run.cable()->cableId.trimmed();
    QString text = (english ? QStringLiteral("CableRun ") : QStringLiteral("Kabellauf ")) +
                   QString::number(runIndex + 1);
    if (!cableId.isEmpty()) text += QStringLiteral(" (") + cableId + QLatin1Char(')');
    return text + QStringLiteral(" · ") + core;
}

// The values are given by position: colour, badge, icon. Reordering the members of SeverityVisuals
// means reordering them here too.
SeverityVisuals severityVisuals(DesignRuleSeverity severity, const AppLocalizations& localizations) {
    switch (severity) {
    case DesignRuleSeverity::error:
        return {appLightColorScheme.error, fixedText(localizations, QStringLiteral("ERROR"), QStringLiteral("FEHLER")),
                AppIconRole::errorOutline};
    case DesignRuleSeverity::warning:
        return {appWarningColor, fixedText(localizations, QStringLiteral("WARNING"), QStringLiteral("WARNUNG")),
                AppIconRole::warningOutline};
    case DesignRuleSeverity::info:
        return {appLightColorScheme.primary, fixedText(localizations, QStringLiteral("INFO"), QStringLiteral("HINWEIS")),
                AppIconRole::infoOutline};
    }
    // Only for a value outside the listed severities: colour 0, an empty badge and the struct's
    // default info icon.
    return {};
}

// Besides the English texts, this panel hands the base class a German title and subtitle of its
// own.
DesignCheckPanel::DesignCheckPanel(QWidget* parent)
    : ConfiguredCardPanel(QStringLiteral("design-check-panel"), QStringLiteral("design-check-scroll"),
                          CardPanelTexts{.title = QStringLiteral("Design Check"),
                                         .subtitle = QStringLiteral("Project validation"),
                                         .failure = {QStringLiteral("The design check could not be run."),
                                                     QStringLiteral("Die Konstruktionsprüfung konnte nicht ausgeführt werden."),
                                                     QStringLiteral("while checking the design rules")},
                                         .germanTitle = QStringLiteral("Konstruktionsprüfung"),
                                         .germanSubtitle = QStringLiteral("Fachliche Projektprüfung")},
                          parent) {}

// Checks the project once, then builds either the single card for no issues or the summary
// followed by the issue cards in the checker's order.
std::vector<LazyCardRow> DesignCheckPanel::buildRows() {
    if (config_.project == nullptr) return {};
    const CableProject& project = *config_.project;
    const std::shared_ptr<const AppLocalizations> l10n = AppLocalizationsContext::application().l10n();
    const AppLocalizations& texts = *l10n;
    // The issues are owned jointly by the row functions, which may run after this function has
    // returned. As the list is const, the captured indexes stay valid.
    const auto shared = std::make_shared<const std::vector<DesignRuleIssue>>(DesignRuleChecker::check(project));
    const std::vector<DesignRuleIssue>& issues = *shared;
    const CableProject* projectPointer = &project;
    const LengthDisplaySystem lengthSystem = config_.lengthSystem;

    std::vector<LazyCardRow> rows;
    // One place more than the number of issues, for the summary or for the card that replaces it.
    rows.reserve(issues.size() + 1);
    if (issues.empty()) {
        rows.push_back(LazyCardRow::of(CardRow{
            .key = QStringLiteral("design-check-clean"),
            .kind = CardRowKind::summary,
            .lines = {CardLine{.text = fixedText(texts, QStringLiteral("No issues found"), QStringLiteral("Keine Probleme gefunden")),
                               .style = CardTextStyle::semiBold,
                               .color = appLightColorScheme.primary},
                      CardLine{.text = fixedText(texts, QStringLiteral("The current project passes all active design checks."),
                                            QStringLiteral("Das aktuelle Projekt erfüllt alle aktiven Konstruktionsprüfungen.")),
                               .style = CardTextStyle::muted}},
            .accent = appLightColorScheme.primary,
            .icon = CardIcon{.role = AppIconRole::checkCircle, .color = appLightColorScheme.primary}}));
        // Returns early, so the summary below is built only when there is at least one issue and
        // its count text is not empty.
        return rows;
    }
    rows.push_back(LazyCardRow::of(CardRow{.key = QStringLiteral("design-check-summary"),
                           .kind = CardRowKind::summary,
                           .lines = {CardLine{.text = designRuleCountsLabel(issues, texts),
                                              .style = CardTextStyle::semiBold,
                                              .key = QStringLiteral("design-check-counts")}},
                           .icon = CardIcon{.role = AppIconRole::checkedList}}));
    for (std::size_t index = 0; index < issues.size(); ++index) {
        const QString key = QStringLiteral("design-check-issue-") + issues[index].code();
        // Captured by value because the locals of buildRows are gone when the row function runs
        // later. The project is captured as a plain pointer, which does not extend its life.
        rows.push_back(lazyRow(key, {}, [shared, index, key, l10n, projectPointer, lengthSystem] {
        const AppLocalizations& texts = *l10n;
        const CableProject& project = *projectPointer;
        const DesignRuleIssue& issue = (*shared)[index];
        // Looked up once and used for the accent, the icon and the badge, so the three cannot
        // disagree within a card.
        const SeverityVisuals visuals = severityVisuals(issue.severity(), texts);
        CardRow row{.key = key,
                    .accent = visuals.color,
                    .icon = CardIcon{.role = visuals.icon, .color = visuals.color, .size = 22}};
        row.lines.push_back({.text = visuals.badge, .style = CardTextStyle::overline, .color = visuals.color});
        // The location stands between the badge and the message, and the line is left out when
        // there is none. Its key comes from the issue's primary location and not from the shown
        // text, so it does not change with the language.
        if (const std::optional<QString> location = designRuleLocationLabel(project, issue, texts)) {
            row.lines.push_back({.text = *location,
                                 .style = CardTextStyle::semiBold,
                                 .key = QStringLiteral("design-check-location-") + issue.primaryLocation().stableKey()});
        }
        // The message is formatted here from the issue, with the length system and language
        // captured when the rows were built.
        row.lines.push_back({.text = designRuleDisplayMessage(issue, lengthSystem, texts),
                             .style = CardTextStyle::body});
        return row;
        }));
    }
    return rows;
}

}  // namespace veltrion
