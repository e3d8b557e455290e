#pragma once

#include "models/engineering_review.h"
#include "models/individual_wire_shield.h"
#include "models/wire_color.h"
#include "models/wire_group.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"
#include "utils/wire_label_display.h"
#include "widgets/panels/global_lengths.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace veltrion {

class CrossSectionEditor;
class IndividualShieldEditor;
class LengthDisplaySystemValue;
class LengthEditor;
class SettingsSection;
class Wire;
class WireColorPicker;
class WireGroupsSection;
class WireListRow;
class WireDetailEditors;
template <typename Row>
class LazyKeyedRowList;

// The check of the wires panel's length fields: a negative length is refused.
std::optional<QString> nonNegativeLengthValidation(double valueMm);

// What the wires panel shows: the first cable run's wires and the page's
// settings for them, taken anew on every build.
struct WireSettingsValues {
    int wireCount = 0;
    std::vector<WireColor> wireColors{};
    bool allWiresSameColor = true;
    WireLabelMode wireLabelMode = WireLabelMode::numbers;
    bool wiresAreShielded = false;
    // Per wire, in wire order, in mm.
    std::vector<double> leftLengths{};
    std::vector<double> rightLengths{};
    std::vector<double> coreLeftLengths{};
    std::vector<double> coreRightLengths{};
    std::vector<QString> customLabels{};
    std::vector<std::shared_ptr<Wire>> wires{};
    std::vector<std::shared_ptr<WireGroup>> wireGroups{};
    // The reviews of historical shield data about the first run's wires
    // (legacyShieldReviewsOfFirstRun).
    std::vector<EngineeringReview> shieldReviews{};
    WireGaugeDisplaySystem wireGaugeDisplaySystem = WireGaugeDisplaySystem::metric;
    LengthDisplaySystem lengthDisplaySystem = LengthDisplaySystem::metric;
    bool sameCrossSection = false;
    double globalCrossSectionMm2 = 1;
    GlobalLengths globalLengths{};
    bool showDimensionLabels = true;
    bool showStripTinningLengths = false;
};

// The main page operations that the wires panel reports through.
struct WireSettingsCallbacks {
    std::function<void(int)> setWireCount{};
    std::function<void(WireLabelMode)> setWireLabelMode{};
    std::function<void(bool)> setWiresAreShielded{};
    std::function<void(int, const std::vector<WireColor>&, bool)> updateWireConfig{};
    std::function<void(bool)> setShowDimensionLabels{};
    std::function<void(bool)> setShowStripTinningLengths{};
    std::function<void(bool)> setSameWireLeft{};
    std::function<void(bool)> setSameWireRight{};
    std::function<void(bool)> setSameCoreLeft{};
    std::function<void(bool)> setSameCoreRight{};
    std::function<void(double)> setGlobalWireLeft{};
    std::function<void(double)> setGlobalWireRight{};
    std::function<void(double)> setGlobalCoreLeft{};
    std::function<void(double)> setGlobalCoreRight{};
    std::function<void(bool)> setSameCrossSection{};
    std::function<void(int)> setGlobalAwg{};
    std::function<void(double)> setGlobalCrossSection{};
    std::function<void(int, const QString&)> setWireLabel{};
    std::function<void(int, double)> setWireLeftLength{};
    std::function<void(int, double)> setWireRightLength{};
    std::function<void(int, double)> setWireCoreLeftLength{};
    std::function<void(int, double)> setWireCoreRightLength{};
    std::function<void(int, double, std::optional<int>)> setWireCrossSection{};
    std::function<void(WireGroupType, const QString&, const std::vector<QString>&, GroupShieldType, double, double,
                       const std::optional<QString>&, const WireGroupConstruction&)>
        createWireGroup{};
    std::function<void(const QString&, WireGroupType, const QString&, const std::vector<QString>&, GroupShieldType,
                       double, double, const std::optional<QString>&, const WireGroupConstruction&)>
        updateWireGroup{};
    std::function<void(const QString&)> deleteWireGroup{};
    std::function<void(int, const std::optional<IndividualWireShield>&)> setIndividualWireShield{};
    std::function<void(const QString&)> acknowledgeEngineeringReview{};
    std::function<void(const QString&)> resolveEngineeringReview{};
};

// The panel of the wires section: count, labelling, colours, drawing flags,
// global lengths, cross-sections, the wire list, the wire groups and the
// details of the selected wire. It keeps only view state (the selected wire
// and the label fields, one per wire ID for the rows near the list's view,
// so that a field being typed in keeps its cursor and focus through the
// rebuilds each keystroke causes);
// every change leaves through a callback, and controls report only the
// user's own choices.
class WireSettingsPanel final : public QWidget {
public:
    WireSettingsPanel(WireSettingsValues values, WireSettingsCallbacks callbacks, QWidget* parent = nullptr);
    ~WireSettingsPanel() override;

    // Shows new values, updating the widgets in place.
    void setValues(WireSettingsValues values);
    const WireSettingsValues& values() const { return values_; }

    int selectedIndex() const { return selectedIndex_; }
    // 0 for one wire or none, else the selected index within the wires.
    int safeSelectedIndex() const;
    void selectWire(int index);

    // Label changes of a list row (by wire ID) and of the details field.
    void changeWireLabel(const QString& wireId, const QString& text);
    void changeSelectedWireLabel(int index, const QString& text);
    // A picked colour and the same-colour checkbox.
    void setColor(const WireColor& color);
    void setSameColor(bool same);

    // The details' label field, and the list's label field of a wire (none
    // for a wire the panel does not show, nor for one whose row is scrolled
    // far out of the list's view: rows are made for the part in view).
    QLineEdit* wireLabelField() const { return detailsLabel_; }
    QLineEdit* listLabelField(const QString& wireId) const;
    WireGroupsSection* wireGroupsSection() const { return groups_; }
    IndividualShieldEditor* individualShieldEditor() const;
    LengthDisplaySystemValue* lengthDisplaySystemValue() const { return lengthUnit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct GlobalLengthRow {
        QCheckBox* same = nullptr;
        LengthEditor* value = nullptr;
    };

    void buildGeneral(QVBoxLayout* column);
    void buildGlobalLengths(QVBoxLayout* column);
    void buildCrossSection(QVBoxLayout* column);
    void buildWireList(QVBoxLayout* column);
    void buildDetails(QVBoxLayout* column);
    void refresh();
    void refreshGeneral();
    void refreshGlobalLengths();
    void refreshCrossSection();
    void refreshWireList();
    // The rows with their colour beside the label field, or under it where
    // the list is too narrow for both (custom labels).
    void arrangeWireListRows();
    void refreshGroups();
    void refreshDetails();
    void synchronizeWireLabelController();
    void synchronizeWireListLabelControllers();
    void presentWireListRow(WireListRow& row, int index) const;
    std::shared_ptr<Wire> selectedWire() const;
    WireColor selectedColor() const;

    WireSettingsValues values_;
    WireSettingsCallbacks callbacks_;
    int selectedIndex_ = 0;
    LengthDisplaySystemValue* lengthUnit_;

    QWidget* content_ = nullptr;
    QComboBox* wireCount_ = nullptr;
    QComboBox* labelMode_ = nullptr;
    QCheckBox* shielded_ = nullptr;
    QCheckBox* sameColor_ = nullptr;
    WireColorPicker* commonColor_ = nullptr;
    QCheckBox* showDimensions_ = nullptr;
    QCheckBox* showStripTinning_ = nullptr;
    QLabel* stripTinningNote_ = nullptr;
    GlobalLengthRow globalLengths_[4];
    QCheckBox* sameCrossSection_ = nullptr;
    CrossSectionEditor* globalCrossSection_ = nullptr;
    SettingsSection* wireListSection_ = nullptr;
    QScrollArea* wireList_ = nullptr;
    std::unique_ptr<LazyKeyedRowList<WireListRow>> rows_;
    bool wireRowsStacked_ = false;
    WireGroupsSection* groups_ = nullptr;
    SettingsSection* details_ = nullptr;
    QLineEdit* detailsLabel_ = nullptr;
    WireColorPicker* wireColor_ = nullptr;
    QVBoxLayout* detailsLayout_ = nullptr;
    // The editors of the selected wire, made anew for each wire ID.
    WireDetailEditors* detailEditors_ = nullptr;
};

}  // namespace veltrion
