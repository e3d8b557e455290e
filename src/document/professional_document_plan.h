#pragma once

#include "document/export_text_catalog.h"
#include "models/professional_sheet_format.h"
#include "utils/enum_info.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace veltrion {

class CableProject;
class EngineeringExportSnapshot;

// The sections of a PDF drawing package in page order. The value names are
// part of the key vocabulary of the export dialog ("pdf-section-" + name).
enum class ProfessionalDocumentSection {
    drawing,
    cableCrossSection,
    partsList,
    cutList,
    wiring,
    generalNotes,
    manufacturingNotes,
    testSpecification,
    designCheck,
};

template <>
struct EnumInfo<ProfessionalDocumentSection> {
    static constexpr std::string_view typeName = "ProfessionalDocumentSection";
    static constexpr std::array<std::string_view, 9> names{
        "drawing",      "cableCrossSection",  "partsList",         "cutList",     "wiring",
        "generalNotes", "manufacturingNotes", "testSpecification", "designCheck",
    };
};

// The user's choice for one PDF package. The drawing sheet is always part
// of it, so it has no flag. Without texts the package is written in English.
struct ProfessionalDocumentExportSettings {
    ProfessionalSheetFormat format = ProfessionalSheetFormat::a3Landscape;
    bool includeTitleBlock = false;
    bool includeCableCrossSection = false;
    bool includePartsList = false;
    bool includeCutList = false;
    bool includeWiring = false;
    bool includeGeneralNotes = false;
    bool includeManufacturingNotes = false;
    bool includeTestSpecification = false;
    bool includeDesignCheck = false;
    std::optional<ExportTextCatalog> texts{};

    // Every choice kept, the texts replaced.
    ProfessionalDocumentExportSettings withTexts(const ExportTextCatalog& newTexts) const;
};

struct ProfessionalDocumentSectionDescriptor {
    ProfessionalDocumentSection section = ProfessionalDocumentSection::drawing;
    bool available = false;

    friend bool operator==(const ProfessionalDocumentSectionDescriptor&,
                           const ProfessionalDocumentSectionDescriptor&) = default;
};

// Which sections have content in a project: one descriptor per section, in
// section order.
struct ProfessionalDocumentPlan {
    std::vector<ProfessionalDocumentSectionDescriptor> sections{};
    bool hasMultipleCableRuns = false;
};

// Builds the plan of a project from a fresh export snapshot (every generator
// runs once per call). The settings never change availability. Stateless; a
// generator's exception reaches the caller.
class ProfessionalDocumentPlanBuilder {
public:
    static ProfessionalDocumentPlan build(const CableProject& project,
                                          const ProfessionalDocumentExportSettings& settings);
    // The plan of an existing snapshot.
    static ProfessionalDocumentPlan fromSnapshot(const EngineeringExportSnapshot& snapshot);
};

}  // namespace veltrion
