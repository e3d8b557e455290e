#pragma once

#include "l10n/app_localizations.h"

#include <memory>

namespace veltrion {

// The English and the German catalogue, for texts checked in both languages.
inline const std::shared_ptr<const AppLocalizations> english = lookupAppLocalizations(u"en");
inline const std::shared_ptr<const AppLocalizations> german = lookupAppLocalizations(u"de");

}  // namespace veltrion
