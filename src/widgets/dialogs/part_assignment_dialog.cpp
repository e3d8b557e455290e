/*
 * Builds a modal form for the commercial data of one parts-list line and turns the input into a
 * new assignment. The constructor copies an existing assignment into working data, texts_ for the
 * six fixed fields and rows_ for the custom ones, and the line edits write each user edit straight
 * back there, so saving reads no widget. Adding or removing a custom field changes rows_ first and
 * then rebuilds the row widgets from it. save() validates rows_ and, if the names pass, fills
 * result_ before closing with Accepted.
 */
#include "widgets/dialogs/part_assignment_dialog.h"

#include "l10n/app_localizations_context.h"
#include "widgets/app_theme.h"
#include "widgets/dialog_parts.h"
#include "widgets/fixed_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltrion {

namespace {

QString tt(const QString& text) { return AppLocalizationsContext::application().technicalText(text); }

// The parent may be null, as in addTextField(), where adding the label to an installed layout
// gives it its parent.
QLabel* label(const QString& text, QWidget* parent, bool bold = false) {
    auto* widget = new QLabel(text, parent);
    widget->setWordWrap(true);
    if (bold) {
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
    return widget;
}

}  // namespace

// Checks the rows in order and stops at the first failure, testing for an empty name before a
// duplicate one. Names are compared trimmed and in lower case: "Color" followed by " color " gives
// "color" twice, so the second row fails. Values are not checked, and an empty list passes.
std::optional<QString> customFieldValidation(const std::vector<CustomFieldDraft>& rows) {
    QSet<QString> seen;
    for (const CustomFieldDraft& row : rows) {
        const QString name = row.name.trimmed();
        if (name.isEmpty()) return QStringLiteral("Custom field names must not be empty.");
        const QString folded = name.toLower();
        if (seen.contains(folded)) return QStringLiteral("Custom field names must be unique.");
        seen.insert(folded);
    }
    return std::nullopt;
}

PartAssignmentDialog::PartAssignmentDialog(const PartAssignmentDialogContent& content, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("part-assignment-dialog"));
    setModal(true);
    setWindowTitle(content.assignment ? fixedText(QStringLiteral("Edit assignment"), QStringLiteral("Zuordnung bearbeiten"))
                                      : fixedText(QStringLiteral("Assign part"), QStringLiteral("Teil zuordnen")));
    // Without an assignment the six texts and the rows start empty. With one, its custom fields
    // get row numbers from 0 in their order: two fields become rows 0 and 1, and the next added
    // row gets 2.
    if (content.assignment) {
        const PurchasedPartAssignment& assignment = *content.assignment;
        texts_[0] = assignment.productName();
        texts_[1] = assignment.manufacturer();
        texts_[2] = assignment.manufacturerPartNumber();
        texts_[3] = assignment.supplier();
        texts_[4] = assignment.supplierPartNumber();
        texts_[5] = assignment.internalPartNumber();
        for (const CustomPartField& field : assignment.customFields()) {
            rows_.push_back({.rowNumber = nextRowNumber_++, .name = field.name(), .value = field.value()});
        }
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    // The fixed width makes the wrapping labels break at 430 pixels, whatever width the scroll
    // area gets.
    body->setFixedWidth(430);
    auto* layout = new QVBoxLayout(body);
    layout->setSpacing(8);
    layout->addWidget(label(tt(content.categoryName), body, true));
    QLabel* description = label(content.description, body);
    description->setObjectName(QStringLiteral("assignment-technical-requirement"));
    layout->addWidget(description);
    QLabel* required = label(fixedText(QStringLiteral("Required: "), QStringLiteral("Benötigt: ")) + content.quantityText, body);
    required->setObjectName(QStringLiteral("assignment-required-quantity"));
    layout->addWidget(required);
    // With a single source there is nothing to point out, so the note appears from two sources on.
    if (content.sourceCount >= 2) {
        const QString count = QString::number(content.sourceCount);
        layout->addWidget(label(fixedText(QStringLiteral("This assignment applies to all ") + count +
                                              QStringLiteral(" represented design sources."),
                                          QStringLiteral("Diese Zuordnung gilt für alle ") + count +
                                              QStringLiteral(" dargestellten Konstruktionsquellen.")),
                                body));
    }
    // The order is tied to the indices of texts_: entry i edits texts_[i], and both the loading
    // code above and save() use the same positions. Reordering or inserting an entry here means
    // changing all three places.
    const std::pair<const char*, const char*> fields[] = {
        {"Product / Type", "assignment-product-name"},
        {"Manufacturer", "assignment-manufacturer"},
        {"Manufacturer Part Number", "assignment-manufacturer-part-number"},
        {"Supplier", "assignment-supplier"},
        {"Supplier Part Number", "assignment-supplier-part-number"},
        {"Internal / ERP Part Number", "assignment-internal-part-number"},
    };
    for (int i = 0; i < 6; ++i) {
        addTextField(layout, tt(QString::fromLatin1(fields[i].first)), QString::fromLatin1(fields[i].second), texts_[i]);
    }
    QLabel* heading = label(tt(QStringLiteral("Custom Fields")), body, true);
    heading->setObjectName(QStringLiteral("assignment-custom-fields"));
    layout->addWidget(heading);
    // Holds nothing but the custom field rows, so a rebuild can empty its layout completely
    // without touching the heading above or the add button below.
    rowsContainer_ = new QWidget(body);
    rowsLayout_ = new QVBoxLayout(rowsContainer_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rowsContainer_);
    auto* add = new QPushButton(tt(QStringLiteral("+ Add field")), body);
    add->setObjectName(QStringLiteral("assignment-custom-field-add"));
    add->setFlat(true);
    connect(add, &QPushButton::clicked, this, &PartAssignmentDialog::addCustomField);
    layout->addWidget(add, 0, Qt::AlignLeft);
    // Starts empty and hidden, so it takes no room in the layout until showValidation() has a
    // message for it.
    validationLabel_ = label({}, body);
    validationLabel_->setObjectName(QStringLiteral("assignment-custom-field-validation"));
    QPalette errorPalette = validationLabel_->palette();
    errorPalette.setColor(QPalette::WindowText, QColor::fromRgb(appLightColorScheme.error));
    validationLabel_->setPalette(errorPalette);
    validationLabel_->hide();
    layout->addWidget(validationLabel_);
    layout->addStretch(1);
    scroll->setWidget(body);

    // Cancel before Save, at the right, as in every dialog of the program
    // (a button box would order them by the platform's habit).
    auto* cancel = keyedButton(tt(QStringLiteral("Cancel")), QStringLiteral("assignment-cancel"), false, this);
    auto* saveButton = keyedButton(tt(QStringLiteral("Save")), QStringLiteral("assignment-save"), true, this);
    // As the dialog's default button, Save also answers the Enter key pressed in a line edit.
    saveButton->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &PartAssignmentDialog::save);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addLayout(makeDialogActions({cancel, saveButton}));
    resize(470, 620);
    // Needs rowsLayout_, so it comes after the form is built. It shows the custom fields loaded
    // from the assignment at the top.
    rebuildCustomFieldRows();
}

// Adds a caption and a line edit bound to `working`. The connection keeps a reference to that
// string, so it must stay in place as long as the field can send edits; the elements of the member
// array texts_ do, a local string would not. Label and field are made without a parent and get
// theirs from the layout, which is already installed on the form's body.
QLineEdit* PartAssignmentDialog::addTextField(QVBoxLayout* layout, const QString& text, const QString& key,
                                              QString& working) {
    auto* field = new QLineEdit(working);
    field->setObjectName(key);
    field->setPlaceholderText(text);
    layout->addWidget(label(text, nullptr));
    layout->addWidget(field);
    // textEdited reports edits by the user and not a setText() call, so filling the field from
    // code would leave `working` unchanged.
    connect(field, &QLineEdit::textEdited, this, [&working](const QString& value) { working = value; });
    return field;
}

// Discards all row widgets and makes new ones from rows_, so rows_ has to be up to date before the
// call and no pointer to an earlier row widget may be kept across it.
void PartAssignmentDialog::rebuildCustomFieldRows() {
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The row may hold the button whose click is being handled.
            widget->hide();
            // Deletion waits for the event loop, but the new rows reuse the same object names.
            // Detaching the old row at once keeps a lookup by name in the dialog from finding it
            // instead of its successor.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller. Deleting it frees the item alone, not the
        // widget it held.
        delete item;
    }
    for (const CustomFieldDraft& draft : rows_) {
        const QString number = QString::number(draft.rowNumber);
        auto* row = new QWidget(rowsContainer_);
        row->setObjectName(QStringLiteral("assignment-custom-field-") + number);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLineEdit(draft.name, row);
        name->setObjectName(QStringLiteral("assignment-custom-field-name-") + number);
        name->setPlaceholderText(tt(QStringLiteral("Field name")));
        auto* value = new QLineEdit(draft.value, row);
        value->setObjectName(QStringLiteral("assignment-custom-field-value-") + number);
        value->setPlaceholderText(tt(QStringLiteral("Value")));
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("assignment-custom-field-remove-") + number);
        remove->setText(QStringLiteral("✕"));
        remove->setToolTip(tt(QStringLiteral("Remove field")));
        rowLayout->addWidget(name, 1);
        rowLayout->addWidget(value, 1);
        rowLayout->addWidget(remove);
        // The handlers keep the number and not a reference to the draft: adding a row can move the
        // elements of rows_ to new memory, and removing one shifts those behind it.
        const int rowNumber = draft.rowNumber;
        // Looks the draft up afresh at each edit. It gives null once the row has been removed, and
        // the edit is then dropped.
        auto findDraft = [this, rowNumber]() -> CustomFieldDraft* {
            for (CustomFieldDraft& candidate : rows_) {
                if (candidate.rowNumber == rowNumber) return &candidate;
            }
            return nullptr;
        };
        connect(name, &QLineEdit::textEdited, this, [findDraft](const QString& text) {
            if (CustomFieldDraft* target = findDraft()) target->name = text;
        });
        connect(value, &QLineEdit::textEdited, this, [findDraft](const QString& text) {
            if (CustomFieldDraft* target = findDraft()) target->value = text;
        });
        connect(remove, &QToolButton::clicked, this, [this, rowNumber] { removeCustomField(rowNumber); });
        rowsLayout_->addWidget(row);
    }
}

void PartAssignmentDialog::showValidation() {
    validationLabel_->setText(validationMessage_.value_or(QString()));
    validationLabel_->setVisible(validationMessage_.has_value());
}

void PartAssignmentDialog::addCustomField() {
    // The number counts on and is not taken from the row count: with rows 0, 1 and 2, removing 1
    // and adding a row gives 0, 2 and 3. The new row's name is empty, so saving fails until it is
    // filled in or removed.
    rows_.push_back({.rowNumber = nextRowNumber_++});
    // An earlier message may no longer fit the changed rows. It is cleared here, and save() checks
    // again.
    validationMessage_.reset();
    rebuildCustomFieldRows();
    showValidation();
}

void PartAssignmentDialog::removeCustomField(int rowNumber) {
    // An unknown number removes nothing, but the message is still cleared and the rows are
    // rebuilt.
    std::erase_if(rows_, [rowNumber](const CustomFieldDraft& row) { return row.rowNumber == rowNumber; });
    validationMessage_.reset();
    rebuildCustomFieldRows();
    showValidation();
}

// On a failure the dialog stays open with its drafts untouched, shows the message and leaves
// result_ as it was.
void PartAssignmentDialog::save() {
    validationMessage_ = customFieldValidation(rows_);
    if (validationMessage_) {
        showValidation();
        return;
    }
    std::vector<CustomPartField> fields;
    fields.reserve(rows_.size());
    // Names are passed on trimmed, in the form in which they were checked, while values go on as
    // typed.
    for (const CustomFieldDraft& row : rows_) fields.emplace_back(row.name.trimmed(), row.value);
    // Set before accept(), which emits finished() during the call, so that a handler of that
    // signal already finds the result.
    result_ = PurchasedPartAssignment({.productName = texts_[0],
                                       .manufacturer = texts_[1],
                                       .manufacturerPartNumber = texts_[2],
                                       .supplier = texts_[3],
                                       .supplierPartNumber = texts_[4],
                                       .internalPartNumber = texts_[5],
                                       .customFields = std::move(fields)});
    accept();
}

}  // namespace veltrion
