#pragma once

#include "widgets/panels/document_metadata_panel.h"

#include <memory>

namespace veltrion {

class CompanyLogoImporter;
class MainPageController;

// The document metadata panel's configuration from the page: the project's
// document values and their edit operations, with the logo importer. A
// logo that arrives after another project was installed is dropped; one
// that arrives in the same project joins the project's identity of that
// moment. Messages go to the page's message bar, hidden errors to its
// reporter.
DocumentMetadataPanelConfig documentMetadataPanelConfig(MainPageController& page,
                                                        std::shared_ptr<const CompanyLogoImporter> logoImporter);

}  // namespace veltrion
