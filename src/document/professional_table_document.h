#pragma once

#include "document/engineering_export_snapshot.h"
#include "document/export_text_catalog.h"
#include "document/professional_document_plan.h"
#include "utils/length_display_preferences.h"
#include "utils/text.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veltrion {

class CableProject;
class EndPreparation;
class WiringEndpointDestination;
class WiringShieldDestination;
struct WiringSpliceMember;

struct TableDocumentColumn {
    QString title;
    // Relative: the column's share of the content width is its width
    // divided by the sum of its table's widths.
    double width = 1;

    friend bool operator==(const TableDocumentColumn&, const TableDocumentColumn&) = default;
};

struct TableDocumentRow {
    // One finished text per column, in column order.
    std::vector<QString> cells;

    friend bool operator==(const TableDocumentRow&, const TableDocumentRow&) = default;
};

struct TableDocumentTable {
    // Upper case.
    QString title;
    std::vector<TableDocumentColumn> columns;
    std::vector<TableDocumentRow> rows;

    friend bool operator==(const TableDocumentTable&, const TableDocumentTable&) = default;
};

// One report section of a PDF package with its tables, or the notice shown
// in their place when there is nothing to list.
struct TableDocumentSection {
    ProfessionalDocumentSection section = ProfessionalDocumentSection::partsList;
    QString title;
    std::vector<TableDocumentTable> tables;
    std::optional<QString> emptyState{};

    // No empty-state notice and no table with rows.
    bool isEmpty() const;

    friend bool operator==(const TableDocumentSection&, const TableDocumentSection&) = default;
};

// Turns the frozen data of one export into the report tables of the parts
// list, cut list, wiring table and design check, every text finished in the
// export language. Stateless.
class ProfessionalTableDocumentBuilder {
public:
    // The selected sections in section order; a section with nothing to
    // list is left out, except the design check, which then carries its
    // empty-state notice.
    static std::vector<TableDocumentSection> build(LengthDisplaySystem lengthSystem,
                                                   const CableProject& project,
                                                   const ProfessionalDocumentExportSettings& settings,
                                                   const EngineeringExportSnapshot& snapshot,
                                                   const ExportTextCatalog& texts,
                                                   WireGaugeDisplaySystem gaugeSystem);

    static std::shared_ptr<const EngineeringExportSnapshot> buildSnapshot(const CableProject& project,
                                                                          const DrawingTextCatalog& texts);
};

// Cell texts that the report tables and the workbook share.

// Where a conductor end goes: "Free", "<connector> / <cavity>" (the
// connector's reference, else its type's label, else "Connector"), or the
// splice's label, else its reference, else "Splice".
QString conductorDestinationText(const WiringEndpointDestination& destination,
                                 const ExportTextCatalog& texts);

// The destination texts of all destinations of a conductor end, joined
// with ", ".
QString conductorDestinationsText(const WiringEndpoint& end, const ExportTextCatalog& texts);

// "<wire> (A)", with " — unresolved" when the member's end was not found.
QString spliceMemberText(const WiringSpliceMember& member, const ExportTextCatalog& texts);

// Where a shield is terminated, in words.
QString shieldDestinationText(const WiringShieldDestination& destination, const ExportTextCatalog& texts);

// The release of an end: "Ready", "Blocked" or "Review required", followed
// by ": " and the problems joined with a blank when there are any.
QString preparationReleaseText(const EndPreparation& end, LengthDisplaySystem lengthSystem,
                               const ExportTextCatalog& texts);

// "<connector> / <cavity>" of a prepared end in a connector, else "Free end".
QString preparationConnectionText(const EndPreparation& end, const ExportTextCatalog& texts);

}  // namespace veltrion
