/*
 * Lays out a plain-text question above a right-aligned button row and wires the two buttons
 * straight to the standard reject and accept slots. The dialog stores no answer of its own, so
 * callers learn it from the dialog result.
 */
#include "widgets/dialogs/confirmation_dialog.h"

#include "widgets/editor_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrion {

ConfirmationDialog::ConfirmationDialog(const ConfirmationDialogTexts& texts, QWidget* parent)
    : QDialog(parent), cancel_(new QPushButton(texts.cancelText, this)), confirm_(new QPushButton(texts.confirmText, this)) {
    setModal(true);
    setWindowTitle(texts.title);
    auto* title = new QLabel(texts.title, this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    title->setFont(titleFont);
    auto* text = new QLabel(texts.text, this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    cancel_->setObjectName(QStringLiteral("confirmation-cancel"));
    cancel_->setFlat(true);
    // With auto-default off on both buttons, the dialog picks neither as its default, so Enter
    // pressed elsewhere in the dialog doesn't answer the question by accident.
    cancel_->setAutoDefault(false);
    confirm_->setObjectName(QStringLiteral("confirmation-confirm"));
    confirm_->setAutoDefault(false);
    // The theme colour is inserted as a #RRGGBB name because style sheets take text.
    confirm_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 18px; padding: 9px 24px; }")
                                .arg(primaryColor().name()));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace veltrion
