#pragma once

#include "models/cable_end_marker.h"
#include "models/conductor_endpoint_reference.h"
#include "widgets/keyed_widget_list.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltrion {

class CableEndSettingsPanelController;
class EndIdentificationRow;
class EndMarkerRow;
class LengthEditor;
class SettingsSection;

// The jacket removal of a cable end: the switch, and while it is on the
// removal length, a note and the button that gives every wire at the end
// that length. The button waits while a typed length is not committed.
class JacketExposureSection final : public QWidget {
public:
    JacketExposureSection(CableEndSettingsPanelController& controller, QWidget* parent = nullptr);

    void refresh();
    QCheckBox* enabledSwitch() const { return enabled_; }
    LengthEditor* lengthEditor() const { return length_; }
    QPushButton* applyButton() const { return apply_; }

private:
    CableEndSettingsPanelController& controller_;
    QCheckBox* enabled_;
    QWidget* details_;
    LengthEditor* length_;
    QLabel* note_;
    QPushButton* apply_;
};

// The identification texts of a cable end, one captioned row each.
class EndIdentificationSection final : public QWidget {
public:
    EndIdentificationSection(CableEndSettingsPanelController& controller, QWidget* parent = nullptr);
    ~EndIdentificationSection() override;

    void refresh();
    EndIdentificationRow* row(const QString& identificationId) const { return rows_->find(identificationId); }

private:
    CableEndSettingsPanelController& controller_;
    std::unique_ptr<KeyedWidgetList<EndIdentificationRow>> rows_;
};

// The markers fitted at a cable end: type, text and colour of each.
class EndMarkerSection final : public QWidget {
public:
    EndMarkerSection(CableEndSettingsPanelController& controller, QWidget* parent = nullptr);
    ~EndMarkerSection() override;

    void refresh();
    EndMarkerRow* row(const QString& markerId) const { return rows_->find(markerId); }

private:
    CableEndSettingsPanelController& controller_;
    std::unique_ptr<KeyedWidgetList<EndMarkerRow>> rows_;
};

// The label of the apply-to-all button of a side ("Apply to all Side A
// wires" in English).
QString applyJacketExposureLabel(CableSide side);

}  // namespace veltrion
