#pragma once

#include "utils/length_display_preferences.h"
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
    friend bool operator==(const CutListPanelConfig&, const CutListPanelConfig&) = default;
};

// The read-only cut list of the properties column: the pieces to cut with
// their lengths, then the preparation of both ends of every conductor.
class CutListPanel : public ConfiguredCardPanel<CutListPanelConfig> {
    Q_OBJECT

public:
    explicit CutListPanel(QWidget* parent = nullptr);

protected:
    std::vector<LazyCardRow> buildRows() override;
};

}  // namespace veltrion
