#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace veltrion {

struct ConfirmationDialogTexts {
    QString title;
    QString text;
    QString cancelText;
    // The filled button that answers yes.
    QString confirmText;
};

// A modal question with two answers: the confirm button accepts, the cancel
// button, Escape and closing the window reject. Opened with open() and
// answered through finished; the texts are shown as given.
class ConfirmationDialog final : public QDialog {
public:
    explicit ConfirmationDialog(const ConfirmationDialogTexts& texts, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }

private:
    QPushButton* cancel_;
    QPushButton* confirm_;
};

}  // namespace veltrion
