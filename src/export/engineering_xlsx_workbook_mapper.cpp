/*
 * Maps an export snapshot to a workbook model of four worksheets: project information, wiring, cut
 * list and parts list. buildWorkbook() calls one builder per sheet; each fills table sections row
 * by row and stacks them downwards, a section's start row following from the row count of the one
 * before. Titles and labels pass through the text catalog, while lengths and wire sizes follow the
 * chosen display systems. Missing values become blank cells, so the columns of a row stay aligned.
 */
#include "export/engineering_xlsx_workbook_mapper.h"

#include "cut_list/conductor_preparation_format.h"
#include "document/generated_description_formatter.h"
#include "document/professional_table_document.h"
#include "l10n/color_name_localization.h"
#include "utils/length_display_formatter.h"
#include "utils/number_text.h"
#include "utils/text.h"
#include "utils/wire_gauge_display_formatter.h"
#include "wiring_table/wiring_termination_label.h"

#include <cmath>

namespace veltrion {
namespace {

using namespace Qt::StringLiterals;

// Lengths arrive in millimetres and are divided by this for inches: 254 mm gives 10 in.
constexpr double millimetresPerInch = 25.4;

// The unit signs do not pass through the text catalog, so they are the same in every language.
QString unitText(LengthDisplaySystem system) { return system == LengthDisplaySystem::imperial ? u"in"_s : u"mm"_s; }

// An empty string still makes a text cell here; textOrBlank() is the one that turns it into a
// blank cell.
XlsxCell text(QString value) { return XlsxTextCell{std::move(value)}; }

XlsxCell integer(std::int64_t value) { return XlsxIntegerCell{value}; }

// The title is an English text that the catalog turns into the shown label, so callers pass it
// untranslated. The format belongs to the whole column and stays general unless the column holds
// lengths.
XlsxColumn column(const ExportTextCatalog& texts, const QString& title, double width,
                  XlsxNumberFormat format = XlsxNumberFormat::general) {
    return XlsxColumn{texts.label(title), width, format};
}

// Sections follow one another with two empty rows between the last data row
// of one and the header row of the next.
std::int64_t rowAfter(const XlsxTableSection& section) {
    // With the header in row 1 and 10 data rows, the section ends in row 11; 1 + 10 + 3 puts the
    // next header in row 14 and leaves rows 12 and 13 empty.
    return section.startRow + static_cast<std::int64_t>(section.rows.size()) + 3;
}

XlsxWorksheet worksheet(const ExportTextCatalog& texts, const QString& name) {
    return XlsxWorksheet{texts.label(name), {}, 1};
}

// Only the label is translated; the value is passed on as the caller made it.
XlsxRow property(const ExportTextCatalog& texts, const QString& label, XlsxCell value) {
    return XlsxRow{{text(texts.label(label)), std::move(value)}};
}

// A field without a value keeps its row and gets a blank value cell, so each property stands in
// the same row in every export.
XlsxWorksheet projectInfo(const EngineeringExportSnapshot& snapshot, LengthDisplaySystem lengthSystem,
                          const ExportTextCatalog& texts) {
    const DocumentMetadata& metadata = snapshot.documentMetadata();
    XlsxTableSection section{1, {column(texts, u"Field"_s, 24), column(texts, u"Value"_s, 64)}, {}, true};
    // Captures the section by reference and appends to it, so the rows appear in call order and
    // every call must come before the section is moved into the sheet.
    const auto add = [&](const QString& label, XlsxCell value) {
        section.rows.push_back(property(texts, label, std::move(value)));
    };
    add(u"Company name"_s, textOrBlank(snapshot.companyIdentity().companyName()));
    add(u"Legal owner"_s, textOrBlank(metadata.legalOwner));
    add(u"Title"_s, textOrBlank(metadata.title));
    add(u"Document number"_s, textOrBlank(metadata.documentNumber));
    add(u"Revision"_s, textOrBlank(metadata.revision));
    add(u"Status"_s, textOrBlank(metadata.documentStatus));
    add(u"Document type"_s, textOrBlank(metadata.documentType));
    add(u"Drawn by"_s, textOrBlank(metadata.drawnBy));
    add(u"Approved by"_s, textOrBlank(metadata.approvedBy));
    add(u"Issue date"_s, textOrBlank(metadata.issueDate));
    // Names the unit in which the cut list and the parts list give their lengths.
    add(u"Units"_s, text(unitText(lengthSystem)));
    // A fixed text, the same in every export and not read from the snapshot.
    add(u"Scale"_s, text(u"NTS"_s));
    add(u"Cable runs"_s, integer(snapshot.cableRunCount()));
    add(u"Individual wires"_s, integer(snapshot.singleWireCount()));
    add(u"General notes"_s, textOrBlank(snapshot.generalNotes()));
    add(u"Manufacturing notes"_s, textOrBlank(snapshot.manufacturingNotes()));
    add(u"Test specification"_s, textOrBlank(snapshot.testSpecification()));
    XlsxWorksheet sheet = worksheet(texts, u"Project Info"_s);
    sheet.sections.push_back(std::move(section));
    return sheet;
}

// Drops a section without rows, header included, so that the next one moves up into its place. The
// start row the caller gave is overwritten. The sheet must already hold a section, since back() is
// undefined on an empty list.
void appendAfter(XlsxWorksheet& sheet, XlsxTableSection section) {
    if (section.rows.empty()) return;
    section.startRow = rowAfter(sheet.sections.back());
    sheet.sections.push_back(std::move(section));
}

XlsxWorksheet wiringTable(const EngineeringExportSnapshot& snapshot, const ExportTextCatalog& texts,
                          WireGaugeDisplaySystem gaugeSystem) {
    const WiringTableResult& wiring = snapshot.wiringTable();
    // The catalog must carry localizations: the pointer is dereferenced here without a check, as
    // it is in the cut list and the parts list.
    const AppLocalizations& localizations = *texts.localizations();
    XlsxWorksheet sheet = worksheet(texts, u"Wiring Table"_s);

    XlsxTableSection conductors{1,
                                {column(texts, u"Conductor"_s, 20), column(texts, u"Color"_s, 22),
                                 column(texts, u"Size"_s, 14), column(texts, u"Size unit"_s, 14),
                                 column(texts, u"Side A termination"_s, 34), column(texts, u"Side A connection"_s, 34),
                                 column(texts, u"Side B termination"_s, 22), column(texts, u"Side B connection"_s, 34)},
                                {},
                                true};
    // One unit serves all rows, because the gauge system is chosen for the whole export and not
    // per conductor.
    const QString sizeUnit = gaugeSystem == WireGaugeDisplaySystem::awg ? u"AWG"_s : u"mm²"_s;
    conductors.rows.reserve(wiring.conductors().size());
    for (const WiringConductorRow& row : wiring.conductors()) {
        const WiringConductorSize& size = row.size();
        // The cells must keep the order of the column list above, as nothing but their position
        // ties them to a header. The size is a text cell, so it needs no number format.
        conductors.rows.push_back({{
            text(row.displayLabel()),
            text(localizedWireColorName(localizations, row.color())),
            text(formatWireGaugeExportDisplay(gaugeSystem, size.effectiveCrossSectionMm2, size.awg, size.useAwg)),
            text(sizeUnit),
            text(texts.label(wiringTerminationLabel(row.sideAPreparation()))),
            text(conductorDestinationsText(row.sideA(), texts)),
            text(texts.label(wiringTerminationLabel(row.sideBPreparation()))),
            text(conductorDestinationsText(row.sideB(), texts)),
        }});
    }
    // Added even without conductors, unlike the sections below: appendAfter() needs a section to
    // measure from, and the sheet keeps at least this header.
    sheet.sections.push_back(std::move(conductors));

    // The sections of a sheet share its physical columns, so the widths here and in the two
    // sections below repeat those of the conductor table at the same positions. The start row 0 is
    // a placeholder that appendAfter() replaces.
    XlsxTableSection splices{0,
                             {column(texts, u"Reference"_s, 20), column(texts, u"Splice node"_s, 22),
                              column(texts, u"Members"_s, 14)},
                             {},
                             false};
    // Each splice node gets a single row, with its members joined by commas in one cell.
    for (const WiringSpliceNode& node : wiring.spliceNodes()) {
        QStringList members;
        for (const WiringSpliceMember& member : node.members()) members.push_back(spliceMemberText(member, texts));
        splices.rows.push_back({{text(node.reference()), text(node.displayLabel()), text(members.join(u", "))}});
    }
    appendAfter(sheet, std::move(splices));

    XlsxTableSection shields{0,
                             {column(texts, u"Run"_s, 20), column(texts, u"Side"_s, 22), column(texts, u"Target"_s, 14),
                              column(texts, u"Contact"_s, 14), column(texts, u"Destination"_s, 34)},
                             {},
                             false};
    // The target column shows the group's own name where there is one and otherwise the label of
    // the target kind.
    for (const WiringShieldConnection& connection : wiring.shieldConnections())
        shields.rows.push_back({{
            text(connection.cableRunId()),
            text(cableSideLetter(connection.side())),
            text(connection.groupDisplayName() ? *connection.groupDisplayName()
                                               : enumLabel(connection.targetKind(), texts)),
            text(enumLabel(connection.contactMethod(), texts)),
            text(shieldDestinationText(connection.destination(), texts)),
        }});
    appendAfter(sheet, std::move(shields));

    XlsxTableSection unresolved{0,
                                {column(texts, u"Kind"_s, 20), column(texts, u"Source"_s, 22),
                                 column(texts, u"Stored reference"_s, 14), column(texts, u"Description"_s, 14)},
                                {},
                                false};
    // The two IDs are shown as stored, while the kind and the description go through the catalog.
    for (const WiringUnresolvedReference& reference : wiring.unresolvedReferences())
        unresolved.rows.push_back({{
            text(enumLabel(reference.kind(), texts)),
            text(reference.sourceId()),
            text(reference.referencedId()),
            text(texts.wiringDescription(reference.description())),
        }});
    appendAfter(sheet, std::move(unresolved));
    return sheet;
}

XlsxWorksheet cutList(const EngineeringExportSnapshot& snapshot, LengthDisplaySystem lengthSystem,
                      const CableProject& project, const ExportTextCatalog& texts) {
    const CutListResult& cuts = snapshot.cutList();
    const AppLocalizations& localizations = *texts.localizations();
    // The format and the unit text both come from the same length system as the cell values; a mix
    // would show inch numbers labelled as millimetres.
    const XlsxNumberFormat lengthFormat = lengthNumberFormat(lengthSystem);
    const QString unit = unitText(lengthSystem);
    XlsxWorksheet sheet = worksheet(texts, u"Cut List"_s);

    XlsxTableSection items{1,
                           {column(texts, u"Category"_s, 18), column(texts, u"Reference"_s, 14),
                            column(texts, u"Description / Material"_s, 34),
                            column(texts, u"Cut length"_s, 20, lengthFormat), column(texts, u"Unit"_s, 16)},
                           {},
                           true};
    const GeneratedDescriptionFormatter formatter(localizations);
    items.rows.reserve(cuts.items().size());
    // An item without an instance label is listed under the ID of its source object, so the
    // reference cell does not depend on a label being there.
    for (const CutItem& item : cuts.items())
        items.rows.push_back({{
            text(enumLabel(item.category(), texts)),
            text(item.instanceLabel().value_or(item.source().objectId())),
            text(formatter.cutItem(item, project)),
            lengthNumberOrBlank(item.length().millimetres(), lengthSystem),
            text(unit),
        }});

    // Comes to the same row as rowAfter() for a table starting in row 1: with 5 cut items the data
    // ends in row 6 and this header stands in row 9, as 5 + 4 = 1 + 5 + 3. A change to the gap in
    // rowAfter() has to be made here too.
    XlsxTableSection preparations{
        static_cast<std::int64_t>(cuts.items().size()) + 4,
        {column(texts, u"Conductor"_s, 18), column(texts, u"Side"_s, 14), column(texts, u"Connection"_s, 34),
         column(texts, u"Termination"_s, 20), column(texts, u"Strip length"_s, 16, lengthFormat),
         column(texts, u"Tinning length"_s, 16, lengthFormat), column(texts, u"Length unit"_s, 16),
         column(texts, u"Individual shield"_s, 28), column(texts, u"Release"_s, 30)},
        {},
        false};
    // Makes one row per prepared end, so a conductor prepared on both sides appears twice. Strip
    // and tinning lengths that are absent leave blank cells, though the unit is still written.
    const auto preparationRow = [&](const ConductorPreparation& preparation, const EndPreparation& end) {
        preparations.rows.push_back({{
            text(preparation.displayLabel()),
            text(cableSideLetter(end.side())),
            text(preparationConnectionText(end, texts)),
            text(enumLabel(end.terminationType(), texts)),
            lengthNumberOrBlank(end.stripLengthMm(), lengthSystem),
            lengthNumberOrBlank(end.tinningLengthMm(), lengthSystem),
            text(unit),
            textOrBlank(individualShieldPreparationText(end.individualShield(), lengthSystem, localizations)),
            text(preparationReleaseText(end, lengthSystem, texts)),
        }});
    };
    // Two passes group the rows by side, all A ends before all B ends. If conductor 1 has both
    // ends, 2 only B and 3 only A, the rows are 1A, 3A, 1B, 2B.
    for (const ConductorPreparation& preparation : cuts.preparations())
        if (preparation.sideA()) preparationRow(preparation, *preparation.sideA());
    for (const ConductorPreparation& preparation : cuts.preparations())
        if (preparation.sideB()) preparationRow(preparation, *preparation.sideB());

    sheet.sections.push_back(std::move(items));
    // Added without a check for rows, so the header of the preparations shows even when there are
    // none.
    sheet.sections.push_back(std::move(preparations));
    return sheet;
}

// A length quantity as the PDF's parts list shows it: rounded to the
// decimals of its length text (two in inches), so that the cell reads the
// same and fits its column in any spreadsheet; unrounded, an inch value
// shows fifteen decimals in the column's format.
XlsxCell shownQuantity(double millimetres, LengthDisplaySystem lengthSystem) {
    // Formats the number as text and reads it back, so the cell holds the rounded value itself:
    // 1000 mm is 39.3700… in and is stored as 39.37. If either step yields nothing, the cell is
    // blank.
    const std::optional<QString> text = formatLengthNumber(lengthSystem, millimetres);
    const std::optional<double> shown = text ? parseDouble(*text) : std::nullopt;
    if (!shown) return XlsxBlankCell{};
    return XlsxDoubleCell{*shown};
}

QString bomCategoryText(BomItemCategory category, const ExportTextCatalog& texts) {
    // Parts lists call single wires individual wires, as the project does.
    if (category == BomItemCategory::singleWire) return texts.label(u"Individual Wire"_s);
    return enumLabel(category, texts);
}

// Fills two tables in one pass over the items: the parts, and the custom fields of their assigned
// products. The item number in the first column links a custom field to its part.
XlsxWorksheet partsList(const EngineeringExportSnapshot& snapshot, LengthDisplaySystem lengthSystem,
                        const CableProject& project, const ExportTextCatalog& texts,
                        WireGaugeDisplaySystem gaugeSystem) {
    const GeneratedDescriptionFormatter formatter(*texts.localizations());
    const XlsxNumberFormat lengthFormat = lengthNumberFormat(lengthSystem);
    XlsxWorksheet sheet = worksheet(texts, u"Parts List"_s);
    XlsxTableSection parts{1,
                           {column(texts, u"Item"_s, 8), column(texts, u"Category"_s, 20),
                            column(texts, u"Technical description"_s, 38), column(texts, u"Product / Type"_s, 24),
                            column(texts, u"Manufacturer"_s, 22), column(texts, u"Manufacturer Part No."_s, 24),
                            column(texts, u"Supplier"_s, 22), column(texts, u"Supplier Part No."_s, 24),
                            column(texts, u"Internal / ERP No."_s, 22), column(texts, u"Quantity"_s, 14, lengthFormat),
                            column(texts, u"Unit"_s, 12), column(texts, u"Applications"_s, 14),
                            column(texts, u"Review"_s, 18)},
                           {},
                           true};
    // Its start row is set once the number of parts is known.
    XlsxTableSection customFields{0,
                                  {column(texts, u"Item"_s, 8), column(texts, u"Custom Field"_s, 20),
                                   column(texts, u"Value"_s, 38)},
                                  {},
                                  false};
    const QString piecesText = texts.label(u"pcs"_s);
    const QString reviewText = texts.label(u"Needs review"_s);
    const auto& items = snapshot.bomItems();
    parts.rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BomItem& item = items[i];
        // Item numbers count from 1 in snapshot order. An item with two custom fields repeats its
        // number in two rows of the second table.
        const auto n = static_cast<std::int64_t>(i + 1);
        const auto& assignment = item.assignment();
        // Takes a pointer to one of the assignment's text getters, so the test for a missing
        // assignment is written once. Without an assignment all six product columns are blank;
        // with one, just its empty texts are.
        const auto assigned = [&](const QString& (PurchasedPartAssignment::*field)() const) {
            return assignment ? textOrBlank((*assignment.*field)()) : XlsxCell{XlsxBlankCell{}};
        };
        // Decides both the quantity cell and its unit: pieces are written as an integer, with any
        // fraction cut off, and everything else is taken as a length in millimetres and converted
        // for display.
        const bool pieces = item.quantity().unit() == BomUnit::piece;
        const double value = item.quantity().value();
        parts.rows.push_back({{
            integer(n),
            text(bomCategoryText(item.category(), texts)),
            text(formatter.bomItem(item, project, gaugeSystem, lengthSystem)),
            assigned(&PurchasedPartAssignment::productName),
            assigned(&PurchasedPartAssignment::manufacturer),
            assigned(&PurchasedPartAssignment::manufacturerPartNumber),
            assigned(&PurchasedPartAssignment::supplier),
            assigned(&PurchasedPartAssignment::supplierPartNumber),
            assigned(&PurchasedPartAssignment::internalPartNumber),
            pieces ? integer(static_cast<std::int64_t>(std::trunc(value))) : shownQuantity(value, lengthSystem),
            text(pieces ? piecesText : unitText(lengthSystem)),
            integer(static_cast<std::int64_t>(item.sources().size())),
            item.needsReview() ? text(reviewText) : XlsxCell{XlsxBlankCell{}},
        }});
        // Only an assigned product can carry custom fields, so items without an assignment add no
        // rows to the second table.
        if (assignment)
            for (const CustomPartField& field : assignment->customFields())
                customFields.rows.push_back({{integer(n), text(field.name()), text(field.value())}});
    }
    // Has to be read before the move below, after which the number of rows in parts can no longer
    // be relied on.
    const std::int64_t afterParts = rowAfter(parts);
    sheet.sections.push_back(std::move(parts));
    if (!customFields.rows.empty()) {
        // A section with one column and no rows, whose header cell serves as the title above the
        // custom fields. With 4 parts the title stands in row 8, the field headers in row 9 and
        // the data from row 10. appendAfter() would drop this section for having no rows, and
        // would put a gap between title and table.
        sheet.sections.push_back(XlsxTableSection{afterParts, {column(texts, u"Custom Fields"_s, 8)}, {}, false});
        customFields.startRow = afterParts + 1;
        sheet.sections.push_back(std::move(customFields));
    }
    return sheet;
}

}  // namespace

// Absent and empty texts look the same in the sheet. A text of blanks alone is not trimmed and
// stays a text cell.
XlsxCell textOrBlank(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return XlsxBlankCell{};
    return XlsxTextCell{*text};
}

// Keeps the full precision of the value, unlike shownQuantity(), and leaves the rounding to the
// column's format: 100 mm is stored as 3.937007… in. An absent, infinite or NaN length gives a
// blank cell.
XlsxCell lengthNumberOrBlank(const std::optional<double>& millimetres, LengthDisplaySystem lengthSystem) {
    if (!millimetres || !std::isfinite(*millimetres)) return XlsxBlankCell{};
    return XlsxDoubleCell{lengthSystem == LengthDisplaySystem::imperial ? *millimetres / millimetresPerInch
                                                                         : *millimetres};
}

// Belongs with lengthNumberOrBlank(): inch values get the more precise format because one unit in
// a given decimal place is 25.4 times as coarse in inches as in millimetres.
XlsxNumberFormat lengthNumberFormat(LengthDisplaySystem lengthSystem) {
    return lengthSystem == LengthDisplaySystem::imperial ? XlsxNumberFormat::preciseDecimal
                                                         : XlsxNumberFormat::decimal;
}

// All four sheets are made in this order, even for an empty project. Counts, rows and texts come
// from the snapshot; the project is only handed to the formatter that writes the descriptions of
// cut items and parts.
XlsxWorkbook EngineeringXlsxWorkbookMapper::buildWorkbook(const EngineeringExportSnapshot& snapshot,
                                                          LengthDisplaySystem lengthSystem,
                                                          const CableProject& project, const ExportTextCatalog& texts,
                                                          WireGaugeDisplaySystem gaugeSystem) {
    XlsxWorkbook workbook;
    workbook.worksheets.reserve(4);
    workbook.worksheets.push_back(projectInfo(snapshot, lengthSystem, texts));
    workbook.worksheets.push_back(wiringTable(snapshot, texts, gaugeSystem));
    workbook.worksheets.push_back(cutList(snapshot, lengthSystem, project, texts));
    workbook.worksheets.push_back(partsList(snapshot, lengthSystem, project, texts, gaugeSystem));
    workbook.creator = u"Veltrion"_s;
    workbook.application = u"Veltrion"_s;
    return workbook;
}

}  // namespace veltrion
