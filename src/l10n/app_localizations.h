#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <memory>

namespace veltrion {

enum class CatalogueLanguage;

// The text catalogue of one interface language. The two implementations are
// AppLocalizationsDe and AppLocalizationsEn; which one is active is part of
// the interface, because the screens' fixed German/English text pairs show
// their English text exactly when the catalogue is an AppLocalizationsEn
// (see isEnglish).
//
// Every keyed operation takes a key and the caller's English fallback and
// returns the catalogue's text of the key, or the fallback when the
// catalogue has no entry for it. The key "other" is never an entry.
// Catalogues are immutable and may be shared freely.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;
    AppLocalizations(const AppLocalizations&) = delete;
    AppLocalizations& operator=(const AppLocalizations&) = delete;

    // The canonical locale name given at construction ("de" or "en"); it
    // selects the plural rules.
    const QString& localeName() const { return localeName_; }

    // Plain texts of the preferences dialog.
    virtual QString actionSave() const = 0;
    virtual QString actionCancel() const = 0;
    virtual QString preferencesDialogTitle() const = 0;
    virtual QString languageSectionTitle() const = 0;
    virtual QString languageAutomatic() const = 0;
    virtual QString languageAutomaticDescription() const = 0;
    virtual QString languageGerman() const = 0;
    virtual QString languageGermanDescription() const = 0;
    virtual QString languageEnglish() const = 0;
    virtual QString languageEnglishDescription() const = 0;

    // A fixed prefix followed directly by both texts; nothing is put between
    // them (the second text brings its own leading blank when it has one).
    virtual QString drcEngineeringReviewRequired(const QString& explanation,
                                                 const QString& suffix) const = 0;
    virtual QString drcEngineeringReviewAcknowledged(const QString& explanation,
                                                     const QString& suffix) const = 0;

    // The German-only catalogues, asked in this order by technicalText. The
    // English catalogue returns the fallback.
    virtual QString technicalUiText(QStringView key, const QString& fallback) const;
    virtual QString technicalUiSectionText(QStringView key, const QString& fallback) const;
    virtual QString technicalUiDetailText(QStringView key, const QString& fallback) const;
    virtual QString technicalUiEnumText(QStringView key, const QString& fallback) const;
    virtual QString screenshotUiTerm(QStringView key, const QString& fallback) const;
    virtual QString screenshotUiTerm2(QStringView key, const QString& fallback) const;

    // Words of drawings, their cross-sections and title blocks.
    virtual QString drawingText(QStringView key, const QString& fallback) const;

    // Colour names (keyed by lower-case colour word or heat-shrink colour
    // name) and connector shapes.
    virtual QString generatedTechnicalEnum(QStringView key, const QString& fallback) const;

    // The help text of a termination type; the key is the type's name,
    // followed by "Insulated" for an insulated termination.
    virtual QString uiTerminationDescription(QStringView key, const QString& fallback) const;

    // Generated manufacturing texts.
    virtual QString generatedWiringProblem(QStringView key, const QString& fallback) const;
    virtual QString generatedPreparationTerm(QStringView key, const QString& fallback) const;
    // minimum is inserted unchanged into the "must be greater than" texts.
    virtual QString generatedPreparationProblem(QStringView key, const QString& minimum,
                                                const QString& fallback) const;
    virtual QString generatedManufacturingTerm(QStringView key, const QString& fallback) const;

    // Count summaries; the parts are joined with " · ". Counts are not negative.
    virtual QString generatedCutSummary(int cutItems, int conductors) const = 0;
    virtual QString generatedWiringSummary(int conductors, int splices, int shieldConnections) const = 0;
    // The description of a cable as purchased material; the texts are
    // inserted unchanged.
    virtual QString generatedCableMaterial(int coreCount, const QString& size, const QString& jacketColor,
                                           const QString& shield) const = 0;

protected:
    AppLocalizations(QString localeName, CatalogueLanguage catalogueLanguage)
        : localeName_(std::move(localeName)), catalogueLanguage_(catalogueLanguage) {}

private:
    QString localeName_;
    CatalogueLanguage catalogueLanguage_;
};

// True exactly when the catalogue is an AppLocalizationsEn: the fixed text
// pairs of the screens show their English text then and their German text
// for any other catalogue.
bool isEnglish(const AppLocalizations& localizations);

// The plural form of a count. `zero` is chosen only for 0 when the message
// has an explicit zero form.
enum class PluralForm { zero, one, other };

// The form of count under the plural rules of the locale. German and English
// (and any other language) use `one` for exactly 1 and `other` otherwise.
PluralForm pluralForm(QStringView localeName, long long count, bool hasZeroForm = false);

// The text of a count by its plural form: zero (an explicit zero form; empty
// when the message has none) for 0, one for exactly 1, and otherwise the
// decimal count followed by otherSuffix.
QString pluralText(QStringView localeName, int count, QStringView zero, QStringView one,
                   QStringView otherSuffix);

// The languages with a catalogue, in the order the application declares them.
const QList<QLocale>& supportedAppLocales();

// The language code of a locale as the platform reports it (deprecated codes
// already replaced by their current ones).
QString appLanguageCode(const QLocale& locale);

// A new catalogue for the locale's language: "de" gives an AppLocalizationsDe
// with locale name "de", "en" an AppLocalizationsEn with locale name "en";
// region and script are ignored. Any other language raises a StateError
// whose message begins with
// `AppLocalizations.delegate failed to load unsupported locale "<locale>".`
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QLocale& locale);
// The same for a locale or language name such as "de", "de_AT" or "en-US".
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(QStringView localeName);

// How the application obtains its catalogue when its locale changes.
class AppLocalizationsDelegate {
public:
    // True when the language is "de" or "en".
    bool isSupported(const QLocale& locale) const;
    // The catalogue of the locale, at once: loading never waits.
    std::shared_ptr<const AppLocalizations> load(const QLocale& locale) const;
    // Never: an unchanged locale keeps its catalogue.
    bool shouldReload(const AppLocalizationsDelegate& previous) const;
};

}  // namespace veltrion
