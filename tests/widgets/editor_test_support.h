#pragma once

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"

#include <QLineEdit>
#include <QTest>

namespace veltrion::testing_support {

// Replaces the field's text by typing as a user does (every key a
// textEdited), then presses Enter when asked.
inline void typeInto(QLineEdit* field, const QString& text, bool submit = true) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    if (submit) QTest::keyClick(field, Qt::Key_Return);
}

// Installs the catalogue of a language ("en", "de") as the application's
// while it lives.
struct ScopedCatalogue {
    explicit ScopedCatalogue(const char* language) {
        AppLocalizationsContext::setApplicationLocalizations(lookupAppLocalizations(QString::fromLatin1(language)));
    }
    ~ScopedCatalogue() { AppLocalizationsContext::setApplicationLocalizations(nullptr); }
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;
};

}  // namespace veltrion::testing_support
