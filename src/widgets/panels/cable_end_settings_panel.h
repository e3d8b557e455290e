#pragma once

#include "models/cable.h"
#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_project.h"
#include "models/conductor_endpoint_reference.h"
#include "models/connector.h"
#include "models/shield_termination.h"
#include "models/wire_termination.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_label_display.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veltrion {

class CableEndWireEndsSection;
class CavityEditorDialog;
class ConfirmationDialog;
class EndIdentificationSection;
class EndMarkerSection;
class JacketExposureSection;
class LengthEditor;
class SettingsSection;
class ShieldTerminationSection;
class Wire;
class WireGroup;

// The reports of a cable end panel. Each one that takes a side gets the
// panel's side first; an empty function is a report nobody listens to.
struct CableEndSettingsCallbacks {
    // Whether the connector or backshell that a termination names is there.
    std::function<ShieldTerminationResolution(const ShieldTermination&)> resolutionOf{};
    std::function<void(CableSide, const ShieldTermination&)> onAddShieldTermination{};
    std::function<void(CableSide, const QString& terminationId, const ShieldTermination&)> onChangeShieldTermination{};
    std::function<void(CableSide, const QString& terminationId)> onRemoveShieldTermination{};
    std::function<void(CableSide, int wireIndex, TerminationType)> onTerminationTypeChanged{};
    std::function<void(CableSide, int wireIndex, bool)> onTerminationInsulatedChanged{};
    std::function<void(CableSide, int wireIndex, double)> onTerminationLengthChanged{};
    std::function<void(CableSide, int wireIndex, std::optional<double> stripMm, std::optional<double> tinningMm)>
        onPreparationChanged{};
    std::function<void(const QString& reviewId)> onAcknowledgeReview{};
    std::function<void(const QString& reviewId)> onResolveReview{};
    std::function<void(CableSide, bool)> onJacketExposureEnabledChanged{};
    std::function<void(CableSide, double)> onJacketExposureLengthChanged{};
    std::function<void(CableSide)> onApplyJacketExposure{};
    // The whole new connector (a changed copy of the current one) or none.
    std::function<void(CableSide, const std::optional<Connector>&)> onChangeConnector{};
    std::function<void(CableSide)> onAddEndIdentification{};
    std::function<void(CableSide, const QString& identificationId, const QString& text)> onUpdateEndIdentification{};
    std::function<void(CableSide, const QString& identificationId)> onRemoveEndIdentification{};
    std::function<void(CableSide)> onAddEndMarker{};
    std::function<void(CableSide, const QString& markerId, const CableEndMarker&)> onUpdateEndMarker{};
    std::function<void(CableSide, const QString& markerId)> onRemoveEndMarker{};
};

// What one build of the panel shows. The panel changes none of it.
struct CableEndSettingsPanelArguments {
    CableSide side = CableSide::a;
    std::shared_ptr<const CableEnd> cableEnd{};
    // The cable's wires in cable order (none in markings-only mode).
    std::vector<std::shared_ptr<Wire>> wires{};
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    std::vector<std::shared_ptr<WireGroup>> wireGroups{};
    OverallShieldType overallShieldType = OverallShieldType::none;
    CableEndSettingsCallbacks callbacks{};
    // The project the wire-end editors judge the preparation against; valid
    // until the panel's next build.
    const CableProject* project = nullptr;
    // ID of the project's first cable run.
    std::optional<QString> cableRunId{};
    // Only the end identifications and end markers.
    bool markingsOnly = false;
};

struct CableEndSettingsPanelState {
    int selectedWireIndex = 0;
    // The jacket removal length field holds typed text not yet committed.
    bool jacketLengthDraftOpen = false;

    // 0 with fewer than two wires, else the selection clamped to the list.
    static int safeSelectedIndex(int selectedWireIndex, std::size_t wireCount);
};

// The rule of a backshell or boot length: the message for a value that is
// not finite and greater than 0, or none.
std::optional<QString> connectorPartLengthError(LengthDisplaySystem system, double lengthMm);

// The connector's cavity count in the window's language ("1 cavity",
// "0 cavities"; "1 Steckerkammer", "0 Steckerkammern").
QString connectorCavityCountText(std::size_t count);

// The panel's state and everything it reports, without widgets: the view
// asks it and shows what it holds.
class CableEndSettingsPanelController {
public:
    explicit CableEndSettingsPanelController(CableEndSettingsPanelArguments arguments);

    const CableEndSettingsPanelArguments& arguments() const { return arguments_; }
    const CableEndSettingsPanelState& state() const { return state_; }
    CableSide side() const { return arguments_.side; }
    // The panel's key prefix: "a" or "b".
    QString sideKey() const;
    std::optional<Connector> connector() const;

    // A new build: the selection is clamped to the new wires, and an open
    // jacket length draft stays open only for the same side, unit and
    // stored removal length.
    void setArguments(CableEndSettingsPanelArguments arguments);

    int safeSelectedIndex() const;
    void selectWire(int index);
    void setJacketLengthDraftOpen(bool open) { state_.jacketLengthDraftOpen = open; }
    // The panel has wires and the end has wire ends.
    bool hasWireEnds() const;

    // --- Connector.
    // What switching "Use connector" asks for.
    enum class ConnectorSwitch { done, confirmRemoval };
    ConnectorSwitch setConnectorEnabled(bool enabled);
    // The confirmed removal of a connector with cavities.
    void removeConnector();
    void setConnectorType(const ConnectorType& type);
    void setConnectorReference(const QString& reference);
    void setBackshellEnabled(bool enabled);
    void setBootEnabled(bool enabled);
    void setBackshellLength(double lengthMm);
    void setBootLength(double lengthMm);
    void changeConnector(const std::optional<Connector>& connector);

    // --- Jacket removal, identifications and markers.
    void setJacketExposureEnabled(bool enabled);
    void setJacketExposureLength(double lengthMm);
    void applyJacketExposure();
    void addEndIdentification();
    void updateEndIdentification(const QString& identificationId, const QString& text);
    void removeEndIdentification(const QString& identificationId);
    void addEndMarker();
    // The marker with the ID, copied with the changes; nothing for an ID
    // that the end does not hold.
    void updateEndMarker(const QString& markerId, const CableEndMarkerCopyOptions& changes);
    void removeEndMarker(const QString& markerId);

private:
    double jacketLengthMm() const;
    // Reports the change of the current connector; nothing without a
    // connector or when the change gives none.
    void editConnector(const std::function<std::optional<Connector>(const Connector&)>& change);

    CableEndSettingsPanelArguments arguments_;
    CableEndSettingsPanelState state_;
    double shownJacketLengthMm_;
};

// The panel of one end of the first cable run, or, in markings-only mode,
// of that end's identifications and markers. setArguments updates the
// widgets in place, so drafts, focus and an open dialog survive a build;
// sections are made when first needed and hidden, not destroyed, when not.
class CableEndSettingsPanel final : public QWidget {
public:
    explicit CableEndSettingsPanel(CableEndSettingsPanelArguments arguments, QWidget* parent = nullptr);
    ~CableEndSettingsPanel() override;

    void setArguments(CableEndSettingsPanelArguments arguments);
    const CableEndSettingsPanelController& controller() const { return controller_; }
    CableEndSettingsPanelController& controller() { return controller_; }

    // The sections (null until first shown).
    SettingsSection* connectorSection() const { return connectorSection_; }
    ShieldTerminationSection* shieldTerminationSection() const { return shieldTerminations_; }
    JacketExposureSection* jacketExposureSection() const { return jacketSection_; }
    EndIdentificationSection* endIdentificationSection() const { return identificationSection_; }
    EndMarkerSection* endMarkerSection() const { return markerSection_; }
    LengthEditor* backshellLengthEditor() const { return backshellLength_; }
    LengthEditor* bootLengthEditor() const { return bootLength_; }

    CableEndWireEndsSection* wireEndsSection() const { return wireEnds_; }

    // Opens the cavity dialog for the connector shown (none without one).
    CavityEditorDialog* editCavities();

private:
    void refresh();
    void buildConnectorSection();
    void refreshConnectorSection();
    void askToRemoveConnector();

    CableEndSettingsPanelController controller_;
    QVBoxLayout* column_ = nullptr;

    SettingsSection* connectorSection_ = nullptr;
    QCheckBox* useConnector_ = nullptr;
    QWidget* connectorDetails_ = nullptr;
    QComboBox* connectorType_ = nullptr;
    QLineEdit* reference_ = nullptr;
    QString referenceConnectorId_;
    QCheckBox* useBackshell_ = nullptr;
    LengthEditor* backshellLength_ = nullptr;
    QCheckBox* useBoot_ = nullptr;
    LengthEditor* bootLength_ = nullptr;
    QLabel* cavityCount_ = nullptr;
    QPushButton* editCavities_ = nullptr;

    ShieldTerminationSection* shieldTerminations_ = nullptr;
    JacketExposureSection* jacketSection_ = nullptr;
    EndIdentificationSection* identificationSection_ = nullptr;
    EndMarkerSection* markerSection_ = nullptr;
    CableEndWireEndsSection* wireEnds_ = nullptr;
};

}  // namespace veltrion
