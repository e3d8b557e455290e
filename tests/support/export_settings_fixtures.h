#pragma once

#include "document/professional_document_plan.h"

namespace veltrion::testing_support {

// Export settings with the title block and every optional section chosen.
inline ProfessionalDocumentExportSettings everySectionSelected(ProfessionalSheetFormat format) {
    return {.format = format,
            .includeTitleBlock = true,
            .includeCableCrossSection = true,
            .includePartsList = true,
            .includeCutList = true,
            .includeWiring = true,
            .includeGeneralNotes = true,
            .includeManufacturingNotes = true,
            .includeTestSpecification = true,
            .includeDesignCheck = true};
}

}  // namespace veltrion::testing_support
