#pragma once

#include "models/wire_group.h"
#include "utils/wire_label_display.h"
#include "widgets/lazy_row_list.h"
#include "widgets/length_display_system_value.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace veltrion {

class LengthEditor;
class Wire;
class WireGroupRow;
struct WireGroupRowTexts;

// What the wire group dialog hands back on Save.
struct WireGroupDraft {
    WireGroupType type = WireGroupType::pair;
    QString name{};                   // as typed, not trimmed
    std::vector<QString> wireIds{};   // members in cable order
    GroupShieldType shieldType = GroupShieldType::none;
    double shieldLengthLeftMm = 25;
    double shieldLengthRightMm = 25;
    std::optional<QString> drainWireId{};  // never set without a shield
    std::shared_ptr<const WireGroupConstruction> construction{};
};

// The values the dialog opens with; the defaults are those of a new group.
struct WireGroupDialogInput {
    std::vector<std::shared_ptr<Wire>> wires{};
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    QSet<QString> unavailableWireIds{};
    WireGroupType type = WireGroupType::pair;
    std::vector<QString> memberIds{};
    QString name{};
    GroupShieldType shieldType = GroupShieldType::none;
    double shieldLengthLeftMm = 25;
    double shieldLengthRightMm = 25;
    std::optional<QString> drainWireId{};
    WireGroupConstructionMode constructionMode = WireGroupConstructionMode::none;
    double layLengthMm = 25;
    // The unit the dialog follows while it is open; none keeps metric.
    QPointer<LengthDisplaySystemValue> lengthDisplaySystem{};
};

// The dialog's choices and the rules between them, apart from the widgets.
class WireGroupDialogState {
public:
    explicit WireGroupDialogState(const WireGroupDialogInput& input);

    WireGroupType type;
    std::vector<QString> selectedWireIds;  // in the order ticked
    QString name;
    GroupShieldType shieldType;
    std::optional<QString> drainWireId;
    double shieldLengthLeftMm;
    double shieldLengthRightMm;
    WireGroupConstructionMode constructionMode;
    double layLengthMm;
    LengthDisplaySystem lengthDisplaySystem;
    bool layLengthDraftOpen = false;
    bool leftShieldLengthDraftOpen = false;
    bool rightShieldLengthDraftOpen = false;

    std::size_t maximumMembers() const;
    std::vector<QString> cableWireIds() const;
    bool isSelected(const QString& wireId) const;
    bool isUnavailable(const QString& wireId) const;
    // Unavailable, or the selection is full without it.
    bool isMemberRowDisabled(const QString& wireId) const;
    bool hasValidMembership() const;
    std::optional<QString> membershipError() const;
    void toggleMember(const QString& wireId, bool ticked);
    // Choosing none also drops the drain wire.
    void selectShieldType(GroupShieldType chosen);
    bool hasValidLayLength() const;
    bool hasValidConstruction() const;
    bool hasValidShieldLengths() const;
    bool hasOpenLengthDraft() const;
    bool canSave() const;
    // The cable's wires that are neither members nor unavailable.
    std::vector<std::shared_ptr<Wire>> availableDrainWires() const;
    // A new unit drops every open draft.
    void changeLengthDisplaySystem(LengthDisplaySystem system);
    WireGroupDraft draft() const;

private:
    const WireGroupDialogInput* input_;
};

// The unit word of the length messages: "mm" or "in".
QString lengthMessageUnit(LengthDisplaySystem system);

// Creates or edits one wire group; draft() after it finished with Save.
class WireGroupDialog : public QDialog {
    Q_OBJECT

public:
    explicit WireGroupDialog(WireGroupDialogInput input, QWidget* parent = nullptr);

    const WireGroupDialogState& state() const { return state_; }
    const std::optional<WireGroupDraft>& result() const { return result_; }

private:
    void refresh();
    void change(const std::function<void()>& action);

    WireGroupDialogInput input_;
    WireGroupDialogState state_;
    std::optional<WireGroupDraft> result_;
    QComboBox* type_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* instruction_ = nullptr;
    QLabel* membershipError_ = nullptr;
    QScrollArea* memberList_ = nullptr;
    std::vector<QCheckBox*> memberRows_;
    QWidget* construction_ = nullptr;
    QCheckBox* twisted_ = nullptr;
    LengthEditor* layLength_ = nullptr;
    QComboBox* shieldType_ = nullptr;
    QWidget* shieldDetails_ = nullptr;
    QComboBox* drainWire_ = nullptr;
    LengthEditor* shieldLeft_ = nullptr;
    LengthEditor* shieldRight_ = nullptr;
    QPushButton* save_ = nullptr;
};

struct WireGroupsSectionArguments {
    std::vector<std::shared_ptr<Wire>> wires{};
    std::vector<std::shared_ptr<WireGroup>> groups{};
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    QPointer<LengthDisplaySystemValue> lengthDisplaySystem{};
    std::function<void(WireGroupType, const QString& name, const std::vector<QString>& wireIds, GroupShieldType,
                       double shieldLengthLeftMm, double shieldLengthRightMm, const std::optional<QString>& drainWireId,
                       const WireGroupConstruction&)>
        onCreateGroup{};
    std::function<void(const QString& groupId, WireGroupType, const QString& name, const std::vector<QString>& wireIds,
                       GroupShieldType, double shieldLengthLeftMm, double shieldLengthRightMm,
                       const std::optional<QString>& drainWireId, const WireGroupConstruction&)>
        onUpdateGroup{};
    std::function<void(const QString& groupId)> onDeleteGroup{};
};

// The card that lists a cable's wire groups and creates, edits and deletes
// them. It changes nothing itself: every change leaves through a callback.
class WireGroupsSection : public QFrame {
    Q_OBJECT

public:
    explicit WireGroupsSection(WireGroupsSectionArguments arguments, QWidget* parent = nullptr);
    ~WireGroupsSection() override;

    void update(WireGroupsSectionArguments arguments);

    // The second line of a group's row: type, members, shield and drain.
    QString groupSummary(const WireGroup& group) const;
    // Members and drain wires of every group but the one with this ID.
    QSet<QString> unavailableWireIds(const std::optional<QString>& editedGroupId) const;

    // Opens the dialog for a new group (none) or the given one.
    void editGroup(const std::shared_ptr<WireGroup>& group);
    void deleteGroup(const QString& groupId);

    // The open dialog, if any.
    WireGroupDialog* openDialog() const { return dialog_; }

    // The most group rows shown at once; the rest scrolls.
    static constexpr std::size_t visibleGroupRows = 6;

private:
    void rebuild();
    void presentRow(WireGroupRow& row, int index);

    WireGroupsSectionArguments arguments_;
    QPushButton* create_ = nullptr;
    QLabel* empty_ = nullptr;
    QScrollArea* list_ = nullptr;
    int rowPitch_ = 1;
    std::unique_ptr<LazyKeyedRowList<WireGroupRow>> rows_;
    std::unique_ptr<WireGroupRowTexts> texts_;
    QPointer<WireGroupDialog> dialog_;
};

}  // namespace veltrion
