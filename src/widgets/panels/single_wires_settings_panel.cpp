/*
 * Shows a project's individual wires as a list and edits the selected one in a card with a section
 * for each end. Values and callbacks enter through the panel into its controller, which also holds
 * the passing state: the selected wire, ends set to connector but without a cavity yet, and
 * connectors picked but not yet assigned. Edits leave as callbacks carrying changed copies; the
 * shown wires and connectors change only when setValues() brings new ones. refresh() then runs
 * from the panel through the card to both end sections and updates the widgets in place. Editor
 * callbacks hold references to the controller, so the editors are deleted before it.
 */
#include "widgets/panels/single_wires_settings_panel.h"

#include "models/cable_end.h"
#include "models/cable_project.h"
#include "rendering/drawing_paint.h"
#include "utils/enum_info.h"
#include "utils/errors.h"
#include "utils/length_display_formatter.h"
#include "utils/text.h"
#include "utils/wire_gauge_conversion.h"
#include "utils/wire_gauge_display_formatter.h"
#include "widgets/app_theme.h"
#include "widgets/color_pickers.h"
#include "widgets/conductor_preparation_editor.h"
#include "widgets/cross_section_editor.h"
#include "widgets/dialogs/project_connector_editor_dialog.h"
#include "widgets/editor_text.h"
#include "widgets/fixed_text.h"
#include "widgets/length_display_system_value.h"
#include "widgets/length_editor.h"
#include "widgets/wire_end_termination_editor.h"
#include "widgets/wrapping_layouts.h"
#include "widgets/wrapping_push_button.h"
#include "widgets/wrapping_combo_box.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veltrion {

namespace {

QString sideKey(CableSide side) {
    return enumName(side);
}

// One text for both places that offer removal, the list's cross and the card's button.
QString removeWireText() {
    return screenText(QStringLiteral("Remove Individual Wire"));
}

// The prefix of the object names within an end section. Side and wire ID are both part of it, so
// the two ends of a wire, and the ends of different wires, get names of their own.
QString endKey(const QString& wireId, CableSide side) {
    return QStringLiteral("single-wire-") + sideKey(side) + u'-' + wireId;
}

// Any side other than a is taken as b. Callers keep the wire alive while they use the returned
// reference.
const std::shared_ptr<const WireEnd>& wireEndOf(const SingleWire& wire, CableSide side) {
    return side == CableSide::a ? wire.sideA() : wire.sideB();
}

// Returns no value for a valid length, otherwise the text to show. The finite check rejects NaN
// and infinity, which a plain comparison with zero would not do for infinity: 0.1 passes, while 0,
// -5 and infinity give the text.
std::optional<QString> singleWireLengthError(double lengthMm) {
    if (std::isfinite(lengthMm) && lengthMm > 0) return std::nullopt;
    return fixedText(QStringLiteral("Length must be greater than zero."),
                     QStringLiteral("Die Länge muss größer als null sein."));
}

QPushButton* addButton(const QString& englishText, const QString& key, QWidget* parent) {
    auto* button = new WrappingPushButton(addIcon(primaryColor()), screenText(englishText), parent);
    button->setObjectName(key);
    return button;
}

// The key serves as the frame's object name and also goes into its style sheet, so the two have to
// stay the same. The layout is handed back through content and belongs to the card; callers may
// still change its margins, as the list card does.
QFrame* makeCardFrame(const QString& key, QWidget* parent, QVBoxLayout*& content) {
    auto* card = new QFrame(parent);
    card->setObjectName(key);
    card->setStyleSheet(cardStyleSheet(key));
    content = new QVBoxLayout(card);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(12);
    return card;
}

// A dropdown showing the hint while nothing is chosen; long items are cut
// with an ellipsis instead of widening the panel.
QComboBox* makeHintedChoice(const QString& key, const QString& englishHint, QWidget* parent) {
    auto* box = new WrappingComboBox(parent);
    box->setObjectName(key);
    box->setPlaceholderText(screenText(englishHint));
    // This policy asks for a width hint based on the minimum contents length set below, 6
    // characters, rather than on the longest item.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(6);
    return box;
}

// One choice of a dropdown: shown text, value and whether it can be chosen.
struct Choice {
    QString label;
    QString value;
    // Connector choices keep the default; a cavity choice is disabled when another conductor end
    // occupies the cavity.
    bool enabled = true;
};

// Brings a dropdown's items in line with the choices (items are replaced
// only when they differ) and shows the value, or the hint for none. Only a
// user's choice is reported (activated), never these changes.
void showChoices(QComboBox* box, const std::vector<Choice>& choices, const std::optional<QString>& value) {
    // The enabled flags are left out of this comparison because they are set again below on every
    // call. The count is compared first, so the loop cannot index past the end of choices.
    bool same = box->count() == int(choices.size());
    for (int i = 0; same && i < box->count(); ++i)
        same = box->itemText(i) == choices[std::size_t(i)].label &&
               box->itemData(i).toString() == choices[std::size_t(i)].value;
    if (!same) {
        // Clearing and refilling may move the current index, which is why the index is settled
        // only at the end.
        box->clear();
        for (const Choice& choice : choices) box->addItem(choice.label, choice.value);
    }
    // A plain combo box item has no enabled flag of its own; it lives in the standard item model
    // that Qt uses by default. With another kind of model the items would simply all stay
    // selectable.
    if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
        for (int i = 0; i < box->count(); ++i)
            if (QStandardItem* item = model->item(i)) item->setEnabled(choices[std::size_t(i)].enabled);
    }
    // findData() also gives -1 for a value that is not among the choices, so an outdated value
    // shows the hint just as a missing one does.
    const int index = value ? box->findData(*value) : -1;
    if (box->currentIndex() != index) box->setCurrentIndex(index);
}

}  // namespace

// --- Free functions.

SingleWiresSettingsValues singleWiresSettingsValues(const CableProject& project,
                                                    WireGaugeDisplaySystem wireGaugeDisplaySystem,
                                                    LengthDisplaySystem lengthDisplaySystem, bool canRemoveSingleWire,
                                                    int panelGeneration) {
    // The wires are copied as shared pointers and the connectors as a list, but the project itself
    // goes in as a plain pointer. It has to stay alive for as long as these values are in use.
    const auto wires = project.singleWires();
    return {
        .singleWires = {wires.begin(), wires.end()},
        .canRemoveSingleWire = canRemoveSingleWire,
        .connectors = project.connectors(),
        .project = &project,
        .wireGaugeDisplaySystem = wireGaugeDisplaySystem,
        .lengthDisplaySystem = lengthDisplaySystem,
        .panelGeneration = panelGeneration,
    };
}

ConductorEndpointReference singleWireEndReference(const SingleWire& wire, CableSide side) {
    return ConductorEndpointReference::singleWire(wire.id(), side);
}

// The result points into the given list, so it is good only until that list is changed or
// destroyed. If several cavities hold the same reference, the first in list order wins.
std::optional<CavityLocation> cavityContaining(const std::vector<Connector>& connectors,
                                               const ConductorEndpointReference& reference) {
    // A free cavity has an empty endpoint, which is unequal to any reference, so it needs no check
    // of its own.
    for (const Connector& connector : connectors)
        for (const ConnectorCavity& cavity : connector.cavities())
            if (cavity.endpoint() == reference) return CavityLocation{&connector, &cavity};
    return std::nullopt;
}

// Finds the smallest free number, filling gaps: with X1 and X3 present, 1 is taken and 2 is free,
// giving X2. The loop ends after at most one more step than there are connectors. The comparison
// is exact, so a reference of "x1" does not block X1.
QString nextConnectorReference(const std::vector<Connector>& connectors) {
    for (int number = 1;; ++number) {
        const QString candidate = QStringLiteral("X") + QString::number(number);
        const bool taken = std::any_of(connectors.begin(), connectors.end(),
                                       [&](const Connector& connector) { return connector.reference() == candidate; });
        if (!taken) return candidate;
    }
}

// The position counts from 1 and is used only when the reference is blank, so the second connector
// without a reference becomes "Connector 2" in English.
QString connectorChoiceLabel(const Connector& connector, int position) {
    if (!isBlank(connector.reference())) return trimmed(connector.reference());
    return screenText(QStringLiteral("Connector")) + u' ' + QString::number(position);
}

// Builds the cavity's own name followed by its occupant. In English, designation "3" held by side
// A of a wire labelled "GND" gives "3 — GND Side A"; the fifth cavity, with no designation and
// nothing in it, gives "Cavity 5 — Free".
QString cavityLabel(const ConnectorCavity& cavity, int position,
                    const std::vector<std::shared_ptr<const SingleWire>>& singleWires) {
    QString label = isBlank(cavity.designation())
                        ? screenText(QStringLiteral("Cavity")) + u' ' + QString::number(position)
                        : trimmed(cavity.designation());
    const std::optional<ConductorEndpointReference>& endpoint = cavity.endpoint();
    if (!endpoint) return label + QStringLiteral(" — ") + screenText(QStringLiteral("Free"));
    QString name;
    // Only individual wires are looked up for a label; for other members the member ID stands in.
    // A wire that is not in the list leaves the name blank for the fallback below.
    if (endpoint->memberKind == ProjectMemberKind::singleWire) {
        const auto found = std::find_if(singleWires.begin(), singleWires.end(),
                                        [&](const auto& wire) { return wire->id() == endpoint->memberId; });
        if (found != singleWires.end()) name = (*found)->customLabel();
    } else {
        name = endpoint->memberId;
    }
    // Catches both an unknown wire and one whose label is blank, so the occupant part does not end
    // up without a name.
    if (isBlank(name)) name = endpoint->conductorId;
    const QString side = endpoint->side == CableSide::a ? screenText(QStringLiteral("Side A"))
                                                        : screenText(QStringLiteral("Side B"));
    return label + QStringLiteral(" — ") + name + u' ' + side;
}

// Blank labels, including those of spaces only, get the placeholder; any other label is shown
// exactly as entered.
QString singleWireListTitle(const SingleWire& wire) {
    if (!isBlank(wire.customLabel())) return wire.customLabel();
    return fixedText(QStringLiteral("Unnamed Individual Wire"), QStringLiteral("Unbenannte Einzelleitung"));
}

// Works out the area with effectiveCrossSectionMm2() from the same three wire properties as the
// editor card does, so both start from the same figure.
QString singleWireListSubtitle(const SingleWire& wire, LengthDisplaySystem lengthDisplaySystem,
                               WireGaugeDisplaySystem wireGaugeDisplaySystem) {
    return formatLengthDisplay(lengthDisplaySystem, wire.lengthMm()) + QStringLiteral(" · ") +
           formatWireGaugeDisplay(wireGaugeDisplaySystem,
                                  effectiveCrossSectionMm2(wire.awg(), wire.useAwg(), wire.crossSectionMm2()),
                                  wire.awg(), wire.useAwg());
}

// Rethrows the stored exception to get its type back, since an exception_ptr cannot be inspected
// directly. The pointer must not be null; guarded() meets this by taking it inside a catch block.
QString connectorErrorText(std::exception_ptr error) {
    QString details;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        details = errorText(caught);
    } catch (...) {
        details = QStringLiteral("Unknown error");
    }
    return fixedText(QStringLiteral("Could not update the connector."),
                     QStringLiteral("Der Steckverbinder konnte nicht aktualisiert werden.")) +
           u'\n' + fixedText(QStringLiteral("Technical details: "), QStringLiteral("Technische Details: ")) + details;
}

// An empty list still counts as one row, and above singleWireVisibleRows the height stops growing
// and the list scrolls. The clamp needs singleWireVisibleRows to be at least 1.
int singleWireListBoxHeight(std::size_t wireCount) {
    return singleWireRowHeight * int(std::clamp<std::size_t>(wireCount, 1, singleWireVisibleRows));
}

// --- Controller.

SingleWiresSettingsPanelController::SingleWiresSettingsPanelController(SingleWiresSettingsValues values,
                                                                       SingleWiresSettingsCallbacks callbacks)
    : values_(std::move(values)), callbacks_(std::move(callbacks)) {
    // Reads the member because the parameter has been moved from by now. Without wires the
    // selection stays empty.
    if (!values_.singleWires.empty()) state_.selectedWireId = values_.singleWires.front()->id();
}

// Takes over new values and repairs the selection. If the selected wire is gone, the wire now at
// its old position takes its place: with A, B, C and B selected, removing B selects C; with C
// selected, removing C moves position 2 down to 1 and selects B. If the list has grown, its last
// wire is selected instead, judged by the sizes alone. Pending ends and chosen connectors are left
// as they are.
void SingleWiresSettingsPanelController::setValues(SingleWiresSettingsValues values) {
    // The old list has to be saved before it is overwritten: both the lost wire's position and the
    // check for growth need it.
    const std::vector<std::shared_ptr<const SingleWire>> previous = std::move(values_.singleWires);
    values_ = std::move(values);
    const auto& wires = values_.singleWires;
    // findWire() already searches the new values here.
    if (!state_.selectedWireId || !findWire(*state_.selectedWireId)) {
        // Stays -1 when there was no earlier selection or its wire was not in the old list either;
        // the clamp below then turns it into the first row.
        int position = -1;
        if (state_.selectedWireId) {
            const auto found = std::find_if(previous.begin(), previous.end(),
                                            [&](const auto& wire) { return wire->id() == *state_.selectedWireId; });
            if (found != previous.end()) position = int(found - previous.begin());
        }
        // The empty list needs its own branch, since the clamp's upper bound would otherwise be
        // -1, below its lower bound.
        if (wires.empty())
            state_.selectedWireId.reset();
        else
            state_.selectedWireId = wires[std::size_t(std::clamp(position, 0, int(wires.size()) - 1))]->id();
    }
    // A newly added wire is selected at once.
    if (wires.size() > previous.size()) state_.selectedWireId = wires.back()->id();
}

// Gives null for an ID that is not in the present values. Callers rely on this to ignore a
// selection or an edit for a wire that has meanwhile been removed.
std::shared_ptr<const SingleWire> SingleWiresSettingsPanelController::findWire(const QString& wireId) const {
    for (const auto& wire : values_.singleWires)
        if (wire->id() == wireId) return wire;
    return nullptr;
}

std::shared_ptr<const SingleWire> SingleWiresSettingsPanelController::selectedWire() const {
    return state_.selectedWireId ? findWire(*state_.selectedWireId) : nullptr;
}

// Unknown IDs are ignored, so the selection keeps naming a wire that exists.
void SingleWiresSettingsPanelController::selectWire(const QString& wireId) {
    if (findWire(wireId)) state_.selectedWireId = wireId;
}

// The location points into the controller's own connector list and becomes invalid with the next
// setValues().
std::optional<CavityLocation> SingleWiresSettingsPanelController::cavityOf(
    const ConductorEndpointReference& reference) const {
    return cavityContaining(values_.connectors, reference);
}

// An end counts as connected as soon as the user has chosen so, even before it has a cavity.
// Otherwise the fields for choosing connector and cavity would not appear.
bool SingleWiresSettingsPanelController::isConnected(const ConductorEndpointReference& reference) const {
    return cavityOf(reference).has_value() || state_.pendingConnectorEnds.contains(reference);
}

// The user's pick goes before the connector whose cavity holds the end. An end sitting in X1 can
// therefore browse the cavities of X2 while its assignment to X1 still stands. A picked connector
// that is no longer in the values gives null, not the one holding the end. The pointer lasts until
// the next setValues().
const Connector* SingleWiresSettingsPanelController::shownConnector(const ConductorEndpointReference& reference) const {
    QString connectorId;
    if (const auto chosen = state_.chosenConnectorIds.find(reference); chosen != state_.chosenConnectorIds.end())
        connectorId = chosen->second;
    else if (const auto location = cavityOf(reference))
        connectorId = location->connector->id();
    else
        return nullptr;
    for (const Connector& connector : values_.connectors)
        if (connector.id() == connectorId) return &connector;
    return nullptr;
}

// Runs a connector operation and turns an exception into a message, returning false so that the
// caller leaves its state alone. The error sink goes first; showMessage is called directly only
// when no sink is set.
bool SingleWiresSettingsPanelController::guarded(const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (...) {
        // Has to be taken inside the handler, where the exception is still the current one.
        const QString text = connectorErrorText(std::current_exception());
        if (errorSink_)
            errorSink_(text);
        else if (callbacks_.showMessage)
            callbacks_.showMessage(text);
        return false;
    }
}

// After this the connector values alone decide whether the end is connected and which connector is
// shown.
void SingleWiresSettingsPanelController::forget(const ConductorEndpointReference& reference) {
    state_.pendingConnectorEnds.erase(reference);
    state_.chosenConnectorIds.erase(reference);
}

// Only marks the end; no callback runs, because there is nothing to assign until a cavity is
// chosen.
void SingleWiresSettingsPanelController::chooseConnectorConnection(const ConductorEndpointReference& reference) {
    state_.pendingConnectorEnds.insert(reference);
}

// Releases the end and drops its pending state, in that order: if the callback throws, the end
// keeps showing what it showed before. A callback that is not set counts as success.
bool SingleWiresSettingsPanelController::chooseFreeEnd(const ConductorEndpointReference& reference) {
    // A copy, so that the function being run stays alive even if the call leads to setCallbacks()
    // and replaces the stored one.
    const auto disconnect = callbacks_.onDisconnectEndpoint;
    if (!guarded([&] {
            if (disconnect) disconnect(reference);
        }))
        return false;
    forget(reference);
    return true;
}

// Remembers the pick without reporting it; the assignment follows in chooseCavity(). Picking again
// replaces the earlier choice.
void SingleWiresSettingsPanelController::chooseConnector(const ConductorEndpointReference& reference,
                                                         const QString& connectorId) {
    state_.chosenConnectorIds[reference] = connectorId;
}

// Makes the assignment final. Once the callback has succeeded, the pending mark and the picked
// connector are no longer needed, as the new values are expected to show the end in its cavity;
// after a failure both remain, so the user can try another cavity.
bool SingleWiresSettingsPanelController::chooseCavity(const ConductorEndpointReference& reference,
                                                      const QString& connectorId, const QString& cavityId) {
    const auto assign = callbacks_.onAssignEndpoint;
    if (!guarded([&] {
            if (assign) assign(connectorId, cavityId, reference);
        }))
        return false;
    forget(reference);
    return true;
}

// The choice is stored only after the callback has succeeded. shownConnector() finds the new
// connector as soon as setValues() has brought it and gives null until then.
bool SingleWiresSettingsPanelController::addProjectConnector(const ConductorEndpointReference& reference,
                                                             const Connector& connector) {
    const auto add = callbacks_.onAddProjectConnector;
    if (!guarded([&] {
            if (add) add(connector);
        }))
        return false;
    // The end offers the new connector's cavities next.
    state_.chosenConnectorIds[reference] = connector.id();
    return true;
}

// Touches no state of the end: which connector it shows depends on the ID, and that is the one
// passed in here.
bool SingleWiresSettingsPanelController::updateProjectConnector(const QString& connectorId,
                                                                const Connector& connector) {
    const auto update = callbacks_.onUpdateProjectConnector;
    return guarded([&] {
        if (update) update(connectorId, connector);
    });
}

QString SingleWiresSettingsPanelController::nextConnectorReference() const {
    // The qualifier is needed because the member function of the same name hides the free one.
    return veltrion::nextConnectorReference(values_.connectors);
}

void SingleWiresSettingsPanelController::addSingleWire() {
    if (callbacks_.onAddSingleWire) callbacks_.onAddSingleWire();
}

// Checks the permission again, so that a request from any control is dropped while removal is not
// allowed.
void SingleWiresSettingsPanelController::removeSingleWire(const QString& wireId) {
    if (values_.canRemoveSingleWire && callbacks_.onRemoveSingleWire) callbacks_.onRemoveSingleWire(wireId);
}

void SingleWiresSettingsPanelController::addCable() {
    if (callbacks_.onAddCable) callbacks_.onAddCable();
}

// The common path of the wire edits. The change is applied to the wire as it is in the present
// values, not to one remembered by a widget, so an edit builds on those made before it. Without
// the wire or the callback the edit is dropped.
void SingleWiresSettingsPanelController::report(
    const QString& wireId, const std::function<SingleWireCopyOptions(const SingleWire&)>& change) {
    // Holding the shared pointer keeps the wire alive even if the callback replaces the values
    // while it runs.
    const std::shared_ptr<const SingleWire> wire = findWire(wireId);
    if (!wire || !callbacks_.onUpdateSingleWire) return;
    callbacks_.onUpdateSingleWire(wireId, wire->copyWith(change(*wire)));
}

// Hands the present end of the given side to the change and fills in only that side's option, so
// the change for one end does not mention the other.
void SingleWiresSettingsPanelController::changeEnd(
    const QString& wireId, CableSide side, const std::function<std::shared_ptr<WireEnd>(const WireEnd&)>& change) {
    report(wireId, [&](const SingleWire& wire) {
        SingleWireCopyOptions options;
        (side == CableSide::a ? options.sideA : options.sideB) = change(*wireEndOf(wire, side));
        return options;
    });
}

// Passes the text on as typed, without trimming, so that a space typed between two words is not
// taken away under the cursor.
void SingleWiresSettingsPanelController::setLabel(const QString& wireId, const QString& label) {
    report(wireId, [&](const SingleWire&) { return SingleWireCopyOptions{.customLabel = label}; });
}

void SingleWiresSettingsPanelController::setColor(const QString& wireId, const WireColor& color) {
    report(wireId, [&](const SingleWire&) { return SingleWireCopyOptions{.color = color}; });
}

// Passes the number on as it comes; the card gives its length editor singleWireLengthError() as
// the validator.
void SingleWiresSettingsPanelController::setLength(const QString& wireId, double lengthMm) {
    report(wireId, [&](const SingleWire&) { return SingleWireCopyOptions{.lengthMm = lengthMm}; });
}

void SingleWiresSettingsPanelController::setCrossSection(const QString& wireId, double areaMm2,
                                                         std::optional<int> awg) {
    report(wireId, [&](const SingleWire&) {
        // The argument of value_or() is evaluated in either case, so mm2ToAwg() also runs when a
        // gauge is given.
        return SingleWireCopyOptions{
            .awg = awg.value_or(mm2ToAwg(areaMm2)),
            .crossSectionMm2 = areaMm2,
            .useAwg = awg.has_value(),
        };
    });
}

// Builds a new termination from type and insulation alone. The insulation survives only if the new
// type supports it: going from an insulated type to one without support clears it, and going back
// does not restore it.
void SingleWiresSettingsPanelController::setTerminationType(const QString& wireId, CableSide side,
                                                            TerminationType type) {
    changeEnd(wireId, side, [type](const WireEnd& end) {
        const bool insulated = end.termination->insulated() && supportsInsulation(type);
        return end.copyWith({.termination = std::make_shared<WireTermination>(
                                 WireTerminationOptions{.type = type, .insulated = insulated})});
    });
}

// Keeps the type and stores the insulation only where that type supports it, the same rule as in
// setTerminationType().
void SingleWiresSettingsPanelController::setTerminationInsulated(const QString& wireId, CableSide side,
                                                                 bool insulated) {
    changeEnd(wireId, side, [insulated](const WireEnd& end) {
        const TerminationType type = end.termination->type();
        return end.copyWith({.termination = std::make_shared<WireTermination>(WireTerminationOptions{
                                 .type = type, .insulated = insulated && supportsInsulation(type)})});
    });
}

void SingleWiresSettingsPanelController::setTerminationLength(const QString& wireId, CableSide side,
                                                              double lengthMm) {
    changeEnd(wireId, side, [lengthMm](const WireEnd& end) { return end.copyWith({.terminationLengthMm = lengthMm}); });
}

void SingleWiresSettingsPanelController::setStripLength(const QString& wireId, CableSide side,
                                                        std::optional<double> stripMm) {
    changeEnd(wireId, side, [stripMm](const WireEnd& end) { return end.copyWith({.stripLengthMm = stripMm}); });
}

void SingleWiresSettingsPanelController::setTinningLength(const QString& wireId, CableSide side,
                                                          std::optional<double> tinningMm) {
    changeEnd(wireId, side, [tinningMm](const WireEnd& end) { return end.copyWith({.tinningLengthMm = tinningMm}); });
}

// --- List model.

SingleWireListModel::SingleWireListModel(QObject* parent) : QAbstractListModel(parent) {}

// The list is flat: Qt asks with a valid parent for the children of a row, and there are none.
int SingleWireListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

// Serves the view, the delegate and the click handling alike. An invalid index, a row past the end
// and an unknown role all give an empty value.
QVariant SingleWireListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const SingleWireListRow& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case KeyRole:
        return QStringLiteral("single-wire-row-") + row.wireId;
    case WireIdRole:
        return row.wireId;
    case SubtitleRole:
        return row.subtitle;
    case ColorsRole: {
        QVariantList colors;
        // fromRgba() keeps the alpha part, which the plain QColor constructor for a packed colour
        // would ignore.
        for (const ArgbColor argb : row.colors) colors.push_back(QColor::fromRgba(argb));
        return colors;
    }
    case SelectedRole:
        // With nothing selected the optional is empty and equals no ID, so no row is marked.
        return selected_ == row.wireId;
    case RemovableRole:
        return removable_;
    default:
        return {};
    }
}

// Compares the new rows with the old. While the IDs and their order are the same, only rows that
// really look different are announced; this matters because each typed letter of a label comes
// through here.
void SingleWireListModel::setRows(std::vector<SingleWireListRow> rows, const std::optional<QString>& selectedWireId,
                                  bool removable) {
    // The sizes have to be compared first: this form of std::equal reads as many old rows as there
    // are new ones.
    const bool sameIds = rows.size() == rows_.size() &&
                         std::equal(rows.begin(), rows.end(), rows_.begin(),
                                    [](const auto& a, const auto& b) { return a.wireId == b.wireId; });
    if (!sameIds) {
        // A reset makes the views read everything anew, so it is kept for added, removed or
        // reordered wires.
        beginResetModel();
        rows_ = std::move(rows);
        selected_ = selectedWireId;
        removable_ = removable;
        endResetModel();
        return;
    }
    // Both this and the old selection have to be noted before the members are overwritten below.
    const bool removableChanged = removable_ != removable;
    const std::optional<QString> before = selected_;
    selected_ = selectedWireId;
    removable_ = removable;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Refers into the new row, which is moved away further down; it must not be used after
        // that.
        const QString& id = rows[i].wireId;
        // True for just the row that loses the selection and the one that gains it. Going from the
        // first to the third of three wires announces rows 0 and 2 and leaves row 1 alone.
        const bool selectionChanged = (before == id) != (selectedWireId == id);
        // A change of removable affects the cross in every row, so then no row is skipped.
        if (rows[i] == rows_[i] && !selectionChanged && !removableChanged) continue;
        rows_[i] = std::move(rows[i]);
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

// Gives -1 for a wire that has no row.
int SingleWireListModel::rowForWire(const QString& wireId) const {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](const SingleWireListRow& row) { return row.wireId == wireId; });
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

// --- Delegate.

SingleWireListDelegate::SingleWireListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// The same constant is used for the height of the list box, so the box fits whole rows.
QSize SingleWireListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), singleWireRowHeight);
}

// Painting, clicks and the tooltip share this rectangle, so the cross reacts exactly where it is
// drawn. The + 1 is there because QRect::right() is the last pixel inside: for a row from 0 to 299
// the left edge is 299 - 8 - 28 + 1 = 264, the button covers 264 to 291, and 8 pixels stay free.
QRect SingleWireListDelegate::removeButtonRect(const QRect& rowRect) {
    constexpr int size = 28;
    return QRect(rowRect.right() - 8 - size + 1, rowRect.center().y() - size / 2, size, size);
}

// Draws from left to right: background, colour swatch, two lines of text, cross. The text gets
// whatever width the fixed parts leave over.
void SingleWireListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const AppColorScheme& scheme = appLightColorScheme;
    const QRect rect = option.rect;
    const bool selected = index.data(SingleWireListModel::SelectedRole).toBool();
    // Qt expects a delegate to hand the painter back in the state it received it, and this method
    // changes the pen, brush, font and a render hint.
    const PainterStateScope state(*painter);
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) painter->fillRect(rect, QColor::fromRgba(scheme.primaryContainer));

    int x = rect.left() + 12;
    // The half pixel puts the centre of the 1 pixel outline on pixel centres, which keeps it
    // sharp. With the size reduced by 1, the outline's outer edge spans exactly swatchSize.
    const QRectF swatch(x + 0.5, rect.center().y() - swatchSize / 2 + 0.5, swatchSize - 1, swatchSize - 1);
    painter->setBrush(colorSwatchBrush(index.data(SingleWireListModel::ColorsRole), swatch));
    painter->setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
    painter->drawRoundedRect(swatch, 3, 3);
    x += swatchSize + 12;

    const QRect button = removeButtonRect(rect);
    // Ends 8 pixels before the button. In a very narrow list the difference turns negative, so it
    // is held at zero.
    const int textWidth = std::max(0, button.left() - 8 - x);
    QFont titleFont = option.font;
    titleFont.setWeight(selected ? QFont::Bold : QFont::DemiBold);
    // Measured with the changed font, as the bold title of a selected row is wider and has to be
    // cut earlier.
    const QFontMetrics titleMetrics(titleFont);
    QFont subtitleFont = option.font;
    subtitleFont.setPixelSize(12);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int textHeight = titleMetrics.height() + subtitleMetrics.height();
    // Title and subtitle are centred together as one block.
    const int top = rect.top() + (rect.height() - textHeight) / 2;

    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(scheme.onSurface));
    painter->drawText(QRect(x, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setFont(subtitleFont);
    painter->setPen(QColor::fromRgba(scheme.onSurfaceVariant));
    painter->drawText(QRect(x, top + titleMetrics.height(), textWidth, subtitleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      subtitleMetrics.elidedText(index.data(SingleWireListModel::SubtitleRole).toString(),
                                                 Qt::ElideRight, textWidth));

    // The small close button: a cross, faded while removal is not allowed.
    QColor cross = QColor::fromRgba(scheme.onSurfaceVariant);
    // Matches the click handling, which ignores the cross while removal is not allowed.
    if (!index.data(SingleWireListModel::RemovableRole).toBool()) cross.setAlphaF(0.38);
    QPen pen(cross, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    // Converted first because the centre of a QRect is rounded to whole pixels: for a button from
    // 264 to 291 it would give 277, while the true middle is 278.
    const QPointF c = QRectF(button).center();
    constexpr double arm = 4.5;
    painter->drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    painter->drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
}

// --- List view.

SingleWireListView::SingleWireListView(QWidget* parent)
    : QListView(parent), model_(new SingleWireListModel(this)) {
    // The view only displays and reports. What is selected comes from the controller through
    // SelectedRole.
    setObjectName(QStringLiteral("single-wire-list"));
    setModel(model_);
    setItemDelegate(new SingleWireListDelegate(this));
    // Allowed because the delegate gives every row the same height.
    setUniformItemSizes(true);
    // Qt's own selection is switched off, as it would be a second one beside the controller's and
    // could differ from it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Scrolls the row into view first, because visualRect() depends on the scroll position; calling
// this may therefore move the list. The result is in viewport coordinates, and empty for an
// unknown wire.
QRect SingleWireListView::removeButtonRect(const QString& wireId) {
    const int row = model_->rowForWire(wireId);
    if (row < 0) return {};
    const QModelIndex index = model_->index(row);
    scrollTo(index);
    return SingleWireListDelegate::removeButtonRect(visualRect(index));
}

// Tells a tap on the cross from a tap on the row. The base class handles the event first, so its
// own mouse state is finished before a signal changes the list.
void SingleWireListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // Below the last row there is no index, and the click has no meaning.
    if (!index.isValid()) return;
    // Read before any signal goes out, since a handler may reset the model and make the index
    // stale.
    const QString wireId = index.data(SingleWireListModel::WireIdRole).toString();
    if (SingleWireListDelegate::removeButtonRect(visualRect(index)).contains(position)) {
        // A tap on the faded cross does nothing at all: the return below stands outside this
        // condition, so the row is not selected instead.
        if (index.data(SingleWireListModel::RemovableRole).toBool()) Q_EMIT removeTapped(wireId);
        return;
    }
    Q_EMIT rowTapped(wireId);
}

// The cross is painted and not a widget, so its tooltip has to be placed by hand. Away from the
// cross an old tip is hidden, and returning true keeps the view from handling the request further.
bool SingleWireListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && SingleWireListDelegate::removeButtonRect(visualRect(index)).contains(help->pos()))
            QToolTip::showText(help->globalPos(), removeWireText(), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}

// --- End section.

SingleWireEndSection::SingleWireEndSection(SingleWiresSettingsPanel& panel, QString wireId, CableSide side,
                                           QWidget* parent)
    : QFrame(parent), panel_(panel), wireId_(std::move(wireId)), side_(side) {
    // The section keeps only the wire's ID and side and looks the wire up on each use, because the
    // wire object is replaced when new values arrive. The panel is held by reference and has to
    // outlive the section.
    const QString key = endKey(wireId_, side_);
    setObjectName(key + QStringLiteral("-section"));
    setStyleSheet(boxStyleSheet(objectName()));
    auto* layout = new QVBoxLayout(this);
    // Narrow sides: the box sits inside the card's padding, and its
    // dropdowns keep the width of their longest text in a column at its
    // smallest.
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(8);
    layout->addWidget(makeBoldLabel(side_ == CableSide::a ? fixedText(QStringLiteral("Side A"), QStringLiteral("Seite A"))
                                                          : fixedText(QStringLiteral("Side B"), QStringLiteral("Seite B")),
                                    this));

    // The two-segment choice.
    layout->addWidget(makeCaptionLabel(screenText(QStringLiteral("Connection")), this));
    auto* segments = new QWidget(this);
    segments->setObjectName(key + QStringLiteral("-connection"));
    // Side by side where both fit, else one above the other.
    auto* segmentRow = new FlowLayout(segments, 0);
    segmentRow->setSegmented(true);
    // A button group is exclusive by default, so choosing one segment releases the other.
    auto* group = new QButtonGroup(segments);
    const auto segment = [&](const QString& text, const QString& suffix) {
        auto* button = new QPushButton(screenText(text), segments);
        button->setObjectName(key + QStringLiteral("-connection-") + suffix);
        button->setCheckable(true);
        group->addButton(button);
        segmentRow->addWidget(button);
        return button;
    };
    freeEnd_ = segment(QStringLiteral("Free end"), QStringLiteral("free-end"));
    connector_ = segment(QStringLiteral("Connector"), QStringLiteral("connector"));
    layout->addWidget(segments);
    connect(freeEnd_, &QAbstractButton::clicked, this, [this] {
        userAction([this] {
            const ConductorEndpointReference end = reference();
            // Clicking the segment that is already active also sends clicked. The check keeps that
            // from reporting a disconnect for an end that is free anyway.
            if (panel_.controller().isConnected(end)) panel_.controller().chooseFreeEnd(end);
        });
    });
    // Opens the connector and cavity fields; the project changes only once a cavity is chosen.
    connect(connector_, &QAbstractButton::clicked, this,
            [this] { userAction([this] { panel_.controller().chooseConnectorConnection(reference()); }); });

    // Connector and cavity of a connected end.
    connectedArea_ = new QWidget(this);
    auto* connected = new QVBoxLayout(connectedArea_);
    connected->setContentsMargins(0, 0, 0, 0);
    connected->setSpacing(8);
    connectorBox_ = makeHintedChoice(key + QStringLiteral("-connector"), QStringLiteral("Select Connector"), connectedArea_);
    newConnector_ = addButton(QStringLiteral("New Connector"), key + QStringLiteral("-new-connector"), connectedArea_);
    editConnector_ = new WrappingPushButton(editIcon(primaryColor()), screenText(QStringLiteral("Edit Connector")),
                                     connectedArea_);
    editConnector_->setObjectName(key + QStringLiteral("-edit-connector"));
    connected->addWidget(makeCaptionedField(screenText(QStringLiteral("Connector")), connectorBox_, connectedArea_));
    // The buttons below the choice, wrapped where the width runs out.
    auto* buttons = new QWidget(connectedArea_);
    auto* buttonRow = new FlowLayout(buttons, 4);
    buttonRow->addWidget(newConnector_);
    buttonRow->addWidget(editConnector_);
    connected->addWidget(buttons);
    noConnectors_ = makeHelpLabel(connectedArea_);
    noConnectors_->setText(screenText(QStringLiteral("No Connectors yet. Create a New Connector.")));
    connected->addWidget(noConnectors_);
    cavityArea_ = new QWidget(connectedArea_);
    auto* cavity = new QVBoxLayout(cavityArea_);
    cavity->setContentsMargins(0, 0, 0, 0);
    cavity->setSpacing(4);
    cavityBox_ = makeHintedChoice(key + QStringLiteral("-cavity"), QStringLiteral("Select Cavity"), cavityArea_);
    cavity->addWidget(makeCaptionedField(screenText(QStringLiteral("Cavity")), cavityBox_, cavityArea_));
    noCavities_ = makeHelpLabel(cavityArea_);
    noCavities_->setText(screenText(QStringLiteral("Configure cavities before assigning this end.")));
    cavity->addWidget(noCavities_);
    connected->addWidget(cavityArea_);
    layout->addWidget(connectedArea_);

    connect(connectorBox_, &QComboBox::activated, this, [this](int index) {
        const QString connectorId = connectorBox_->itemData(index).toString();
        userAction([&] { panel_.controller().chooseConnector(reference(), connectorId); });
    });
    connect(cavityBox_, &QComboBox::activated, this, [this](int index) {
        // The cavity list belongs to the shown connector, which may be one that was only picked
        // and does not hold the end yet.
        const Connector* shown = panel_.controller().shownConnector(reference());
        if (!shown) return;
        // The ID is copied because the assignment may bring new values, which would leave the
        // connector pointer dangling.
        const QString connectorId = shown->id();
        const QString cavityId = cavityBox_->itemData(index).toString();
        userAction([&] { panel_.controller().chooseCavity(reference(), connectorId, cavityId); });
    });
    connect(newConnector_, &QPushButton::clicked, this, [this] { panel_.createConnector(reference()); });
    connect(editConnector_, &QPushButton::clicked, this, [this] {
        if (const Connector* shown = panel_.controller().shownConnector(reference())) panel_.editConnector(*shown);
    });

    // Keeps the place of the termination editor, which exists only while the end is free and is
    // created and dropped by refresh().
    terminationSlot_ = new QVBoxLayout;
    terminationSlot_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(terminationSlot_);
    preparation_ = new ConductorPreparationEditor({}, this);
    layout->addWidget(preparation_);
    // Shown by the card's refresh, which follows at once: the preparation's
    // release status is worked out over the whole project.
}

// The termination editor is null while the end is connected, which delete accepts.
SingleWireEndSection::~SingleWireEndSection() {
    // The editors go first, while everything their callbacks reach is whole.
    delete termination_;
    delete preparation_;
}

ConductorEndpointReference SingleWireEndSection::reference() const {
    return ConductorEndpointReference::singleWire(wireId_, side_);
}

// Choices such as a picked connector change only the controller and bring no new values, so the
// panel has to be refreshed here. This also puts the segments right again when the action failed.
// The section is still alive at this point even if the action led to another selection, because
// the panel drops its card with deleteLater().
void SingleWireEndSection::userAction(const std::function<void()>& action) {
    SingleWiresSettingsPanel::runAction(action);
    panel_.refresh();
}

// Brings the section in line with the controller. A connected end shows connector and cavity, a
// free one the termination editor; the conductor preparation is shown for both.
void SingleWireEndSection::refresh() {
    SingleWiresSettingsPanelController& controller = panel_.controller();
    const std::shared_ptr<const SingleWire> wire = controller.findWire(wireId_);
    // The wire may already be gone while the card still stands; the panel takes the card away
    // itself.
    if (!wire) return;
    const ConductorEndpointReference end = reference();
    const std::shared_ptr<const WireEnd>& wireEnd = wireEndOf(*wire, side_);
    const SingleWiresSettingsValues& values = controller.values();
    const bool connected = controller.isConnected(end);
    freeEnd_->setChecked(!connected);
    // Qt does not let the checked button of an exclusive group be unchecked directly. When an end
    // becomes connected, the call above has no effect, and checking this button is what releases
    // the other. setChecked() does not send clicked, so no action is triggered.
    connector_->setChecked(connected);
    connectedArea_->setVisible(connected);
    const QString key = endKey(wireId_, side_);

    if (connected) {
        const Connector* shown = controller.shownConnector(end);
        std::vector<Choice> connectors;
        connectors.reserve(values.connectors.size());
        for (std::size_t i = 0; i < values.connectors.size(); ++i)
            connectors.push_back({connectorChoiceLabel(values.connectors[i], int(i) + 1), values.connectors[i].id()});
        // Without a shown connector the box falls back to its hint, and the cavity area below is
        // hidden.
        showChoices(connectorBox_, connectors, shown ? std::optional(shown->id()) : std::nullopt);
        editConnector_->setVisible(shown != nullptr);
        noConnectors_->setVisible(values.connectors.empty());
        cavityArea_->setVisible(shown != nullptr);
        if (shown) {
            std::vector<Choice> cavities;
            std::optional<QString> held;
            const auto& connectorCavities = shown->cavities();
            cavities.reserve(connectorCavities.size());
            for (std::size_t i = 0; i < connectorCavities.size(); ++i) {
                const ConnectorCavity& cavity = connectorCavities[i];
                // The end's own cavity has to stay selectable although it is occupied. With cavity
                // 1 held by this end, 2 by another and 3 free, 1 and 3 can be chosen and 1 is
                // shown as the current value.
                const bool holdsThis = cavity.endpoint() == end;
                if (holdsThis) held = cavity.id();
                cavities.push_back({cavityLabel(cavity, int(i) + 1, values.singleWires), cavity.id(),
                                    !cavity.endpoint() || holdsThis});
            }
            // While the user browses a connector that does not hold this end, held is empty and
            // the box shows its hint.
            showChoices(cavityBox_, cavities, held);
            noCavities_->setVisible(connectorCavities.empty());
        }
        if (termination_) {
            // Its own signal may be what led here.
            terminationSlot_->removeWidget(termination_);
            // Once out of the layout the editor would still be visible as a child until it is
            // deleted, so it is hidden at once.
            termination_->hide();
            termination_->deleteLater();
            termination_ = nullptr;
        }
    } else {
        // Created on first need and kept across refreshes, so an edit under way in its fields is
        // not cut off by a new widget.
        if (!termination_) {
            termination_ = new WireEndTerminationEditor({}, this);
            terminationSlot_->addWidget(termination_);
        }
        // The callbacks capture copies of ID and side and the controller, not this section, so
        // they do not depend on its lifetime.
        const QString wireId = wireId_;
        const CableSide side = side_;
        termination_->setArguments({
            .keyPrefix = key,
            .wireEnd = wireEnd,
            .onTypeChanged =
                [&controller, wireId, side](TerminationType type) {
                    SingleWiresSettingsPanel::runAction([&] { controller.setTerminationType(wireId, side, type); });
                },
            .onInsulatedChanged =
                [&controller, wireId, side](bool insulated) {
                    SingleWiresSettingsPanel::runAction(
                        [&] { controller.setTerminationInsulated(wireId, side, insulated); });
                },
            .onTerminationLengthChanged =
                [&controller, wireId, side](double lengthMm) {
                    SingleWiresSettingsPanel::runAction(
                        [&] { controller.setTerminationLength(wireId, side, lengthMm); });
                },
            .enabled = true,
            .lengthDisplaySystem = values.lengthDisplaySystem,
        });
    }

    const QString wireId = wireId_;
    const CableSide side = side_;
    // Turns a member of the callbacks into a handler for the preparation editor. Where the
    // callback is not set, the handler is empty too, so the editor can tell that the action is not
    // on offer.
    const auto review = [&controller](auto member) -> std::function<void(const QString&)> {
        if (!(controller.callbacks().*member)) return {};
        return [&controller, member](const QString& reviewId) {
            SingleWiresSettingsPanel::runAction([&] {
                // Looked up again at the time of the call, so the newest callback runs, and
                // checked again because it may have been removed since.
                if (const auto& callback = controller.callbacks().*member) callback(reviewId);
            });
        };
    };
    // Given anew on every refresh because the project pointer and the wire end belong to the
    // present values.
    preparation_->setArguments({
        .keyPrefix = key + QStringLiteral("-preparation"),
        .wireEnd = wireEnd,
        .onStripLengthChanged =
            [&controller, wireId, side](std::optional<double> stripMm) {
                SingleWiresSettingsPanel::runAction([&] { controller.setStripLength(wireId, side, stripMm); });
            },
        .onTinningLengthChanged =
            [&controller, wireId, side](std::optional<double> tinningMm) {
                SingleWiresSettingsPanel::runAction([&] { controller.setTinningLength(wireId, side, tinningMm); });
            },
        .lengthDisplaySystem = values.lengthDisplaySystem,
        .project = values.project,
        .endpoint = end,
        .onAcknowledgeReview = review(&SingleWiresSettingsCallbacks::onAcknowledgeReview),
        .onResolveReview = review(&SingleWiresSettingsCallbacks::onResolveReview),
    });
}

// --- Editor card.

SingleWireEditorCard::SingleWireEditorCard(SingleWiresSettingsPanel& panel, QString wireId, QWidget* parent)
    : QFrame(parent), panel_(panel), wireId_(std::move(wireId)) {
    const QString key = QStringLiteral("single-wire-editor-") + wireId_;
    setObjectName(key);
    setStyleSheet(cardStyleSheet(key));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 16);
    layout->setSpacing(12);
    SingleWiresSettingsPanelController& controller = panel_.controller();
    // The handlers capture this copy and the controller, not the card.
    const QString id = wireId_;

    auto* titleRow = new QHBoxLayout;
    title_ = makeCardTitle(QString(), this);
    titleRow->addWidget(title_, 1);
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("remove-single-wire-") + wireId_);
    remove_->setIcon(deleteIcon(errorColor()));
    remove_->setToolTip(removeWireText());
    remove_->setAutoRaise(true);
    titleRow->addWidget(remove_);
    layout->addLayout(titleRow);
    connect(remove_, &QToolButton::clicked, this,
            [&controller, id] { SingleWiresSettingsPanel::runAction([&] { controller.removeSingleWire(id); }); });

    label_ = new QLineEdit(this);
    label_->setObjectName(QStringLiteral("single-wire-label-") + wireId_);
    layout->addWidget(makeCaptionedField(screenText(QStringLiteral("Label")), label_, this));
    // textEdited reports only what the user types, so the setText() in refresh() does not come
    // back as an edit.
    connect(label_, &QLineEdit::textEdited, this, [&controller, id](const QString& text) {
        SingleWiresSettingsPanel::runAction([&] { controller.setLabel(id, text); });
    });

    color_ = new WireColorPicker({.onChanged =
                                      [&controller, id](const WireColor& color) {
                                          SingleWiresSettingsPanel::runAction([&] { controller.setColor(id, color); });
                                      },
                                  .label = QStringLiteral("Color")},
                                 this);
    color_->setObjectName(QStringLiteral("single-wire-color-") + wireId_);
    layout->addWidget(color_);

    // The length and cross-section editors start with empty arguments; the refresh() at the end of
    // this constructor fills them.
    length_ = new LengthEditor({}, this);
    length_->setObjectName(QStringLiteral("single-wire-length-editor-") + wireId_);
    layout->addWidget(length_);
    crossSection_ = new CrossSectionEditor({}, this);
    crossSection_->setObjectName(QStringLiteral("single-wire-cross-section-editor-") + wireId_);
    layout->addWidget(crossSection_);

    sideA_ = new SingleWireEndSection(panel_, wireId_, CableSide::a, this);
    layout->addWidget(sideA_);
    sideB_ = new SingleWireEndSection(panel_, wireId_, CableSide::b, this);
    layout->addWidget(sideB_);
    // Has to come last, as it touches every widget created above.
    refresh();
}

SingleWireEditorCard::~SingleWireEditorCard() {
    // The editors go first, while everything their callbacks reach is whole.
    delete sideA_;
    delete sideB_;
    delete length_;
    delete crossSection_;
}

// Shows the wire as it is in the present values. For a wire that is gone it leaves everything as
// it is.
void SingleWireEditorCard::refresh() {
    SingleWiresSettingsPanelController& controller = panel_.controller();
    const std::shared_ptr<const SingleWire> wire = controller.findWire(wireId_);
    if (!wire) return;
    const SingleWiresSettingsValues& values = controller.values();
    const QString id = wireId_;
    title_->setText(isBlank(wire->customLabel()) ? screenText(QStringLiteral("Individual Wire")) : wire->customLabel());
    remove_->setEnabled(values.canRemoveSingleWire);
    // The text is replaced only when it differs, so the cursor survives
    // the rebuild each keystroke causes.
    if (label_->text() != wire->customLabel()) label_->setText(wire->customLabel());
    color_->setArguments({.color = wire->color(),
                          .onChanged =
                              [&controller, id](const WireColor& color) {
                                  SingleWiresSettingsPanel::runAction([&] { controller.setColor(id, color); });
                              },
                          .label = QStringLiteral("Color")});
    length_->setArguments({
        .valueMm = wire->lengthMm(),
        .lengthDisplaySystem = values.lengthDisplaySystem,
        .onChanged =
            [&controller, id](double lengthMm) {
                SingleWiresSettingsPanel::runAction([&] { controller.setLength(id, lengthMm); });
            },
        .label = QStringLiteral("Length"),
        .fieldKey = QStringLiteral("single-wire-length-") + wireId_,
        .enabled = true,
        .validator = singleWireLengthError,
    });
    // Shows the effective area where one can be worked out and otherwise the stored one, since the
    // editor needs a number in any case.
    crossSection_->setArguments({
        .crossSectionMm2 =
            effectiveCrossSectionMm2(wire->awg(), wire->useAwg(), wire->crossSectionMm2()).value_or(wire->crossSectionMm2()),
        .awg = wire->awg(),
        .useAwg = wire->useAwg(),
        .wireGaugeDisplaySystem = values.wireGaugeDisplaySystem,
        .onChanged =
            [&controller, id](double areaMm2, std::optional<int> awg) {
                SingleWiresSettingsPanel::runAction([&] { controller.setCrossSection(id, areaMm2, awg); });
            },
        .fieldKey = QStringLiteral("single-wire-cross-section-") + wireId_,
    });
    sideA_->refresh();
    sideB_->refresh();
}

// --- Panel.

SingleWiresSettingsPanel::SingleWiresSettingsPanel(SingleWiresSettingsValues values,
                                                   SingleWiresSettingsCallbacks callbacks, QWidget* parent)
    : QWidget(parent), controller_(std::move(values), std::move(callbacks)),
      notifier_(new LengthDisplaySystemValue(controller_.values().lengthDisplaySystem, this)) {
    // By now the values argument has been moved into the controller, which is why notifier_ takes
    // its length system from there. controller_ therefore has to be initialised before notifier_.
    setObjectName(QStringLiteral("single-wires-settings-panel"));
    // Sends connector errors through showError(), which drops them while the panel is hidden,
    // instead of straight to the callback.
    controller_.setErrorSink([this](const QString& text) { showError(text); });
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(16);

    addWire_ = addButton(QStringLiteral("Add Individual Wire"), QStringLiteral("add-single-wire"), this);
    column_->addWidget(addWire_);
    addCable_ = addButton(QStringLiteral("Add Multicore Cable"), QStringLiteral("add-multicore-cable"), this);
    column_->addWidget(addCable_);
    connect(addWire_, &QPushButton::clicked, this, [this] { runAction([this] { controller_.addSingleWire(); }); });
    connect(addCable_, &QPushButton::clicked, this, [this] { runAction([this] { controller_.addCable(); }); });

    QVBoxLayout* emptyContent = nullptr;
    emptyCard_ = makeCardFrame(QStringLiteral("single-wires-empty-card"), this, emptyContent);
    auto* empty = new QLabel(screenText(QStringLiteral("No Individual Wires configured.")), emptyCard_);
    empty->setObjectName(QStringLiteral("single-wires-empty"));
    empty->setWordWrap(true);
    emptyContent->addWidget(empty);
    column_->addWidget(emptyCard_);

    QVBoxLayout* listContent = nullptr;
    listCard_ = makeCardFrame(QStringLiteral("single-wire-list-card"), this, listContent);
    // No side margins, so that the background of a selected row reaches from edge to edge.
    listContent->setContentsMargins(0, 8, 0, 8);
    list_ = new SingleWireListView(listCard_);
    listContent->addWidget(list_);
    column_->addWidget(listCard_);
    // A selection stays within the controller and brings no new values, so the refresh has to be
    // asked for here. A removal, below, shows once the new values arrive.
    connect(list_, &SingleWireListView::rowTapped, this, [this](const QString& wireId) {
        controller_.selectWire(wireId);
        refresh();
    });
    connect(list_, &SingleWireListView::removeTapped, this,
            [this](const QString& wireId) { runAction([&] { controller_.removeSingleWire(wireId); }); });

    // Holds at most one current editor card, the one of the selected wire.
    editorArea_ = new QVBoxLayout;
    editorArea_->setContentsMargins(0, 0, 0, 0);
    column_->addLayout(editorArea_);
    // Takes up the spare height, so the cards stay at the top.
    column_->addStretch(1);
    refresh();
}

SingleWiresSettingsPanel::~SingleWiresSettingsPanel() {
    // The editors go first, while the controller their callbacks reach is
    // whole.
    delete editor_;
}

void SingleWiresSettingsPanel::setValues(SingleWiresSettingsValues values) {
    // Copied before the values are replaced, to notice a change of the length system.
    const LengthDisplaySystem previous = controller_.values().lengthDisplaySystem;
    controller_.setValues(std::move(values));
    if (controller_.values().lengthDisplaySystem != previous) {
        // An open connector dialog follows after the current frame.
        QTimer::singleShot(0, this, [this] {
            // Reads the value when the timer fires, so after two quick changes the newest is
            // passed on. The timer is bound to the panel and does not fire once the panel is gone.
            if (isVisible()) notifier_->setValue(controller_.values().lengthDisplaySystem);
        });
    }
    refresh();
}

// The refresh is needed because the presence of a callback decides what is on offer, such as the
// button for adding a cable and the review actions.
void SingleWiresSettingsPanel::setCallbacks(SingleWiresSettingsCallbacks callbacks) {
    controller_.setCallbacks(std::move(callbacks));
    refresh();
}

// The common way for the panel and its editors to run a user's action, so that all go through
// runUserAction() under the same name.
void SingleWiresSettingsPanel::runAction(const std::function<void()>& action) {
    runUserAction("Individual wires panel", action);
}

// Brings everything in line with the controller and may be called at any time. It keeps the
// existing card while the selected wire is the same, so focus and cursor survive an edit.
void SingleWiresSettingsPanel::refresh() {
    const SingleWiresSettingsValues& values = controller_.values();
    addCable_->setVisible(bool(controller_.callbacks().onAddCable));
    const bool empty = values.singleWires.empty();
    emptyCard_->setVisible(empty);
    listCard_->setVisible(!empty);

    std::vector<SingleWireListRow> rows;
    rows.reserve(values.singleWires.size());
    for (const auto& wire : values.singleWires)
        rows.push_back({wire->id(), singleWireListTitle(*wire),
                        singleWireListSubtitle(*wire, values.lengthDisplaySystem, values.wireGaugeDisplaySystem),
                        wire->color().colors()});
    // The model works out for itself what has changed, so passing all rows on each call is cheap
    // for the view.
    list_->listModel().setRows(std::move(rows), controller_.state().selectedWireId, values.canRemoveSingleWire);
    list_->setFixedHeight(singleWireListBoxHeight(values.singleWires.size()));

    const std::shared_ptr<const SingleWire> selected = controller_.selectedWire();
    // A card is tied to one wire ID for its whole life, so another selection needs a new card.
    if (editor_ && (!selected || editor_->wireId() != selected->id())) {
        // One of its own controls may be what led here.
        editorArea_->removeWidget(editor_);
        editor_->hide();
        editor_->deleteLater();
        // Cleared at once, although the card is deleted later, so that the next step builds the
        // new one.
        editor_ = nullptr;
    }
    // A new card refreshes itself in its constructor; only one that was kept needs the call below.
    if (selected && !editor_) {
        editor_ = new SingleWireEditorCard(*this, selected->id(), this);
        editorArea_->addWidget(editor_);
    } else if (editor_) {
        editor_->refresh();
    }
}

// Messages are dropped while the panel is not visible, or when there is no callback to show them.
void SingleWiresSettingsPanel::showError(const QString& text) {
    if (!isVisible()) return;
    if (controller_.callbacks().showMessage) controller_.callbacks().showMessage(text);
}

// Compares the generation noted when a dialog was opened with the present one, so an answer meant
// for earlier contents is not applied to later ones.
bool SingleWiresSettingsPanel::stillShows(int panelGeneration) const {
    return isVisible() && controller_.values().panelGeneration == panelGeneration;
}

// Opens the dialog without blocking and calls apply with the result when the user accepts it. The
// returned pointer is good only until the dialog is closed, because the dialog then deletes
// itself.
ProjectConnectorEditorDialog* SingleWiresSettingsPanel::openConnectorDialog(
    const Connector& connector, bool isNew, std::function<void(const Connector&)> apply) {
    auto* dialog = new ProjectConnectorEditorDialog(connector, isNew, notifier_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<ProjectConnectorEditorDialog> guard(dialog);
    // Noted on opening, as the panel's values may change while the dialog is open.
    const int generation = controller_.values().panelGeneration;
    // The connection ends with the panel; a panel that shows another
    // project by now drops the answer.
    connect(dialog, &QDialog::finished, this, [this, guard, generation, apply = std::move(apply)] {
        // A cancelled dialog has no value, and an answer for a panel that is hidden or shows
        // another generation is dropped.
        if (!guard || !guard->value() || !stillShows(generation)) return;
        // A copy, so that apply does not depend on the dialog, which is about to be deleted.
        const Connector result = *guard->value();
        runAction([&] { apply(result); });
        // A newly created connector becomes the end's choice in the controller, and this makes the
        // section show it.
        refresh();
    });
    dialog->open();
    return dialog;
}

// Starts from a connector with the next free reference; after the dialog is accepted, the
// connector is added and chosen for the given end. The end is captured by value, since the section
// that asked may be gone by then.
ProjectConnectorEditorDialog* SingleWiresSettingsPanel::createConnector(const ConductorEndpointReference& reference) {
    std::optional<Connector> connector;
    // The optional is filled only if the action runs to its end; otherwise it stays empty and no
    // dialog is opened.
    runAction([&] { connector.emplace(controller_.nextConnectorReference()); });
    if (!connector) return nullptr;
    return openConnectorDialog(*connector, true, [this, reference](const Connector& created) {
        controller_.addProjectConnector(reference, created);
    });
}

// The ID is captured by value because the given connector lives in the controller's values, which
// may be replaced while the dialog is open.
ProjectConnectorEditorDialog* SingleWiresSettingsPanel::editConnector(const Connector& connector) {
    return openConnectorDialog(connector, false, [this, connectorId = connector.id()](const Connector& edited) {
        controller_.updateProjectConnector(connectorId, edited);
    });
}

}  // namespace veltrion
