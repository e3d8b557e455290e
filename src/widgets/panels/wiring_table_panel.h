#pragma once

#include "models/conductor_endpoint_reference.h"
#include "utils/wire_gauge_display_preferences.h"
#include "widgets/panels/card_panel.h"
#include "wiring_table/wiring_conductor_reference.h"

#include <QString>

#include <optional>
#include <unordered_map>

namespace veltrion {

class AppLocalizations;
class CableProject;
class WiringEndpointDestination;
class WiringShieldConnection;
class WiringShieldDestination;
struct WiringConductorSize;
struct WiringSpliceMember;
class WiringUnresolvedReference;

// Each conductor of the table to its display label.
using ConductorLabelMap = std::unordered_map<WiringConductorReference, QString>;

QString wiringSummaryLabel(int conductorCount, int spliceCount, int shieldConnectionCount,
                           const AppLocalizations& localizations);
QString wiringSizeLabel(const WiringConductorSize& size, WireGaugeDisplaySystem system);
// "Side A" / "Seite A"; English without a catalogue.
QString sideLabel(CableSide side, const AppLocalizations* localizations = nullptr);
// The reference trimmed; a blank one reads as the side's connector
// ("Side A connector", German "Steckverbinder Seite A"; English without a
// catalogue).
QString connectorName(const std::optional<QString>& reference, std::optional<CableSide> side,
                      const AppLocalizations* localizations = nullptr);
// The trimmed text, or none when absent or blank.
std::optional<QString> nonblank(const std::optional<QString>& text);
QString wiringEndpointDestinationLabel(const WiringEndpointDestination& destination,
                                       const AppLocalizations& localizations);
QString spliceMemberLabel(const WiringSpliceMember& member, const ConductorLabelMap& labels,
                          const AppLocalizations& localizations);
QString shieldTargetLabel(const WiringShieldConnection& connection, const AppLocalizations& localizations);
QString shieldDestinationLabel(const WiringShieldDestination& destination, const ConductorLabelMap& labels,
                               CableSide side, const AppLocalizations& localizations);
QString localizedUnresolved(const WiringUnresolvedReference& reference, const AppLocalizations& localizations);

struct WiringTablePanelConfig {
    CableProject* project = nullptr;
    WireGaugeDisplaySystem gaugeSystem = WireGaugeDisplaySystem::metric;
    friend bool operator==(const WiringTablePanelConfig&, const WiringTablePanelConfig&) = default;
};

// The read-only wiring table of the properties column: every conductor
// with both ends, then splices, shield connections and what is unresolved.
class WiringTablePanel : public ConfiguredCardPanel<WiringTablePanelConfig> {
    Q_OBJECT

public:
    explicit WiringTablePanel(QWidget* parent = nullptr);

protected:
    std::vector<LazyCardRow> buildRows() override;
};

}  // namespace veltrion
