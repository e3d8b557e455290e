#pragma once

#include "models/cable_end.h"
#include "models/cable_end_marker.h"
#include "models/cable_jacket_marking.h"
#include "models/conductor_endpoint_reference.h"
#include "utils/length_display_preferences.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace veltrion {

class CableProject;
class JacketMarkingBox;
class MarkingSideCard;
template <typename Widget>
class KeyedWidgetList;

// What the marking panel shows, taken from the project's first cable run on
// every build.
struct MarkingSettingsValues {
    QString cableId{};
    bool showCableIdOnDrawing = true;
    std::vector<std::shared_ptr<const CableJacketMarking>> jacketMarkings{};
    // The intact jacket of the run, in mm: positions must lie within it.
    double jacketBodyLengthMm = 0;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    std::shared_ptr<const CableEnd> sideAEnd{};
    std::shared_ptr<const CableEnd> sideBEnd{};
};

// The values of the project; the project must have a cable run.
MarkingSettingsValues markingSettingsValues(const CableProject& project, LengthDisplaySystem lengthDisplaySystem);

struct MarkingSettingsCallbacks {
    std::function<void(const QString&)> setCableId{};
    std::function<void(bool)> setShowCableIdOnDrawing{};
    std::function<void()> addJacketMarking{};
    std::function<void(const QString&, const std::shared_ptr<CableJacketMarking>&)> updateJacketMarking{};
    std::function<void(const QString&)> removeJacketMarking{};
    std::function<void(CableSide)> addEndIdentification{};
    std::function<void(CableSide, const QString&, const QString&)> updateEndIdentification{};
    std::function<void(CableSide, const QString&)> removeEndIdentification{};
    std::function<void(CableSide)> addEndMarker{};
    std::function<void(CableSide, const QString&, const CableEndMarker&)> updateEndMarker{};
    std::function<void(CableSide, const QString&)> removeEndMarker{};
};

// Which side cards are open, and the checks of the marking length fields.
// The checks take the jacket body length B; F(x) is x formatted in the
// display system, and the first matching rule gives the message.
struct MarkingSettingsPanelState {
    bool sideAOpen = true;
    bool sideBOpen = false;

    static std::optional<QString> positionValueError(double positionMm, double jacketBodyLengthMm,
                                                     LengthDisplaySystem system);
    static std::optional<QString> repeatStartValueError(double repeatStartMm, double jacketBodyLengthMm,
                                                        LengthDisplaySystem system);
    // Also refuses more than 500 prints, once the start itself is fine.
    static std::optional<QString> repeatDistanceValueError(double repeatDistanceMm, double repeatStartMm,
                                                           double jacketBodyLengthMm, LengthDisplaySystem system);
};

// The longest Cable ID a user may type. A longer stored one is shown whole.
inline constexpr int maximumTypedCableIdLength = 32;

// The panel of the marking section: the Cable ID and its display, the
// jacket markings, and the end identifications and markers of both sides in
// two collapsible cards. Keeps only which cards are open; every change
// leaves through a callback.
class MarkingSettingsPanel final : public QWidget {
public:
    MarkingSettingsPanel(MarkingSettingsValues values, MarkingSettingsCallbacks callbacks, QWidget* parent = nullptr);
    ~MarkingSettingsPanel() override;

    void setValues(MarkingSettingsValues values);
    const MarkingSettingsValues& values() const { return values_; }
    const MarkingSettingsPanelState& state() const { return state_; }

    // Flips the open flag of the side's card.
    void toggleSide(CableSide side);

private:
    void cableIdEdited(const QString& typed);
    void refresh();

    MarkingSettingsValues values_;
    MarkingSettingsCallbacks callbacks_;
    MarkingSettingsPanelState state_;
    QLineEdit* cableId_ = nullptr;
    // The field's text before the user's latest edit.
    QString shownCableId_;
    QCheckBox* showCableId_ = nullptr;
    std::unique_ptr<KeyedWidgetList<JacketMarkingBox>> markings_;
    MarkingSideCard* sideA_ = nullptr;
    MarkingSideCard* sideB_ = nullptr;
};

}  // namespace veltrion
