#pragma once

#include "models/company_identity.h"
#include "models/document_metadata.h"
#include "models/title_block_size.h"

#include <QString>

namespace veltrion {

class ProjectEditPath;

// The document panels' edits: the document values, the company identity,
// the title block and the three free texts (general notes, manufacturing
// notes, test specification); each one change through the page's edit path.
class DocumentEdits final {
public:
    explicit DocumentEdits(ProjectEditPath& path);
    DocumentEdits(const DocumentEdits&) = delete;
    DocumentEdits& operator=(const DocumentEdits&) = delete;

    void setDocumentMetadata(const DocumentMetadata& metadata);
    void setCompanyIdentity(const CompanyIdentity& identity);
    void setTitleBlockSize(TitleBlockSize size);
    void setShowTitleBlock(bool show);
    void setGeneralNotes(const QString& text);
    void setManufacturingNotes(const QString& text);
    void setTestSpecification(const QString& text);

private:
    ProjectEditPath& path_;
};

}  // namespace veltrion
