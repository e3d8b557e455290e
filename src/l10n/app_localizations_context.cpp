/*
 * Settles which catalogue a screen reads. The application's catalogue lives in one static pointer,
 * which setApplicationLocalizations replaces and application() copies into a new context. A
 * context obtained earlier therefore keeps its old catalogue until the caller asks for a new one.
 */
#include "l10n/app_localizations_context.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "l10n/technical_text.h"

namespace veltrion {
namespace {

std::shared_ptr<const AppLocalizations>& installedLocalizations() {
    static std::shared_ptr<const AppLocalizations> installed;
    return installed;
}

// Catalogues are immutable and their identity means nothing, so the
// fallbacks are shared instead of built on every call.
const std::shared_ptr<const AppLocalizations>& fallbackGerman() {
    static const std::shared_ptr<const AppLocalizations> catalogue = std::make_shared<const AppLocalizationsDe>();
    return catalogue;
}

const std::shared_ptr<const AppLocalizations>& fallbackEnglish() {
    static const std::shared_ptr<const AppLocalizations> catalogue = std::make_shared<const AppLocalizationsEn>();
    return catalogue;
}

}  // namespace

AppLocalizationsContext::AppLocalizationsContext(std::shared_ptr<const AppLocalizations> scoped, QLocale locale)
    : scoped_(std::move(scoped)), locale_(std::move(locale)) {}

AppLocalizationsContext::AppLocalizationsContext(QLocale locale) : locale_(std::move(locale)) {}

AppLocalizationsContext AppLocalizationsContext::application() {
    return AppLocalizationsContext(installedLocalizations(), QLocale());
}

void AppLocalizationsContext::setApplicationLocalizations(std::shared_ptr<const AppLocalizations> localizations) {
    installedLocalizations() = std::move(localizations);
}

// Unlike lookupAppLocalizations this does not throw for other languages: a French locale without a
// scoped catalogue gets the English one.
std::shared_ptr<const AppLocalizations> AppLocalizationsContext::l10n() const {
    if (scoped_) return scoped_;
    return appLanguageCode(locale_) == u"de" ? fallbackGerman() : fallbackEnglish();
}

QString AppLocalizationsContext::technicalText(const QString& text) const {
    // The namespace qualifier is required: inside the class the bare name finds this one-argument
    // member, which hides the free function.
    return veltrion::technicalText(*l10n(), text);
}

}  // namespace veltrion
