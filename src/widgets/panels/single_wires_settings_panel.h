#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/single_wire.h"
#include "models/wire_color.h"
#include "models/wire_termination.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace veltrion {

class CableProject;
class ConductorPreparationEditor;
class CrossSectionEditor;
class LengthDisplaySystemValue;
class LengthEditor;
class ProjectConnectorEditorDialog;
class SingleWireEditorCard;
class SingleWiresSettingsPanel;
class WireColorPicker;
class WireEnd;
class WireEndTerminationEditor;

// What the individual wires panel shows, taken from the live project on
// every build. The panel keeps none of it beyond the next build.
struct SingleWiresSettingsValues {
    std::vector<std::shared_ptr<const SingleWire>> singleWires{};
    bool canRemoveSingleWire = true;
    // The project connectors in stored order.
    std::vector<Connector> connectors{};
    // Handed to the preparation editors; valid until the next build.
    const CableProject* project = nullptr;
    WireGaugeDisplaySystem wireGaugeDisplaySystem = WireGaugeDisplaySystem::metric;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    // The page's panel generation: a dialog's answer is applied only while
    // the panel still shows the project it was opened on.
    int panelGeneration = 0;
};

// The values of the project's individual wires and connectors.
SingleWiresSettingsValues singleWiresSettingsValues(const CableProject& project,
                                                    WireGaugeDisplaySystem wireGaugeDisplaySystem,
                                                    LengthDisplaySystem lengthDisplaySystem, bool canRemoveSingleWire,
                                                    int panelGeneration);

// The main page operations that the panel reports through. The four
// connector operations may raise: the panel shows their errors itself.
struct SingleWiresSettingsCallbacks {
    std::function<void()> onAddSingleWire{};
    std::function<void(const QString& wireId, const std::shared_ptr<SingleWire>&)> onUpdateSingleWire{};
    std::function<void(const QString& wireId)> onRemoveSingleWire{};
    // When given, the panel offers "Add Multicore Cable".
    std::function<void()> onAddCable{};
    std::function<void(const Connector&)> onAddProjectConnector{};
    std::function<void(const QString& connectorId, const Connector&)> onUpdateProjectConnector{};
    std::function<void(const QString& connectorId, const QString& cavityId, const ConductorEndpointReference&)>
        onAssignEndpoint{};
    std::function<void(const ConductorEndpointReference&)> onDisconnectEndpoint{};
    std::function<void(const QString& reviewId)> onAcknowledgeReview{};
    std::function<void(const QString& reviewId)> onResolveReview{};
    // Shows a transient message (the page's message bar).
    std::function<void(const QString&)> showMessage{};
};

struct SingleWiresSettingsPanelState {
    std::optional<QString> selectedWireId{};
    // Ends switched to "Connector" that no cavity holds yet.
    std::unordered_set<ConductorEndpointReference> pendingConnectorEnds{};
    // The connector chosen for an end before a cavity is chosen.
    std::unordered_map<ConductorEndpointReference, QString> chosenConnectorIds{};
};

// A cavity with the connector that holds it.
struct CavityLocation {
    const Connector* connector = nullptr;
    const ConnectorCavity* cavity = nullptr;
};

// The end reference of an individual wire's side.
ConductorEndpointReference singleWireEndReference(const SingleWire& wire, CableSide side);

// The first cavity, in connector order and then cavity order, holding the
// reference; none when no cavity does.
std::optional<CavityLocation> cavityContaining(const std::vector<Connector>& connectors,
                                               const ConductorEndpointReference& reference);

// "X" and the lowest number from 1 that no connector has exactly as its
// reference (blanks and case count).
QString nextConnectorReference(const std::vector<Connector>& connectors);

// A connector in a dropdown: its reference trimmed, or "Connector " and its
// position from 1 when the reference is blank.
QString connectorChoiceLabel(const Connector& connector, int position);

// A cavity in a dropdown: the designation trimmed, or "Cavity " and its
// position from 1; then " — Free", or " — ", the holder's name, " Side A"
// or " Side B". The holder is the individual wire's custom label, a cable
// endpoint's member ID, or the conductor ID when that is blank.
QString cavityLabel(const ConnectorCavity& cavity, int position,
                    const std::vector<std::shared_ptr<const SingleWire>>& singleWires);

// The list title of a wire: its custom label, or "Unnamed Individual Wire"
// when that is blank.
QString singleWireListTitle(const SingleWire& wire);
// The list subtitle: length, " · ", size.
QString singleWireListSubtitle(const SingleWire& wire, LengthDisplaySystem lengthDisplaySystem,
                               WireGaugeDisplaySystem wireGaugeDisplaySystem);

// The text of a failed connector operation: "Could not update the
// connector.", a line break, "Technical details: " and the error's text.
QString connectorErrorText(std::exception_ptr error);

// The panel's state and everything it reports, without widgets.
class SingleWiresSettingsPanelController {
public:
    SingleWiresSettingsPanelController(SingleWiresSettingsValues values, SingleWiresSettingsCallbacks callbacks);

    const SingleWiresSettingsValues& values() const { return values_; }
    const SingleWiresSettingsCallbacks& callbacks() const { return callbacks_; }
    const SingleWiresSettingsPanelState& state() const { return state_; }

    // A new build: the selection follows the rules of a changed list.
    void setValues(SingleWiresSettingsValues values);
    void setCallbacks(SingleWiresSettingsCallbacks callbacks) { callbacks_ = std::move(callbacks); }
    // Where the text of a failed connector operation goes; by default the
    // callbacks' showMessage.
    void setErrorSink(std::function<void(const QString&)> sink) { errorSink_ = std::move(sink); }

    // The wire of the editor card, or null.
    std::shared_ptr<const SingleWire> selectedWire() const;
    std::shared_ptr<const SingleWire> findWire(const QString& wireId) const;
    void selectWire(const QString& wireId);

    // --- End connections.
    bool isConnected(const ConductorEndpointReference& reference) const;
    std::optional<CavityLocation> cavityOf(const ConductorEndpointReference& reference) const;
    // The connector the end's dropdown shows: the one chosen, else the one
    // whose cavity holds the end; only a project connector; none else.
    const Connector* shownConnector(const ConductorEndpointReference& reference) const;
    // "Connector": pending, nothing reported.
    void chooseConnectorConnection(const ConductorEndpointReference& reference);
    // "Free end": the end leaves its cavity; on success the pending choices
    // go. False when the page refused.
    bool chooseFreeEnd(const ConductorEndpointReference& reference);
    void chooseConnector(const ConductorEndpointReference& reference, const QString& connectorId);
    bool chooseCavity(const ConductorEndpointReference& reference, const QString& connectorId,
                      const QString& cavityId);
    // A connector made in the dialog: added, then chosen for the end.
    bool addProjectConnector(const ConductorEndpointReference& reference, const Connector& connector);
    bool updateProjectConnector(const QString& connectorId, const Connector& connector);
    QString nextConnectorReference() const;

    // --- Wire edits; each reports the whole wire with the change.
    void addSingleWire();
    void removeSingleWire(const QString& wireId);
    void addCable();
    void setLabel(const QString& wireId, const QString& label);
    void setColor(const QString& wireId, const WireColor& color);
    void setLength(const QString& wireId, double lengthMm);
    void setCrossSection(const QString& wireId, double areaMm2, std::optional<int> awg);
    void setTerminationType(const QString& wireId, CableSide side, TerminationType type);
    void setTerminationInsulated(const QString& wireId, CableSide side, bool insulated);
    void setTerminationLength(const QString& wireId, CableSide side, double lengthMm);
    void setStripLength(const QString& wireId, CableSide side, std::optional<double> stripMm);
    void setTinningLength(const QString& wireId, CableSide side, std::optional<double> tinningMm);

private:
    // Runs a connector operation; an error goes to the error sink.
    bool guarded(const std::function<void()>& operation);
    void report(const QString& wireId, const std::function<SingleWireCopyOptions(const SingleWire&)>& change);
    void changeEnd(const QString& wireId, CableSide side,
                   const std::function<std::shared_ptr<WireEnd>(const WireEnd&)>& change);
    void forget(const ConductorEndpointReference& reference);

    SingleWiresSettingsValues values_;
    SingleWiresSettingsCallbacks callbacks_;
    SingleWiresSettingsPanelState state_;
    std::function<void(const QString&)> errorSink_;
};

// One row of the wire list.
struct SingleWireListRow {
    QString wireId;
    QString title;
    QString subtitle;
    std::vector<ArgbColor> colors{};

    friend bool operator==(const SingleWireListRow&, const SingleWireListRow&) = default;
};

// Height of a row of the wire list, and the most rows shown at once.
inline constexpr int singleWireRowHeight = 48;
inline constexpr int singleWireVisibleRows = 6;
// The box of the list: 48 × min(max(n, 1), 6).
int singleWireListBoxHeight(std::size_t wireCount);

// The rows of the wire list; updates signal only the rows that changed.
class SingleWireListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,   // "single-wire-row-" + ID
        WireIdRole,
        SubtitleRole,
        ColorsRole,                   // QVariantList of QColor
        SelectedRole,
        RemovableRole,
    };

    explicit SingleWireListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole is the title.
    QVariant data(const QModelIndex& index, int role) const override;

    void setRows(std::vector<SingleWireListRow> rows, const std::optional<QString>& selectedWireId, bool removable);
    const SingleWireListRow& row(int index) const { return rows_[std::size_t(index)]; }
    int rowForWire(const QString& wireId) const;

private:
    std::vector<SingleWireListRow> rows_;
    std::optional<QString> selected_;
    bool removable_ = true;
};

// Paints a row: the 18 × 18 swatch, title and muted subtitle, and the
// small remove button at the right (faded while removal is not allowed).
class SingleWireListDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit SingleWireListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The remove button of a row painted in rowRect.
    static QRect removeButtonRect(const QRect& rowRect);
    static constexpr int swatchSize = 18;
};

// The list view of the wires: a tap on a row selects it, a tap on its
// remove button removes the wire (while allowed). The button's tooltip is
// "Remove Individual Wire".
class SingleWireListView final : public QListView {
    Q_OBJECT

public:
    explicit SingleWireListView(QWidget* parent = nullptr);

    SingleWireListModel& listModel() const { return *model_; }
    // The remove button of the wire's row in viewport coordinates, after
    // scrolling it into view; empty without such a row.
    QRect removeButtonRect(const QString& wireId);

Q_SIGNALS:
    void rowTapped(const QString& wireId);
    void removeTapped(const QString& wireId);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    SingleWireListModel* model_;
};

// The end section of one side of a wire (a bordered box): the connection
// choice, then the connector and cavity of a connected end or the
// termination of a free end, and last the conductor preparation.
class SingleWireEndSection final : public QFrame {
public:
    SingleWireEndSection(SingleWiresSettingsPanel& panel, QString wireId, CableSide side, QWidget* parent = nullptr);
    ~SingleWireEndSection() override;

    void refresh();

    QAbstractButton* freeEndButton() const { return freeEnd_; }
    QAbstractButton* connectorButton() const { return connector_; }
    QComboBox* connectorBox() const { return connectorBox_; }
    QPushButton* newConnectorButton() const { return newConnector_; }
    QPushButton* editConnectorButton() const { return editConnector_; }
    QLabel* noConnectorsLabel() const { return noConnectors_; }
    QComboBox* cavityBox() const { return cavityBox_; }
    QLabel* noCavitiesLabel() const { return noCavities_; }
    // Null while the end is connected.
    WireEndTerminationEditor* terminationEditor() const { return termination_; }
    ConductorPreparationEditor* preparationEditor() const { return preparation_; }

private:
    ConductorEndpointReference reference() const;
    void userAction(const std::function<void()>& action);

    SingleWiresSettingsPanel& panel_;
    QString wireId_;
    CableSide side_;
    QAbstractButton* freeEnd_;
    QAbstractButton* connector_;
    QWidget* connectedArea_;
    QComboBox* connectorBox_;
    QPushButton* newConnector_;
    QPushButton* editConnector_;
    QLabel* noConnectors_;
    QWidget* cavityArea_;
    QComboBox* cavityBox_;
    QLabel* noCavities_;
    QVBoxLayout* terminationSlot_;
    WireEndTerminationEditor* termination_ = nullptr;
    ConductorPreparationEditor* preparation_;
};

// The editor card of the selected wire, made for one wire ID and updated
// in place while that wire stays selected.
class SingleWireEditorCard final : public QFrame {
public:
    SingleWireEditorCard(SingleWiresSettingsPanel& panel, QString wireId, QWidget* parent = nullptr);
    ~SingleWireEditorCard() override;

    const QString& wireId() const { return wireId_; }
    void refresh();

    QLabel* titleLabel() const { return title_; }
    QToolButton* removeButton() const { return remove_; }
    QLineEdit* labelField() const { return label_; }
    WireColorPicker* colorPicker() const { return color_; }
    LengthEditor* lengthEditor() const { return length_; }
    CrossSectionEditor* crossSectionEditor() const { return crossSection_; }
    SingleWireEndSection* endSection(CableSide side) const { return side == CableSide::a ? sideA_ : sideB_; }

private:
    SingleWiresSettingsPanel& panel_;
    QString wireId_;
    QLabel* title_;
    QToolButton* remove_;
    QLineEdit* label_;
    WireColorPicker* color_;
    LengthEditor* length_;
    CrossSectionEditor* crossSection_;
    SingleWireEndSection* sideA_;
    SingleWireEndSection* sideB_;
};

// The panel of the individual wires: add buttons, the wire list and the
// editor card of the selected wire with its two end sections. setValues
// updates the widgets in place, so the selection, pending connections,
// drafts and focus survive the rebuild that each edit causes.
class SingleWiresSettingsPanel final : public QWidget {
    Q_OBJECT

public:
    SingleWiresSettingsPanel(SingleWiresSettingsValues values, SingleWiresSettingsCallbacks callbacks,
                             QWidget* parent = nullptr);
    ~SingleWiresSettingsPanel() override;

    void setValues(SingleWiresSettingsValues values);
    void setCallbacks(SingleWiresSettingsCallbacks callbacks);
    const SingleWiresSettingsValues& values() const { return controller_.values(); }
    SingleWiresSettingsPanelController& controller() { return controller_; }
    const SingleWiresSettingsPanelController& controller() const { return controller_; }

    SingleWireListView* wireList() const { return list_; }
    SingleWireEditorCard* editorCard() const { return editor_; }
    // The unit an open connector dialog follows.
    LengthDisplaySystemValue* lengthDisplaySystemNotifier() const { return notifier_; }

    // The connector dialogs; each opens window-modal and hands back the
    // dialog (deleted when closed).
    ProjectConnectorEditorDialog* createConnector(const ConductorEndpointReference& reference);
    ProjectConnectorEditorDialog* editConnector(const Connector& connector);

    // Shows the controller's state (after a choice that reports nothing).
    void refresh();
    // Runs a user's action; an error it raises stays in the event handler.
    static void runAction(const std::function<void()>& action);

private:
    ProjectConnectorEditorDialog* openConnectorDialog(const Connector& connector, bool isNew,
                                                      std::function<void(const Connector&)> apply);
    void showError(const QString& text);
    bool stillShows(int panelGeneration) const;

    SingleWiresSettingsPanelController controller_;
    LengthDisplaySystemValue* notifier_;
    QVBoxLayout* column_;
    QPushButton* addWire_;
    QPushButton* addCable_;
    QFrame* emptyCard_;
    QFrame* listCard_;
    SingleWireListView* list_;
    QVBoxLayout* editorArea_;
    SingleWireEditorCard* editor_ = nullptr;
};

}  // namespace veltrion
