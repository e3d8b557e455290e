/*
 * Builds a termination dropdown and an insulation checkbox once, then lets refresh copy arguments_
 * into them. A user's change goes out through a callback in arguments_ and is not stored here; the
 * owner answers with setArguments, which runs refresh again. The length field is the one control
 * that comes and goes: refresh creates, updates or drops it according to the termination type. The
 * label functions are shared with code outside the editor.
 */
#include "widgets/wire_end_termination_editor.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable_end.h"
#include "utils/enum_info.h"
#include "widgets/editor_text.h"
#include "widgets/length_editor.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_layouts.h"
#include "widgets/wrapping_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrion {

namespace {

// The key is what the catalogue is asked for; the English text is shown as it stands in English
// and goes along with the lookup in other languages.
struct TerminationName {
    const char16_t* key;
    const char16_t* english;
};

// In the order of TerminationType.
constexpr TerminationName terminationNames[] = {
    {u"none", u"None"},
    {u"stripped", u"Stripped"},
    {u"tinned", u"Tinned"},
    {u"ferrule", u"Ferrule"},
    {u"ring_terminal", u"Ring terminal"},
    {u"fork_terminal", u"Fork terminal"},
    {u"pin_terminal", u"Pin terminal"},
    {u"male_blade", u"Male blade"},
    {u"female_receptacle", u"Female receptacle"},
    {u"bullet_male", u"Bullet male"},
    {u"bullet_female", u"Bullet female"},
    {u"splice", u"Splice"},
};
// Stops the build when a type is added without a name, which would otherwise be read past the end
// of the table. It compares counts only: entries in the wrong order still compile and give wrong
// names.
static_assert(std::size(terminationNames) == enumCount<TerminationType>());

constexpr int labelColumnWidth = 92;

// The types for which refresh keeps a length field.
bool hasVisualExtent(TerminationType type) {
    return type == TerminationType::stripped || type == TerminationType::tinned;
}

}  // namespace

// The enum value is used as the table index without a range check, so the type must be one of the
// enumerated values.
QString localizedTerminationTypeLabel(TerminationType type, const AppLocalizations& localizations) {
    const TerminationName& name = terminationNames[static_cast<std::size_t>(type)];
    const QString english = QString::fromUtf16(name.english);
    if (isEnglish(localizations)) return english;
    return localizations.screenshotUiTerm(QString::fromUtf16(name.key), english);
}

QString localizedTerminationTypeLabel(TerminationType type) {
    return localizedTerminationTypeLabel(type, *AppLocalizationsContext::application().l10n());
}

WireEndTerminationEditor::WireEndTerminationEditor(WireEndTerminationEditorArguments arguments, QWidget* parent)
    : QWidget(parent), arguments_(std::move(arguments)) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);

    // The caption keeps its column beside the dropdown where both fit, and
    // goes above it in a narrow column, so that neither is cut.
    auto* label = new QLabel(screenText(QStringLiteral("Termination")));
    // FieldRowLayout counts a caption as at least its minimum width, so a short one still takes 92
    // pixels when the row decides whether both parts fit side by side.
    label->setMinimumWidth(labelColumnWidth);
    // Caption and dropdown are made without a parent; FieldRowLayout makes them children of the
    // row.
    type_ = new WrappingComboBox;
    // Entries go in by enum order, because the handler below turns an index into a type and
    // refresh turns a type into an index.
    for (const TerminationType type : enumValues<TerminationType>()) type_->addItem(localizedTerminationTypeLabel(type));
    auto* row = new QWidget(this);
    auto* rowLayout = new FieldRowLayout(label, type_, row);
    rowLayout->setSpacing(4);
    rowLayout->setControlFills(true);
    layout_->addWidget(row);

    insulated_ = new WrappingCheckBox(screenText(QStringLiteral("Insulated")), this);
    layout_->addWidget(insulated_);

    // activated and clicked come from the user only: showing the model never
    // reports.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        // activated also fires when the user picks the entry already shown, so the callback can be
        // given an unchanged type.
        if (index < 0 || !arguments_.enabled) return;
        // A copy, because the callback may lead the owner to call setArguments, which replaces
        // arguments_ and would destroy the function while it runs.
        const auto callback = arguments_.onTypeChanged;
        const TerminationType type = enumValues<TerminationType>()[std::size_t(index)];
        runUserAction("Wire-end termination", [&] {
            if (callback) callback(type);
        });
    });
    connect(insulated_, &QCheckBox::clicked, this, [this](bool checked) {
        if (!arguments_.enabled) return;
        const auto callback = arguments_.onInsulatedChanged;
        runUserAction("Wire-end termination", [&] {
            if (callback) callback(checked);
        });
    });
    refresh();
}

void WireEndTerminationEditor::setArguments(WireEndTerminationEditorArguments arguments) {
    arguments_ = std::move(arguments);
    refresh();
}

QString WireEndTerminationEditor::typeKey() const {
    return arguments_.typeKey.value_or(arguments_.keyPrefix + QStringLiteral("-type"));
}

QString WireEndTerminationEditor::insulatedKey() const {
    return arguments_.insulatedKey.value_or(arguments_.keyPrefix + QStringLiteral("-insulated"));
}

// Unless a key is given, it ends in the name of the type. Going from stripped to tinned therefore
// changes the key, and refresh replaces the field; with a fixed lengthKey the same field stays.
QString WireEndTerminationEditor::lengthKey() const {
    const TerminationType type = arguments_.wireEnd ? arguments_.wireEnd->termination->type() : TerminationType::none;
    return arguments_.lengthKey.value_or(arguments_.keyPrefix + QStringLiteral("-length-") + enumName(type));
}

void WireEndTerminationEditor::dropLengthEditor() {
    if (length_ == nullptr) return;
    // Its own commit may be what led here.
    layout_->removeWidget(length_);
    length_->hide();
    // Deletion waits for the event loop, since a method of this field may still be on the call
    // stack. Until then it is out of the layout and hidden, and the cleared pointer lets refresh
    // make a new one at once.
    length_->deleteLater();
    length_ = nullptr;
}

// Brings the controls in line with arguments_. Without a wireEnd it shows a default-constructed
// end, so the controls need no empty state of their own.
void WireEndTerminationEditor::refresh() {
    static const WireEnd plainEnd;
    const WireEnd& end = arguments_.wireEnd ? *arguments_.wireEnd : plainEnd;
    const TerminationType type = end.termination->type();
    const bool enabled = arguments_.enabled;

    type_->setObjectName(typeKey());
    if (type_->currentIndex() != int(type)) type_->setCurrentIndex(int(type));
    type_->setEnabled(enabled);

    insulated_->setObjectName(insulatedKey());
    insulated_->setVisible(supportsInsulation(type));
    insulated_->setChecked(end.termination->insulated());
    insulated_->setEnabled(enabled);

    if (!hasVisualExtent(type)) {
        dropLengthEditor();
        return;
    }
    // A local copy for the validator to capture by value, as the validator lives on in the field
    // after this call.
    const LengthDisplaySystem system = arguments_.lengthDisplaySystem;
    LengthEditorArguments lengthArguments{
        .valueMm = end.terminationLengthMm,
        .lengthDisplaySystem = system,
        .onChanged =
            [this](double valueMm) {
                // Copied for the same reason as in the handlers of the constructor: a commit may
                // replace arguments_ during the call.
                const auto callback = arguments_.onTerminationLengthChanged;
                runUserAction("Wire-end termination", [&] {
                    if (callback) callback(valueMm);
                });
            },
        .label = QStringLiteral("Legacy termination visual extent"),
        .fieldKey = lengthKey(),
        .enabled = enabled,
        .validator = [system](double valueMm) { return atLeastZeroLengthError(system, valueMm); },
        .helpText = screenText(QStringLiteral("Retained for historical drawing geometry")),
        .errorText = atLeastZeroLengthError(system, end.terminationLengthMm),
    };
    // A field under another key is another field: it starts afresh, without
    // the draft typed for the previous type.
    if (length_ != nullptr && length_->arguments().fieldKey != lengthArguments.fieldKey) dropLengthEditor();
    if (length_ == nullptr) {
        length_ = new LengthEditor(std::move(lengthArguments), this);
        layout_->addWidget(length_);
    } else {
        // Under the same key the existing widget is kept and only given new arguments, so an
        // update from the model does not replace a field the user is in.
        length_->setArguments(std::move(lengthArguments));
    }
}

}  // namespace veltrion
