#pragma once

#include "models/connector.h"
#include "utils/wire_label_display.h"
#include "widgets/keyed_widget_list.h"

#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QToolButton;
class QVBoxLayout;

namespace veltrion {
class ElidedLabel;
}

namespace veltrion {

class Wire;

// The decimal text of the lowest whole number from 1 that no cavity's
// trimmed designation holds.
QString nextAvailableCavityDesignation(const std::vector<ConnectorCavity>& cavities);

// The designations of count new cavities added one after another, each the
// next free one over the list and the ones before it; found in one pass.
std::vector<QString> nextAvailableCavityDesignations(const std::vector<ConnectorCavity>& cavities, int count);

// The most cavities one numbered batch creates.
inline constexpr int maximumNumberedCavityCount = 1000;

// The count of a numbered batch from its text, or the message to show.
struct NumberedCavityCount {
    std::optional<int> count;
    QString error;
};
NumberedCavityCount parseNumberedCavityCount(const QString& text);

// Asks how many numbered cavities to create; value() after finished.
class NumberedCavityDialog : public QDialog {
    Q_OBJECT

public:
    explicit NumberedCavityDialog(QWidget* parent = nullptr);

    const std::optional<int>& value() const { return value_; }
    void submit();

private:
    std::optional<int> value_;
    QLineEdit* field_ = nullptr;
    QLabel* error_ = nullptr;
};

// The actions a cavity card asks its dialog for.
struct CavityRowActions {
    std::function<void(const QString& cavityId, const QString& designation)> designationChanged;
    std::function<void(const QString& cavityId, const std::optional<QString>& wireId)> wireChosen;
    std::function<void(const QString& cavityId)> removeCavity;
    std::function<void(const QString& cavityId)> addOrEditContact;
    std::function<void(const QString& cavityId)> removeContact;
};

// The wires offered for assignment, shared by every card's dropdown: row 0
// is "Unassigned", then one row per wire with its ID as user data.
class CavityWireChoices {
public:
    CavityWireChoices(const std::vector<std::shared_ptr<Wire>>& wires, WireLabelMode mode);
    ~CavityWireChoices();

    QStandardItemModel* model() const { return model_.get(); }
    // The row of the wire, or 0 (Unassigned) for a wire not offered.
    int rowOf(const std::optional<QString>& wireId) const;
    std::optional<QString> wireIdAt(int row) const;

private:
    std::unique_ptr<QStandardItemModel> model_;
    QHash<QString, int> rows_;
};

// The icons of the cards, painted once for all of them.
struct CavityRowIcons {
    QIcon removeCavity;
    QIcon removeContact;
};

// One cavity's card: designation, assigned wire, removal and its contact.
class CavityRow : public QFrame {
    Q_OBJECT

public:
    CavityRow(const ConnectorCavity& cavity, const CavityWireChoices* wireChoices, const CavityRowActions* actions,
              const CavityRowIcons* icons, bool showWireAssignment, QWidget* parent = nullptr);

    // Shows the cavity; a differing designation replaces the field's text
    // with the caret at its end.
    void setCavity(const ConnectorCavity& cavity);
    const ConnectorCavity& cavity() const { return cavity_; }

private:
    void showContact();

    ConnectorCavity cavity_;
    const CavityWireChoices* wireChoices_;
    QLineEdit* designation_ = nullptr;
    QComboBox* wire_ = nullptr;
    ElidedLabel* contactSummary_ = nullptr;
    QPushButton* contactButton_ = nullptr;
    QToolButton* removeContact_ = nullptr;
};

struct CavityEditorDialogArguments {
    std::vector<std::shared_ptr<Wire>> wires{};
    WireLabelMode wireLabelMode = WireLabelMode::custom;
    // Receives the whole connector after every change.
    std::function<void(const Connector&)> onChanged{};
    bool showWireAssignment = true;
};

// The working copy of the connector; every operation replaces it.
struct CavityEditorDialogState {
    Connector connector;
};

// Edits the cavities of a connector and reports every change at once;
// Close only closes.
class CavityEditorDialog : public QDialog {
    Q_OBJECT

public:
    CavityEditorDialog(const Connector& connector, CavityEditorDialogArguments arguments, QWidget* parent = nullptr);
    ~CavityEditorDialog() override;

    const Connector& connector() const { return state_.connector; }

    void addCavity();
    void createNumberedCavities();
    void updateDesignation(const QString& cavityId, const QString& designation);
    void assignWire(const QString& cavityId, const std::optional<QString>& wireId);
    void addOrEditContact(const QString& cavityId);
    void removeContact(const QString& cavityId);
    void removeCavity(const QString& cavityId);

private:
    void updateCavities(std::vector<ConnectorCavity> cavities);
    void report(Connector connector);
    void render();
    const ConnectorCavity* findCavity(const QString& cavityId) const;
    void replaceCavity(const QString& cavityId, const std::function<ConnectorCavity(const ConnectorCavity&)>& change);

    CavityEditorDialogState state_;
    CavityEditorDialogArguments arguments_;
    CavityWireChoices wireChoices_;
    CavityRowActions rowActions_;
    CavityRowIcons rowIcons_;
    QLabel* count_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    std::unique_ptr<KeyedWidgetList<CavityRow>> rows_;
};

// The count line of a connector's cavities in the catalogue's language.
QString cavityCountText(std::size_t count);

}  // namespace veltrion
