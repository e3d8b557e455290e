#pragma once

#include "models/purchased_part_assignment.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace veltrion {

// One custom field row of the dialog. Row numbers are never reused while
// the dialog is open, so keys stay unique after removals.
struct CustomFieldDraft {
    int rowNumber = 0;
    QString name{};
    QString value{};
};

// "Custom field names must not be empty." or "... must be unique." for the
// first failing row (trimmed, case-insensitive), or none.
std::optional<QString> customFieldValidation(const std::vector<CustomFieldDraft>& rows);

// What the dialog shows of the parts-list line besides the assignment.
struct PartAssignmentDialogContent {
    QString categoryName{};
    QString description{};
    QString quantityText{};
    int sourceCount = 1;
    std::optional<PurchasedPartAssignment> assignment{};
};

// Edits the commercial data of one parts-list line. Open with open() and
// read result() once `finished` reports Accepted.
class PartAssignmentDialog : public QDialog {
    Q_OBJECT

public:
    explicit PartAssignmentDialog(const PartAssignmentDialogContent& content, QWidget* parent = nullptr);

    // The assignment saved, or none while open or after cancelling.
    const std::optional<PurchasedPartAssignment>& result() const { return result_; }
    const std::vector<CustomFieldDraft>& customFieldRows() const { return rows_; }
    const std::optional<QString>& validationMessage() const { return validationMessage_; }

    void addCustomField();
    void removeCustomField(int rowNumber);
    void save();

private:
    QLineEdit* addTextField(QVBoxLayout* layout, const QString& label, const QString& key, QString& working);
    void rebuildCustomFieldRows();
    void showValidation();

    QString texts_[6];
    std::vector<CustomFieldDraft> rows_;
    int nextRowNumber_ = 0;
    std::optional<QString> validationMessage_;
    std::optional<PurchasedPartAssignment> result_;
    QWidget* rowsContainer_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* validationLabel_ = nullptr;
};

}  // namespace veltrion
