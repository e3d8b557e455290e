#pragma once

#include "models/conductor_endpoint_reference.h"
#include "models/heat_shrink.h"
#include "models/wire.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_label_display.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace veltrion {

class CableProject;
class HeatShrinkCard;
template <typename Widget>
class KeyedWidgetList;

// What the heat shrink panel shows: the sleeves of both ends of the first
// cable run and its wires, taken from the project on every build.
struct HeatShrinkSettingsValues {
    std::vector<HeatShrink> sideAHeatShrinks{};
    std::vector<HeatShrink> sideBHeatShrinks{};
    std::vector<std::shared_ptr<Wire>> wires{};
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
};

// The values of the project; the project must have a cable run.
HeatShrinkSettingsValues heatShrinkSettingsValues(const CableProject& project, LengthDisplaySystem lengthDisplaySystem);

struct HeatShrinkSettingsCallbacks {
    std::function<void(CableSide, const HeatShrink&)> onAddHeatShrink{};
    std::function<void(CableSide, const QString& heatShrinkId, const HeatShrink&)> onUpdateHeatShrink{};
    std::function<void(CableSide, const QString& heatShrinkId)> onRemoveHeatShrink{};
};

// The one-line title of a sleeve: target, colour, length and the trimmed
// label when it is not blank, joined with " · ".
QString heatShrinkSummary(const HeatShrink& heatShrink, const std::vector<std::shared_ptr<Wire>>& wires,
                          WireLabelMode wireLabelMode, LengthDisplaySystem lengthDisplaySystem);

// The sleeve moved to another target: a group takes the first two wires, a
// wire keeps the sleeve's first wire or takes the cable's first one, the
// cable none; a negative offset becomes 0 unless the target is the cable.
HeatShrink heatShrinkWithTarget(const HeatShrink& heatShrink, HeatShrinkTargetType target,
                                const std::vector<std::shared_ptr<Wire>>& wires);

// A group sleeve with one wire switched on (appended when absent) or off
// (removed only while more than two members remain).
HeatShrink heatShrinkWithMember(const HeatShrink& heatShrink, const QString& wireId, bool on);

// The panel of the heat shrink section: a side selector and one expandable
// card per sleeve of the chosen end. Keeps the chosen side and which cards
// are open across rebuilds; every change leaves through a callback.
class HeatShrinkSettingsPanel final : public QWidget {
public:
    HeatShrinkSettingsPanel(HeatShrinkSettingsValues values, HeatShrinkSettingsCallbacks callbacks,
                            QWidget* parent = nullptr);
    ~HeatShrinkSettingsPanel() override;

    void setValues(HeatShrinkSettingsValues values);
    const HeatShrinkSettingsValues& values() const { return values_; }

    CableSide selectedSide() const { return selectedSide_; }
    const QSet<QString>& expandedHeatShrinkIds() const { return expandedHeatShrinkIds_; }
    void selectSide(CableSide side);
    void setExpanded(const QString& heatShrinkId, bool expanded);

    // Reports of the cards of the selected side.
    void reportUpdate(const HeatShrink& changed);
    void reportRemove(const QString& heatShrinkId);

private:
    const std::vector<HeatShrink>& selectedHeatShrinks() const;
    void addHeatShrink();
    void refresh();

    HeatShrinkSettingsValues values_;
    HeatShrinkSettingsCallbacks callbacks_;
    CableSide selectedSide_ = CableSide::a;
    QSet<QString> expandedHeatShrinkIds_;
    QPushButton* sideA_ = nullptr;
    QPushButton* sideB_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* add_ = nullptr;
    std::unique_ptr<KeyedWidgetList<HeatShrinkCard>> cards_;
};

}  // namespace veltrion
