/*
 * Gathers the document panel's current values and callbacks. The setters go through the document
 * edits; the identity, message and error callbacks hold a guarded page pointer, so they can still
 * be called after the page is gone.
 */
#include "pages/document_metadata_callbacks.h"

#include "pages/document_edits.h"
#include "pages/page_edit_binding.h"

namespace veltrion {

DocumentMetadataPanelConfig documentMetadataPanelConfig(MainPageController& page,
                                                        std::shared_ptr<const CompanyLogoImporter> logoImporter) {
    const EditBinding bind(page, page.documentEdits());
    using Edits = DocumentEdits;
    const CableProject& project = page.project();
    // QPointer turns null when the page is destroyed; each lambda below tests it before use.
    const QPointer<MainPageController> self(&page);
    return {
        .metadata = project.documentMetadata,
        .showTitleBlock = project.showTitleBlock,
        .titleBlockSize = project.titleBlockSize,
        .setShowTitleBlock = bind(&Edits::setShowTitleBlock),
        .setTitleBlockSize = bind(&Edits::setTitleBlockSize),
        .setDocumentMetadata = bind(&Edits::setDocumentMetadata),
        .companyIdentity = project.companyIdentity,
        .setCompanyIdentity = bind(&Edits::setCompanyIdentity),
        .logoImporter = std::move(logoImporter),
        .lengthDisplaySystem = page.lengthDisplaySystem(),
        .currentCompanyIdentity = [self, generation = page.panelGeneration()]() -> std::optional<CompanyIdentity> {
            // A new or opened project bumps the generation: the logo was
            // chosen for a project that is gone.
            if (!self || self->panelGeneration() != generation) return std::nullopt;
            // Read at the call and not taken from the values above, so identity edits made since
            // are seen. If generation 4 was captured and the page is now at 5, the check above has
            // already returned nullopt.
            return self->project().companyIdentity;
        },
        .showMessage =
            [self](const QString& text) {
                // Without a page there is nowhere to show the text, so it is dropped.
                if (self) self->showProjectMessage(text);
            },
        .errorReporter =
            [self](std::exception_ptr error, const QString& context) {
                // Unlike a message, an error is not dropped: it goes to the log when the page is
                // gone.
                if (self)
                    self->reportError(error, context);
                else
                    logMainPageError(error, context);
            },
    };
}

}  // namespace veltrion
