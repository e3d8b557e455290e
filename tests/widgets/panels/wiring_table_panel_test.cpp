/*
 * Checks the text shown for connectors, cable sides, destinations, splice members and shield
 * targets in English and German, then the lines a panel builds for a default project. The label
 * tests pass hand-made values straight to the label functions, mostly with a catalogue as an
 * argument. The panel test instead installs a catalogue for the whole application, hands the panel
 * a project, refreshes it and reads the cards back from its model. Some German expectations hold
 * English text, so the tests pin which phrases are translated and which are not.
 */
#include "widgets/panels/wiring_table_panel.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable.h"
#include "models/cable_project.h"
#include "models/cable_run.h"
#include "pages/main_page_controller.h"
#include "support/app_catalogues.h"
#include "wiring_table/wiring_endpoint_destination.h"
#include "wiring_table/wiring_shield_connection.h"
#include "wiring_table/wiring_splice_node.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {


// Names are trimmed, so " X1 " gives X1, and a blank name counts as missing and falls back to the
// label of its side. Without a catalogue the text is English, and without a side it is side A.
TEST(WiringLabelsTest, ConnectorNamesAndSides) {
    EXPECT_EQ(sideLabel(CableSide::b), u"Side B");
    EXPECT_EQ(sideLabel(CableSide::b, german.get()), u"Seite B");
    EXPECT_EQ(connectorName(QStringLiteral(" X1 "), CableSide::a, german.get()), u"X1");
    EXPECT_EQ(connectorName(QStringLiteral(" "), CableSide::b, english.get()), u"Side B connector");
    EXPECT_EQ(connectorName(std::nullopt, CableSide::a, german.get()), u"Steckverbinder Seite A");
    EXPECT_EQ(connectorName(std::nullopt, std::nullopt), u"Side A connector");
    EXPECT_EQ(nonblank(QStringLiteral("  ")), std::nullopt);
    EXPECT_EQ(nonblank(QStringLiteral(" 3 ")), u"3");
}

TEST(WiringLabelsTest, DestinationsCavitiesInEnglishShieldsLocalised) {
    // The ids c1 and cav1 must not leak into the label. With no names given, the text falls back
    // to the side and to the undesignated cavity; in German only the cavity part is translated.
    const auto cavity = WiringEndpointDestination::connectorCavity(
        {.side = CableSide::a, .connectorId = QStringLiteral("c1"), .cavityId = QStringLiteral("cav1")});
    EXPECT_EQ(wiringEndpointDestinationLabel(cavity, *german), u"Side A connector / Unbezeichnete Kavität");
    EXPECT_EQ(wiringEndpointDestinationLabel(cavity, *english), u"Side A connector / Undesignated cavity");
    EXPECT_EQ(wiringEndpointDestinationLabel(WiringEndpointDestination::free(), *german), u"Freies Ende");

    // Only w1 of run R1 has a label here, so a lookup of any other conductor fails.
    const ConductorLabelMap labels{{WiringConductorReference::cableCore(QStringLiteral("R1"), QStringLiteral("w1")),
                                    QStringLiteral("Core 1")}};
    // The shell is built without a side, so the label takes it from the argument: the same shell
    // reads as side A in one call and side B in the next.
    const auto shell = WiringShieldDestination::connectorShell(QStringLiteral("c1"), QString(), defaultConnectorType());
    EXPECT_EQ(shieldDestinationLabel(shell, labels, CableSide::a, *german), u"Steckverbinder Seite A, Steckverbindergehäuse");
    EXPECT_EQ(shieldDestinationLabel(shell, labels, CableSide::b, *english), u"Side B connector connector shell");
    const auto core = WiringShieldDestination::conductor(
        WiringConductorReference::cableCore(QStringLiteral("R1"), QStringLiteral("w1")), QStringLiteral("w1"));
    EXPECT_EQ(shieldDestinationLabel(core, labels, CableSide::a, *english), u"Core 1");
    // w9 is not in the map, and the label must then say unresolved rather than show the raw id.
    const auto gone = WiringShieldDestination::conductor(
        WiringConductorReference::cableCore(QStringLiteral("R1"), QStringLiteral("w9")), QStringLiteral("w9"));
    EXPECT_EQ(shieldDestinationLabel(gone, labels, CableSide::a, *german), u"Nicht aufgelöst");
    EXPECT_EQ(shieldDestinationLabel(WiringShieldDestination::free(), labels, CableSide::a, *german), u"Free");

    // The side is added even when the member itself cannot be resolved.
    EXPECT_EQ(spliceMemberLabel({.wireId = QStringLiteral("w9"), .side = CableSide::b}, labels, *english),
              u"Unresolved member · Side B");
    EXPECT_EQ(spliceMemberLabel({.wireId = QStringLiteral("w1"),
                                 .side = CableSide::a,
                                 .endpoint = ConductorEndpointReference::cableCore(QStringLiteral("R1"), QStringLiteral("w1"), CableSide::a)},
                                labels, *german),
              u"Core 1 · Seite A");
}

TEST(WiringLabelsTest, ShieldTargets) {
    struct Case {
        ShieldTargetKind kind;
        bool present;
        std::optional<QString> group;
        const char* en;
        const char* de;
    };
    // For a group, a missing shield outweighs a known name: the first row has "Pair 1" and still
    // reads unresolved. A present group without a name is unresolved too, while the overall shield
    // depends on presence alone. Only the last row differs between the languages.
    const Case cases[] = {
        {ShieldTargetKind::group, false, QStringLiteral("Pair 1"), "Group shield · Unresolved target",
         "Group shield · Unresolved target"},
        {ShieldTargetKind::group, true, QStringLiteral("Pair 1"), "Group shield · Pair 1", "Group shield · Pair 1"},
        {ShieldTargetKind::group, true, std::nullopt, "Group shield · Unresolved target", "Group shield · Unresolved target"},
        {ShieldTargetKind::overall, true, std::nullopt, "Overall shield", "Overall shield"},
        {ShieldTargetKind::overall, false, std::nullopt, "Overall shield · Unresolved", "Gesamtschirm · Nicht aufgelöst"},
    };
    for (const Case& c : cases) {
        const WiringShieldConnection connection({.cableRunId = QStringLiteral("R1"),
                                                 .terminationId = QStringLiteral("t1"),
                                                 .targetKind = c.kind,
                                                 .groupId = c.kind == ShieldTargetKind::group
                                                                ? std::optional<QString>(QStringLiteral("g1"))
                                                                : std::nullopt,
                                                 .groupDisplayName = c.group,
                                                 .targetShieldPresent = c.present});
        // The expected texts contain a middle dot, which takes more than one byte, so they are
        // decoded as UTF-8.
        EXPECT_EQ(shieldTargetLabel(connection, *english), QString::fromUtf8(c.en));
        EXPECT_EQ(shieldTargetLabel(connection, *german), QString::fromUtf8(c.de));
    }
}

class WiringTablePanelTest : public ::testing::Test {
protected:
    // The catalogue is application-wide state, so it is cleared after each test, even one that an
    // ASSERT ended early.
    void TearDown() override { AppLocalizationsContext::setApplicationLocalizations(nullptr); }
};

TEST_F(WiringTablePanelTest, ConductorsOnlyWhenThereIsNothingElse) {
    AppLocalizationsContext::setApplicationLocalizations(english);
    const auto project = MainPageController::createDefaultProject();
    WiringTablePanel panel;
    panel.setConfig({.project = project.get()});
    // No event loop runs in this test, so the model is filled by this direct call before it is
    // read.
    panel.refreshNow();
    const CardListModel& model = panel.cardModel();
    EXPECT_EQ(model.lineText(QStringLiteral("wiring-summary-label")),
              u"3 conductors · no splices · no shield connections");
    const QString runId = project->cableRuns()[0]->id();
    const QString wireId = project->cableRuns()[0]->cable()->wires[0]->id();
    // The row key joins the prefix, run id and wire id with bars, as in
    // wiring-conductor-cableCore|R1|w1.
    const int row = model.rowForKey(QStringLiteral("wiring-conductor-cableCore|") + runId + QLatin1Char('|') + wireId);
    ASSERT_GE(row, 0);
    // A card's display text is its lines joined by newlines. Splitting it lets count compare whole
    // lines, and an unconnected conductor has one "Free end" line for each of its two ends.
    const QStringList lines = model.data(model.index(row), Qt::DisplayRole).toString().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.count(QStringLiteral("Free end")), 2) << lines.join(u'|').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Multiple destinations")));
    // A section with nothing in it has no row at all, which rowForKey reports as -1.
    for (const char* absent : {"wiring-section-splices", "wiring-section-shields", "wiring-section-unresolved"}) {
        EXPECT_EQ(model.rowForKey(QString::fromLatin1(absent)), -1);
    }
}

}  // namespace
}  // namespace veltrion
