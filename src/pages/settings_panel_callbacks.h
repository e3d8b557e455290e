#pragma once

#include "widgets/panels/settings_panel.h"

#include <QPointer>

namespace veltrion {

class MainPageController;

// The settings column's view of the page: each section's values from the
// live project and its callbacks bound to the page's operations.
class MainPageSettingsPanelSource final : public SettingsPanelSource {
public:
    explicit MainPageSettingsPanelSource(MainPageController& page) : page_(page) {}

    CableSettingsValues cableValues() override;
    CableSettingsCallbacks cableCallbacks() override;
    WireSettingsValues wireValues() override;
    WireSettingsCallbacks wireCallbacks() override;
    SingleWiresSettingsValues singleWiresValues() override;
    SingleWiresSettingsCallbacks singleWiresCallbacks(bool addCable) override;
    CableEndSettingsPanelArguments cableEndArguments(CableSide side) override;
    HeatShrinkSettingsValues heatShrinkValues() override;
    HeatShrinkSettingsCallbacks heatShrinkCallbacks() override;
    SplicesSettingsValues splicesValues() override;
    SplicesSettingsCallbacks splicesCallbacks() override;
    MarkingSettingsValues markingValues() override;
    MarkingSettingsCallbacks markingCallbacks() override;
    std::function<void()> addCableCallback() override;

private:
    MainPageController& page_;
};

// The arguments of the column for the page's selected section.
SettingsPanelArguments settingsPanelArguments(const MainPageController& page, SettingsPanelSource& source);

}  // namespace veltrion
