/*
 * Chooses between two texts given by the caller; the first overload looks up the application's
 * catalogue and leaves the choice to the second.
 */
#include "widgets/fixed_text.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"

namespace veltrion {

QString fixedText(const QString& english, const QString& german) {
    return fixedText(*AppLocalizationsContext::application().l10n(), english, german);
}

QString fixedText(const AppLocalizations& localizations, const QString& english, const QString& german) {
    return isEnglish(localizations) ? english : german;
}

}  // namespace veltrion
