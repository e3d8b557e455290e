/*
 * Shows and edits the settings of one cable end. The controller holds the arguments and the little
 * state of its own, the selected wire and whether a jacket length is being typed; the panel builds
 * the sections and refreshes them from it. User input goes through the controller to the owner's
 * callbacks and leaves the arguments untouched, so a change shows once the owner hands in new ones
 * through setArguments(). The panel shows either the markings or the connector, shield and wire
 * sections, building each when it is first needed.
 */
#include "widgets/panels/cable_end_settings_panel.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_context.h"
#include "models/wire.h"
#include "models/wire_group.h"
#include "utils/length_display_formatter.h"
#include "widgets/dialogs/cavity_editor_dialog.h"
#include "widgets/dialogs/confirmation_dialog.h"
#include "widgets/editor_text.h"
#include "widgets/length_editor.h"
#include "widgets/panels/cable_end_sections.h"
#include "widgets/panels/cable_end_wire_list.h"
#include "widgets/panels/settings_section.h"
#include "widgets/panels/shield_termination_section.h"
#include "widgets/wrapping_check_box.h"
#include "widgets/wrapping_push_button.h"
#include "widgets/wrapping_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace veltrion {

namespace {

// The length that a backshell or boot starts with when it is switched on.
constexpr double newConnectorPartLengthMm = 30;

// Calls the report when someone listens; an error it raises stays in the
// event handler.
template <typename Callback, typename... Arguments>
void report(const Callback& callback, Arguments&&... arguments) {
    // Every callback is optional: without a listener the user's input is dropped silently and the
    // stored state stays on screen.
    if (!callback) return;
    runUserAction("Cable end settings", [&] { callback(std::forward<Arguments>(arguments)...); });
}

QCheckBox* makeSwitch(const QString& englishText, const QString& key, QWidget* parent) {
    auto* box = new WrappingCheckBox(screenText(englishText), parent);
    box->setObjectName(key);
    return box;
}

QLabel* makeHeading(const QString& englishText, QWidget* parent) {
    auto* label = new QLabel(screenText(englishText), parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

}  // namespace

// Fewer than two wires give 0 before the clamp, because with no wires its upper bound would be -1,
// below the lower one. With three wires, 7 becomes 2 and -1 becomes 0.
int CableEndSettingsPanelState::safeSelectedIndex(int selectedWireIndex, std::size_t wireCount) {
    if (wireCount < 2) return 0;
    return std::clamp(selectedWireIndex, 0, int(wireCount) - 1);
}

std::optional<QString> connectorPartLengthError(LengthDisplaySystem system, double lengthMm) {
    // Unlike the jacket removal, a part of length 0 is refused, as are NaN and infinity. The
    // message states the limit as zero in the display unit.
    if (std::isfinite(lengthMm) && lengthMm > 0) return std::nullopt;
    return QStringLiteral("Enter a length greater than ") + formatLengthDisplay(system, 0) + u'.';
}

QString connectorCavityCountText(std::size_t count) {
    const auto l10n = AppLocalizationsContext::application().l10n();
    // Capped before the conversion, so a count beyond the range of int cannot turn negative. Every
    // language other than English gets the German words.
    const int n = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    if (isEnglish(*l10n)) return pluralText(l10n->localeName(), n, {}, u"1 cavity", u" cavities");
    return pluralText(l10n->localeName(), n, {}, u"1 Steckerkammer", u" Steckerkammern");
}

// --- Controller.

CableEndSettingsPanelController::CableEndSettingsPanelController(CableEndSettingsPanelArguments arguments)
    : arguments_(std::move(arguments)), shownJacketLengthMm_(jacketLengthMm()) {}

// The prefix of the object names in the panel and its sections, which is why a change of side
// rebuilds the sections.
QString CableEndSettingsPanelController::sideKey() const {
    return enumName(arguments_.side);
}

// An end without a connector and no end at all give the same empty result, so callers need only
// one check.
std::optional<Connector> CableEndSettingsPanelController::connector() const {
    return arguments_.cableEnd ? arguments_.cableEnd->connector() : std::nullopt;
}

// Without an end the length counts as 0. The value serves to notice a change between two sets of
// arguments.
double CableEndSettingsPanelController::jacketLengthMm() const {
    return arguments_.cableEnd ? arguments_.cableEnd->jacketExposure->lengthMm() : 0;
}

void CableEndSettingsPanelController::setArguments(CableEndSettingsPanelArguments arguments) {
    // Side and unit are compared before the move below overwrites the old arguments.
    const bool sameSide = arguments.side == arguments_.side;
    const bool sameUnit = arguments.lengthDisplaySystem == arguments_.lengthDisplaySystem;
    arguments_ = std::move(arguments);
    // The clamped index is written back: with wire 4 selected and only two wires left it becomes
    // 1, and it stays 1 if the other wires return later.
    state_.selectedWireIndex = safeSelectedIndex();
    // The end may be the same object edited in place, so the length shown
    // last is kept rather than read from the old end. A NaN compares unequal
    // to everything, so it always closes the draft.
    const double newLength = jacketLengthMm();
    // Follows the length editor's own rule: it drops an open draft when the value or unit changes,
    // without calling onDraftChanged. With 25 shown last, new arguments with 25 keep the draft
    // open and 30 closes it. If the flag stayed set, the apply button would remain disabled with
    // no draft left to commit.
    state_.jacketLengthDraftOpen =
        state_.jacketLengthDraftOpen && sameSide && sameUnit && shownJacketLengthMm_ == newLength;
    shownJacketLengthMm_ = newLength;
}

int CableEndSettingsPanelController::safeSelectedIndex() const {
    return CableEndSettingsPanelState::safeSelectedIndex(state_.selectedWireIndex, arguments_.wires.size());
}

void CableEndSettingsPanelController::selectWire(int index) {
    // Stored as given; safeSelectedIndex() brings it into range when it is read.
    state_.selectedWireIndex = index;
}

// Both lists must have entries: the wires of the run and the wire ends stored at this cable end.
// The panel relies on this check before it builds the jacket section, which reads the cable end
// without testing it.
bool CableEndSettingsPanelController::hasWireEnds() const {
    return !arguments_.wires.empty() && arguments_.cableEnd && !arguments_.cableEnd->wireEnds.empty();
}

// Switching on reports a new connector at once. Switching off reports the removal only when there
// are no cavities to lose; otherwise nothing is sent and the caller must ask the user and then
// call removeConnector(). Switching off when there is no connector does nothing.
CableEndSettingsPanelController::ConnectorSwitch CableEndSettingsPanelController::setConnectorEnabled(bool enabled) {
    const std::optional<Connector> current = connector();
    if (enabled) {
        changeConnector(Connector(arguments_.side == CableSide::a ? QStringLiteral("X1") : QStringLiteral("X2")));
        return ConnectorSwitch::done;
    }
    if (!current.has_value()) return ConnectorSwitch::done;
    if (!current->cavities().empty()) return ConnectorSwitch::confirmRemoval;
    changeConnector(std::nullopt);
    return ConnectorSwitch::done;
}

void CableEndSettingsPanelController::removeConnector() {
    // Does not look at the cavities again, so a caller that has to ask must have its answer before
    // this call.
    changeConnector(std::nullopt);
}

// The single way out for connector changes. The owner gets the whole new connector, or none for a
// removal, never a single field.
void CableEndSettingsPanelController::changeConnector(const std::optional<Connector>& connector) {
    report(arguments_.callbacks.onChangeConnector, arguments_.side, connector);
}

// Lets the change build a new connector from the stored one and reports the result. An empty
// result means there is nothing to report. The change always starts from the current arguments, so
// fields it does not name keep their stored values.
void CableEndSettingsPanelController::editConnector(
    const std::function<std::optional<Connector>(const Connector&)>& change) {
    const std::optional<Connector> current = connector();
    if (!current.has_value()) return;
    // The change runs inside the guard as well, so an error raised while the new connector is
    // being built is handled like one raised by the owner's callback.
    runUserAction("Cable end settings", [&] {
        if (std::optional<Connector> changed = change(*current)) changeConnector(changed);
    });
}

void CableEndSettingsPanelController::setConnectorType(const ConnectorType& type) {
    editConnector([&](const Connector& current) { return current.copyWith({.type = type}); });
}

void CableEndSettingsPanelController::setConnectorReference(const QString& reference) {
    editConnector([&](const Connector& current) { return current.copyWith({.reference = reference}); });
}

// Switching off drops the backshell together with its length, so switching it on again starts from
// the default and not from the length set before.
void CableEndSettingsPanelController::setBackshellEnabled(bool enabled) {
    editConnector([&](const Connector& current) {
        return current.copyWith({.backshell = enabled ? std::optional(ConnectorBackshell(newConnectorPartLengthMm))
                                                      : std::nullopt});
    });
}

void CableEndSettingsPanelController::setBootEnabled(bool enabled) {
    // Works as for the backshell: a new boot with the default length, or none.
    editConnector([&](const Connector& current) {
        return current.copyWith({.boot = enabled ? std::optional(ConnectorBoot(newConnectorPartLengthMm)) : std::nullopt});
    });
}

void CableEndSettingsPanelController::setBackshellLength(double lengthMm) {
    editConnector([&](const Connector& current) -> std::optional<Connector> {
        // A length editor also commits when it loses the focus, so a length may arrive when the
        // connector no longer has a backshell. Nothing is reported then, and the length does not
        // bring the part back.
        if (!current.backshell().has_value()) return std::nullopt;
        return current.copyWith({.backshell = current.backshell()->copyWith(lengthMm)});
    });
}

void CableEndSettingsPanelController::setBootLength(double lengthMm) {
    editConnector([&](const Connector& current) -> std::optional<Connector> {
        // As with the backshell, a length for a boot that is gone is dropped.
        if (!current.boot().has_value()) return std::nullopt;
        return current.copyWith({.boot = current.boot()->copyWith(lengthMm)});
    });
}

void CableEndSettingsPanelController::setJacketExposureEnabled(bool enabled) {
    report(arguments_.callbacks.onJacketExposureEnabledChanged, arguments_.side, enabled);
}

void CableEndSettingsPanelController::setJacketExposureLength(double lengthMm) {
    report(arguments_.callbacks.onJacketExposureLengthChanged, arguments_.side, lengthMm);
}

void CableEndSettingsPanelController::applyJacketExposure() {
    // The report names the side but carries no length, so it could not pass on a length still
    // being typed. The button is disabled in that state; this check holds for other callers too.
    if (state_.jacketLengthDraftOpen) return;
    report(arguments_.callbacks.onApplyJacketExposure, arguments_.side);
}

void CableEndSettingsPanelController::addEndIdentification() {
    report(arguments_.callbacks.onAddEndIdentification, arguments_.side);
}

void CableEndSettingsPanelController::updateEndIdentification(const QString& identificationId, const QString& text) {
    report(arguments_.callbacks.onUpdateEndIdentification, arguments_.side, identificationId, text);
}

void CableEndSettingsPanelController::removeEndIdentification(const QString& identificationId) {
    report(arguments_.callbacks.onRemoveEndIdentification, arguments_.side, identificationId);
}

void CableEndSettingsPanelController::addEndMarker() {
    report(arguments_.callbacks.onAddEndMarker, arguments_.side);
}

// Turns a change of one field into a whole marker, copied from the stored one. With only the text
// given, type and colour come from the model and not from the widgets. An id that is no longer in
// the list, or a missing end, reports nothing.
void CableEndSettingsPanelController::updateEndMarker(const QString& markerId, const CableEndMarkerCopyOptions& changes) {
    if (!arguments_.cableEnd) return;
    const std::vector<CableEndMarker>& markers = arguments_.cableEnd->markers;
    const auto found = std::find_if(markers.begin(), markers.end(),
                                    [&markerId](const CableEndMarker& marker) { return marker.id() == markerId; });
    if (found == markers.end()) return;
    report(arguments_.callbacks.onUpdateEndMarker, arguments_.side, markerId, found->copyWith(changes));
}

void CableEndSettingsPanelController::removeEndMarker(const QString& markerId) {
    report(arguments_.callbacks.onRemoveEndMarker, arguments_.side, markerId);
}

// --- View.

CableEndSettingsPanel::CableEndSettingsPanel(CableEndSettingsPanelArguments arguments, QWidget* parent)
    : QWidget(parent), controller_(std::move(arguments)) {
    setObjectName(controller_.sideKey() + QStringLiteral("-cable-end-settings-panel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    // The stretch stays the last item and takes the spare height. Sections are inserted at
    // positions counted from 0 and so land before it.
    column_->addStretch(1);
    refresh();
}

// The controller is a member and is destroyed before the child widgets, which the QWidget base
// deletes later. Destructors of the sections must therefore not use it.
CableEndSettingsPanel::~CableEndSettingsPanel() = default;

void CableEndSettingsPanel::setArguments(CableEndSettingsPanelArguments arguments) {
    // Must be tested before the controller takes the new arguments, since afterwards both sides
    // would be equal.
    if (arguments.side != controller_.side()) {
        // Every key names the side: the sections start afresh for the other one.
        for (QWidget* section : std::initializer_list<QWidget*>{connectorSection_, shieldTerminations_, jacketSection_,
                                                                identificationSection_, markerSection_, wireEnds_}) {
            if (section == nullptr) continue;
            // Hidden at once but deleted later, since this call may come from a signal of a widget
            // inside the section. Hiding also comes before the controller changes side, so a
            // length that a field commits on losing the focus is still reported for the old side.
            section->hide();
            section->deleteLater();
        }
        // Cleared so that refresh() builds new sections instead of updating the ones waiting for
        // deletion.
        connectorSection_ = nullptr;
        shieldTerminations_ = nullptr;
        jacketSection_ = nullptr;
        identificationSection_ = nullptr;
        markerSection_ = nullptr;
        wireEnds_ = nullptr;
        // Without this, a connector with the same id would count as already shown, and the new
        // reference field would stay without text and object name.
        referenceConnectorId_.clear();
    }
    controller_.setArguments(std::move(arguments));
    setObjectName(controller_.sideKey() + QStringLiteral("-cable-end-settings-panel"));
    refresh();
}

// Brings the whole panel in line with the controller's arguments and can be repeated at will. Each
// section is first built or updated and then placed, so it has its current content when it becomes
// visible. Sections that are not wanted now are only hidden; they keep their widgets for the next
// time.
void CableEndSettingsPanel::refresh() {
    const CableEndSettingsPanelArguments& arguments = controller_.arguments();
    const bool markingsOnly = arguments.markingsOnly;
    const bool wireEnds = !markingsOnly && controller_.hasWireEnds();
    // Sections go in panel order before the closing stretch, made when first shown.
    int position = 0;
    // Only shown sections are moved and counted. When the panel turns from the full view to the
    // markings, these go in at 0 and 1 and the hidden sections slide behind them; on the way back
    // the connector section is taken out and put in at 0 again. A section already in place is not
    // touched.
    auto place = [&](QWidget* section, bool shown) {
        if (section == nullptr) return;
        if (shown) {
            if (column_->indexOf(section) != position) {
                column_->removeWidget(section);
                column_->insertWidget(position, section);
            }
            ++position;
        }
        section->setVisible(shown);
    };

    if (!markingsOnly && connectorSection_ == nullptr) buildConnectorSection();
    if (connectorSection_ != nullptr && !markingsOnly) refreshConnectorSection();
    place(connectorSection_, !markingsOnly);

    if (markingsOnly) {
        // Both marking sections are built and let go together, so testing one is enough. Their
        // constructors fill them, which is why only existing ones are refreshed.
        if (identificationSection_ == nullptr) {
            identificationSection_ = new EndIdentificationSection(controller_, this);
            markerSection_ = new EndMarkerSection(controller_, this);
        } else {
            identificationSection_->refresh();
            markerSection_->refresh();
        }
    }
    place(identificationSection_, markingsOnly);
    place(markerSection_, markingsOnly);

    if (!markingsOnly) {
        // The three reporting callbacks look up the owner's callback and the side when they fire.
        // The other values are copied now and are renewed with each refresh.
        ShieldTerminationSectionArguments shieldArguments{
            .side = arguments.side,
            .cableEnd = arguments.cableEnd,
            .wires = arguments.wires,
            .wireGroups = arguments.wireGroups,
            .overallShieldType = arguments.overallShieldType,
            .wireLabelMode = arguments.wireLabelMode,
            .resolutionOf = arguments.callbacks.resolutionOf,
            .onAdd = [this](const ShieldTermination& termination) {
                report(controller_.arguments().callbacks.onAddShieldTermination, controller_.side(), termination);
            },
            .onUpdate = [this](const QString& id, const ShieldTermination& termination) {
                report(controller_.arguments().callbacks.onChangeShieldTermination, controller_.side(), id, termination);
            },
            .onDelete = [this](const QString& id) {
                report(controller_.arguments().callbacks.onRemoveShieldTermination, controller_.side(), id);
            },
        };
        if (shieldTerminations_ == nullptr) {
            shieldTerminations_ = new ShieldTerminationSection(std::move(shieldArguments), this);
            // Set after construction because the sheet is made for the section's object name.
            shieldTerminations_->setStyleSheet(cardStyleSheet(shieldTerminations_->objectName()));
        } else {
            shieldTerminations_->update(std::move(shieldArguments));
        }
    }
    place(shieldTerminations_, !markingsOnly);

    // Without wire ends neither section is built or updated. Existing ones are hidden with their
    // old content, which is replaced before they are shown again.
    if (wireEnds) {
        if (jacketSection_ == nullptr) {
            jacketSection_ = new JacketExposureSection(controller_, this);
        } else {
            jacketSection_->refresh();
        }
        // These callbacks are handed on as they are, without report(), so an empty one reaches the
        // wire section empty. New callbacks from the owner take effect there with the next
        // refresh.
        const CableEndSettingsCallbacks& callbacks = arguments.callbacks;
        CableEndWireEndsArguments wireArguments{
            .side = arguments.side,
            .cableEnd = arguments.cableEnd,
            .wires = arguments.wires,
            .wireLabelMode = arguments.wireLabelMode,
            .lengthDisplaySystem = arguments.lengthDisplaySystem,
            .project = arguments.project,
            .cableRunId = arguments.cableRunId,
            .selectedIndex = controller_.safeSelectedIndex(),
            .onSelectWire =
                [this](int index) {
                    // The selection is the panel's own state and is not reported to the owner, so
                    // the panel must refresh itself to pass the new index back to the wire
                    // section.
                    controller_.selectWire(index);
                    refresh();
                },
            .onTerminationTypeChanged = callbacks.onTerminationTypeChanged,
            .onTerminationInsulatedChanged = callbacks.onTerminationInsulatedChanged,
            .onTerminationLengthChanged = callbacks.onTerminationLengthChanged,
            .onPreparationChanged = callbacks.onPreparationChanged,
            .onAcknowledgeReview = callbacks.onAcknowledgeReview,
            .onResolveReview = callbacks.onResolveReview,
        };
        if (wireEnds_ == nullptr) {
            wireEnds_ = new CableEndWireEndsSection(std::move(wireArguments), this);
        } else {
            wireEnds_->setArguments(std::move(wireArguments));
        }
    }
    place(jacketSection_, wireEnds);
    place(wireEnds_, wireEnds);
}

// Creates the widgets and their connections once per side and leaves the values to
// refreshConnectorSection(). The reference field gets no object name here, because its name
// contains the connector's id.
void CableEndSettingsPanel::buildConnectorSection() {
    const QString side = controller_.sideKey();
    connectorSection_ = new SettingsSection(side + QStringLiteral("-connector-section"), QStringLiteral("Connector"), this);
    QVBoxLayout* content = connectorSection_->content();
    useConnector_ = makeSwitch(QStringLiteral("Use connector"), side + QStringLiteral("-connector-enabled"), connectorSection_);
    content->addWidget(useConnector_);

    connectorDetails_ = new QWidget(connectorSection_);
    auto* details = new QVBoxLayout(connectorDetails_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    content->addWidget(connectorDetails_);

    connectorType_ = new WrappingComboBox(connectorDetails_);
    connectorType_->setObjectName(side + QStringLiteral("-connector-type"));
    // Sizes the box by a fixed number of characters, so a long connector type does not widen the
    // panel.
    connectorType_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connectorType_->setMinimumContentsLength(12);
    // One item for each catalogue entry in the same order, because the item index is used as the
    // catalogue index both when a type is chosen and when the stored one is shown.
    for (const ConnectorType& type : connectorTypeCatalogue()) connectorType_->addItem(screenText(type.label()));
    details->addWidget(makeCaptionedField(screenText(QStringLiteral("Type")), connectorType_, connectorDetails_));

    reference_ = new QLineEdit(connectorDetails_);
    details->addWidget(makeCaptionedField(screenText(QStringLiteral("Reference")), reference_, connectorDetails_));

    useBackshell_ =
        makeSwitch(QStringLiteral("Use backshell"), side + QStringLiteral("-backshell-enabled"), connectorDetails_);
    // The length editors start with default arguments; the real ones arrive once the connector has
    // the part.
    backshellLength_ = new LengthEditor({}, connectorDetails_);
    details->addWidget(useBackshell_);
    details->addWidget(backshellLength_);

    details->addWidget(makeHeading(QStringLiteral("Boot / Strain Relief"), connectorDetails_));
    useBoot_ = makeSwitch(QStringLiteral("Use boot"), side + QStringLiteral("-boot-enabled"), connectorDetails_);
    bootLength_ = new LengthEditor({}, connectorDetails_);
    details->addWidget(useBoot_);
    details->addWidget(bootLength_);

    details->addWidget(makeHeading(QStringLiteral("Cavities"), connectorDetails_));
    cavityCount_ = new QLabel(connectorDetails_);
    cavityCount_->setObjectName(side + QStringLiteral("-connector-cavity-summary"));
    cavityCount_->setTextFormat(Qt::PlainText);
    details->addWidget(cavityCount_);
    editCavities_ = new WrappingPushButton(screenText(QStringLiteral("Edit cavities")), connectorDetails_);
    editCavities_->setObjectName(side + QStringLiteral("-edit-connector-cavities"));
    details->addWidget(editCavities_, 0, Qt::AlignLeft);

    // clicked, activated and textEdited are the user's doing only: showing
    // the model's values below never reports a change.
    // After each report the switches show the stored state until the page's
    // update shows what it made of it: a refused or unanswered switch
    // springs back.
    connect(useConnector_, &QCheckBox::clicked, this, [this](bool on) {
        const auto outcome = controller_.setConnectorEnabled(on);
        // Runs before the question is asked: the connector is still stored, so the switch is back
        // on while the dialog is open, and cancelling leaves nothing to undo.
        refreshConnectorSection();
        if (outcome == CableEndSettingsPanelController::ConnectorSwitch::confirmRemoval) askToRemoveConnector();
    });
    connect(connectorType_, &QComboBox::activated, this, [this](int index) {
        const auto& catalogue = connectorTypeCatalogue();
        if (index < 0 || index >= int(catalogue.size())) return;
        controller_.setConnectorType(catalogue[std::size_t(index)]);
    });
    connect(reference_, &QLineEdit::textEdited, this, [this](const QString& text) { controller_.setConnectorReference(text); });
    connect(useBackshell_, &QCheckBox::clicked, this, [this](bool on) {
        controller_.setBackshellEnabled(on);
        refreshConnectorSection();
    });
    connect(useBoot_, &QCheckBox::clicked, this, [this](bool on) {
        controller_.setBootEnabled(on);
        refreshConnectorSection();
    });
    connect(editCavities_, &QPushButton::clicked, this, [this] { editCavities(); });
}

// Shows the stored connector. Without one only the switch and the hidden details are updated, and
// the other widgets keep their old values until a connector is there again.
void CableEndSettingsPanel::refreshConnectorSection() {
    const std::optional<Connector> connector = controller_.connector();
    useConnector_->setChecked(connector.has_value());
    connectorDetails_->setVisible(connector.has_value());
    if (!connector.has_value()) return;

    const QString side = controller_.sideKey();
    const LengthDisplaySystem system = controller_.arguments().lengthDisplaySystem;
    const auto& catalogue = connectorTypeCatalogue();
    const auto type = std::find(catalogue.begin(), catalogue.end(), connector->type());
    // A type that is not in the catalogue gives -1, which leaves the box without a selection
    // instead of showing a wrong type.
    const int typeIndex = type == catalogue.end() ? -1 : int(type - catalogue.begin());
    if (connectorType_->currentIndex() != typeIndex) connectorType_->setCurrentIndex(typeIndex);

    // The field is keyed by the connector: it keeps the typed text for the
    // same connector and starts afresh for another one.
    if (referenceConnectorId_ != connector->id()) {
        referenceConnectorId_ = connector->id();
        reference_->setObjectName(side + QStringLiteral("-connector-reference-") + connector->id());
        reference_->setText(connector->reference());
    }

    // Makes the arguments that backshell and boot have in common. The stored length is checked
    // along with typed ones, so a stored 0 shows its error at once. The validator copies the unit
    // because it is called long after this lambda is gone.
    const auto lengthArguments = [&](double valueMm, const QString& key, std::function<void(double)> commit) {
        return LengthEditorArguments{
            .valueMm = valueMm,
            .lengthDisplaySystem = system,
            .onChanged = std::move(commit),
            .label = QStringLiteral("Length"),
            .fieldKey = key,
            .validator = [system](double value) { return connectorPartLengthError(system, value); },
            .errorText = connectorPartLengthError(system, valueMm),
        };
    };
    const std::optional<ConnectorBackshell>& backshell = connector->backshell();
    useBackshell_->setChecked(backshell.has_value());
    backshellLength_->setVisible(backshell.has_value());
    if (backshell.has_value()) {
        // The key contains the part's id, so the field's name tells one backshell from the next.
        backshellLength_->setArguments(lengthArguments(backshell->lengthMm(),
                                                       side + QStringLiteral("-backshell-length-") + backshell->id(),
                                                       [this](double value) { controller_.setBackshellLength(value); }));
    }
    const std::optional<ConnectorBoot>& boot = connector->boot();
    useBoot_->setChecked(boot.has_value());
    bootLength_->setVisible(boot.has_value());
    if (boot.has_value()) {
        bootLength_->setArguments(lengthArguments(boot->lengthMm(), side + QStringLiteral("-boot-length-") + boot->id(),
                                                  [this](double value) { controller_.setBootLength(value); }));
    }
    const QString count = connectorCavityCountText(connector->cavities().size());
    if (cavityCount_->text() != count) cavityCount_->setText(count);
}

// Asks before a connector with cavities is removed. open() returns at once, so the answer arrives
// through the finished signal, and only an accepted dialog reports the removal; cancelling or
// closing it changes nothing.
void CableEndSettingsPanel::askToRemoveConnector() {
    auto* dialog = new ConfirmationDialog(
        {
            .title = screenText(QStringLiteral("Remove connector?")),
            .text = screenText(QStringLiteral("This connector has configured cavities. Removing it will delete the "
                                              "connector and its cavity configuration.")),
            .cancelText = screenText(QStringLiteral("Cancel")),
            .confirmText = screenText(QStringLiteral("Remove")),
        },
        this);
    dialog->setObjectName(QStringLiteral("remove-configured-connector-dialog"));
    dialog->confirmButton()->setObjectName(QStringLiteral("confirm-remove-connector"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the panel's child: a panel that went away took it along,
    // and the answer uses the callback and side the panel holds by then.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted) controller_.removeConnector();
    });
    dialog->open();
}

// Opens the cavity editor and returns at once, or returns null when there is no connector. The
// dialog deletes itself when closed, so the returned pointer must not be kept beyond that. It gets
// the wires as they are now, and later arguments of the panel are not passed on to it. Its changes
// take the same way to the owner as any other connector change.
CavityEditorDialog* CableEndSettingsPanel::editCavities() {
    const std::optional<Connector> connector = controller_.connector();
    if (!connector.has_value()) return nullptr;
    auto* dialog = new CavityEditorDialog(*connector,
                                          {
                                              .wires = controller_.arguments().wires,
                                              .wireLabelMode = controller_.arguments().wireLabelMode,
                                              .onChanged = [this](const Connector& changed) {
                                                  controller_.changeConnector(changed);
                                              },
                                              .showWireAssignment = true,
                                          },
                                          this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace veltrion
