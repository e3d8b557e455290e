/*
 * Lists the shield terminations of one cable end and edits them in a dialog. The section turns its
 * arguments into keyed tiles and, on add or edit, copies what the dialog needs into an input
 * struct. The dialog keeps its choices in a state object that points into that input, so the input
 * must be in place before the state and outlive it. Each choice changes the state first and then
 * rebuilds the form from it. A saved result goes back through the section's callbacks; the section
 * does not change the cable end itself.
 */
#include "widgets/panels/shield_termination_section.h"

#include "l10n/drawing_text_catalog.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/cable_end.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "l10n/wire_group_display.h"
#include "widgets/dialog_parts.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/wrapping_combo_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace veltrion {
namespace {

// The order must match the numeric values of the enum: the dialog selects a row by casting the
// method to an index and reads a chosen row back through this array.
constexpr std::array<ShieldContactMethod, 3> contactMethods{
    ShieldContactMethod::cutBack, ShieldContactMethod::conductor, ShieldContactMethod::circumferential};

const QString freeLabel = QStringLiteral("Free / No connection");
const QString unavailableSuffix = QStringLiteral(" — unavailable");

// "Wire " and the effective label of the wire with this ID, if the cable has it.
std::optional<QString> wireLabel(const std::vector<std::shared_ptr<Wire>>& wires, const QString& wireId,
                                 WireLabelMode mode) {
    // The zero-based position in the list goes into the label, so pass the cable's full wire list
    // in its own order, not a filtered one.
    for (std::size_t i = 0; i < wires.size(); ++i)
        if (wires[i]->id() == wireId)
            return QStringLiteral("Wire ") + effectiveWireLabel(static_cast<int>(i), *wires[i], mode);
    return std::nullopt;
}

// Object name of the destination box, telling the current choice: kind and ID joined by a hyphen,
// "null" for a missing ID and "null-null" when nothing is chosen.
QString destinationKey(const std::optional<ShieldTerminationDestination>& destination) {
    const QString prefix = QStringLiteral("shield-termination-destination-");
    if (!destination) return prefix + QStringLiteral("null-null");
    return prefix + enumName(destination->destinationKind()) + u'-' +
           destination->referencedId().value_or(QStringLiteral("null"));
}

}  // namespace

// The label table is indexed by the enum's value, so a new method needs its row at the same
// position. English uses the built-in text directly; other languages look up the key and fall back
// to the English text.
QString localizedContactMethod(ShieldContactMethod method) {
    static const std::array<std::pair<const char*, const char*>, 3> labels{
        {{"cut_back", "Cut back"}, {"conductor", "Conductor"}, {"k_360_bond", "360° bond"}}};
    const auto& [key, english] = labels[static_cast<std::size_t>(method)];
    const auto l10n = AppLocalizationsContext::application().l10n();
    const QString fallback = QString::fromUtf8(english);
    if (isEnglish(*l10n)) return fallback;
    return l10n->technicalUiEnumText(QString::fromLatin1(key), fallback);
}

// --- Dialog state

ShieldTerminationEditorDialogState::ShieldTerminationEditorDialogState(const ShieldTerminationEditorInput& input)
    : target(input.existing ? input.existing->target()
                            : (input.availableTargets.empty() ? ShieldTarget::overall() : input.availableTargets.front())),
      method(input.existing ? input.existing->method() : ShieldContactMethod::cutBack),
      destination(input.existing ? input.existing->destination() : ShieldTerminationDestination::free()),
      input_(&input) {}

// Method and destination depend on the target, for instance on the drain wire of its group, so a
// new target drops both. Cut back with a free end is the start because it is allowed for every
// target.
void ShieldTerminationEditorDialogState::selectTarget(const ShieldTarget& newTarget) {
    target = newTarget;
    method = ShieldContactMethod::cutBack;
    destination = ShieldTerminationDestination::free();
}

// Null for the overall shield and also for a group ID that is not in the input, so callers check
// before use.
std::shared_ptr<WireGroup> ShieldTerminationEditorDialogState::targetGroup() const {
    if (target.targetKind() != ShieldTargetKind::group) return nullptr;
    for (const auto& group : input_->wireGroups)
        if (group->id() == target.groupId()) return group;
    return nullptr;
}

// An assigned drain ID is not enough: the wire must also be among the cable's wires. True implies
// that targetGroup() is not null and its drainWireId is set, which selectMethod relies on.
bool ShieldTerminationEditorDialogState::groupHasDrain() const {
    const auto group = targetGroup();
    if (!group || !group->drainWireId) return false;
    for (const auto& wire : input_->wires)
        if (wire->id() == *group->drainWireId) return true;
    return false;
}

// The one combination ruled out is a conductor contact on a group without a usable drain wire. An
// overall shield may pick conductor even when the cable has no wires; the missing destination then
// blocks saving instead.
bool ShieldTerminationEditorDialogState::methodEnabled(ShieldContactMethod candidate) const {
    return !(candidate == ShieldContactMethod::conductor && target.targetKind() == ShieldTargetKind::group &&
             !groupHasDrain());
}

// Gives each method a matching default destination, so one left from the previous method cannot
// remain. An empty destination means there is nothing to connect to, and canSave then returns
// false.
void ShieldTerminationEditorDialogState::selectMethod(ShieldContactMethod newMethod) {
    method = newMethod;
    switch (newMethod) {
    case ShieldContactMethod::cutBack:
        destination = ShieldTerminationDestination::free();
        break;
    case ShieldContactMethod::conductor:
        if (target.targetKind() == ShieldTargetKind::group) {
            const auto group = targetGroup();
            destination = groupHasDrain() ? std::optional(ShieldTerminationDestination::wire(*group->drainWireId))
                                          : std::nullopt;
        } else {
            // The overall shield has no drain wire of its own here, so the first wire is
            // preselected and the user may take another.
            destination = input_->wires.empty()
                              ? std::nullopt
                              : std::optional(ShieldTerminationDestination::wire(input_->wires.front()->id()));
        }
        break;
    case ShieldContactMethod::circumferential:
        // The connector shell is the default even if there is a backshell, which has to be picked
        // by hand.
        destination = input_->connector
                          ? std::optional(ShieldTerminationDestination::connectorShell(input_->connector->id()))
                          : std::nullopt;
        break;
    }
}

// A group shield can end on its drain wire and nothing else, so the list is empty if that wire is
// unset or gone. The overall shield may use any wire, in cable order.
std::vector<ShieldTerminationDestination> ShieldTerminationEditorDialogState::wireDestinations() const {
    std::vector<ShieldTerminationDestination> result;
    if (target.targetKind() == ShieldTargetKind::group) {
        const auto group = targetGroup();
        if (group && group->drainWireId)
            for (const auto& wire : input_->wires)
                if (wire->id() == *group->drainWireId) result.push_back(ShieldTerminationDestination::wire(wire->id()));
        return result;
    }
    for (const auto& wire : input_->wires) result.push_back(ShieldTerminationDestination::wire(wire->id()));
    return result;
}

std::vector<ShieldTerminationDestination> ShieldTerminationEditorDialogState::circumferentialDestinations() const {
    std::vector<ShieldTerminationDestination> result;
    // Without a connector there is neither shell nor backshell to offer, since the backshell is
    // reached through the connector.
    if (const auto& connector = input_->connector) {
        result.push_back(ShieldTerminationDestination::connectorShell(connector->id()));
        if (connector->backshell()) result.push_back(ShieldTerminationDestination::backshell(connector->backshell()->id()));
    }
    // A stored destination that is gone stays selectable while editing.
    if (input_->existing && destination &&
        destination->destinationKind() != ShieldTerminationDestinationKind::free &&
        std::find(result.begin(), result.end(), *destination) == result.end())
        result.push_back(*destination);
    return result;
}

// An option counts as present when its ID equals that of the current part, so a replaced connector
// makes the stored one unavailable. Any kind other than backshell is labelled as a connector
// shell, so pass options from circumferentialDestinations.
QString ShieldTerminationEditorDialogState::destinationOptionLabel(const ShieldTerminationDestination& option) const {
    const auto& connector = input_->connector;
    if (option.destinationKind() == ShieldTerminationDestinationKind::backshell) {
        const bool present = connector && connector->backshell() && connector->backshell()->id() == option.referencedId();
        return QStringLiteral("Backshell") + (present ? QString() : unavailableSuffix);
    }
    const bool present = connector && connector->id() == option.referencedId();
    return QStringLiteral("Connector shell") + (present ? QString() : unavailableSuffix);
}

// The method is checked as well because an existing termination may use a conductor whose group
// has since lost its drain wire: a destination is stored, yet the method is no longer allowed.
bool ShieldTerminationEditorDialogState::canSave() const { return destination.has_value() && methodEnabled(method); }

// Call only when canSave() is true, as the destination is dereferenced unchecked. An edited
// termination passes on its existing ID, while a new one passes none.
ShieldTermination ShieldTerminationEditorDialogState::build() const {
    return ShieldTermination(target, method, *destination,
                             {.id = input_->existing ? std::optional(input_->existing->id()) : std::nullopt});
}

// --- Dialog

ShieldTerminationEditorDialog::ShieldTerminationEditorDialog(ShieldTerminationEditorInput input, QWidget* parent)
    : QDialog(parent), input_(std::move(input)), state_(input_) {
    setObjectName(QStringLiteral("shield-termination-editor"));
    setModal(true);
    setWindowTitle(screenText(input_.existing ? QStringLiteral("Edit shield termination")
                                          : QStringLiteral("Add shield termination")));
    auto* layout = new QVBoxLayout(this);
    content_ = new QWidget;
    content_->setFixedWidth(360);
    // The layout installs itself on content_, which owns it; rebuild gets it back through
    // content_->layout().
    new QVBoxLayout(content_);
    layout->addWidget(makeDialogScrollArea(content_, 260), 1);

    auto* cancel = keyedButton(screenText(QStringLiteral("Cancel")), QStringLiteral("cancel-shield-termination"), false);
    save_ = keyedButton(screenText(QStringLiteral("Save")), QStringLiteral("save-shield-termination"), true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (!state_.canSave()) return;
            // Stored before accept(), because the finished handler in openEditor reads it. Cancel
            // leaves value_ empty, which that handler takes as no change.
            value_ = state_.build();
            accept();
        });
    });
    layout->addLayout(makeDialogActions({cancel, save_}));
    // Has to come after save_ is created, since rebuild ends by enabling or disabling that button.
    rebuild();
    resize(400, 360);
}

void ShieldTerminationEditorDialog::rebuild() {
    // The controls follow the choices; each change builds them afresh (a
    // handful of widgets), after the signal that caused it has returned.
    auto* form = static_cast<QVBoxLayout*>(content_->layout());
    while (QLayoutItem* item = form->takeAt(0)) {
        // Taking an item out of a layout does not delete its widget. Spacing and stretch items
        // have no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    // Wraps a change so that the state is updated at once but the form is rebuilt from the event
    // loop. A direct rebuild would delete the combo box while it is still emitting the signal.
    auto afterChange = [this](auto change) {
        return [this, change](auto&&... args) {
            runGuarded(this, [&] { change(args...); });
            QMetaObject::invokeMethod(this, &ShieldTerminationEditorDialog::rebuild, Qt::QueuedConnection);
        };
    };

    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Shield")), nullptr));
    // The target is fixed while editing. It would not be among the available targets anyway, since
    // those leave out each shield that already has a termination.
    if (input_.existing) {
        auto* field = new QLineEdit(input_.targetLabel(state_.target));
        field->setObjectName(QStringLiteral("shield-termination-target-readonly"));
        field->setReadOnly(true);
        form->addWidget(field);
    } else {
        auto* targets = new WrappingComboBox;
        targets->setObjectName(QStringLiteral("shield-termination-target"));
        for (std::size_t i = 0; i < input_.availableTargets.size(); ++i) {
            targets->addItem(input_.targetLabel(input_.availableTargets[i]));
            if (input_.availableTargets[i] == state_.target) targets->setCurrentIndex(static_cast<int>(i));
        }
        // The activated signal comes from a user's choice, not from setCurrentIndex, so filling
        // the box during a rebuild does not start another one.
        connect(targets, &QComboBox::activated, this, afterChange([this](int index) {
                    if (index >= 0 && index < static_cast<int>(input_.availableTargets.size()))
                        state_.selectTarget(input_.availableTargets[static_cast<std::size_t>(index)]);
                }));
        form->addWidget(targets);
    }

    form->addSpacing(8);
    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Contact method")), nullptr));
    auto* methods = new WrappingComboBox;
    methods->setObjectName(QStringLiteral("shield-termination-method-") +
                           enumName(state_.method));
    // The box gets its own item model so that single rows can be disabled; a method that is not
    // allowed stays visible but greyed. The box owns the model, and both go at the next rebuild.
    auto* methodModel = new QStandardItemModel(methods);
    for (ShieldContactMethod method : contactMethods) {
        auto* item = new QStandardItem(localizedContactMethod(method));
        item->setEnabled(state_.methodEnabled(method));
        methodModel->appendRow(item);
    }
    methods->setModel(methodModel);
    methods->setCurrentIndex(static_cast<int>(state_.method));
    connect(methods, &QComboBox::activated, this, afterChange([this](int index) {
                if (index < 0 || index >= static_cast<int>(contactMethods.size())) return;
                const ShieldContactMethod chosen = contactMethods[static_cast<std::size_t>(index)];
                if (state_.methodEnabled(chosen)) state_.selectMethod(chosen);
            }));
    form->addWidget(methods);

    // Shown whatever method is selected, as it explains why the conductor row is disabled.
    if (state_.target.targetKind() == ShieldTargetKind::group && !state_.groupHasDrain()) {
        auto* notice = new QLabel(screenText(QStringLiteral("Assign a drain wire to this group first.")));
        notice->setObjectName(QStringLiteral("shield-termination-drain-notice"));
        notice->setWordWrap(true);
        form->addWidget(notice);
    }

    form->addSpacing(8);
    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Destination")), nullptr));
    // A cut back shield has just the free destination, so a read-only field takes the place of the
    // box.
    if (state_.method == ShieldContactMethod::cutBack) {
        auto* field = new QLineEdit(screenText(freeLabel));
        field->setObjectName(QStringLiteral("shield-termination-destination-free"));
        field->setReadOnly(true);
        form->addWidget(field);
    } else {
        // The two lists run in parallel: row i of the box shows labels[i] and stands for
        // options[i], so add to both or to neither.
        std::vector<ShieldTerminationDestination> options;
        QStringList labels;
        if (state_.method == ShieldContactMethod::conductor) {
            options = state_.wireDestinations();
            for (const auto& option : options)
                labels.append(wireLabel(input_.wires, *option.referencedId(), input_.wireLabelMode).value_or(QString()));
        } else {
            options = state_.circumferentialDestinations();
            for (const auto& option : options) labels.append(screenText(state_.destinationOptionLabel(option)));
        }
        auto* destinations = new WrappingComboBox;
        destinations->setObjectName(destinationKey(state_.destination));
        destinations->addItems(labels);
        // A filled box would otherwise show its first entry as if it were chosen. With -1 it stays
        // blank unless the state's destination is among the options.
        destinations->setCurrentIndex(-1);
        for (std::size_t i = 0; i < options.size(); ++i)
            if (state_.destination == options[i]) destinations->setCurrentIndex(static_cast<int>(i));
        // The options are captured by value because the local list is gone by the time the user
        // picks a row.
        connect(destinations, &QComboBox::activated, this, afterChange([this, options](int index) {
                    if (index >= 0 && index < static_cast<int>(options.size()))
                        state_.destination = options[static_cast<std::size_t>(index)];
                }));
        form->addWidget(destinations);
    }

    // Uses the resolution taken when the dialog was opened. It is not worked out again on a
    // rebuild, so the notice stays after another destination is picked.
    if (input_.existing && input_.existingResolution &&
        *input_.existingResolution != ShieldTerminationResolution::resolved) {
        auto* notice = new QLabel(screenText(QStringLiteral(
            "The stored destination is unavailable. Select an available destination to reassign it.")));
        notice->setObjectName(QStringLiteral("shield-termination-unavailable-notice"));
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("color: %1;").arg(errorColorName()));
        form->addWidget(notice);
    }
    form->addStretch(1);
    save_->setEnabled(state_.canSave());
}

// --- Section

// One termination: its target, method and destination, with edit and delete.
class ShieldTerminationTile : public QFrame {
public:
    // Fixes what stays the same for a tile's lifetime, the side and the ID in its object names,
    // and leaves the labels empty. The section fills them through present, which can run again on
    // the same tile.
    ShieldTerminationTile(const QString& sideName, const QString& id, ShieldTerminationSection* section) {
        setObjectName(sideName + QStringLiteral("-shield-termination-") + id);
        setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(this);
        auto* lines = new QVBoxLayout;
        target_ = new QLabel;
        QFont semiBold = target_->font();
        semiBold.setWeight(QFont::DemiBold);
        target_->setFont(semiBold);
        method_ = new QLabel;
        destination_ = new QLabel;
        destination_->setObjectName(sideName + QStringLiteral("-shield-destination-") + id);
        lines->addWidget(target_);
        lines->addWidget(method_);
        lines->addWidget(destination_);
        row->addLayout(lines, 1);

        auto* edit = new QToolButton;
        edit->setObjectName(sideName + QStringLiteral("-edit-shield-termination-") + id);
        edit->setToolTip(screenText(QStringLiteral("Edit shield termination")));
        edit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        edit->setAutoRaise(true);
        // Reads termination_ at the time of the click, so the editor starts from the values last
        // presented and not from those at construction. Before the first present there is nothing
        // to edit.
        connect(edit, &QToolButton::clicked, section, [this, section] {
            if (termination_) section->openEditor(*termination_);
        });
        auto* remove = new QToolButton;
        remove->setObjectName(sideName + QStringLiteral("-delete-shield-termination-") + id);
        remove->setToolTip(screenText(QStringLiteral("Delete shield termination")));
        remove->setIcon(deleteIcon(errorColor()));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, section, [section, id] { section->deleteTermination(id); });
        row->addWidget(edit);
        row->addWidget(remove);
    }

    void present(const ShieldTermination& termination, const QString& target, const QString& destination,
              bool resolved) {
        termination_ = termination;
        target_->setText(target);
        method_->setText(localizedContactMethod(termination.method()));
        destination_->setText(destination);
        // The empty style sheet matters for a tile that is used again: it removes the error colour
        // once the destination resolves.
        destination_->setStyleSheet(resolved ? QString() : QStringLiteral("color: %1;").arg(errorColorName()));
    }

private:
    std::optional<ShieldTermination> termination_;
    QLabel* target_;
    QLabel* method_;
    QLabel* destination_;
};

ShieldTerminationSection::ShieldTerminationSection(ShieldTerminationSectionArguments arguments, QWidget* parent)
    : QFrame(parent), arguments_(std::move(arguments)) {
    // The side becomes part of the object names here and in the tiles. A later update does not
    // rename the section or its button, so the side should stay the same.
    setObjectName(key(QStringLiteral("-shield-termination-section")));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(screenText(QStringLiteral("Shield termination")));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    empty_ = new QLabel;
    empty_->setObjectName(key(QStringLiteral("-shield-termination-empty")));
    empty_->setWordWrap(true);
    layout->addWidget(empty_);
    auto* tiles = new QWidget;
    auto* tilesLayout = new QVBoxLayout(tiles);
    tilesLayout->setContentsMargins(0, 0, 0, 0);
    // The tiles get a layout of their own, so the list can add and reorder them without touching
    // the title, empty text or button around it.
    tiles_ = std::make_unique<KeyedWidgetList<ShieldTerminationTile>>(tilesLayout);
    layout->addWidget(tiles);
    add_ = keyedButton(screenText(QStringLiteral("Add shield termination")), key(QStringLiteral("-add-shield-termination")),
                       false);
    add_->setIcon(addIcon(primaryColor()));
    connect(add_, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    layout->addWidget(add_, 0, Qt::AlignLeft);
    rebuild();
}

// Defined here because destroying the list of tiles needs the full tile class, which this source
// file defines.
ShieldTerminationSection::~ShieldTerminationSection() = default;

QString ShieldTerminationSection::key(const QString& rest) const {
    return enumName(arguments_.side) + rest;
}

// Replaces all arguments at once, callbacks included. A dialog that is still open keeps its copied
// input but reports to the callbacks in force when it closes.
void ShieldTerminationSection::update(ShieldTerminationSectionArguments arguments) {
    arguments_ = std::move(arguments);
    rebuild();
}

// Candidates are the shields that exist, less those already terminated, as a shield has at most
// one termination per end. With an overall shield, two shielded groups and a termination on the
// overall shield, the two groups remain.
std::vector<ShieldTarget> ShieldTerminationSection::availableTargets() const {
    std::vector<ShieldTarget> candidates;
    if (arguments_.overallShieldType != OverallShieldType::none) candidates.push_back(ShieldTarget::overall());
    for (const auto& group : arguments_.wireGroups)
        if (group->shieldType != GroupShieldType::none) candidates.push_back(ShieldTarget::group(group->id()));
    const std::vector<ShieldTermination> existing =
        arguments_.cableEnd ? arguments_.cableEnd->shieldTerminations() : std::vector<ShieldTermination>{};
    std::erase_if(candidates, [&](const ShieldTarget& target) {
        return std::any_of(existing.begin(), existing.end(),
                           [&](const ShieldTermination& termination) { return termination.target() == target; });
    });
    return candidates;
}

QString ShieldTerminationSection::targetLabel(const ShieldTarget& target) const {
    if (target.targetKind() == ShieldTargetKind::overall) return screenText(QStringLiteral("Overall shield"));
    const auto& groups = arguments_.wireGroups;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The index is kept because the ordinal of a group is worked out from its position among
        // all groups.
        if (groups[i]->id() != target.groupId()) continue;
        const DrawingTextCatalog catalog =
            DrawingTextCatalog::fromLocalizations(AppLocalizationsContext::application().l10n());
        return presentedWireGroupName(*groups[i], wireGroupTypeOrdinal(groups, i), catalog) +
               QStringLiteral(" shield");
    }
    // Reached when a termination refers to a group that is no longer in the list.
    return screenText(QStringLiteral("Group shield"));
}

// A wire is looked up in the current list and marked unavailable if missing there, without regard
// to the resolver. For the shell and backshell the resolver decides.
QString ShieldTerminationSection::destinationLabel(const ShieldTermination& termination) const {
    const ShieldTerminationDestination& destination = termination.destination();
    const bool resolved = isResolved(termination);
    switch (destination.destinationKind()) {
    case ShieldTerminationDestinationKind::free:
        return freeLabel;
    case ShieldTerminationDestinationKind::wire:
        return wireLabel(arguments_.wires, destination.referencedId().value_or(QString()), arguments_.wireLabelMode)
            .value_or(QStringLiteral("Wire") + unavailableSuffix);
    case ShieldTerminationDestinationKind::connectorShell:
        return QStringLiteral("Connector shell") + (resolved ? QString() : unavailableSuffix);
    case ShieldTerminationDestinationKind::backshell:
        return QStringLiteral("Backshell") + (resolved ? QString() : unavailableSuffix);
    }
    // Reached just for a value outside the listed kinds.
    return {};
}

void ShieldTerminationSection::rebuild() {
    const std::vector<ShieldTermination> terminations =
        arguments_.cableEnd ? arguments_.cableEnd->shieldTerminations() : std::vector<ShieldTermination>{};
    // False both when the cable has no shield and when each shield is already terminated; either
    // way there is nothing to add.
    const bool anyAvailable = !availableTargets().empty();
    empty_->setVisible(terminations.empty());
    // The text is seen only when there are no terminations. No target has been ruled out then, so
    // nothing available means that no shield exists, which is what the second text says.
    empty_->setText(anyAvailable
                        ? fixedText(QStringLiteral("No shield termination specified."),
                                    QStringLiteral("Kein Schirmanschluss festgelegt."))
                        : QStringLiteral("Add an overall or group shield before configuring its termination."));
    add_->setEnabled(anyAvailable);

    std::vector<QString> ids;
    for (const ShieldTermination& termination : terminations) ids.push_back(termination.id());
    // The IDs were collected in the order of terminations, so the index handed to the second
    // function finds the matching entry. That function also sets the texts of a new tile, which is
    // built without any.
    tiles_->sync(
        ids, [this](const QString& id) { return new ShieldTerminationTile(enumName(arguments_.side), id, this); },
        [&](ShieldTerminationTile& tile, int index) {
            const ShieldTermination& termination = terminations[static_cast<std::size_t>(index)];
            tile.present(termination, targetLabel(termination.target()), destinationLabel(termination),
                      isResolved(termination));
        });
}

// Without a resolver each termination counts as resolved, so no shell or backshell is marked
// unavailable.
bool ShieldTerminationSection::isResolved(const ShieldTermination& termination) const {
    return !arguments_.resolutionOf ||
           arguments_.resolutionOf(termination) == ShieldTerminationResolution::resolved;
}

// Passes on the request and leaves the tile in place; the list changes when update brings the new
// cable end. Without a callback nothing happens.
void ShieldTerminationSection::deleteTermination(const QString& terminationId) {
    if (arguments_.onDelete) runGuarded(this, [&] { arguments_.onDelete(terminationId); });
}

void ShieldTerminationSection::openEditor(const std::optional<ShieldTermination>& existing) {
    // A snapshot, apart from targetLabel, which asks this section on each call. That is sound
    // because the dialog is a child of the section and does not outlive it.
    ShieldTerminationEditorInput input{
        .existing = existing,
        .availableTargets = availableTargets(),
        .targetLabel = [this](const ShieldTarget& target) { return targetLabel(target); },
        .connector = arguments_.cableEnd ? arguments_.cableEnd->connector() : std::nullopt,
        .wires = arguments_.wires,
        .wireGroups = arguments_.wireGroups,
        .wireLabelMode = arguments_.wireLabelMode,
        .existingResolution = existing && arguments_.resolutionOf
                                  ? std::optional(arguments_.resolutionOf(*existing))
                                  : std::nullopt,
    };
    auto* dialog = new ShieldTerminationEditorDialog(std::move(input), this);
    // Guards the finished handler, in case the section is gone by the time it gets to the
    // callbacks.
    QPointer<ShieldTerminationSection> self(this);
    // Copied because the reference passed in may no longer be valid when the dialog finishes, long
    // after this method has returned.
    const std::optional<QString> existingId = existing ? std::optional(existing->id()) : std::nullopt;
    connect(dialog, &QDialog::finished, this, [self, dialog, existingId] {
        // Deletion waits for the event loop, so value() can still be read on the next line.
        dialog->deleteLater();
        const std::optional<ShieldTermination> result = dialog->value();
        if (!self || !result) return;
        runGuarded(self, [&] {
            // The ID taken at opening decides between update and add. An edit thus reports under
            // the ID it started from, whatever the result holds.
            if (existingId) {
                if (self->arguments_.onUpdate) self->arguments_.onUpdate(*existingId, *result);
            } else if (self->arguments_.onAdd) {
                self->arguments_.onAdd(*result);
            }
        });
    });
    // Returns at once without waiting for the user, so the result can arrive only through the
    // finished handler, which must be connected before this.
    dialog->open();
}

}  // namespace veltrion
