#pragma once

#include "models/cable.h"
#include "models/cable_project.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/shield_termination.h"
#include "utils/wire_label_display.h"
#include "widgets/keyed_widget_list.h"

#include <QDialog>
#include <QFrame>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltrion {

class CableEnd;
class Wire;
class WireGroup;
class ShieldTerminationTile;

// The label of a contact method in the catalogue's language.
QString localizedContactMethod(ShieldContactMethod method);

struct ShieldTerminationSectionArguments {
    CableSide side = CableSide::a;
    std::shared_ptr<const CableEnd> cableEnd{};
    std::vector<std::shared_ptr<Wire>> wires{};
    std::vector<std::shared_ptr<WireGroup>> wireGroups{};
    OverallShieldType overallShieldType = OverallShieldType::none;
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    std::function<ShieldTerminationResolution(const ShieldTermination&)> resolutionOf{};
    std::function<void(const ShieldTermination&)> onAdd{};
    std::function<void(const QString& terminationId, const ShieldTermination&)> onUpdate{};
    std::function<void(const QString& terminationId)> onDelete{};
};

// What the shield termination dialog works with.
struct ShieldTerminationEditorInput {
    std::optional<ShieldTermination> existing{};
    std::vector<ShieldTarget> availableTargets{};
    std::function<QString(const ShieldTarget&)> targetLabel{};
    // The connector fitted at the end, if any.
    std::optional<Connector> connector{};
    std::vector<std::shared_ptr<Wire>> wires{};
    std::vector<std::shared_ptr<WireGroup>> wireGroups{};
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    std::optional<ShieldTerminationResolution> existingResolution{};
};

// The dialog's choices and the rules that tie them together.
class ShieldTerminationEditorDialogState {
public:
    explicit ShieldTerminationEditorDialogState(const ShieldTerminationEditorInput& input);

    ShieldTarget target;
    ShieldContactMethod method;
    std::optional<ShieldTerminationDestination> destination;

    // Another target starts again from cut back and the free destination.
    void selectTarget(const ShieldTarget& newTarget);
    // Sets the method and the destination that fits it.
    void selectMethod(ShieldContactMethod newMethod);

    std::shared_ptr<WireGroup> targetGroup() const;
    bool groupHasDrain() const;
    bool methodEnabled(ShieldContactMethod candidate) const;
    // The wires a conductor may go to.
    std::vector<ShieldTerminationDestination> wireDestinations() const;
    std::vector<ShieldTerminationDestination> circumferentialDestinations() const;
    QString destinationOptionLabel(const ShieldTerminationDestination& option) const;
    bool canSave() const;
    // The termination to save; the existing one's ID when editing.
    ShieldTermination build() const;

private:
    const ShieldTerminationEditorInput* input_;
};

// Adds or edits one shield termination; value() after finished.
class ShieldTerminationEditorDialog : public QDialog {
    Q_OBJECT

public:
    ShieldTerminationEditorDialog(ShieldTerminationEditorInput input, QWidget* parent = nullptr);

    const std::optional<ShieldTermination>& value() const { return value_; }
    const ShieldTerminationEditorDialogState& state() const { return state_; }

private:
    void rebuild();

    ShieldTerminationEditorInput input_;
    ShieldTerminationEditorDialogState state_;
    std::optional<ShieldTermination> value_;
    QWidget* content_ = nullptr;
    QPushButton* save_ = nullptr;
};

// The card of a cable end that lists, adds, edits and deletes its shield
// terminations. update() shows new arguments in place; an open dialog
// stays open across updates and reports through the newest callbacks.
class ShieldTerminationSection : public QFrame {
    Q_OBJECT

public:
    explicit ShieldTerminationSection(ShieldTerminationSectionArguments arguments, QWidget* parent = nullptr);
    ~ShieldTerminationSection() override;

    void update(ShieldTerminationSectionArguments arguments);

    std::vector<ShieldTarget> availableTargets() const;
    QString targetLabel(const ShieldTarget& target) const;
    QString destinationLabel(const ShieldTermination& termination) const;

    // Opens the dialog for a new termination (none) or an existing one.
    void openEditor(const std::optional<ShieldTermination>& existing);

    // Reports the deletion of a termination at once.
    void deleteTermination(const QString& terminationId);

private:
    void rebuild();
    QString key(const QString& rest) const;
    bool isResolved(const ShieldTermination& termination) const;

    ShieldTerminationSectionArguments arguments_;
    QLabel* empty_ = nullptr;
    std::unique_ptr<KeyedWidgetList<ShieldTerminationTile>> tiles_;
    QPushButton* add_ = nullptr;
};

}  // namespace veltrion
