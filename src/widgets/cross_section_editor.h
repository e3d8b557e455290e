#pragma once

#include "utils/wire_gauge_display_preferences.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace veltrion {

struct CrossSectionEditorArguments {
    // The effective conductor area in mm².
    double crossSectionMm2 = 0;
    // The stored gauge and whether the wire is sized by it.
    int awg = 0;
    bool useAwg = false;
    WireGaugeDisplaySystem wireGaugeDisplaySystem = WireGaugeDisplaySystem::metric;
    // Each committed size: the area in mm², and the gauge when one was typed.
    std::function<void(double, std::optional<int>)> onChanged{};
    QString fieldKey{};
};

// The input control of a conductor size, shown and typed as an area in mm²
// or as an AWG gauge by the display system. Reports on Enter, and when the
// focus leaves a field that was typed in (not for a popup over it); typing
// keeps the error of the last refused submit. After a report, the owner's
// next rebuild shows the model text even when the value is unchanged (the
// owner refused it).
class CrossSectionEditor final : public QWidget {
public:
    explicit CrossSectionEditor(CrossSectionEditorArguments arguments, QWidget* parent = nullptr);

    // The owner's rebuild: a change of any of the four inputs (the area
    // exactly, NaN always counting as changed) replaces the text with the
    // model text and drops the error; otherwise the text stays.
    void setArguments(CrossSectionEditorArguments arguments);
    const CrossSectionEditorArguments& arguments() const { return arguments_; }

    QLineEdit* field() const { return field_; }
    const std::optional<QString>& draftError() const { return draftError_; }

    // The gauge shown in AWG display: the stored one when the wire is sized
    // by a gauge of 0 to 40, otherwise the customary equivalent of the area.
    int displayGauge() const;
    // AWG display of a wire sized by area.
    bool isApproximation() const;
    QString modelText() const;
    // The widest texts the field shows whole in the display system.
    static QStringList widestTexts(WireGaugeDisplaySystem system);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submitted();
    void refreshView();
    void showModelText();
    // Wide enough for the widest texts of the display system and the text
    // the field holds.
    void updateFieldWidth();

    CrossSectionEditorArguments arguments_;
    QLabel* caption_;
    QLineEdit* field_;
    QLabel* suffix_;
    QLabel* error_;
    QLabel* note_;
    std::optional<QString> draftError_;
    // Typed in since the last submit or model text.
    bool edited_ = false;
    // A value went to the owner; its next rebuild answers.
    bool ownerAnswerPending_ = false;
};

}  // namespace veltrion
