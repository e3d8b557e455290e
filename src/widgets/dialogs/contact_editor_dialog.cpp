/*
 * Edits a contact specification through a plain state object that the widgets write into as the
 * user types or chooses. The cross-sections stay text until Save, when the state parses both,
 * checks their order and yields either a new specification or one message per field. The dialog
 * closes as accepted only in the first case. The same label tables name the enum values in the
 * combo boxes and in the one-line summary, which ties table order, combo row and enum value
 * together.
 */
#include "widgets/dialogs/contact_editor_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "utils/length_display_formatter.h"
#include "utils/number_text.h"
#include "utils/text.h"
#include "widgets/dialog_parts.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace veltrion {
namespace {

// One enum value's wording: the English text is shown as it is in English and handed to the
// catalogue with the key in other languages.
struct LabelEntry {
    const char* english;
    const char* key;
};

// An entry's position must equal the numeric value of its ContactTechnology enumerator, since
// labels are fetched by casting the enum to an index. A new enumerator needs its entry at the same
// position.
constexpr std::array<LabelEntry, 7> technologyLabels{{{"Unspecified", "unspecified"},
                                                      {"Crimp", "crimp"},
                                                      {"Solder cup", "solder_cup"},
                                                      {"IDC", "idc"},
                                                      {"Spring clamp", "spring_clamp"},
                                                      {"Fixed", "fixed"},
                                                      // "other" is the catalogue's fallback case.
                                                      {"Other", "other_value"}}};

// Ordered by the ContactInterfaceForm values, under the same rule as the technologies.
constexpr std::array<LabelEntry, 4> interfaceFormLabels{
    {{"Unspecified", "unspecified"}, {"Pin", "pin"}, {"Socket", "socket"}, {"Neutral", "neutral"}}};

// English returns before the catalogue is asked, so the wording in the tables is what English
// users see.
QString catalogueLabel(const LabelEntry& entry, const AppLocalizations& l10n) {
    const QString english = QString::fromUtf8(entry.english);
    if (isEnglish(l10n)) return english;
    return l10n.screenshotUiTerm(QString::fromLatin1(entry.key), english);
}

const QString invalidValueMessage = QStringLiteral("Enter a value greater than zero, or leave blank.");

}  // namespace

// A stored 2.0 gives "2", while 0.25 is first written as "0.250000" and then loses its zeros to
// become "0.25".
QString optionalNumber(const std::optional<double>& value) {
    if (!value) return {};
    const double number = *value;
    // The finite test comes first because infinity equals its own truncation and would otherwise
    // pass as a whole number.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e21)
        return toFixed(number, 0);
    return trimDecimalZeros(toFixed(number, 6));
}

// The cast is used as an index without a range check, so the value has to be one of the seven
// enumerators.
QString contactTechnologyLabel(ContactTechnology technology, const AppLocalizations& l10n) {
    return catalogueLabel(technologyLabels[static_cast<std::size_t>(technology)], l10n);
}

QString contactInterfaceFormLabel(ContactInterfaceForm interfaceForm, const AppLocalizations& l10n) {
    return catalogueLabel(interfaceFormLabels[static_cast<std::size_t>(interfaceForm)], l10n);
}

// Crimp, Pin, 0.5 and 1.5 give "Crimp · Pin · 0.5–1.5 mm²" in English. With one bound the range
// becomes "≤ 1.5 mm²" or "≥ 0.5 mm²", and with none that part is left out.
QString contactSpecificationSummary(const ContactSpecification& specification, const AppLocalizations& l10n) {
    QStringList parts{contactTechnologyLabel(specification.technology(), l10n),
                      contactInterfaceFormLabel(specification.interfaceForm(), l10n)};
    const auto& minimum = specification.minimumCrossSectionMm2();
    const auto& maximum = specification.maximumCrossSectionMm2();
    const QString unit = QStringLiteral(" mm²");
    if (minimum && maximum)
        parts.append(optionalNumber(minimum) + QStringLiteral("–") + optionalNumber(maximum) + unit);
    else if (maximum)
        parts.append(QStringLiteral("≤ ") + optionalNumber(maximum) + unit);
    else if (minimum)
        parts.append(QStringLiteral("≥ ") + optionalNumber(minimum) + unit);
    // An empty description is skipped so that the line doesn't end in a dangling separator.
    if (!specification.technicalDescription().isEmpty()) parts.append(specification.technicalDescription());
    return parts.join(QStringLiteral(" · "));
}

// Turns the stored numbers into field text. A later submit reads that text back and not the
// original numbers, so the fields carry at most six decimals.
ContactEditorDialogState::ContactEditorDialogState(const ContactSpecification& specification)
    : description(specification.technicalDescription()),
      minimum(optionalNumber(specification.minimumCrossSectionMm2())),
      maximum(optionalNumber(specification.maximumCrossSectionMm2())),
      technology(specification.technology()),
      interfaceForm(specification.interfaceForm()) {}

// Returns a value, an error, or neither for blank text, so callers must test the error to tell a
// blank field from a bad one. "0,5" becomes "0.5" and yields 0.5, while "0" and "-1" yield the
// error.
ContactEditorDialogState::ParsedValue ContactEditorDialogState::parseOptional(const QString& text) {
    const QString value = trimmed(text);
    if (value.isEmpty()) return {};
    QString normalized = value;
    normalized.replace(u',', u'.');
    const std::optional<double> number = parseDouble(normalized);
    if (number && std::isfinite(*number) && *number > 0) return {number, std::nullopt};
    return {std::nullopt, invalidValueMessage};
}

// Reads both fields before deciding, so one attempt can report a problem in each.
std::optional<ContactSpecification> ContactEditorDialogState::submit() {
    const ParsedValue min = parseOptional(minimum);
    ParsedValue max = parseOptional(maximum);
    // The order is compared only when both numbers parsed. A minimum of 2.5 with a maximum of 1.5
    // puts the error on the maximum field; equal values pass.
    if (min.value && max.value && *min.value > *max.value)
        max.error = QStringLiteral("Maximum must be greater than or equal to minimum.");
    // Both errors are assigned even if just one is set, which clears an older message from a field
    // corrected since the last attempt.
    if (min.error || max.error) {
        minimumError = min.error;
        maximumError = max.error;
        return std::nullopt;
    }
    minimumError.reset();
    maximumError.reset();
    // The description goes in exactly as typed, without trimming, and a blank bound is passed on
    // as no value.
    return ContactSpecification({.technicalDescription = description,
                                 .technology = technology,
                                 .interfaceForm = interfaceForm,
                                 .minimumCrossSectionMm2 = min.value,
                                 .maximumCrossSectionMm2 = max.value});
}

// State is initialised before any widget exists, because the fields below take their starting
// contents from it. Widgets created here without a parent get one when they join a layout or the
// scroll area.
ContactEditorDialog::ContactEditorDialog(const ContactSpecification& specification, bool isNew, QWidget* parent)
    : QDialog(parent), state_(specification) {
    setObjectName(QStringLiteral("contact-editor-dialog"));
    setModal(true);
    setWindowTitle(isNew ? fixedText(QStringLiteral("Add Contact"), QStringLiteral("Kontakt hinzufügen"))
                         : fixedText(QStringLiteral("Edit Contact"), QStringLiteral("Kontakt bearbeiten")));
    const auto l10n = AppLocalizationsContext::application().l10n();

    auto* content = new QWidget;
    content->setFixedWidth(430);
    auto* form = new QVBoxLayout(content);
    form->setSpacing(4);

    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Technical description")), nullptr));
    description_ = new QPlainTextEdit(state_.description);
    description_->setObjectName(QStringLiteral("contact-technical-description"));
    // Sizes the box from the font, between two and four text lines plus 12 pixels; longer
    // descriptions scroll inside it.
    const int lineHeight = description_->fontMetrics().lineSpacing();
    description_->setMinimumHeight(2 * lineHeight + 12);
    description_->setMaximumHeight(4 * lineHeight + 12);
    connect(description_, &QPlainTextEdit::textChanged, this,
            [this] { state_.description = description_->toPlainText(); });
    form->addWidget(description_);

    form->addSpacing(8);
    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Technology")), nullptr));
    technology_ = new QComboBox;
    technology_->setObjectName(QStringLiteral("contact-technology"));
    // Rows are added in enum order, so the row number is the enum value and can be cast back
    // directly on selection.
    for (std::size_t i = 0; i < technologyLabels.size(); ++i)
        technology_->addItem(contactTechnologyLabel(static_cast<ContactTechnology>(i), *l10n), int(i));
    technology_->setCurrentIndex(static_cast<int>(state_.technology));
    // The activated signal fires for a user's choice and not for setCurrentIndex, so filling the
    // box doesn't write to the state.
    connect(technology_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) state_.technology = static_cast<ContactTechnology>(index);
    });
    form->addWidget(technology_);

    form->addSpacing(8);
    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Interface form")), nullptr));
    interfaceForm_ = new QComboBox;
    interfaceForm_->setObjectName(QStringLiteral("contact-interface-form"));
    for (std::size_t i = 0; i < interfaceFormLabels.size(); ++i)
        interfaceForm_->addItem(contactInterfaceFormLabel(static_cast<ContactInterfaceForm>(i), *l10n), int(i));
    interfaceForm_->setCurrentIndex(static_cast<int>(state_.interfaceForm));
    // Casting the row back relies on the interface forms having been added in enum order as well.
    connect(interfaceForm_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) state_.interfaceForm = static_cast<ContactInterfaceForm>(index);
    });
    form->addWidget(interfaceForm_);

    // Builds one captioned number field with its unit and error line. The field and error
    // arguments are references to the dialog's members, which receive the new widgets, and target
    // selects the state text that the field edits.
    auto addRangeField = [&](const QString& caption, const QString& key, const QString& text, QLineEdit*& field,
                             QLabel*& error, QString ContactEditorDialogState::*target) {
        form->addSpacing(8);
        form->addWidget(makeCaptionLabel(screenText(caption), nullptr));
        auto* row = new QHBoxLayout;
        field = new QLineEdit(text);
        field->setObjectName(key);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        row->addWidget(field, 1);
        row->addWidget(new QLabel(QStringLiteral("mm²")));
        form->addLayout(row);
        error = makeErrorLabel(nullptr);
        form->addWidget(error);
        // The handler outlives this helper, so it captures target by value. Typing only stores the
        // raw text; nothing is checked until Save.
        connect(field, &QLineEdit::textEdited, this, [this, target](const QString& typed) { state_.*target = typed; });
    };
    addRangeField(QStringLiteral("Minimum cross-section"), QStringLiteral("contact-minimum-cross-section"),
                  state_.minimum, minimum_, minimumError_, &ContactEditorDialogState::minimum);
    addRangeField(QStringLiteral("Maximum cross-section"), QStringLiteral("contact-maximum-cross-section"),
                  state_.maximum, maximum_, maximumError_, &ContactEditorDialogState::maximum);
    form->addStretch(1);

    // The area takes the form's preferred height up to 480 pixels, beyond which the form scrolls
    // and the buttons below stay in view.
    auto* scroll = makeDialogScrollArea(content, std::min(content->sizeHint().height(), 480));

    auto* cancel = keyedButton(screenText(QStringLiteral("Cancel")), QStringLiteral("cancel-contact-editor"), false);
    auto* save = keyedButton(isNew ? fixedText(QStringLiteral("Add"), QStringLiteral("Hinzufügen"))
                                   : fixedText(QStringLiteral("Save"), QStringLiteral("Speichern")),
                             QStringLiteral("save-contact-editor"), true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Save runs the checks instead of connecting to accept, so bad input keeps the dialog open
    // with the typed text intact.
    connect(save, &QPushButton::clicked, this, &ContactEditorDialog::submit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(makeDialogActions({cancel, save}));
}

// Copies both messages from the state to the labels. An absent error is passed as empty text, so a
// message from an earlier attempt doesn't linger.
void ContactEditorDialog::showErrors() {
    showLineText(minimumError_, state_.minimumError.value_or(QString()));
    showLineText(maximumError_, state_.maximumError.value_or(QString()));
}

void ContactEditorDialog::submit() {
    runGuarded(this, [this] {
        // The result is stored before accept, because handlers of finished read it through
        // value(). A failed attempt leaves it empty, so cancelling afterwards still reports none.
        result_ = state_.submit();
        showErrors();
        if (result_) accept();
    });
}

}  // namespace veltrion
