#include "widgets/fixed_text.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"

namespace veltrion {

QString fixedText(const QString& english, const QString& german) {
    return isEnglish(*AppLocalizationsContext::application().l10n()) ? english : german;
}

}  // namespace veltrion
