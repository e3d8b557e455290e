/*
 * Checks how design rule issues become text: counts per severity, the place an issue points to,
 * and the single card shown when nothing is wrong. The label tests build issues by hand and pass a
 * catalogue to the free functions. The panel test instead installs the German catalogue, refreshes
 * a panel over a default project and reads its header labels and card model.
 */
#include "widgets/panels/design_check_panel.h"

#include "drc/design_rule_location.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "support/app_catalogues.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace veltrion {
namespace {


// Gives every issue the same message and exactly one location, so the tests vary only what the
// labels may depend on.
DesignRuleIssue issue(const QString& code, DesignRuleSeverity severity, DesignRuleLocation location) {
    return DesignRuleIssue(code, severity, QStringLiteral("Message."), {std::move(location)});
}

// These issues share code, message and location. Two errors built here are equal in content and
// must still count as two, not be merged into one.
DesignRuleIssue projectIssue(DesignRuleSeverity severity) {
    return issue(QStringLiteral("SOME_RULE"), severity, DesignRuleLocation::cableRun(QStringLiteral("R1")));
}

TEST(DesignCheckLabelsTest, CountsPerSeverityWithoutZeroCounts) {
    using S = DesignRuleSeverity;
    // Two errors and one warning give two parts, errors first, and the absent info severity leaves
    // no "0 Infos" behind.
    EXPECT_EQ(designRuleCountsLabel({projectIssue(S::error), projectIssue(S::error), projectIssue(S::warning)}, *english),
              u"2 Errors · 1 Warning");
    EXPECT_EQ(designRuleCountsLabel({projectIssue(S::info)}, *english), u"1 Info");
    EXPECT_EQ(designRuleCountsLabel({projectIssue(S::error), projectIssue(S::info), projectIssue(S::info)}, *german),
              u"1 Fehler · 2 Hinweise");
    struct Case {
        S severity;
        int count;
        const char* en;
        const char* de;
    };
    // The label for a single count does write a zero, with the plural word. Dropping zero counts
    // is therefore up to designRuleCountsLabel and must not be expected here.
    const Case cases[] = {
        {S::error, 1, "1 Error", "1 Fehler"},       {S::error, 3, "3 Errors", "3 Fehler"},
        {S::warning, 1, "1 Warning", "1 Warnung"}, {S::warning, 2, "2 Warnings", "2 Warnungen"},
        {S::info, 1, "1 Info", "1 Hinweis"},       {S::info, 0, "0 Infos", "0 Hinweise"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(designRuleCountLabel(c.severity, c.count, *english), QString::fromUtf8(c.en));
        EXPECT_EQ(designRuleCountLabel(c.severity, c.count, *german), QString::fromUtf8(c.de));
    }
    EXPECT_EQ(severityVisuals(S::warning, *german).color, 0xFF8A5A00u);
    EXPECT_EQ(severityVisuals(S::warning, *german).badge, u"WARNUNG");
    EXPECT_EQ(severityVisuals(S::error, *english).icon, AppIconRole::errorOutline);
    EXPECT_EQ(severityVisuals(S::warning, *english).icon, AppIconRole::warningOutline);
    EXPECT_EQ(severityVisuals(S::info, *english).icon, AppIconRole::infoOutline);
}

TEST(DesignCheckLabelsTest, LocationOnlyForIndividualShieldIssuesOnCableCores) {
    const QString required = QStringLiteral("INDIVIDUAL_SHIELD_LENGTH_REQUIRED");
    auto first = MainPageController::createDefaultCableRun();
    const auto project = CableProject::fromCableRuns({first});
    const QString runId = first->id();
    const QString thirdWire = first->cable()->wires[2]->id();
    const auto at = [&](const QString& run, const QString& wire, CableSide side) {
        return DesignRuleLocation::conductorEndpoint(ConductorEndpointReference::cableCore(run, wire, side));
    };
    // With one run in the project, core and side are enough to name the place. The core number
    // counts from one, so wires[2] is Core 3.
    EXPECT_EQ(designRuleLocationLabel(*project, issue(required, DesignRuleSeverity::error, at(runId, thirdWire, CableSide::a)), *english),
              u"Core 3 – Side A");
    EXPECT_EQ(designRuleLocationLabel(*project, issue(required, DesignRuleSeverity::error, at(runId, thirdWire, CableSide::b)), *german),
              u"Ader 3 – Seite B");
    // Same endpoint as before but another code: the location alone does not earn a label. The
    // result is nullopt, not an empty text.
    EXPECT_EQ(designRuleLocationLabel(*project, issue(QStringLiteral("OTHER"), DesignRuleSeverity::error,
                                                      at(runId, thirdWire, CableSide::a)),
                                      *english),
              std::nullopt);
    // Here the code fits, but the endpoint is a single wire and not a cable core, so there is
    // again no label.
    EXPECT_EQ(designRuleLocationLabel(*project,
                                      issue(required, DesignRuleSeverity::error,
                                            DesignRuleLocation::conductorEndpoint(
                                                ConductorEndpointReference::singleWire(QStringLiteral("S1"), CableSide::a))),
                                      *english),
              std::nullopt);

    auto second = MainPageController::createDefaultCableRun();
    const auto twoRuns = CableProject::fromCableRuns({first, second});
    const QString secondWire = second->cable()->wires[1]->id();
    // A second code that gets a label, this time as a warning, so the label is not tied to errors.
    const DesignRuleIssue inSecond = issue(QStringLiteral("INDIVIDUAL_SHIELD_LENGTH_INVALID"), DesignRuleSeverity::warning,
                                           at(second->id(), secondWire, CableSide::a));
    // With two runs a core number alone would be ambiguous, so the run's position, counted from
    // one, goes in front.
    EXPECT_EQ(designRuleLocationLabel(*twoRuns, inSecond, *english), u"CableRun 2 · Core 2 – Side A");
    // The run is changed after the project was built and the label follows, so the project shares
    // this run object with the test. The spaces around W2 are trimmed for display.
    second->cable()->cableId = QStringLiteral(" W2 ");
    EXPECT_EQ(designRuleLocationLabel(*twoRuns, inSecond, *english), u"CableRun 2 (W2) · Core 2 – Side A");
    EXPECT_EQ(designRuleLocationLabel(*twoRuns, inSecond, *german), u"Kabellauf 2 (W2) · Ader 2 – Seite A");
}

TEST(DesignCheckPanelTest, ACleanProjectShowsOnlyTheAllClearCard) {
    AppLocalizationsContext::setApplicationLocalizations(german);
    const auto project = MainPageController::createDefaultProject();
    DesignCheckPanel panel;
    panel.setConfig({.project = project.get()});
    panel.refreshNow();
    // Reset before the first ASSERT, since this test has no fixture to do it after an early end.
    // The texts read below were already built in German by the refresh.
    AppLocalizationsContext::setApplicationLocalizations(nullptr);
    QStringList header;
    // Cards live in the model and not in QLabel children, so the search must find the title and
    // subtitle and nothing more.
    for (const QLabel* label : panel.findChildren<QLabel*>()) header << label->text();
    EXPECT_EQ(header, (QStringList{QStringLiteral("Konstruktionsprüfung"), QStringLiteral("Fachliche Projektprüfung")}));
    // An ASSERT, because row 0 is read right after it; the same holds for the icon, which is
    // dereferenced.
    ASSERT_EQ(panel.cardModel().rowCount(), 1);
    EXPECT_EQ(panel.cardModel().row(0).key, u"design-check-clean");
    ASSERT_TRUE(panel.cardModel().row(0).icon);
    EXPECT_EQ(panel.cardModel().row(0).icon->role, AppIconRole::checkCircle);
    EXPECT_EQ(panel.cardModel().data(panel.cardModel().index(0), Qt::DisplayRole).toString(),
              u"Keine Probleme gefunden\nDas aktuelle Projekt erfüllt alle aktiven Konstruktionsprüfungen.");
}

}  // namespace
}  // namespace veltrion
