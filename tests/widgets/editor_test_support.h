#pragma once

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

}  // namespace veltrion::testing_support
