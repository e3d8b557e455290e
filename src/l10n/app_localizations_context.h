#pragma once

#include <QLocale>
#include <QString>

#include <memory>

namespace veltrion {

class AppLocalizations;

// Where a screen takes its texts from: the catalogue that its localisation
// scope holds (none when no scope provides one) and the locale of the
// screen. The application scope is the catalogue the application installs
// for its current locale (the delegate's result) with the default QLocale;
// screens reach it through application().
class AppLocalizationsContext {
public:
    // A context with a scope that may hold a catalogue.
    AppLocalizationsContext(std::shared_ptr<const AppLocalizations> scoped, QLocale locale);
    // A context without a catalogue of its own.
    explicit AppLocalizationsContext(QLocale locale);

    // The application's context: the installed catalogue and QLocale().
    static AppLocalizationsContext application();
    // Installs the application's catalogue (nullptr removes it). UI thread only.
    static void setApplicationLocalizations(std::shared_ptr<const AppLocalizations> localizations);

    // The scope's catalogue; without one, the catalogue of the context
    // locale's language: German for "de", English for every other language.
    std::shared_ptr<const AppLocalizations> l10n() const;

    // The English text of a screen in the catalogue's language (see
    // technicalText in l10n/technical_text.h).
    QString technicalText(const QString& text) const;

    const QLocale& locale() const { return locale_; }

private:
    std::shared_ptr<const AppLocalizations> scoped_;
    QLocale locale_;
};

}  // namespace veltrion
