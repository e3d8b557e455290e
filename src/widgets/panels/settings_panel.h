#pragma once

#include "models/conductor_endpoint_reference.h"
#include "widgets/panels/cable_end_settings_panel.h"
#include "widgets/panels/cable_settings_panel.h"
#include "widgets/panels/editor_section.h"
#include "widgets/panels/heat_shrink_settings_panel.h"
#include "widgets/panels/marking_settings_panel.h"
#include "widgets/panels/single_wires_settings_panel.h"
#include "widgets/panels/splices_settings_panel.h"
#include "widgets/panels/wire_settings_panel.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace veltrion {

// What the settings column asks of the main page for the section it shows:
// the values of the section's panel, taken from the live project, and the
// callbacks bound to the page's operations (asked only when the section's
// panel is made).
class SettingsPanelSource {
public:
    virtual ~SettingsPanelSource() = default;

    virtual CableSettingsValues cableValues() = 0;
    virtual CableSettingsCallbacks cableCallbacks() = 0;
    virtual WireSettingsValues wireValues() = 0;
    virtual WireSettingsCallbacks wireCallbacks() = 0;
    virtual SingleWiresSettingsValues singleWiresValues() = 0;
    // With addCable the panel offers to add a multicore cable.
    virtual SingleWiresSettingsCallbacks singleWiresCallbacks(bool addCable) = 0;
    virtual CableEndSettingsPanelArguments cableEndArguments(CableSide side) = 0;
    virtual HeatShrinkSettingsValues heatShrinkValues() = 0;
    virtual HeatShrinkSettingsCallbacks heatShrinkCallbacks() = 0;
    virtual SplicesSettingsValues splicesValues() = 0;
    virtual SplicesSettingsCallbacks splicesCallbacks() = 0;
    virtual MarkingSettingsValues markingValues() = 0;
    virtual MarkingSettingsCallbacks markingCallbacks() = 0;
    virtual std::function<void()> addCableCallback() = 0;
};

struct SettingsPanelArguments {
    EditorSection section = EditorSection::cable;
    // The page's panel generation: a new one (another project) makes the
    // section's panel afresh; within one the panel keeps its own state.
    int panelGeneration = 0;
    // Asked during the call only.
    SettingsPanelSource* source = nullptr;
};

// The card of a cable section while the project has no cable run: "No
// cable in project", a line of explanation and the button "Add cable".
class NoCableState final : public QFrame {
public:
    explicit NoCableState(std::function<void()> onAddCable, QWidget* parent = nullptr);

    void setOnAddCable(std::function<void()> onAddCable) { onAddCable_ = std::move(onAddCable); }
    QPushButton* addCableButton() const { return addCable_; }

private:
    std::function<void()> onAddCable_;
    QPushButton* addCable_;
};

// The properties column of a cable construction section: the header
// (title, subtitle), a divider and the section's panel in a vertical
// scroll area taking the rest of the height. Preferred width 360; the
// width the workspace gives the column wins. The column and the section's
// panel live on across the page's rebuilds: while the section and the
// panel generation stay, the panel is handed the new values, so that its
// selection, open cards, drafts and the scroll position survive an edit.
class SettingsColumn : public QWidget {
public:
    static constexpr int preferredWidth = 360;

    QSize sizeHint() const override;

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The section's panel (a NoCableState without a cable run).
    QWidget* sectionPanel() const { return body_; }
    std::optional<EditorSection> shownSection() const { return section_; }

protected:
    SettingsColumn(const QString& key, QWidget* parent);

    // Whether the panel shown can take new values for the section.
    bool keepsPanel(const SettingsPanelArguments& arguments) const;
    // Puts a new panel (null: none) in place of the one shown.
    void replacePanel(QWidget* panel, const SettingsPanelArguments& arguments);
    void setHeader(const QString& title, const std::optional<QString>& subtitle);
    // The individual wires panel of the section, kept or made afresh.
    void showSingleWires(const SettingsPanelArguments& arguments, bool cableless);

private:
    QLabel* title_;
    QLabel* subtitle_;
    QScrollArea* scroll_;
    QVBoxLayout* content_;
    QWidget* body_ = nullptr;
    std::optional<EditorSection> section_;
    int generation_ = 0;
};

// The column of a section of a project with a cable run, built for the
// sections cable to marking. The header texts go through technicalText.
class SettingsPanel final : public SettingsColumn {
public:
    explicit SettingsPanel(const SettingsPanelArguments& arguments, QWidget* parent = nullptr);
    void setArguments(const SettingsPanelArguments& arguments);
};

// The column of a project without a cable run: for the individual wires
// the panel with "Add Multicore Cable" and removal from two wires on, for
// any other section the no-cable card. The title is English in both
// languages and there is no subtitle.
class CablelessSettingsPanel final : public SettingsColumn {
public:
    explicit CablelessSettingsPanel(const SettingsPanelArguments& arguments, QWidget* parent = nullptr);
    void setArguments(const SettingsPanelArguments& arguments);
};

}  // namespace veltrion
