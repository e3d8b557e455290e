/*
 * Checks the report tables made from a cable project, together with the cell texts and print
 * styles for them. The fixture holds one project and the snapshot taken from it; its tests pass
 * the project and either that snapshot or one filled by hand to
 * ProfessionalTableDocumentBuilder::build, then read the sections, tables and cells it returns.
 * Rows depend on the snapshot, while the project still supplies details such as the cable
 * description. The language is chosen at the build step, so one snapshot serves both English and
 * German. The last two tests need no fixture and call the cell text helpers and the style objects
 * directly.
 */
#include "document/professional_table_document.h"

#include "document/professional_report_table_pdf_style.h"
#include "l10n/app_localizations_de.h"
#include "models/project_fixtures.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;
using namespace testing_support;
using Section = ProfessionalDocumentSection;

ExportTextCatalog germanTexts() {
    return ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>());
}

// Turns on the four table reports. Settings without these flags give no sections at all, as the
// call with empty settings further down shows.
ProfessionalDocumentExportSettings reports() {
    return {
        .includePartsList = true, .includeCutList = true, .includeWiring = true, .includeDesignCheck = true};
}

std::vector<QString> titles(const TableDocumentTable& table) {
    std::vector<QString> result;
    for (const auto& column : table.columns) result.push_back(column.title);
    return result;
}

std::vector<double> widths(const TableDocumentTable& table) {
    std::vector<double> result;
    for (const auto& column : table.columns) result.push_back(column.width);
    return result;
}

// Reads one column downwards, so that the order of the rows can be compared in one step. at()
// throws when a row has too few cells, so a short row fails the test instead of being read past
// its end.
std::vector<QString> column(const TableDocumentTable& table, std::size_t index) {
    std::vector<QString> result;
    for (const auto& row : table.rows) result.push_back(row.cells.at(index));
    return result;
}

// A run "R1" of three cores with connector "XA" on side A (cores 1 and 2)
// and an unlabelled single wire "S1" beside a labelled one.
class ProfessionalTableDocumentTest : public ::testing::Test {
protected:
    ProfessionalTableDocumentTest() {
        auto run =
            fixtureRun({.wireIds = fixtureWireIds(3),
                        .connectorA = fixtureConnector(u"XA"_s, {coreEnd(u"w1"_s), coreEnd(u"w2"_s)})});
        // Replaces the generated label of the second core. This comes before the project and the
        // snapshot are built, so both are made from the labelled run.
        run->cable()->wires[1]->customLabel = u"Core 7"_s;
        // The empty label makes the builder number the wire itself, as "Individual Wire 1". Its
        // colour and its size of 0.5 differ from those of the first core, so its row can be told
        // apart.
        auto unlabelled = std::make_shared<SingleWire>(
            basicWireColor(u"Blue"), QString(), std::make_shared<const WireEnd>(),
            std::make_shared<const WireEnd>(), 0.5, 300.0, SingleWireOptions{.id = u"S1"_s});
        project = CableProject::fromCableRuns({run}, {.singleWires = {unlabelled}});
        // Taken last, because it is built from the finished project: a change made to the
        // project's parts must come before this line. No drawing texts are passed in, and the
        // tests use the result for both languages.
        snapshot = ProfessionalTableDocumentBuilder::buildSnapshot(*project, DrawingTextCatalog::none());
    }

    std::vector<TableDocumentSection> build(const ExportTextCatalog& texts,
                                            LengthDisplaySystem length = LengthDisplaySystem::metric) const {
        return ProfessionalTableDocumentBuilder::build(length, *project, reports(), *snapshot, texts,
                                                       WireGaugeDisplaySystem::metric);
    }

    std::unique_ptr<CableProject> project;
    std::shared_ptr<const EngineeringExportSnapshot> snapshot;
};

TEST_F(ProfessionalTableDocumentTest, EnglishSectionsOfARealisticProject) {
    const auto sections = build(ExportTextCatalog::english());
    ASSERT_EQ(sections.size(), 4u);
    // The sections come in this order, and the tests below pick them by position: 1 is the cut
    // list and 2 the wiring.
    EXPECT_EQ(sections[0].section, Section::partsList);
    EXPECT_EQ(sections[1].section, Section::cutList);
    EXPECT_EQ(sections[2].section, Section::wiring);
    EXPECT_EQ(sections[3].section, Section::designCheck);
    EXPECT_EQ(sections[1].title, u"Cut List"_s);

    const TableDocumentTable& parts = sections[0].tables.at(0);
    EXPECT_EQ(parts.title, u"PARTS LIST"_s);
    EXPECT_EQ(titles(parts),
              (std::vector<QString>{u"Item"_s, u"Category"_s, u"Technical description"_s, u"Product / Type"_s,
                                    u"Manufacturer"_s, u"Manufacturer Part No."_s, u"Internal / ERP No."_s,
                                    u"Quantity"_s, u"Unit"_s, u"Review"_s}));
    // Column widths are relative shares and not points. These add up to 10.3, so the first column
    // takes 0.45 / 10.3 of the table, about 4.4 %.
    EXPECT_EQ(widths(parts), (std::vector{0.45, 1.5, 1.5, 0.9, 0.95, 1.55, 1.05, 0.75, 0.65, 1.0}));
    ASSERT_FALSE(parts.rows.empty());
    // The four empty cells after the description take their text from an assigned purchased part,
    // which this row does not have. The empty last cell means that no review is needed.
    EXPECT_EQ(parts.rows[0].cells,
              (std::vector<QString>{u"1"_s, u"Cable"_s, u"Cable, 3 cores, 1 mm², Grey jacket, braid shield"_s,
                                    u""_s, u""_s, u""_s, u""_s, u"1000"_s, u"mm"_s, u""_s}));
    // A second table, for custom fields, appears in the parts list test below, where an assigned
    // part has such fields.
    EXPECT_EQ(sections[0].tables.size(), 1u);

    const TableDocumentTable& cuts = sections[1].tables.at(0);
    EXPECT_EQ(cuts.title, u"RAW MATERIAL CUTS"_s);
    EXPECT_EQ(widths(cuts), (std::vector{1.2, 1.25, 2.6, 1.0, 0.85}));
    EXPECT_EQ(cuts.rows[0].cells[0], u"Cable"_s);
    EXPECT_EQ(cuts.rows[0].cells[2], u"Cable, raw cut length"_s);
    const TableDocumentTable& preparations = sections[1].tables.at(1);
    EXPECT_EQ(preparations.title, u"CONDUCTOR PREPARATION"_s);
    EXPECT_EQ(widths(preparations), (std::vector{1.05, 0.55, 1.3, 1.15, 0.8, 0.8, 1.4, 1.05}));
    // Every side A row before every side B row.
    EXPECT_EQ(column(preparations, 1),
              (std::vector<QString>{u"A"_s, u"A"_s, u"A"_s, u"A"_s, u"B"_s, u"B"_s, u"B"_s, u"B"_s}));
    // Three cores and one single wire give 4 rows for each side, so the side B row of a conductor
    // lies 4 below its side A row. The second core shows its custom label here and the single wire
    // its generated one.
    EXPECT_EQ(column(preparations, 0),
              (std::vector<QString>{u"Core 1"_s, u"Core 7"_s, u"Core 3"_s, u"Individual Wire 1"_s,
                                    u"Core 1"_s, u"Core 7"_s, u"Core 3"_s, u"Individual Wire 1"_s}));
    // The cell joins the connector and the cavity of the core. The connector takes the first two
    // cores, so the third has no cavity and counts as a free end on side A.
    EXPECT_EQ(preparations.rows[0].cells[2], u"XA / 1"_s);
    EXPECT_EQ(preparations.rows[2].cells[2], u"Free end"_s);
    EXPECT_EQ(preparations.rows[0].cells[3], u"None"_s);

    const TableDocumentTable& conductors = sections[2].tables.at(0);
    EXPECT_EQ(conductors.title, u"CONDUCTORS"_s);
    EXPECT_EQ(widths(conductors), (std::vector{1.15, 0.8, 0.95, 1.25, 1.8, 1.25, 1.8}));
    // Cells 3 and 4 are termination and destination on side A, cells 5 and 6 the same on side B.
    // The connector is on side A, so the core runs from "XA / 1" to a free end.
    EXPECT_EQ(conductors.rows[0].cells,
              (std::vector<QString>{u"Core 1"_s, u"Black"_s, u"1 mm²"_s, u"Not specified"_s, u"XA / 1"_s,
                                    u"Not specified"_s, u"Free"_s}));
    // Single wires follow the cable cores, so index 3 is the single wire S1 with its own colour
    // and size.
    EXPECT_EQ(conductors.rows[3].cells[1], u"Blue"_s);
    EXPECT_EQ(conductors.rows[3].cells[2], u"0.5 mm²"_s);
    // This project gives the conductors table alone. The style test at the end names the other
    // wiring tables, for splice nodes, shield connections and unresolved references.
    EXPECT_EQ(sections[2].tables.size(), 1u);
}

// Uses the same project and snapshot as the English test, so the differences come from the text
// catalogue alone. Cells are read at the same indices, which shows that translation moves no row
// or column.
TEST_F(ProfessionalTableDocumentTest, GermanSectionsOfARealisticProject) {
    const auto sections = build(germanTexts());
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].title, u"Stückliste"_s);
    EXPECT_EQ(sections[3].title, u"Konstruktionsprüfung"_s);
    const TableDocumentTable& parts = sections[0].tables.at(0);
    EXPECT_EQ(parts.title, u"STÜCKLISTE"_s);
    EXPECT_EQ(titles(parts)[0], u"Pos."_s);
    EXPECT_EQ(parts.rows[0].cells[1], u"Kabel"_s);
    EXPECT_EQ(parts.rows[0].cells[2], u"Kabel, 3 Adern, 1 mm², Mantel Grau, Geflechtschirm"_s);

    const TableDocumentTable& preparations = sections[1].tables.at(1);
    EXPECT_EQ(preparations.title, u"LEITERVORBEREITUNG"_s);
    // Generated labels are translated; a custom label stays as typed.
    EXPECT_EQ(column(preparations, 0)[0], u"Ader 1"_s);
    // The custom label reads just like a generated one, yet it must not turn into "Ader 7".
    // Translation therefore has to depend on where a label comes from and not on its wording.
    EXPECT_EQ(column(preparations, 0)[1], u"Core 7"_s);
    EXPECT_EQ(column(preparations, 0)[3], u"Einzelleitung 1"_s);
    EXPECT_EQ(preparations.rows[2].cells[2], u"Freies Ende"_s);
    EXPECT_EQ(preparations.rows[0].cells[3], u"Kein"_s);

    const TableDocumentTable& conductors = sections[2].tables.at(0);
    EXPECT_EQ(titles(conductors)[3], u"Abschluss Seite A"_s);
    EXPECT_EQ(conductors.rows[2].cells[0], u"Ader 3"_s);
    EXPECT_EQ(conductors.rows[0].cells[1], u"Schwarz"_s);
    EXPECT_EQ(conductors.rows[0].cells[3], u"Nicht angegeben"_s);
    EXPECT_EQ(conductors.rows[0].cells[6], u"Frei"_s);
}

TEST_F(ProfessionalTableDocumentTest, PartsListQuantitiesAssignmentsAndCustomFields) {
    // Ties both items to the run of the fixture. For the cable item the short text "Cable" becomes
    // the full description with cores, size, jacket and shield of that run, while the covering
    // keeps its own text, "Spiral wrap".
    const auto source = MaterialRequirementSource::cableRun(u"R1"_s);
    const MaterialRequirementFingerprint fingerprint(1, u"kind"_s, {});
    // The supplier and the supplier's part number have no column: the expected row shows product,
    // manufacturer, manufacturer number and internal number, and neither "Hidden" nor "H-1".
    const PurchasedPartAssignment assignment(
        {.productName = u"LiYY"_s,
         .manufacturer = u"Acme"_s,
         .manufacturerPartNumber = u"A-1"_s,
         .supplier = u"Hidden"_s,
         .supplierPartNumber = u"H-1"_s,
         .internalPartNumber = u"ERP-9"_s,
         .customFields = {CustomPartField(u"RoHS"_s, u"yes"_s), CustomPartField(u"Colour code"_s, u"7"_s)}});
    EngineeringExportSnapshotValues values;
    // The last argument decides the review cell: true gives "Needs review", false leaves it empty.
    // The second item has no assigned part, so its part cells stay empty and it adds no rows to
    // the custom fields.
    values.bomItems = {
        BomItem(BomItemCategory::cable, u"Cable"_s, BomQuantity(1500, BomUnit::millimetre), {source},
                fingerprint, assignment, true),
        BomItem(BomItemCategory::harnessCovering, u"Spiral wrap"_s, BomQuantity(3, BomUnit::piece), {source},
                fingerprint, std::nullopt, false),
    };
    const EngineeringExportSnapshot parts(std::move(values));
    // Hides the build method of the fixture in this test. It differs in using the snapshot filled
    // by hand, imperial lengths and the parts list alone.
    const auto build = [&](const ExportTextCatalog& texts) {
        return ProfessionalTableDocumentBuilder::build(LengthDisplaySystem::imperial, *project,
                                                       {.includePartsList = true}, parts, texts,
                                                       WireGaugeDisplaySystem::metric);
    };
    const auto english = build(ExportTextCatalog::english());
    ASSERT_EQ(english.size(), 1u);
    ASSERT_EQ(english[0].tables.size(), 2u);
    const TableDocumentTable& table = english[0].tables[0];
    // 1500 mm / 25.4 = 59.055, shown as 59.06 in. The length system leaves the core size at 1 mm²,
    // because wire gauge has its own setting, and it does not touch the 3 pieces of the next row.
    EXPECT_EQ(table.rows[0].cells,
              (std::vector<QString>{u"1"_s, u"Cable"_s, u"Cable, 3 cores, 1 mm², Grey jacket, braid shield"_s,
                                    u"LiYY"_s, u"Acme"_s, u"A-1"_s, u"ERP-9"_s, u"59.06"_s, u"in"_s,
                                    u"Needs review"_s}));
    EXPECT_EQ(table.rows[1].cells,
              (std::vector<QString>{u"2"_s, u"Harness Covering"_s, u"Spiral wrap"_s, u""_s, u""_s, u""_s,
                                    u""_s, u"3"_s, u"pcs"_s, u""_s}));
    const TableDocumentTable& custom = english[0].tables[1];
    EXPECT_EQ(custom.title, u"CUSTOM FIELDS"_s);
    EXPECT_EQ(widths(custom), (std::vector{0.65, 1.45, 3.9}));
    // There is one row for each custom field, in the order given and not sorted: RoHS, then Colour
    // code. Both rows would carry item number 1, which refers back to the first row of the parts
    // table.
    EXPECT_EQ(custom.rows.size(), 2u);
    EXPECT_EQ(custom.rows[1].cells, (std::vector<QString>{u"1"_s, u"Colour code"_s, u"7"_s}));

    const auto german = build(germanTexts());
    EXPECT_EQ(german[0].tables[0].rows[1].cells[1], u"Kabelschutz"_s);
    EXPECT_EQ(german[0].tables[0].rows[1].cells[8], u"Stk."_s);
    EXPECT_EQ(german[0].tables[0].rows[0].cells[9], u"Prüfung erforderlich"_s);
    EXPECT_EQ(german[0].tables[1].title, u"BENUTZERFELDER"_s);
}

TEST_F(ProfessionalTableDocumentTest, EmptySectionsAndTheDesignCheck) {
    const EngineeringExportSnapshot empty(EngineeringExportSnapshotValues{});
    // The parameter named snapshot hides the member of the fixture inside this lambda. The direct
    // call with empty settings further down is outside it and uses the member.
    const auto build = [&](const EngineeringExportSnapshot& snapshot, const ExportTextCatalog& texts) {
        return ProfessionalTableDocumentBuilder::build(LengthDisplaySystem::metric, *project, reports(),
                                                       snapshot, texts, WireGaugeDisplaySystem::metric);
    };
    const auto english = build(empty, ExportTextCatalog::english());
    // Four reports are asked for and the project still has its cable, but the three without rows
    // in the snapshot are dropped. The design check stays, because finding no issue is a result
    // that the reader should see.
    ASSERT_EQ(english.size(), 1u);
    EXPECT_EQ(english[0].section, Section::designCheck);
    EXPECT_EQ(english[0].emptyState, u"No design-rule issues detected."_s);
    ASSERT_EQ(english[0].tables.size(), 1u);
    EXPECT_TRUE(english[0].tables[0].rows.empty());
    // A table without rows does not make this section empty, since it has an empty state text to
    // show. The paginator gives such a section a page of its own.
    EXPECT_FALSE(english[0].isEmpty());
    const auto german = build(empty, germanTexts());
    EXPECT_EQ(german[0].emptyState, u"Keine Konstruktionsregelprobleme erkannt."_s);
    EXPECT_EQ(titles(german[0].tables[0]), (std::vector<QString>{u"Schweregrad"_s, u"Code"_s, u"Meldung"_s}));
    // With no report turned on nothing is built, not even the design check, although this snapshot
    // is the full one.
    EXPECT_TRUE(ProfessionalTableDocumentBuilder::build(LengthDisplaySystem::metric, *project, {}, *snapshot,
                                                        ExportTextCatalog::english(),
                                                        WireGaugeDisplaySystem::metric)
                    .empty());

    EngineeringExportSnapshotValues values;
    // The first code has a German text, which is filled with the parameter K1. The second has
    // none, so the German table falls back to the message stored in the issue. English shows the
    // stored message for the first one.
    values.designRuleIssues = {
        DesignRuleIssue(u"SPLICE_CROSS_SIDE"_s, DesignRuleSeverity::error, u"English text."_s,
                        {DesignRuleLocation::cableRun(u"R1"_s)}, {{u"splice"_s, u"K1"_s}}),
        DesignRuleIssue(u"NEW_CODE"_s, DesignRuleSeverity::info, u"Other text."_s,
                        {DesignRuleLocation::cableRun(u"R1"_s)})};
    const EngineeringExportSnapshot issues(std::move(values));
    // Copied into a value because build returns a temporary vector: a reference to its first table
    // would dangle after this statement.
    const TableDocumentTable englishIssues = build(issues, ExportTextCatalog::english())[0].tables[0];
    EXPECT_EQ(widths(englishIssues), (std::vector{0.8, 1.8, 4.4}));
    EXPECT_EQ(englishIssues.rows[0].cells,
              (std::vector<QString>{u"Error"_s, u"SPLICE_CROSS_SIDE"_s, u"English text."_s}));
    const auto germanIssues = build(issues, germanTexts());
    // The empty state must be unset when there are issues, because the paginator would show it in
    // place of the rows.
    EXPECT_FALSE(germanIssues[0].emptyState);
    EXPECT_EQ(
        germanIssues[0].tables[0].rows[0].cells,
        (std::vector<QString>{u"Fehler"_s, u"SPLICE_CROSS_SIDE"_s,
                              u"Der elektrische Spleiß K1 enthält Verbindungen von Seite A und Seite B."_s}));
    EXPECT_EQ(germanIssues[0].tables[0].rows[1].cells[2], u"Other text."_s);
}

TEST(ProfessionalTableCellTextTest, SharedCellTexts) {
    const ExportTextCatalog english = ExportTextCatalog::english();
    const ExportTextCatalog german = germanTexts();
    // Makes a cavity destination in which only the connector reference varies. When it is empty,
    // the text falls back to the name of the connector type. The cavity is shown by its
    // designation, 4, and not by its id, XA-1.
    const auto cavity = [](const QString& reference) {
        return WiringEndpointDestination::connectorCavity({.connectorId = u"XA"_s,
                                                           .connectorReference = reference,
                                                           .cavityId = u"XA-1"_s,
                                                           .cavityDesignation = u"4"_s});
    };
    const struct {
        WiringEndpointDestination destination;
        QString english;
        QString german;
    } destinations[] = {
        {WiringEndpointDestination::free(), u"Free"_s, u"Frei"_s},
        {cavity(u"X1"_s), u"X1 / 4"_s, u"X1 / 4"_s},
        {cavity(u""_s), u"Generic rectangular / 4"_s, u"Generic rectangular / 4"_s},
        {WiringEndpointDestination::electricalSplice(u"sp1"_s, u"K1"_s, u"Splice K1"_s), u"Splice K1"_s,
         u"Splice K1"_s},
    };
    for (const auto& entry : destinations) {
        EXPECT_EQ(conductorDestinationText(entry.destination, english), entry.english);
        EXPECT_EQ(conductorDestinationText(entry.destination, german), entry.german);
    }

    // A shield tied to a conductor shows the whole reference key, with kind, run and core, rather
    // than the second argument w3. A shell without a reference uses the name of the connector
    // type, like the cavity above. For an unresolved target the reason is shown and translated,
    // while J9 does not appear.
    const struct {
        WiringShieldDestination destination;
        QString english;
        QString german;
    } shields[] = {
        {WiringShieldDestination::free(), u"Free"_s, u"Frei"_s},
        {WiringShieldDestination::conductor(WiringConductorReference::cableCore(u"R1"_s, u"w3"_s), u"w3"_s),
         u"cableCore|R1|w3"_s, u"cableCore|R1|w3"_s},
        {WiringShieldDestination::connectorShell(u"XA"_s, u""_s, defaultConnectorType()),
         u"Generic rectangular shell"_s, u"Generic rectangular shell"_s},
        {WiringShieldDestination::connectorShell(u"XA"_s, u"X1"_s, defaultConnectorType()), u"X1 shell"_s,
         u"X1 shell"_s},
        {WiringShieldDestination::backshell(u"bs"_s, u"XA"_s, u""_s, defaultConnectorType()),
         u"Connector backshell"_s, u"Steckverbinder knickschutztülle"_s},
        {WiringShieldDestination::unresolved(u"Unavailable connector"_s, u"J9"_s),
         u"Unresolved: Unavailable connector"_s, u"Nicht aufgelöst: Nicht verfügbarer Steckverbinder"_s},
    };
    for (const auto& entry : shields) {
        EXPECT_EQ(shieldDestinationText(entry.destination, english), entry.english);
        EXPECT_EQ(shieldDestinationText(entry.destination, german), entry.german);
    }

    // A splice member is shown by its wire id and side. The third value is the wire end; when it
    // is missing, a note that the member is unresolved follows.
    EXPECT_EQ(spliceMemberText({u"w1"_s, CableSide::b, coreEnd(u"w1"_s, CableSide::b)}, english),
              u"w1 (B)"_s);
    EXPECT_EQ(spliceMemberText({u"w9"_s, CableSide::a, std::nullopt}, german), u"w9 (A) — nicht aufgelöst"_s);

    const EndPreparation free(EndPreparationValues{});
    EXPECT_EQ(preparationConnectionText(free, german), u"Freies Ende"_s);
    const EndPreparation plugged(EndPreparationValues{.connectionKind = ConductorConnectionKind::connector});
    // Only the kind of connection is set, so a general word stands for the connector and a
    // question mark for the cavity.
    EXPECT_EQ(preparationConnectionText(plugged, english), u"Connector / ?"_s);
    EXPECT_EQ(preparationReleaseText(free, LengthDisplaySystem::metric, english), u"Ready"_s);
    const EndPreparation review(EndPreparationValues{.status = ConductorPreparationStatus::reviewRequired});
    // Only the beginning is compared, so the check leaves open what may follow the review words.
    EXPECT_TRUE(preparationReleaseText(review, LengthDisplaySystem::metric, german)
                    .startsWith(u"Prüfung erforderlich"));
}

TEST(ProfessionalReportTablePdfStyleTest, StyleConstants) {
    using Alignment = ProfessionalReportTableCellAlignment;
    EXPECT_EQ(ProfessionalReportTablePdfStyle::headerBackground, (PdfRgbColor{220, 229, 236}));
    EXPECT_EQ(ProfessionalReportTablePdfStyle::divider, (PdfRgbColor{184, 195, 204}));
    EXPECT_EQ(ProfessionalReportTablePdfStyle::verticalLineWidth, 0.2);
    EXPECT_EQ(ProfessionalReportTablePdfStyle::outerLineWidth, 0.35);
    // The column counts agree with the tables checked above, for example 10 for the parts list, 8
    // for the conductor preparation and 3 for the design check. The reference member lets the
    // different styles be read through their common type without a copy.
    const struct {
        const ProfessionalReportTablePdfStyle& style;
        std::size_t columns;
        bool continuous;
    } cases[] = {
        {ProfessionalPartsListPdfStyle::instance(), 10, false},
        {ProfessionalCutListPdfStyle::of(ProfessionalCutListTableKind::rawMaterialCuts), 5, false},
        {ProfessionalCutListPdfStyle::of(ProfessionalCutListTableKind::conductorPreparation), 8, false},
        {ProfessionalWiringPdfStyle::of(ProfessionalWiringTableKind::conductors), 7, true},
        {ProfessionalWiringPdfStyle::of(ProfessionalWiringTableKind::spliceNodes), 3, true},
        {ProfessionalWiringPdfStyle::of(ProfessionalWiringTableKind::shieldConnections), 5, true},
        {ProfessionalWiringPdfStyle::of(ProfessionalWiringTableKind::unresolvedReferences), 4, true},
        {ProfessionalDesignCheckPdfStyle::instance(), 3, true},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.style.columnAlignments(), std::vector<Alignment>(entry.columns, Alignment::left));
        EXPECT_EQ(entry.style.continuousStriping(), entry.continuous);
        // No table here has 20 columns: an index past the end of the list gives left alignment
        // instead of failing.
        EXPECT_EQ(entry.style.alignment(20), Alignment::left);
    }
    EXPECT_EQ(ProfessionalWiringPdfStyle::of(ProfessionalWiringTableKind::shieldConnections).tableKind(),
              ProfessionalWiringTableKind::shieldConnections);
    // The text is the type name, a dot and the value name, so renaming either one breaks this
    // check.
    EXPECT_EQ(enumText(ProfessionalWiringTableKind::spliceNodes),
              u"ProfessionalWiringTableKind.spliceNodes"_s);
}

}  // namespace
}  // namespace veltrion
