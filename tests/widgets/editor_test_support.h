#pragma once

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"

#include "widgets/length_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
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

// Ticks or clears a check box with the keyboard, as a user may (a click in
// the middle of a wide box can miss its text).
inline void press(QCheckBox* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

// Deletes the widgets that a rebuild dropped (they go later), so that a
// lookup by key finds only the ones shown.
inline void dropRemovedWidgets() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The widget of the type with the key below root; a failure when none.
template <typename T>
T* keyedChild(const QWidget* root, const QString& key) {
    T* found = root->findChild<T*>(key);
    EXPECT_NE(found, nullptr) << key.toStdString();
    return found;
}

// The error line of the length editor around the field with the key.
inline QString lengthErrorOf(const QWidget* root, const QString& fieldKey) {
    const auto* field = root->findChild<QLineEdit*>(fieldKey);
    const auto* editor = field == nullptr ? nullptr : dynamic_cast<const LengthEditorBase*>(field->parentWidget());
    return editor == nullptr ? QStringLiteral("<no length field ") + fieldKey + u'>' : editor->shownError();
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
