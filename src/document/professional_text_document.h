#pragma once

#include "document/engineering_export_snapshot.h"
#include "document/export_text_catalog.h"
#include "document/professional_document_plan.h"

#include <QString>

#include <vector>

namespace veltrion {

// One free text of a PDF package: the general notes, the manufacturing
// notes or the test specification.
struct TextDocumentSection {
    ProfessionalDocumentSection section = ProfessionalDocumentSection::generalNotes;
    // The section title in the export language.
    QString title;
    // The project's text exactly as stored (not trimmed).
    QString text;

    friend bool operator==(const TextDocumentSection&, const TextDocumentSection&) = default;
};

// Picks the free texts that the settings select and that are not blank, in
// the order general notes, manufacturing notes, test specification.
// Stateless.
class ProfessionalTextDocumentBuilder {
public:
    static std::vector<TextDocumentSection> build(const ProfessionalDocumentExportSettings& settings,
                                                  const EngineeringExportSnapshot& snapshot,
                                                  const ExportTextCatalog& texts);
};

}  // namespace veltrion
