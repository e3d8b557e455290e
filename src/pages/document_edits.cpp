/*
 * Writes the document panels' values into the project, each as one assignment handed to the edit
 * path together with the field it changes. The three free texts share one helper. The closures
 * hold their arguments by reference, so the path must run them before the call returns.
 */
#include "pages/document_edits.h"

#include "pages/main_page_edits.h"

namespace veltrion {

namespace {

// The edit path is told text, while member is what gets written. Nothing ties the two together, so
// a caller must pass a matching pair, such as Text::generalNotes with CableProject::generalNotes.
void updateProjectText(ProjectEditPath& path, ProjectField::Text text, QString CableProject::*member,
                       const QString& value) {
    path.updateField(ProjectField::text(text), [&](CableProject& project) { project.*member = value; });
}

}  // namespace

DocumentEdits::DocumentEdits(ProjectEditPath& path) : path_(path) {}

void DocumentEdits::setDocumentMetadata(const DocumentMetadata& metadata) {
    path_.updateField(ProjectField::documentMetadata(),
                      [&](CableProject& project) { project.documentMetadata = metadata; });
}

void DocumentEdits::setCompanyIdentity(const CompanyIdentity& identity) {
    // The 0 names no run section; the project's own identity field is the only one reported.
    updateRunSections(path_, 0, {ProjectField::companyIdentity()},
                      [&](CableProject& project) { project.companyIdentity = identity; });
}

void DocumentEdits::setTitleBlockSize(TitleBlockSize size) {
    path_.updateField(ProjectField::titleBlock(), [&](CableProject& project) { project.titleBlockSize = size; });
}

void DocumentEdits::setShowTitleBlock(bool show) {
    // Reported under the same field as the title block's size.
    path_.updateField(ProjectField::titleBlock(), [&](CableProject& project) { project.showTitleBlock = show; });
}

void DocumentEdits::setGeneralNotes(const QString& text) {
    updateProjectText(path_, ProjectField::Text::generalNotes, &CableProject::generalNotes, text);
}

void DocumentEdits::setManufacturingNotes(const QString& text) {
    updateProjectText(path_, ProjectField::Text::manufacturingNotes, &CableProject::manufacturingNotes, text);
}

void DocumentEdits::setTestSpecification(const QString& text) {
    updateProjectText(path_, ProjectField::Text::testSpecification, &CableProject::testSpecification, text);
}

}  // namespace veltrion
