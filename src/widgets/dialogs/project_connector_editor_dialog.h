#pragma once

#include "models/connector.h"
#include "utils/length_display_preferences.h"
#include "widgets/length_editor.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veltrion {

class LengthDisplaySystemValue;

// The error of an accessory length: none for a finite length above 0, else
// "Enter a length greater than 0 mm." (or "0 in").
std::optional<QString> positiveLengthError(double lengthMm, LengthDisplaySystem system);

// The working copy and the open length drafts of the dialog.
struct ProjectConnectorEditorDialogState {
    Connector connector;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    bool backshellLengthDraftOpen = false;
    bool bootLengthDraftOpen = false;

    bool hasOpenLengthDraft() const;
    bool hasValidAccessoryLengths() const;
    bool canConfirm() const { return !hasOpenLengthDraft() && hasValidAccessoryLengths(); }

    // On: a new 30 mm part with a new ID; off: none. The draft is dropped.
    void setBackshell(bool on);
    void setBoot(bool on);
    // The new length of the present backshell or boot.
    void setAccessoryLength(bool backshellLength, double lengthMm);
};

// Creates or edits a project connector on a working copy; value() after
// finished is the copy when confirmed, none when cancelled.
class ProjectConnectorEditorDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog follows lengthDisplaySystem's changes while it is open.
    ProjectConnectorEditorDialog(const Connector& connector, bool isNew,
                                 LengthDisplaySystemValue* lengthDisplaySystem, QWidget* parent = nullptr);
    ~ProjectConnectorEditorDialog() override;

    const std::optional<Connector>& value() const { return value_; }
    const ProjectConnectorEditorDialogState& state() const { return state_; }

    // Follows another unit value from now on.
    void setLengthDisplaySystemSource(LengthDisplaySystemValue* lengthDisplaySystem);
    void handleLengthDisplaySystemChanged();
    void editCavities();

private:
    void render();
    void change(const std::function<void()>& edit);
    // The editor of the backshell or boot length, none while it is absent.
    std::optional<LengthEditorArguments> accessoryLengthArguments(bool backshell);

    ProjectConnectorEditorDialogState state_;
    QPointer<LengthDisplaySystemValue> source_;
    QMetaObject::Connection sourceConnection_;
    std::optional<Connector> value_;
    QLineEdit* reference_ = nullptr;
    QComboBox* type_ = nullptr;
    QCheckBox* backshell_ = nullptr;
    LengthEditor* backshellLength_ = nullptr;
    QCheckBox* boot_ = nullptr;
    LengthEditor* bootLength_ = nullptr;
    QVBoxLayout* backshellSlot_ = nullptr;
    QVBoxLayout* bootSlot_ = nullptr;
    QLabel* cavityCount_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

}  // namespace veltrion
