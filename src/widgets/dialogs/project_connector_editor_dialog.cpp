/*
 * Edits a copy of a connector: reference, type, optional backshell and boot with their lengths,
 * and cavities. The copy lives in state_, and most edits pass through change(), which alters it
 * and then calls render() to bring the widgets into line with it. The length editors exist only
 * while their accessory does and report back through callbacks into the same path. Confirming
 * copies the state into value_ and accepts, so cancelling leaves the caller without a changed
 * connector. The unit in which lengths are shown comes from an observed source and can change
 * while the dialog is open.
 */
#include "widgets/dialogs/project_connector_editor_dialog.h"

#include "utils/length_display_formatter.h"
#include "widgets/dialog_parts.h"
#include "widgets/dialogs/cavity_editor_dialog.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/length_display_system_value.h"
#include "widgets/length_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace veltrion {
namespace {

// The length every new backshell and boot starts with.
constexpr double newAccessoryLengthMm = 30;

}  // namespace

// Gives no error for a finite length above zero. Zero, negative values and NaN fail the
// comparison; the finite test is needed for positive infinity, which would pass it. The display
// system affects only how the zero in the message is written: 0.1 is valid in either unit.
std::optional<QString> positiveLengthError(double lengthMm, LengthDisplaySystem system) {
    if (std::isfinite(lengthMm) && lengthMm > 0) return std::nullopt;
    return QStringLiteral("Enter a length greater than ") + formatLengthDisplay(system, 0) + u'.';
}

// A draft counts only while its accessory is present, so a flag left over from a removed part has
// no effect.
bool ProjectConnectorEditorDialogState::hasOpenLengthDraft() const {
    return (connector.backshell() && backshellLengthDraftOpen) || (connector.boot() && bootLengthDraftOpen);
}

// A missing accessory counts as valid. Without a backshell, a boot of 30 mm gives true and a boot
// of 0 mm gives false.
bool ProjectConnectorEditorDialogState::hasValidAccessoryLengths() const {
    const auto& backshell = connector.backshell();
    const auto& boot = connector.boot();
    return !(backshell && positiveLengthError(backshell->lengthMm(), lengthDisplaySystem)) &&
           !(boot && positiveLengthError(boot->lengthMm(), lengthDisplaySystem));
}

// Switching on makes a new part and does not bring back an earlier one: a backshell of 45 mm
// switched off and on again has 30 mm. The draft flag is cleared both ways, since an unfinished
// input belongs to the part that was there before.
void ProjectConnectorEditorDialogState::setBackshell(bool on) {
    connector = connector.copyWith(
        {.backshell = on ? std::optional(ConnectorBackshell(newAccessoryLengthMm)) : std::nullopt});
    backshellLengthDraftOpen = false;
}

void ProjectConnectorEditorDialogState::setBoot(bool on) {
    connector = connector.copyWith({.boot = on ? std::optional(ConnectorBoot(newAccessoryLengthMm)) : std::nullopt});
    bootLengthDraftOpen = false;
}

ProjectConnectorEditorDialog::ProjectConnectorEditorDialog(const Connector& connector, bool isNew,
                                                           LengthDisplaySystemValue* lengthDisplaySystem,
                                                           QWidget* parent)
    : QDialog(parent), state_{.connector = connector} {
    setObjectName(QStringLiteral("project-connector-editor-dialog"));
    setModal(true);
    setWindowTitle(isNew ? fixedText(QStringLiteral("New Connector"), QStringLiteral("Neuer Steckverbinder"))
                         : fixedText(QStringLiteral("Edit Connector"), QStringLiteral("Steckverbinder bearbeiten")));

    auto* content = new QWidget;
    content->setFixedWidth(430);
    auto* form = new QVBoxLayout(content);
    form->setSpacing(6);

    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Reference")), nullptr));
    reference_ = new QLineEdit(connector.reference());
    reference_->setObjectName(QStringLiteral("project-connector-reference"));
    // Does not go through change(), so typing causes no render() and leaves the other widgets
    // alone.
    connect(reference_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The reference goes into the copy as typed; nothing else changes.
        runGuarded(this, [&] { state_.connector = state_.connector.copyWith({.reference = text}); });
    });
    form->addWidget(reference_);

    form->addSpacing(6);
    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Family / variant")), nullptr));
    type_ = new QComboBox;
    type_->setObjectName(QStringLiteral("project-connector-type"));
    type_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    type_->setMinimumContentsLength(20);
    // Items are added in catalogue order, which makes the combo box index the catalogue index. The
    // handler below and render() both depend on that.
    for (const ConnectorType& type : connectorTypeCatalogue()) type_->addItem(screenText(type.label()));
    // activated comes from a choice by the user and not from setCurrentIndex(), so render() can
    // set the index without starting another change.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        const auto& catalogue = connectorTypeCatalogue();
        if (index < 0 || index >= static_cast<int>(catalogue.size())) return;
        change([&] { state_.connector = state_.connector.copyWith({.type = catalogue[static_cast<std::size_t>(index)]}); });
    });
    form->addWidget(type_);

    auto addSwitch = [&](const QString& text, const QString& key) {
        form->addSpacing(6);
        auto* box = new QCheckBox(screenText(text));
        box->setObjectName(key);
        form->addWidget(box);
        return box;
    };
    backshell_ = addSwitch(QStringLiteral("Backshell"), QStringLiteral("project-connector-backshell"));
    // clicked, unlike toggled, is not sent by setChecked(). With toggled, render() would set off
    // the edit again.
    connect(backshell_, &QCheckBox::clicked, this, [this](bool on) { change([&] { state_.setBackshell(on); }); });
    // An empty layout that holds the place directly below the switch, where showAccessoryLength()
    // inserts the length editor when there is one.
    backshellSlot_ = new QVBoxLayout;
    form->addLayout(backshellSlot_);
    boot_ = addSwitch(QStringLiteral("Boot"), QStringLiteral("project-connector-boot"));
    connect(boot_, &QCheckBox::clicked, this, [this](bool on) { change([&] { state_.setBoot(on); }); });
    bootSlot_ = new QVBoxLayout;
    form->addLayout(bootSlot_);

    form->addSpacing(6);
    auto* cavities = new QHBoxLayout;
    cavityCount_ = new QLabel;
    cavityCount_->setObjectName(QStringLiteral("project-connector-cavity-count"));
    cavities->addWidget(cavityCount_, 1);
    auto* editCavitiesButton =
        keyedButton(screenText(QStringLiteral("Edit cavities")), QStringLiteral("project-connector-edit-cavities"), false);
    connect(editCavitiesButton, &QPushButton::clicked, this, &ProjectConnectorEditorDialog::editCavities);
    cavities->addWidget(editCavitiesButton);
    form->addLayout(cavities);
    form->addStretch(1);

    auto* scroll = makeDialogScrollArea(content, 380);

    auto* cancel = keyedButton(screenText(QStringLiteral("Cancel")), QStringLiteral("cancel-project-connector"), false);
    confirm_ = keyedButton(isNew ? fixedText(QStringLiteral("Create"), QStringLiteral("Erstellen"))
                                 : fixedText(QStringLiteral("Save"), QStringLiteral("Speichern")),
                           QStringLiteral("save-project-connector"), true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // Asks the state again instead of relying on the button having been disabled by the last
        // render().
        if (!state_.canConfirm()) return;
        // Stored before accept(), so that a handler of finished() already finds the value.
        value_ = state_.connector;
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(makeDialogActions({cancel, confirm_}));

    // Comes before the first render(), so that the length editors are created with the source's
    // unit.
    setLengthDisplaySystemSource(lengthDisplaySystem);
    render();
}

// Cuts the connection while the dialog's members still exist; the QObject base would do so only
// after they are gone. Disconnecting an empty connection does no harm.
ProjectConnectorEditorDialog::~ProjectConnectorEditorDialog() { disconnect(sourceConnection_); }

// Takes over the source's current unit and follows its changes. A null source ends the following
// and leaves the last unit in place. The widgets are not updated here; that takes a render()
// afterwards.
void ProjectConnectorEditorDialog::setLengthDisplaySystemSource(LengthDisplaySystemValue* lengthDisplaySystem) {
    // The old connection goes first, so that just one source at a time drives the dialog.
    disconnect(sourceConnection_);
    source_ = lengthDisplaySystem;
    if (!source_) return;
    state_.lengthDisplaySystem = source_->value();
    sourceConnection_ = connect(source_, &LengthDisplaySystemValue::changed, this,
                                &ProjectConnectorEditorDialog::handleLengthDisplaySystemChanged);
}

void ProjectConnectorEditorDialog::handleLengthDisplaySystemChanged() {
    if (!source_) return;
    state_.lengthDisplaySystem = source_->value();
    // An unfinished input was typed in the former unit, so neither accessory keeps an open draft
    // across the switch. The stored lengths are in millimetres and stay as they are.
    state_.backshellLengthDraftOpen = false;
    state_.bootLengthDraftOpen = false;
    render();
}

// Applies an edit to state_ and then shows the state. A check box has already flipped itself when
// its click arrives, so if the edit leaves the state as it was, render() sets the box back.
// Callers pass lambdas that capture their locals by reference, so the edit must have run by the
// time this returns.
void ProjectConnectorEditorDialog::change(const std::function<void()>& edit) {
    runGuarded(this, edit);
    render();
}

namespace {

// The length editor of an accessory while it is present: made when it
// appears (so a new part starts without a draft), updated in place while it
// stays, removed when it goes.
void showAccessoryLength(LengthEditor*& editor, QVBoxLayout* slot, std::optional<LengthEditorArguments> arguments) {
    // The editor is a reference to the dialog's own pointer, so clearing or setting it here
    // updates the member. Hiding is needed because deletion waits for the event loop, and until
    // then the widget would stay visible outside the layout.
    if (!arguments) {
        if (editor) {
            slot->removeWidget(editor);
            editor->hide();
            editor->deleteLater();
            editor = nullptr;
        }
    } else if (editor) {
        // This can run inside a callback of this very editor, by way of change() and render().
        // Updating it in place keeps it alive during that call.
        editor->setArguments(std::move(*arguments));
    } else {
        editor = new LengthEditor(std::move(*arguments));
        slot->addWidget(editor);
    }
}

}  // namespace

// The accessory must be present, because the optional is dereferenced unchecked. The calls come
// from a length editor, and arguments for one are made only while its part exists.
void ProjectConnectorEditorDialogState::setAccessoryLength(bool backshellLength, double lengthMm) {
    if (backshellLength)
        connector = connector.copyWith({.backshell = connector.backshell()->copyWith(lengthMm)});
    else
        connector = connector.copyWith({.boot = connector.boot()->copyWith(lengthMm)});
}

// Describes the length editor for one accessory, or gives none if the part is absent, which makes
// showAccessoryLength() remove the editor.
std::optional<LengthEditorArguments> ProjectConnectorEditorDialog::accessoryLengthArguments(bool backshell) {
    const Connector& connector = state_.connector;
    const std::optional<double> lengthMm =
        backshell ? (connector.backshell() ? std::optional(connector.backshell()->lengthMm()) : std::nullopt)
                  : (connector.boot() ? std::optional(connector.boot()->lengthMm()) : std::nullopt);
    if (!lengthMm) return std::nullopt;
    // The callbacks capture the dialog and the flag, not the length or the connector, so they work
    // on the state at the time they run. The error text is worked out at once from the stored
    // length, so a connector that arrives with a length of 0 is marked before anything is typed.
    return LengthEditorArguments{
        .valueMm = *lengthMm,
        .lengthDisplaySystem = state_.lengthDisplaySystem,
        .onChanged = [this, backshell](double mm) { change([&] { state_.setAccessoryLength(backshell, mm); }); },
        .label = backshell ? QStringLiteral("Backshell length") : QStringLiteral("Boot length"),
        .fieldKey = backshell ? QStringLiteral("project-connector-backshell-length")
                              : QStringLiteral("project-connector-boot-length"),
        .enabled = true,
        .validator = [this](double mm) { return positiveLengthError(mm, state_.lengthDisplaySystem); },
        .onDraftChanged =
            [this, backshell](bool open) {
                (backshell ? state_.backshellLengthDraftOpen : state_.bootLengthDraftOpen) = open;
                // An opened or closed draft can change whether confirming is possible, so the
                // button has to be brought up to date.
                render();
            },
        .errorText = positiveLengthError(*lengthMm, state_.lengthDisplaySystem),
        .invalidMessage = QStringLiteral("Enter a valid length."),
    };
}

// Writes the state to the widgets and takes nothing from them, so it can be called after any
// change. The reference field is left out, since it is filled once and then follows the user's
// typing.
void ProjectConnectorEditorDialog::render() {
    const Connector& connector = state_.connector;
    const auto& catalogue = connectorTypeCatalogue();
    // A type missing from the catalogue gives the index one past the end: with 5 entries that is
    // 5, which becomes -1 and leaves the combo box without a selection.
    const auto typeIndex = std::find(catalogue.begin(), catalogue.end(), connector.type()) - catalogue.begin();
    type_->setCurrentIndex(typeIndex < static_cast<std::ptrdiff_t>(catalogue.size()) ? static_cast<int>(typeIndex) : -1);
    backshell_->setChecked(connector.backshell().has_value());
    boot_->setChecked(connector.boot().has_value());
    showAccessoryLength(backshellLength_, backshellSlot_, accessoryLengthArguments(true));
    showAccessoryLength(bootLength_, bootSlot_, accessoryLengthArguments(false));
    cavityCount_->setText(cavityCountText(connector.cavities().size()));
    confirm_->setEnabled(state_.canConfirm());
}

// Opens the cavity editor on the current connector. Its changes reach state_ as they are reported
// and not when it closes, and they are dropped with the rest if this dialog is cancelled.
void ProjectConnectorEditorDialog::editCavities() {
    QPointer<ProjectConnectorEditorDialog> self(this);
    auto* dialog = new CavityEditorDialog(state_.connector,
                                          {.wires = {},
                                           .wireLabelMode = WireLabelMode::custom,
                                           .onChanged =
                                               [self](const Connector& changed) {
                                                   // The guarded pointer turns null once this dialog is
                                                   // destroyed, so a late report is ignored.
                                                   if (!self) return;
                                                   // Replaces the whole connector, not just its
                                                   // cavities. open() makes the editor window-modal, so
                                                   // the user cannot edit the other fields here in the
                                                   // meantime.
                                                   self->state_.connector = changed;
                                                   self->render();
                                               },
                                           .showWireAssignment = false},
                                          this);
    // open() returns at once, so the editor has to delete itself when it finishes; otherwise each
    // use would leave a hidden dialog behind until this one is destroyed.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

}  // namespace veltrion
