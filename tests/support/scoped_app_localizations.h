#pragma once

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"

#include <QStringView>

namespace veltrion::testing_support {

// Installs the catalogue of a language ("en", "de") as the application's for
// the scope, so that fixed text pairs do not depend on the machine's locale.
class ScopedAppLocalizations {
public:
    explicit ScopedAppLocalizations(QStringView language) {
        AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(language));
    }
    ~ScopedAppLocalizations() { AppLocalizationsContext::setApplicationLocalizations(nullptr); }
    ScopedAppLocalizations(const ScopedAppLocalizations&) = delete;
    ScopedAppLocalizations& operator=(const ScopedAppLocalizations&) = delete;
};

}  // namespace veltrion::testing_support
