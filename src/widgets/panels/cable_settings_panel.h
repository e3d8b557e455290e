#pragma once

#include "models/cable.h"
#include "models/harness_covering.h"
#include "models/jacket_window.h"
#include "models/wire_color.h"
#include "utils/length_display_preferences.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltrion {

class CableColorPicker;
class CableProject;
class JacketWindowsSection;
class LengthEditor;
class ConfirmationDialog;
class InternalElementBox;
class HarnessCoveringBox;
template <typename Widget>
class KeyedWidgetList;

// What the cable panel shows: values taken from the project's first cable
// run on every build. The panel keeps none of it beyond the next build.
struct CableSettingsValues {
    WireColor jacketColor = basicWireColor(u"Grey");
    ShieldMode shieldMode = ShieldMode::none;
    OverallShieldType overallShieldType = OverallShieldType::none;
    bool innerJacketEnabled = false;
    WireColor innerJacketColor = basicWireColor(u"Grey");
    std::vector<std::shared_ptr<const CableInternalElement>> internalElements{};
    std::vector<HarnessCovering> harnessCoverings{};
    std::vector<JacketWindow> jacketWindows{};
    // The raw cable cut length and the intact jacket between the enabled
    // jacket removals, in mm.
    double cableLengthMm = 0;
    double jacketBodyLengthMm = 0;
    // The refusal of a raw length greater than 0 that leaves no room for
    // the jacket removals and windows, in the window's language; none
    // accepts every such length.
    std::function<std::optional<QString>(double)> rawCableLengthRuleError{};
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    double shieldLeftLengthMm = 0;
    double shieldRightLengthMm = 0;
    // The project holds at least one individual wire.
    bool hasIndividualWires = false;
};

// The values of the project's first cable run; the project must have one.
CableSettingsValues cableSettingsValues(const CableProject& project, LengthDisplaySystem lengthDisplaySystem);

// The main page operations that the cable panel reports through.
struct CableSettingsCallbacks {
    std::function<void(const WireColor&)> setJacketColor{};
    std::function<void(ShieldMode)> setShieldMode{};
    std::function<void(OverallShieldType)> setOverallShieldType{};
    std::function<void(bool)> setInnerJacketEnabled{};
    std::function<void(const WireColor&)> setInnerJacketColor{};
    std::function<void()> addInternalElement{};
    std::function<void(const QString&, const std::shared_ptr<CableInternalElement>&)> updateInternalElement{};
    std::function<void(const QString&)> removeInternalElement{};
    std::function<void()> addHarnessCovering{};
    std::function<void(const QString&, const HarnessCovering&)> updateHarnessCovering{};
    std::function<void(const QString&)> removeHarnessCovering{};
    std::function<void(const JacketWindow&)> addJacketWindow{};
    std::function<void(const QString&, const JacketWindow&)> updateJacketWindow{};
    std::function<void(const QString&)> removeJacketWindow{};
    std::function<void(double)> setCableLength{};
    std::function<void(double)> setCableShieldLeft{};
    std::function<void(double)> setCableShieldRight{};
    std::function<void()> removePrimaryCable{};
};

// The panel of the cable section: dimensions, jacket windows, appearance,
// internal elements and harness coverings of the first cable run, and the
// removal of the run. A view over the values it is handed; every change
// leaves through a callback, and dropdowns report only a user's choice.
class CableSettingsPanel final : public QWidget {
public:
    CableSettingsPanel(CableSettingsValues values, CableSettingsCallbacks callbacks, QWidget* parent = nullptr);
    ~CableSettingsPanel() override;

    // Shows new values, updating the widgets in place.
    void setValues(CableSettingsValues values);
    const CableSettingsValues& values() const { return values_; }

    // The length field of a harness covering: field is "start" or "length".
    LengthEditor* harnessCoveringNumberField(const QString& coveringId, const QString& field) const;

private:
    void buildDimensionsCard(QVBoxLayout* column);
    void buildAppearanceCard(QVBoxLayout* column);
    void buildInternalElementsCard(QVBoxLayout* column);
    void buildCoveringsCard(QVBoxLayout* column);
    void refresh();
    void askToRemoveCable();

    CableSettingsValues values_;
    CableSettingsCallbacks callbacks_;

    LengthEditor* cableLength_ = nullptr;
    QLabel* jacketBodyLength_ = nullptr;
    LengthEditor* shieldLeft_ = nullptr;
    LengthEditor* shieldRight_ = nullptr;
    JacketWindowsSection* jacketWindows_ = nullptr;
    CableColorPicker* jacketColor_ = nullptr;
    QCheckBox* innerJacketEnabled_ = nullptr;
    CableColorPicker* innerJacketColor_ = nullptr;
    QComboBox* overallShieldType_ = nullptr;
    QWidget* shieldModeRow_ = nullptr;
    QComboBox* shieldMode_ = nullptr;
    QVBoxLayout* internalElementLayout_ = nullptr;
    std::unique_ptr<KeyedWidgetList<InternalElementBox>> internalElements_;
    QLabel* noCoverings_ = nullptr;
    QVBoxLayout* coveringLayout_ = nullptr;
    std::unique_ptr<KeyedWidgetList<HarnessCoveringBox>> coverings_;
    QPushButton* removeCable_ = nullptr;
};

}  // namespace veltrion
