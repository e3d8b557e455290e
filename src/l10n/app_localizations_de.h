/*
 * Declares the German catalogue as a final class that fills in the pure virtual texts of
 * AppLocalizations. It leaves the keyed lookups undeclared, because the base versions already
 * search by the catalogue's language.
 */
#pragma once

#include "l10n/app_localizations.h"

namespace veltrion {

// The German catalogue.
class AppLocalizationsDe final : public AppLocalizations {
public:
    // The default name lets the catalogue be built without arguments; explicit keeps a plain
    // QString from turning into a catalogue unnoticed.
    explicit AppLocalizationsDe(QString localeName = QStringLiteral("de"));

    QString actionSave() const override;
    QString actionCancel() const override;
    QString preferencesDialogTitle() const override;
    QString languageSectionTitle() const override;
    QString languageAutomatic() const override;
    QString languageAutomaticDescription() const override;
    QString languageGerman() const override;
    QString languageGermanDescription() const override;
    QString languageEnglish() const override;
    QString languageEnglishDescription() const override;

    QString drcEngineeringReviewRequired(const QString& explanation, const QString& suffix) const override;
    QString drcEngineeringReviewAcknowledged(const QString& explanation, const QString& suffix) const override;

    // These three compose whole phrases per language, since word order and plural endings differ
    // between the catalogues.
    QString generatedCutSummary(int cutItems, int conductors) const override;
    QString generatedWiringSummary(int conductors, int splices, int shieldConnections) const override;
    QString generatedCableMaterial(int coreCount, const QString& size, const QString& jacketColor,
                                   const QString& shield) const override;
};

}  // namespace veltrion
