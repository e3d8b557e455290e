#pragma once

#include "models/connector_contact.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace veltrion {

class AppLocalizations;

// The number text of an optional cross-section: empty for none, the integer
// digits of a whole value, else 6 decimals without trailing zeros or point.
QString optionalNumber(const std::optional<double>& value);

// The label of a technology or interface form in the catalogue's language.
QString contactTechnologyLabel(ContactTechnology technology, const AppLocalizations& l10n);
QString contactInterfaceFormLabel(ContactInterfaceForm interfaceForm, const AppLocalizations& l10n);

// One line for a cavity card: technology · interface form · range · description.
QString contactSpecificationSummary(const ContactSpecification& specification,
                                    const AppLocalizations& l10n);

// The editable values of the contact dialog; texts stay as typed until a
// submit reads them.
struct ContactEditorDialogState {
    explicit ContactEditorDialogState(const ContactSpecification& specification);

    struct ParsedValue {
        std::optional<double> value;
        std::optional<QString> error;
    };
    // Blank is no value; "," reads as "."; a finite value above 0 is taken.
    static ParsedValue parseOptional(const QString& text);

    // The contact specification when both fields are good; otherwise none, with the
    // errors of this submit stored.
    std::optional<ContactSpecification> submit();

    QString description;
    QString minimum;
    QString maximum;
    ContactTechnology technology;
    ContactInterfaceForm interfaceForm;
    std::optional<QString> minimumError;
    std::optional<QString> maximumError;
};

// Edits the contact of a cavity. Opened with open(); after finished,
// value() holds the new specification, or none when cancelled.
class ContactEditorDialog : public QDialog {
    Q_OBJECT

public:
    ContactEditorDialog(const ContactSpecification& specification, bool isNew, QWidget* parent = nullptr);

    const std::optional<ContactSpecification>& value() const { return result_; }
    const ContactEditorDialogState& state() const { return state_; }

private:
    void submit();
    void showErrors();

    ContactEditorDialogState state_;
    std::optional<ContactSpecification> result_;
    QPlainTextEdit* description_ = nullptr;
    QComboBox* technology_ = nullptr;
    QComboBox* interfaceForm_ = nullptr;
    QLineEdit* minimum_ = nullptr;
    QLineEdit* maximum_ = nullptr;
    QLabel* minimumError_ = nullptr;
    QLabel* maximumError_ = nullptr;
};

}  // namespace veltrion
