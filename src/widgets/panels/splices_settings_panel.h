#pragma once

#include "models/cable_end.h"
#include "models/electrical_splice.h"
#include "models/wire.h"
#include "utils/ordered_map.h"
#include "utils/wire_label_display.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veltrion {

class CableProject;
class SpliceCard;
class SpliceConnectionRow;
template <typename Widget>
class KeyedWidgetList;

using SpliceConnectionSet = InsertionOrderedSet<SpliceConnection>;

// What the splices panel shows: the project's splices and the first cable
// run's wires and ends, taken from the project on every build.
struct SplicesSettingsValues {
    std::vector<ElectricalSplice> splices{};
    std::vector<std::shared_ptr<Wire>> wires{};
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    std::shared_ptr<const CableEnd> sideAEnd{};
    std::shared_ptr<const CableEnd> sideBEnd{};
    // Connections used by more than one splice, naming no wire of the run,
    // and held by a cavity of the connector at their side.
    SpliceConnectionSet duplicateEndpoints{};
    SpliceConnectionSet unavailableWireConnections{};
    SpliceConnectionSet conflictingConnections{};
};

// The values of the project; the project must have a cable run.
SplicesSettingsValues splicesSettingsValues(const CableProject& project);

struct SplicesSettingsCallbacks {
    std::function<void(const ElectricalSplice&)> onAddSplice{};
    std::function<void(const QString& spliceId, const ElectricalSplice&)> onUpdateSplice{};
    std::function<void(const QString& spliceId)> onRemoveSplice{};
};

// "Wire " and the wire's label, or "Unavailable wire", then " / Side A" or
// " / Side B"; English in both languages.
QString spliceConnectionLabel(const SpliceConnection& connection, const std::vector<std::shared_ptr<Wire>>& wires,
                              WireLabelMode wireLabelMode);

// The lines of the splice problems summary, one per non-zero count; English
// in both languages.
QStringList spliceValidationSummaryLines(std::size_t duplicates, std::size_t unavailableWires, std::size_t conflicts);

struct ElectricalSpliceDialogInput {
    std::vector<std::shared_ptr<Wire>> wires{};
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    std::shared_ptr<const CableEnd> sideAEnd{};
    std::shared_ptr<const CableEnd> sideBEnd{};
    // Connections of the other splices.
    SpliceConnectionSet usedElsewhere{};
    QString initialReference{};
    // None for a new splice.
    std::optional<std::vector<SpliceConnection>> initialConnections{};
};

// One row of the dialog: a wire (none until chosen) and a side.
struct DraftConnection {
    std::optional<QString> wireId{};
    CableSide side = CableSide::a;
};

// What the dialog closes with when confirmed.
struct SpliceDraft {
    QString reference;
    std::vector<SpliceConnection> connections;
};

// The rows and reference of the open dialog and the rules over them.
class ElectricalSpliceDialogState {
public:
    explicit ElectricalSpliceDialogState(const ElectricalSpliceDialogInput& input);

    bool isNew() const { return isNew_; }
    // One connection per row that has a wire, in row order.
    std::vector<SpliceConnection> selectedConnections() const;
    // The selected connections that occur more than once, each once.
    std::vector<SpliceConnection> duplicates() const;
    // Whether the connector at the connection's side holds its wire.
    bool isConnectorConflict(const SpliceConnection& connection) const;
    std::vector<SpliceConnection> connectorConflicts() const;
    // The messages in their fixed order, in the active language.
    QStringList messages() const;
    bool canSave() const;
    SpliceDraft draft() const { return {reference, selectedConnections()}; }

    QString reference;
    std::vector<DraftConnection> rows;

private:
    bool namesWire(const QString& wireId) const;

    const ElectricalSpliceDialogInput* input_;
    bool isNew_;
};

// Creates or edits one splice; draft() after it finished with the confirm
// button, none otherwise. Changes nothing itself.
class ElectricalSpliceDialog : public QDialog {
    Q_OBJECT

public:
    explicit ElectricalSpliceDialog(ElectricalSpliceDialogInput input, QWidget* parent = nullptr);
    ~ElectricalSpliceDialog() override;

    const ElectricalSpliceDialogState& state() const { return state_; }
    const std::optional<SpliceDraft>& draft() const { return draft_; }
    QPushButton* confirmButton() const { return confirm_; }

    // A row's choice or removal, then a rebuild.
    void chooseWire(std::size_t row, const QString& wireId);
    void chooseSide(std::size_t row, CableSide side);
    void removeRow(std::size_t row);
    void addRow();

private:
    void refresh();

    ElectricalSpliceDialogInput input_;
    ElectricalSpliceDialogState state_;
    std::optional<SpliceDraft> draft_;
    QLineEdit* reference_ = nullptr;
    QVBoxLayout* rowLayout_ = nullptr;
    std::vector<SpliceConnectionRow*> rowWidgets_;
    QVBoxLayout* messageLayout_ = nullptr;
    std::vector<QLabel*> messageLabels_;
    QPushButton* confirm_ = nullptr;
};

// The panel of the splices section: a summary of the splice problems, one
// card per splice, and the splice dialog for new and changed splices. A
// view over the values it is handed; every change leaves through a callback.
class SplicesSettingsPanel final : public QWidget {
    Q_OBJECT

public:
    SplicesSettingsPanel(SplicesSettingsValues values, SplicesSettingsCallbacks callbacks, QWidget* parent = nullptr);
    ~SplicesSettingsPanel() override;

    void setValues(SplicesSettingsValues values);
    const SplicesSettingsValues& values() const { return values_; }

    // Opens the dialog for a new splice (none) or the given one.
    void openEditor(const std::optional<ElectricalSplice>& splice);
    // The open dialog, if any.
    ElectricalSpliceDialog* openDialog() const { return dialog_; }
    // The connections of every splice whose ID differs from the given one.
    SpliceConnectionSet usedElsewhere(const std::optional<QString>& editedSpliceId) const;

private:
    void refresh();

    SplicesSettingsValues values_;
    SplicesSettingsCallbacks callbacks_;
    QFrame* summary_ = nullptr;
    QVBoxLayout* summaryLayout_ = nullptr;
    std::vector<QLabel*> summaryLines_;
    QLabel* empty_ = nullptr;
    std::unique_ptr<KeyedWidgetList<SpliceCard>> cards_;
    QPointer<ElectricalSpliceDialog> dialog_;
};

}  // namespace veltrion
