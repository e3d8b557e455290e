#pragma once

#include "preferences/length_display_preferences.h"
#include "widgets/panels/card_panel.h"

#include <QString>

#include <optional>

namespace veltrion {

class AppLocalizations;
class CableProject;
class CutLength;
class EndPreparation;

// English "1 cut item · 2 conductors" through the catalogue.
QString cutListSummaryLabel(int itemCount, int preparationCount, const AppLocalizations& localizations);
QString cutLengthLabel(const CutLength& length, LengthDisplaySystem system);
// "Core " + digits reads "Ader " + digits in German; any other label stays.
QString localizedCoreLabel(const AppLocalizations& localizations, const QString& label);
// The parts of an end's preparation joined with " · ": termination, strip,
// tin, individual shield, connector and cavity, release status, insulation.
QString endPreparationLabel(const std::optional<EndPreparation>& end, LengthDisplaySystem system,
                            const AppLocalizations& localizations);

struct CutListPanelConfig {
    CableProject* project = nullptr;
    LengthDisplaySystem lengthSystem = LengthDisplaySystem::metric;
};

// The read-only cut list of the properties column: the pieces to cut with
// their lengths, then the preparation of both ends of every conductor.
class CutListPanel : public CardPanel {
    Q_OBJECT

public:
    explicit CutListPanel(QWidget* parent = nullptr);

    // A different configuration marks the panel out of date.
    void setConfig(const CutListPanelConfig& config);
    const CutListPanelConfig& config() const { return config_; }

protected:
    QString titleText() const override;
    QString subtitleText() const override;
    std::vector<LazyCardRow> buildRows() override;
    PanelFailureText failureText() const override;

private:
    CutListPanelConfig config_;
};

}  // namespace veltrion
