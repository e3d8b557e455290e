/*
 * Shows a cable's wire groups as a scrolling list and lets the user create, edit and delete them.
 * The dialog keeps its choices in a WireGroupDialogState; a control changes that state and
 * refresh() then rewrites the widgets from it, so the rules work on the state and not on the
 * widgets. Saving turns the state into a draft, which the section passes to its create or update
 * callback. The section changes no group itself: the list follows when update() brings new
 * arguments and rebuild() synchronises the rows.
 */
#include "widgets/panels/wire_groups_section.h"

#include "widgets/panels/panel_parts.h"

#include "l10n/drawing_text_catalog.h"
#include "l10n/app_localizations_context.h"
#include "models/wire.h"
#include "l10n/wire_group_display.h"
#include "widgets/dialog_parts.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/lazy_row_list.h"
#include "widgets/length_editor.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_layouts.h"
#include "widgets/wrapping_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QIcon>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrion {
namespace {

// The order is that of the combo box entries. A chosen index is turned into a type through this
// array, while refresh() selects the entry by the enumerator's number, so array position and
// enumerator value must agree. The same holds for the shield types below.
constexpr std::array<WireGroupType, 3> groupTypes{WireGroupType::pair, WireGroupType::quad, WireGroupType::custom};
constexpr std::array<GroupShieldType, 4> shieldTypes{GroupShieldType::none, GroupShieldType::foil,
                                                     GroupShieldType::braid, GroupShieldType::foilAndBraid};

QString groupTypeLabel(WireGroupType type) {
    switch (type) {
    case WireGroupType::pair: return QStringLiteral("Pair");
    case WireGroupType::quad: return QStringLiteral("Quad");
    case WireGroupType::custom: return QStringLiteral("Custom");
    }
    return {};
}

// Not translated: the same words in both languages.
QString shieldTypeLabel(GroupShieldType type) {
    switch (type) {
    case GroupShieldType::none: return QStringLiteral("None");
    case GroupShieldType::foil: return QStringLiteral("Foil");
    case GroupShieldType::braid: return QStringLiteral("Braid");
    case GroupShieldType::foilAndBraid: return QStringLiteral("Foil + Braid");
    }
    return {};
}

// The list gives up 20 of its height while the membership error is visible above it.
constexpr int memberListHeight = 188;
constexpr int memberListHeightWithError = 168;

}  // namespace

QString lengthMessageUnit(LengthDisplaySystem system) {
    return system == LengthDisplaySystem::metric ? QStringLiteral("mm") : QStringLiteral("in");
}

// --- Dialog state

WireGroupDialogState::WireGroupDialogState(const WireGroupDialogInput& input)
    : type(input.type),
      selectedWireIds(input.memberIds),
      name(input.name),
      shieldType(input.shieldType),
      drainWireId(input.shieldType == GroupShieldType::none ? std::nullopt : input.drainWireId),
      shieldLengthLeftMm(input.shieldLengthLeftMm),
      shieldLengthRightMm(input.shieldLengthRightMm),
      constructionMode(input.constructionMode),
      layLengthMm(input.layLengthMm),
      lengthDisplaySystem(input.lengthDisplaySystem ? input.lengthDisplaySystem->value() : LengthDisplaySystem::metric),
      input_(&input) {}

// The state keeps a pointer to the input it was built from, so that input must outlive it. A
// custom group may take every wire of the cable; pair and quad have fixed sizes.
std::size_t WireGroupDialogState::maximumMembers() const {
    switch (type) {
    case WireGroupType::pair: return 2;
    case WireGroupType::quad: return 4;
    case WireGroupType::custom: break;
    }
    return input_->wires.size();
}

// The IDs in cable order, which is the order that the membership check and the normalising in
// draft() are given to compare a selection with.
std::vector<QString> WireGroupDialogState::cableWireIds() const {
    std::vector<QString> ids;
    ids.reserve(input_->wires.size());
    for (const auto& wire : input_->wires) ids.push_back(wire->id());
    return ids;
}

bool WireGroupDialogState::isSelected(const QString& wireId) const {
    return std::find(selectedWireIds.begin(), selectedWireIds.end(), wireId) != selectedWireIds.end();
}

bool WireGroupDialogState::isUnavailable(const QString& wireId) const {
    return input_->unavailableWireIds.contains(wireId);
}

// A selected wire stays enabled when the group is full, as unticking it is the way to make room.
// With two wires ticked in a pair, all other rows are disabled. A wire used by another group is
// disabled in any case.
bool WireGroupDialogState::isMemberRowDisabled(const QString& wireId) const {
    return isUnavailable(wireId) || (selectedWireIds.size() >= maximumMembers() && !isSelected(wireId));
}

bool WireGroupDialogState::hasValidMembership() const {
    return isValidWireGroupMembership(cableWireIds(), selectedWireIds, type);
}

// Speaks up only when the number of wires is right but their arrangement is not. A pair with one
// wire ticked, or with four left over from a quad, gets no message here, though
// hasValidMembership() decides on saving in those cases too.
std::optional<QString> WireGroupDialogState::membershipError() const {
    if (type == WireGroupType::custom || selectedWireIds.size() != maximumMembers() || hasValidMembership())
        return std::nullopt;
    return type == WireGroupType::pair ? QStringLiteral("Pair members must be adjacent.")
                                       : QStringLiteral("Quad members must be consecutive.");
}

// Members are kept in the order of ticking, each at most once. A tick beyond the maximum adds
// nothing.
void WireGroupDialogState::toggleMember(const QString& wireId, bool ticked) {
    if (!ticked) {
        std::erase(selectedWireIds, wireId);
        return;
    }
    // A wire cannot be both member and drain wire, so ticking the current drain wire takes that
    // role away from it.
    if (drainWireId == wireId) drainWireId.reset();
    if (!isSelected(wireId) && selectedWireIds.size() < maximumMembers()) selectedWireIds.push_back(wireId);
}

// Choosing no shield forgets the drain wire, so a shield chosen afterwards starts without one. The
// shield lengths stay as they were.
void WireGroupDialogState::selectShieldType(GroupShieldType chosen) {
    shieldType = chosen;
    if (chosen == GroupShieldType::none) drainWireId.reset();
}

// isfinite turns away NaN and infinity; zero is refused as well, unlike for the shield lengths.
bool WireGroupDialogState::hasValidLayLength() const { return std::isfinite(layLengthMm) && layLengthMm > 0; }

// The lay length counts only for a twisted pair or quad. An invalid one left in the state does not
// keep a custom or untwisted group from being saved.
bool WireGroupDialogState::hasValidConstruction() const {
    return type == WireGroupType::custom || constructionMode == WireGroupConstructionMode::none || hasValidLayLength();
}

static bool isValidShieldLength(double lengthMm) { return std::isfinite(lengthMm) && lengthMm >= 0; }

// Without a shield the two lengths are not looked at, so leftovers from an earlier choice cannot
// block saving.
bool WireGroupDialogState::hasValidShieldLengths() const {
    return shieldType == GroupShieldType::none ||
           (isValidShieldLength(shieldLengthLeftMm) && isValidShieldLength(shieldLengthRightMm));
}

// An entry still open in a length editor blocks saving only while that editor applies. A lay
// length draft is ignored for a custom or untwisted group, and the shield length drafts are
// ignored when there is no shield.
bool WireGroupDialogState::hasOpenLengthDraft() const {
    return (type != WireGroupType::custom && constructionMode == WireGroupConstructionMode::twisted &&
            layLengthDraftOpen) ||
           (shieldType != GroupShieldType::none && (leftShieldLengthDraftOpen || rightShieldLengthDraftOpen));
}

bool WireGroupDialogState::canSave() const {
    return hasValidMembership() && hasValidShieldLengths() && hasValidConstruction() && !hasOpenLengthDraft();
}

// Offers wires that are neither ticked in this group nor used by another one. The result changes
// with every tick, which is why refresh() fills the drain wire box anew each time.
std::vector<std::shared_ptr<Wire>> WireGroupDialogState::availableDrainWires() const {
    std::vector<std::shared_ptr<Wire>> result;
    for (const auto& wire : input_->wires)
        if (!isSelected(wire->id()) && !isUnavailable(wire->id())) result.push_back(wire);
    return result;
}

// The lengths are held in millimetres, so a new unit leaves them alone. The open drafts are
// dropped, because text typed for the old unit has no meaning in the new one.
void WireGroupDialogState::changeLengthDisplaySystem(LengthDisplaySystem system) {
    lengthDisplaySystem = system;
    layLengthDraftOpen = false;
    leftShieldLengthDraftOpen = false;
    rightShieldLengthDraftOpen = false;
}

// Expects canSave() to hold; it checks nothing itself. The members go through the normalising
// function together with the cable order, since the selection is in ticking order.
WireGroupDraft WireGroupDialogState::draft() const {
    return WireGroupDraft{
        .type = type,
        .name = name,
        .wireIds = normalizeWireGroupMemberIds(cableWireIds(), selectedWireIds),
        .shieldType = shieldType,
        .shieldLengthLeftMm = shieldLengthLeftMm,
        .shieldLengthRightMm = shieldLengthRightMm,
        .drainWireId = shieldType == GroupShieldType::none ? std::nullopt : drainWireId,
        .construction = std::make_shared<const WireGroupConstruction>(constructionMode, layLengthMm),
    };
}

// --- Dialog

WireGroupDialog::WireGroupDialog(WireGroupDialogInput input, QWidget* parent)
    : QDialog(parent), input_(std::move(input)), state_(input_) {
    setObjectName(QStringLiteral("wire-group-dialog"));
    setModal(true);
    setWindowTitle(input_.memberIds.empty() ? fixedText(QStringLiteral("Create group"), QStringLiteral("Adergruppe erstellen"))
                                            : fixedText(QStringLiteral("Edit group"), QStringLiteral("Adergruppe bearbeiten")));
    auto* layout = new QVBoxLayout(this);
    auto* content = new QWidget;
    content->setFixedWidth(360);
    auto* form = new QVBoxLayout(content);
    auto* scroll = makeDialogScrollArea(content, 384);
    scroll->setFixedSize(380, 384);
    layout->addWidget(scroll, 1);

    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Group type")), nullptr));
    type_ = new WrappingComboBox;
    type_->setObjectName(QStringLiteral("wire-group-type"));
    for (WireGroupType type : groupTypes) type_->addItem(screenText(groupTypeLabel(type)));
    // activated fires for a choice by the user, not for setCurrentIndex. refresh() can therefore
    // set the index without coming back here.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        change([&] {
            if (index >= 0 && index < int(groupTypes.size())) state_.type = groupTypes[std::size_t(index)];
        });
    });
    form->addWidget(type_);

    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Group name")), nullptr));
    name_ = new QLineEdit(state_.name);
    name_->setObjectName(QStringLiteral("wire-group-name"));
    name_->setMaxLength(32);
    // Goes straight into the state without a refresh: the name has no part in any rule, and
    // nothing else in the dialog depends on it.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.name = text; });
    form->addWidget(name_);

    form->addWidget(makeSemiBoldLabel(screenText(QStringLiteral("Members"))));
    instruction_ = new QLabel;
    instruction_->setObjectName(QStringLiteral("wire-group-member-instruction"));
    instruction_->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColorName()));
    instruction_->setWordWrap(true);
    form->addWidget(instruction_);
    membershipError_ = new QLabel;
    membershipError_->setObjectName(QStringLiteral("wire-group-member-error"));
    membershipError_->setStyleSheet(QStringLiteral("color: %1;").arg(errorColorName()));
    form->addWidget(membershipError_);

    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    // memberRows_ runs parallel to input_.wires; refresh() pairs the two by index. The number in
    // the title is the position plus one, so the first wire reads 1.
    for (std::size_t i = 0; i < input_.wires.size(); ++i) {
        const QString wireId = input_.wires[i]->id();
        QString title = screenText(QString::number(i + 1) + QStringLiteral("  ") +
                                   effectiveWireLabel(int(i), *input_.wires[i], input_.wireLabelMode));
        if (state_.isUnavailable(wireId)) title += u'\n' + screenText(QStringLiteral("Already grouped"));
        auto* row = new WrappingCheckBox(title);
        row->setObjectName(QStringLiteral("wire-group-member-") + QString::number(i));
        // clicked, unlike toggled, is not emitted by setChecked, so refresh() can tick rows
        // without triggering another change.
        connect(row, &QCheckBox::clicked, this,
                [this, wireId](bool ticked) { change([&] { state_.toggleMember(wireId, ticked); }); });
        rowsLayout->addWidget(row);
        memberRows_.push_back(row);
    }
    rowsLayout->addStretch(1);
    memberList_ = new QScrollArea;
    memberList_->setObjectName(QStringLiteral("wire-group-member-list"));
    memberList_->setWidgetResizable(true);
    memberList_->setWidget(rows);
    form->addWidget(memberList_);

    construction_ = new QWidget;
    auto* constructionLayout = new QVBoxLayout(construction_);
    constructionLayout->setContentsMargins(0, 0, 0, 0);
    constructionLayout->addWidget(makeSemiBoldLabel(screenText(QStringLiteral("Physical construction"))));
    twisted_ = new WrappingCheckBox(screenText(QStringLiteral("Twisted")));
    twisted_->setObjectName(QStringLiteral("wire-group-twisted"));
    connect(twisted_, &QCheckBox::clicked, this, [this](bool on) {
        change([&] { state_.constructionMode = on ? WireGroupConstructionMode::twisted : WireGroupConstructionMode::none; });
    });
    constructionLayout->addWidget(twisted_);
    // The length editors start with empty arguments; the refresh() at the end of the constructor
    // gives them values, labels and callbacks.
    layLength_ = new LengthEditor({});
    layLength_->setObjectName(QStringLiteral("wire-group-lay-length-editor"));
    constructionLayout->addWidget(layLength_);
    form->addWidget(construction_);

    form->addWidget(makeSemiBoldLabel(screenText(QStringLiteral("Group shielding"))));
    form->addWidget(makeCaptionLabel(screenText(QStringLiteral("Shield type")), nullptr));
    shieldType_ = new WrappingComboBox;
    shieldType_->setObjectName(QStringLiteral("group-shield-type"));
    for (GroupShieldType type : shieldTypes) shieldType_->addItem(screenText(shieldTypeLabel(type)));
    connect(shieldType_, &QComboBox::activated, this, [this](int index) {
        change([&] {
            if (index >= 0 && index < int(shieldTypes.size())) state_.selectShieldType(shieldTypes[std::size_t(index)]);
        });
    });
    form->addWidget(shieldType_);

    shieldDetails_ = new QWidget;
    auto* detailsLayout = new QVBoxLayout(shieldDetails_);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(makeCaptionLabel(screenText(QStringLiteral("Drain wire")), nullptr));
    drainWire_ = new WrappingComboBox;
    drainWire_->setObjectName(QStringLiteral("group-drain-wire"));
    connect(drainWire_, &QComboBox::activated, this, [this](int index) {
        change([&] {
            // Read before the refresh that follows, which clears the box and makes the index
            // meaningless. The entry for no drain wire carries no data, so its invalid variant
            // becomes an empty drain wire ID.
            const QVariant value = drainWire_->itemData(index);
            state_.drainWireId = value.isValid() ? std::optional(value.toString()) : std::nullopt;
        });
    });
    detailsLayout->addWidget(drainWire_);
    shieldLeft_ = new LengthEditor({});
    shieldLeft_->setObjectName(QStringLiteral("group-shield-length-left-editor"));
    shieldRight_ = new LengthEditor({});
    shieldRight_->setObjectName(QStringLiteral("group-shield-length-right-editor"));
    detailsLayout->addWidget(shieldLeft_);
    detailsLayout->addWidget(shieldRight_);
    form->addWidget(shieldDetails_);
    form->addStretch(1);

    auto* cancel = keyedButton(screenText(QStringLiteral("Cancel")), QStringLiteral("cancel-wire-group"), false);
    save_ = keyedButton(screenText(QStringLiteral("Save")), QStringLiteral("save-wire-group"), true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The result is stored before accept(), because accept() emits finished and the section reads
    // the result in its handler. Cancelling leaves the result empty, which the section takes as no
    // change.
    connect(save_, &QPushButton::clicked, this, [this] {
        if (!state_.canSave()) return;
        result_ = state_.draft();
        accept();
    });
    layout->addLayout(makeDialogActions({cancel, save_}));

    // The connection ends with the dialog, so a closed dialog no longer follows the unit.
    if (input_.lengthDisplaySystem)
        connect(input_.lengthDisplaySystem, &LengthDisplaySystemValue::changed, this,
                [this](LengthDisplaySystem system) { change([&] { state_.changeLengthDisplaySystem(system); }); });
    // Fills everything that depends on the state, so all widgets must have been made by now.
    refresh();
}

// The one path for changes that affect other controls: first the state, then all widgets from it.
// A new control that alters the state should go through here, or the save button and the messages
// fall behind.
void WireGroupDialog::change(const std::function<void()>& action) {
    action();
    refresh();
}

// Writes the whole dialog from the state and can run any number of times. The combo boxes and
// check boxes are connected through signals that programmatic changes do not emit, so this does
// not call itself through them.
void WireGroupDialog::refresh() {
    type_->setCurrentIndex(int(state_.type));
    static const std::array<std::pair<const char*, const char*>, 3> instructions{{
        {"Select exactly 2 consecutive wires", "Genau zwei aufeinanderfolgende Adern auswählen"},
        {"Select exactly 4 consecutive wires", "Genau vier aufeinanderfolgende Adern auswählen"},
        {"Select one or more wires", "Eine oder mehrere Adern auswählen"},
    }};
    // Indexed by the enumerator's number, so the texts must stay in the order pair, quad, custom.
    const auto& [english, german] = instructions[std::size_t(state_.type)];
    instruction_->setText(fixedText(QString::fromUtf8(english), QString::fromUtf8(german)));
    const std::optional<QString> error = state_.membershipError();
    membershipError_->setText(error.value_or(QString()));
    membershipError_->setVisible(error.has_value());
    memberList_->setFixedHeight(error ? memberListHeightWithError : memberListHeight);
    for (std::size_t i = 0; i < memberRows_.size(); ++i) {
        const QString& wireId = input_.wires[i]->id();
        memberRows_[i]->setChecked(state_.isSelected(wireId));
        memberRows_[i]->setEnabled(!state_.isMemberRowDisabled(wireId));
    }

    const QString unit = lengthMessageUnit(state_.lengthDisplaySystem);
    const bool twisted = state_.constructionMode == WireGroupConstructionMode::twisted;
    // Hidden for a custom group, but the construction mode stays in the state and shows again when
    // the type goes back to pair or quad.
    construction_->setVisible(state_.type != WireGroupType::custom);
    twisted_->setChecked(twisted);
    const QString layMessage = QStringLiteral("Enter a value greater than 0 ") + unit + u'.';
    // Both callbacks run change() and so end up here again, giving the editor new arguments while
    // its own callback is still running. The validator judges a value being entered, whereas the
    // error text judges the one already in the state, and only when twisted is ticked.
    layLength_->setArguments({
        .valueMm = state_.layLengthMm,
        .lengthDisplaySystem = state_.lengthDisplaySystem,
        .onChanged = [this](double value) { change([&] { state_.layLengthMm = value; }); },
        .label = QStringLiteral("Lay length"),
        .fieldKey = QStringLiteral("wire-group-lay-length"),
        .enabled = twisted,
        .validator = [layMessage](double value) -> std::optional<QString> {
            if (std::isfinite(value) && value > 0) return std::nullopt;
            return layMessage;
        },
        .onDraftChanged = [this](bool open) { change([&] { state_.layLengthDraftOpen = open; }); },
        .helpText = screenText(QStringLiteral("Distance for one complete twist cycle.")),
        .errorText = twisted && !state_.hasValidLayLength() ? std::optional(layMessage) : std::nullopt,
        .invalidMessage = QStringLiteral("Enter a valid length."),
    });

    shieldType_->setCurrentIndex(int(state_.shieldType));
    shieldDetails_->setVisible(state_.shieldType != GroupShieldType::none);
    {
        // Clearing and refilling moves the current index several times; the blocker keeps those
        // steps from going out as signals while the list is incomplete.
        const QSignalBlocker blocker(drainWire_);
        drainWire_->clear();
        drainWire_->addItem(screenText(QStringLiteral("None")));
        for (const auto& wire : state_.availableDrainWires()) {
            // Can be dereferenced without a check, as the available wires are taken from this same
            // list. The wire at index 2 is shown as number 3.
            const int index = *wireIndex(input_.wires, wire->id());
            drainWire_->addItem(screenText(QString::number(index + 1) + QStringLiteral(" – ") +
                                           effectiveWireLabel(index, *wire, input_.wireLabelMode)),
                                wire->id());
        }
        // findData returns -1 for a wire that is not among the entries; max turns that into 0, the
        // entry for no drain wire.
        drainWire_->setCurrentIndex(state_.drainWireId ? std::max(0, drainWire_->findData(*state_.drainWireId)) : 0);
    }
    const QString shieldMessage = QStringLiteral("Enter a length greater than or equal to 0 ") + unit + u'.';
    // Both sides share everything but value, label, key and callbacks. The editors are always
    // enabled, because their whole container is hidden when there is no shield.
    const auto shieldArguments = [&](double valueMm, const QString& label, const QString& fieldKey,
                                     std::function<void(double)> onChanged, std::function<void(bool)> onDraftChanged) {
        return LengthEditorArguments{
            .valueMm = valueMm,
            .lengthDisplaySystem = state_.lengthDisplaySystem,
            .onChanged = std::move(onChanged),
            .label = label,
            .fieldKey = fieldKey,
            .enabled = true,
            .validator = [shieldMessage](double value) -> std::optional<QString> {
                if (isValidShieldLength(value)) return std::nullopt;
                return shieldMessage;
            },
            .onDraftChanged = std::move(onDraftChanged),
            .errorText = isValidShieldLength(valueMm) ? std::nullopt : std::optional(shieldMessage),
            .invalidMessage = QStringLiteral("Enter a valid length."),
        };
    };
    shieldLeft_->setArguments(shieldArguments(
        state_.shieldLengthLeftMm, QStringLiteral("Side A shield length"), QStringLiteral("group-shield-length-left"),
        [this](double value) { change([&] { state_.shieldLengthLeftMm = value; }); },
        [this](bool open) { change([&] { state_.leftShieldLengthDraftOpen = open; }); }));
    shieldRight_->setArguments(shieldArguments(
        state_.shieldLengthRightMm, QStringLiteral("Side B shield length"), QStringLiteral("group-shield-length-right"),
        [this](double value) { change([&] { state_.shieldLengthRightMm = value; }); },
        [this](bool open) { change([&] { state_.rightShieldLengthDraftOpen = open; }); }));

    // Asks the state, not the widgets, so it gives the same answer as the check made when the
    // button is clicked.
    save_->setEnabled(state_.canSave());
}

// --- Section

namespace {

// The style makes its standard icons anew from image files on every call;
// the rows of a long list share the one made for the style in use.
QIcon wireGroupEditIcon(const QStyle* style) {
    static const QStyle* madeFor = nullptr;
    static QIcon icon;
    // A change of style makes the icon anew, and so does a null icon, so a style that gave none is
    // asked again. The old style pointer is compared but never followed.
    if (style != madeFor || icon.isNull()) {
        icon = style->standardIcon(QStyle::SP_FileDialogDetailedView);
        madeFor = style;
    }
    return icon;
}

}  // namespace

// A text in at most two lines at the label's width, wrapped at words: the
// group summary stays whole in the narrowest column. Only a text that
// needs more than two lines there ends the second in an ellipsis.
class TwoLineLabel final : public QLabel {
public:
    TwoLineLabel() {
        // Wire labels appear as typed; without this a label with angle brackets could be taken for
        // rich text.
        setTextFormat(Qt::PlainText);
        // Its text never widens the row; the width decides the lines.
        setMinimumWidth(1);
    }

    void setFullText(const QString& text) {
        // An unchanged text skips the layout work.
        if (text == full_ && !text.isEmpty()) return;
        full_ = text;
        refit();
    }
    const QString& fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // The break depends on the width. It is worked out again from full_, not from the shown
        // text, so words lost to the ellipsis return when the column gets wider.
        refit();
    }

private:
    void refit() {
        const int width = contentsRect().width();
        // There is no usable width yet; the text is shown whole until a resize brings one.
        if (width <= 1) return setText(full_);
        QTextLayout layout(full_, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Only the first line is laid out, to learn where it ends. What follows is treated as a
        // single line and shortened if need be, so no second line has to be created.
        QTextLine first = layout.createLine();
        qsizetype firstEnd = full_.size();
        if (first.isValid()) {
            first.setLineWidth(width);
            firstEnd = first.textStart() + first.textLength();
        }
        layout.endLayout();
        if (firstEnd >= full_.size()) return setText(full_);
        // Trimming removes the space at the break, which would otherwise indent the second line.
        // elidedText returns the rest unchanged when it fits the width.
        setText(full_.left(firstEnd).trimmed() + u'\n' +
                fontMetrics().elidedText(full_.mid(firstEnd).trimmed(), Qt::ElideRight, width));
    }

    QString full_;
};

// One group: its name, a summary of up to two lines, and the edit and
// delete buttons.
class WireGroupRow : public QFrame {
public:
    WireGroupRow(const QString& groupId, WireGroupsSection* section) {
        setObjectName(QStringLiteral("wire-group-") + groupId);
        setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(this);
        auto* lines = new QVBoxLayout;
        name_ = makeSemiBoldLabel(QString());
        summary_ = new TwoLineLabel;
        lines->addWidget(name_);
        lines->addWidget(summary_);
        row->addLayout(lines, 1);
        auto* edit = new QToolButton;
        edit->setObjectName(QStringLiteral("edit-wire-group-") + groupId);
        edit->setToolTip(screenText(QStringLiteral("Edit group")));
        edit->setIcon(wireGroupEditIcon(style()));
        edit->setAutoRaise(true);
        // Editing uses the group that was presented last, read at the time of the click, and does
        // nothing before the first present(). Deleting needs only the ID, which is fixed for the
        // life of the row.
        connect(edit, &QToolButton::clicked, section, [this, section] {
            if (group_) section->editGroup(group_);
        });
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("delete-wire-group-") + groupId);
        remove->setToolTip(screenText(QStringLiteral("Delete group")));
        remove->setIcon(deleteIcon(errorColor()));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, section, [section, groupId] { section->deleteGroup(groupId); });
        row->addWidget(edit);
        row->addWidget(remove);
    }

    // May be called again for the same row with a newer group object; the edit button then opens
    // that one.
    void present(std::shared_ptr<WireGroup> group, const QString& name, const QString& summary) {
        group_ = std::move(group);
        name_->setText(name);
        summary_->setFullText(summary);
    }

private:
    std::shared_ptr<WireGroup> group_;
    QLabel* name_;
    TwoLineLabel* summary_;
};

WireGroupsSection::WireGroupsSection(WireGroupsSectionArguments arguments, QWidget* parent)
    : QFrame(parent), arguments_(std::move(arguments)) {
    setObjectName(QStringLiteral("wire-groups-section"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(screenText(QStringLiteral("Wire groups")));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    create_ = keyedButton(fixedText(QStringLiteral("Create group"), QStringLiteral("Adergruppe erstellen")),
                          QStringLiteral("create-wire-group"), false);
    create_->setIcon(addIcon(primaryColor()));
    // A null group means a new one.
    connect(create_, &QPushButton::clicked, this, [this] { editGroup(nullptr); });
    // The title beside its button, or above it in a narrow column.
    layout->addWidget(makeFieldRow(title, create_, this));
    empty_ = new QLabel(screenText(QStringLiteral("No wire groups")));
    empty_->setObjectName(QStringLiteral("wire-groups-empty"));
    empty_->setWordWrap(true);
    empty_->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColorName()));
    layout->addWidget(empty_);
    // The rows scroll in a box of at most a few rows, and are made for the
    // part in view only: a cable of a thousand groups opens at once.
    list_ = new QScrollArea(this);
    list_->setObjectName(QStringLiteral("wire-group-list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    // Every row is as high as one with a line of name and two of summary,
    // styled as the rows inside this card are.
    int rowHeight = 0;
    {
        // A throwaway row that is only measured and is gone at the end of the block. It becomes a
        // child of this section before polishing so that inherited style is part of the size hint.
        WireGroupRow sample(QString(), this);
        sample.setParent(this);
        sample.present(nullptr, QStringLiteral("X"), QStringLiteral("X\nX"));
        sample.ensurePolished();
        rowHeight = sample.sizeHint().height();
    }
    // The distance from one row's top to the next. A layout can report a negative spacing, which
    // counts as none here.
    rowPitch_ = rowHeight + std::max(layout->spacing(), 0);
    rows_ = std::make_unique<LazyKeyedRowList<WireGroupRow>>(
        *list_, rowPitch_, rowHeight,
        [this](const QString& id, QWidget* parent) {
            auto* row = new WireGroupRow(id, this);
            row->setParent(parent);
            return row;
        },
        [this](WireGroupRow& row, int index) { presentRow(row, index); });
    rows_->placement().rows().setAutoFillBackground(false);
    layout->addWidget(list_);
    // Comes last because it uses rows_ and rowPitch_.
    rebuild();
}

// Defined here, where the row and text types behind the unique pointers are complete.
WireGroupsSection::~WireGroupsSection() = default;

// An open dialog is left alone: it works on its own input, taken when it was opened. Its result
// goes to the callbacks held at the time it closes.
void WireGroupsSection::update(WireGroupsSectionArguments arguments) {
    arguments_ = std::move(arguments);
    rebuild();
}

// What the group rows of one rebuild share: the drawing texts and each
// wire's position by ID.
struct WireGroupRowTexts {
    WireGroupRowTexts(const std::vector<std::shared_ptr<Wire>>& wires)
        : catalog(DrawingTextCatalog::fromLocalizations(AppLocalizationsContext::application().l10n())) {
        // The loop runs from the last wire to the first and insert replaces an existing entry: for
        // the IDs a, b, a the index of a is first 2 and then 0.
        wireIndexes.reserve(qsizetype(wires.size()));
        // The first wire with an ID is the one a label names.
        for (std::size_t i = wires.size(); i-- > 0;) wireIndexes.insert(wires[i]->id(), int(i));
    }

    // Empty for an ID that no wire of the cable has, so callers must check before using it as an
    // index.
    std::optional<int> wireIndex(const QString& wireId) const {
        const auto found = wireIndexes.constFind(wireId);
        return found == wireIndexes.constEnd() ? std::nullopt : std::optional(*found);
    }

    DrawingTextCatalog catalog;
    QHash<QString, int> wireIndexes;
};

namespace {

// Joins type, members, shield and drain wire: a foil-shielded pair of wires labelled A and B with
// drain wire C reads "Pair · A, B · Foil · Drain: C" with the English type word. A member missing
// from the cable shows as a question mark, while a missing drain wire is left out.
QString summaryOf(const WireGroup& group, const WireGroupsSectionArguments& arguments, const WireGroupRowTexts& texts) {
    static const std::array<std::pair<const char*, const char*>, 3> typeWords{
        {{"wire_group_pair", "Pair"}, {"wire_group_quad", "Quad"}, {"wire_group_custom", "Custom"}}};
    const auto& [key, fallback] = typeWords[std::size_t(group.type)];
    const auto labelOf = [&](int index) {
        return effectiveWireLabel(index, *arguments.wires[std::size_t(index)], arguments.wireLabelMode);
    };
    QStringList members;
    for (const QString& memberId : group.wireIds) {
        const std::optional<int> index = texts.wireIndex(memberId);
        members.append(index ? labelOf(*index) : QStringLiteral("?"));
    }
    QString summary = texts.catalog.text(QString::fromLatin1(key), QString::fromLatin1(fallback)) +
                      QStringLiteral(" · ") + members.join(QStringLiteral(", "));
    if (group.shieldType != GroupShieldType::none) summary += QStringLiteral(" · ") + shieldTypeLabel(group.shieldType);
    if (group.drainWireId)
        if (const std::optional<int> index = texts.wireIndex(*group.drainWireId))
            summary += QStringLiteral(" · Drain: ") + labelOf(*index);
    return summary;
}

}  // namespace

// Builds the text tables for this one call; rows use the shared ones in presentRow instead, which
// saves indexing all wires for each row.
QString WireGroupsSection::groupSummary(const WireGroup& group) const {
    return summaryOf(group, arguments_, WireGroupRowTexts(arguments_.wires));
}

QSet<QString> WireGroupsSection::unavailableWireIds(const std::optional<QString>& editedGroupId) const {
    QSet<QString> ids;
    for (const auto& group : arguments_.groups) {
        // The edited group's own wires must stay selectable in its dialog. For a new group the
        // optional is empty and equals no ID, so no group is skipped. Drain wires count as used
        // just like members.
        if (group->id() == editedGroupId) continue;
        for (const QString& memberId : group->wireIds) ids.insert(memberId);
        if (group->drainWireId) ids.insert(*group->drainWireId);
    }
    return ids;
}

void WireGroupsSection::rebuild() {
    create_->setEnabled(!arguments_.wires.empty());
    empty_->setVisible(arguments_.groups.empty());
    // Made again when a row needs them.
    texts_.reset();
    // In the order of the groups, so that the index passed to presentRow is a position in
    // arguments_.groups.
    std::vector<QString> ids;
    ids.reserve(arguments_.groups.size());
    for (const auto& group : arguments_.groups) ids.push_back(group->id());
    const int shown = int(std::min<std::size_t>(arguments_.groups.size(), visibleGroupRows));
    list_->setVisible(shown > 0);
    // The last row needs no gap after it: with rows of 60 and a pitch of 66, three rows take 3 *
    // 66 - 6 = 192. With no groups the sum is negative and max makes it 0.
    list_->setFixedHeight(std::max(shown * rowPitch_ - (rowPitch_ - rows_->placement().rowHeight()), 0));
    // Runs after the old texts were dropped, so that a row presented from here on reads the new
    // wires.
    rows_->sync(std::move(ids));
}

void WireGroupsSection::presentRow(WireGroupRow& row, int index) {
    // Made for the first row that is presented after a rebuild and then shared by the others; if
    // none is presented, the wires are never indexed.
    if (!texts_) texts_ = std::make_unique<WireGroupRowTexts>(arguments_.wires);
    const auto& group = arguments_.groups[std::size_t(index)];
    row.present(group,
                presentedWireGroupName(*group, wireGroupTypeOrdinal(arguments_.groups, std::size_t(index)),
                                       texts_->catalog),
                summaryOf(*group, arguments_, *texts_));
}

void WireGroupsSection::deleteGroup(const QString& groupId) {
    // Without a callback the click has no effect. The row itself stays until new arguments arrive
    // without the group.
    if (arguments_.onDeleteGroup) runGuarded(this, [&] { arguments_.onDeleteGroup(groupId); });
}

void WireGroupsSection::editGroup(const std::shared_ptr<WireGroup>& group) {
    // The fields not named here keep the defaults of the input type; for a new group those are
    // what the dialog starts with.
    WireGroupDialogInput input{
        .wires = arguments_.wires,
        .wireLabelMode = arguments_.wireLabelMode,
        .unavailableWireIds = unavailableWireIds(group ? std::optional(group->id()) : std::nullopt),
        .lengthDisplaySystem = arguments_.lengthDisplaySystem,
    };
    if (group) {
        input.type = group->type;
        input.memberIds = group->wireIds;
        input.name = group->name;
        input.shieldType = group->shieldType;
        input.shieldLengthLeftMm = group->shieldLengthLeft;
        input.shieldLengthRightMm = group->shieldLengthRight;
        input.drainWireId = group->drainWireId;
        // A group may have no construction; the defaults then stand in for it.
        if (group->construction) {
            input.constructionMode = group->construction->mode;
            input.layLengthMm = group->construction->layLengthMm;
        }
    }
    auto* dialog = new WireGroupDialog(std::move(input), this);
    dialog_ = dialog;
    QPointer<WireGroupsSection> self(this);
    // Only the ID is kept for later, since the group object may have been replaced by an update
    // while the dialog was open.
    const std::optional<QString> groupId = group ? std::optional(group->id()) : std::nullopt;
    connect(dialog, &QDialog::finished, this, [self, dialog, groupId] {
        // The dialog is still emitting finished at this point, so it must not be deleted directly;
        // deleteLater also leaves it alive for the lines below.
        dialog->deleteLater();
        // The draft stored by the save button, not the integer code of QDialog. It is empty after
        // a cancel.
        const std::optional<WireGroupDraft> draft = dialog->result();
        if (!self) return;
        // Another dialog may have taken this place in the meantime; its pointer must not be
        // cleared.
        if (self->dialog_ == dialog) self->dialog_ = nullptr;
        if (!draft) return;
        const auto& a = self->arguments_;
        runGuarded(self, [&] {
            // An ID means that an existing group was edited. Both callbacks get the same fields,
            // and the construction can be dereferenced because draft() always makes one.
            if (groupId) {
                if (a.onUpdateGroup)
                    a.onUpdateGroup(*groupId, draft->type, draft->name, draft->wireIds, draft->shieldType,
                                    draft->shieldLengthLeftMm, draft->shieldLengthRightMm, draft->drainWireId,
                                    *draft->construction);
            } else if (a.onCreateGroup) {
                a.onCreateGroup(draft->type, draft->name, draft->wireIds, draft->shieldType, draft->shieldLengthLeftMm,
                                draft->shieldLengthRightMm, draft->drainWireId, *draft->construction);
            }
        });
    });
    // Returns at once without waiting for the user; everything that follows happens in the
    // finished handler.
    dialog->open();
}

}  // namespace veltrion
