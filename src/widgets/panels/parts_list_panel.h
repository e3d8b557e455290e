#pragma once

#include "bom/bom_item.h"
#include "utils/length_display_preferences.h"
#include "utils/wire_gauge_display_preferences.h"
#include "widgets/dialogs/part_assignment_dialog.h"
#include "widgets/panels/card_panel.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace veltrion {

class AppLocalizations;
class BomQuantity;
class CableProject;
class PurchasedPartAssignment;

// "1 pc", "2 pcs", "0.5 pcs"; millimetres as a length in the system.
QString partsListQuantityLabel(const BomQuantity& quantity, LengthDisplaySystem system);
// The non-blank commercial texts with their English prefixes, in order.
QStringList commercialLines(const PurchasedPartAssignment& assignment);
// The English category name of a parts-list line.
QString bomCategoryName(BomItemCategory category);

struct PartsListPanelConfig {
    CableProject* project = nullptr;
    // Called once after each stored or removed assignment.
    std::function<void()> changed{};
    WireGaugeDisplaySystem gaugeSystem = WireGaugeDisplaySystem::metric;
    LengthDisplaySystem lengthSystem = LengthDisplaySystem::metric;
};

// The parts list of the properties column: one card per line with its
// quantity, applications and purchased part. The one panel that writes the
// project itself: the assignment dialog's result becomes the associations
// of the line's sources, then the changed callback tells the main page.
class PartsListPanel : public CardPanel {
    Q_OBJECT

public:
    explicit PartsListPanel(QWidget* parent = nullptr);

    void setConfig(PartsListPanelConfig config);
    const PartsListPanelConfig& config() const { return config_; }

    // Opens the assignment dialog of a line; its result is applied when the
    // dialog is saved while this panel still shows the same project.
    void editAssignment(const BomItem& line);
    QString displayDescription(const BomItem& line) const;
    // The open assignment dialog, if any.
    PartAssignmentDialog* openDialog() const { return dialog_; }

protected:
    std::vector<LazyCardRow> buildRows() override;

private:
    void applyAssignment(const BomItem& line, const CableProject* project, const PurchasedPartAssignment& assignment);

    PartsListPanelConfig config_;
    // The lines of the last build, for the buttons of their cards.
    std::shared_ptr<const std::vector<BomItem>> lines_ = std::make_shared<const std::vector<BomItem>>();
    QPointer<PartAssignmentDialog> dialog_;
};

}  // namespace veltrion
