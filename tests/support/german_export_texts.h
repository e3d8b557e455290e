#pragma once

#include "document/export_text_catalog.h"
#include "l10n/app_localizations_de.h"

#include <memory>

namespace veltrion {

// The export texts of the German catalogue.
inline ExportTextCatalog german() {
    return ExportTextCatalog::fromLocalizations(std::make_shared<const AppLocalizationsDe>());
}

}  // namespace veltrion
