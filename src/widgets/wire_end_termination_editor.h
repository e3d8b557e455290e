#pragma once

#include "models/wire_termination.h"
#include "utils/length_display_preferences.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QVBoxLayout;

namespace veltrion {

class AppLocalizations;
class LengthEditor;
class WireEnd;

// The name of a termination type in the catalogue's language ("Ring
// terminal" / "Ringkabelschuh"); the wire lists and the cut list share it.
QString localizedTerminationTypeLabel(TerminationType type, const AppLocalizations& localizations);
// The same in the application's active catalogue.
QString localizedTerminationTypeLabel(TerminationType type);

struct WireEndTerminationEditorArguments {
    QString keyPrefix{};
    // The end shown; read when the editor is updated.
    std::shared_ptr<const WireEnd> wireEnd{};
    std::function<void(TerminationType)> onTypeChanged{};
    std::function<void(bool)> onInsulatedChanged{};
    // The committed visual extent in mm.
    std::function<void(double)> onTerminationLengthChanged{};
    // False while a connector at the end takes over the termination: the
    // controls then show the stored values and accept nothing.
    bool enabled = true;
    // Keys of the three controls; derived from keyPrefix when absent.
    std::optional<QString> typeKey{};
    std::optional<QString> insulatedKey{};
    std::optional<QString> lengthKey{};
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
};

// The termination of one conductor end: type, insulation where the type
// has it, and for stripped and tinned ends the visual extent that older
// drawings used. Holds no state: every user change is reported at once and
// the owner updates the editor from the model.
class WireEndTerminationEditor final : public QWidget {
    Q_OBJECT

public:
    explicit WireEndTerminationEditor(WireEndTerminationEditorArguments arguments, QWidget* parent = nullptr);

    void setArguments(WireEndTerminationEditorArguments arguments);
    const WireEndTerminationEditorArguments& arguments() const { return arguments_; }

    QComboBox* typeBox() const { return type_; }
    QCheckBox* insulatedBox() const { return insulated_; }
    // The visual extent field; null unless the type is stripped or tinned.
    LengthEditor* lengthEditor() const { return length_; }

    QString typeKey() const;
    QString insulatedKey() const;
    QString lengthKey() const;

private:
    void refresh();
    void dropLengthEditor();

    WireEndTerminationEditorArguments arguments_;
    QComboBox* type_;
    QCheckBox* insulated_;
    QVBoxLayout* layout_;
    LengthEditor* length_ = nullptr;
};

}  // namespace veltrion
