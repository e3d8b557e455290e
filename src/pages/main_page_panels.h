#pragma once

#include "pages/main_page_controller.h"
#include "widgets/panels/drawing_panel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace veltrion {

class CompanyLogoImporter;

// Which panel the properties column shows: the first that fits the section,
// the settings of a cable section with a cable run, the cable-less settings
// without one.
enum class PropertiesPanelKind {
    partsList,
    document,
    cutList,
    wiring,
    generalNotes,
    drawingNotes,
    manufacturing,
    testSpecification,
    designCheck,
    settings,
    cableless,
};

PropertiesPanelKind propertiesPanelKind(EditorSection section, bool hasCableRun);

// The drawing panel's values from the page: the project with its drawing
// presentation, the display systems, the page's view controller, the note
// commit and the drag permission (no note with an open draft).
DrawingPanelConfig drawingPanelConfig(MainPageController& page);

// The region of one panel ("properties-panel-region"): it lives as long as
// the section, the panel's kind and the page's panel generation stay the
// same, so that the panel keeps its own state (open fields, drafts, scroll
// position, open dialogs) across edits. It keeps the project its panel was
// last handed alive until it is gone, as the panel may still read it.
class PropertiesPanelRegion final : public QWidget {
    Q_OBJECT

public:
    using Configure = std::function<void(MainPageController& page, MainPageChanges changes)>;

    PropertiesPanelRegion(EditorSection section, PropertiesPanelKind kind, int generation, QWidget* parent);
    ~PropertiesPanelRegion() override;

    EditorSection section() const { return section_; }
    PropertiesPanelKind kind() const { return kind_; }
    int generation() const { return generation_; }
    QWidget* panel() const { return panel_; }

    void setPanel(QWidget* panel, Configure configure);
    // Hands the panel the page's current values.
    void configure(MainPageController& page, MainPageChanges changes);

private:
    EditorSection section_;
    PropertiesPanelKind kind_;
    int generation_;
    QWidget* panel_ = nullptr;
    Configure configure_;
    std::shared_ptr<CableProject> project_;
};

// Places the panel of the selected section into the properties column and
// hands it the page's values on every rebuild. The panel is made anew only
// when the section, its kind, the panel generation or the language changed.
// A panel of generated data (parts list, cut list, wiring, design check)
// is kept, hidden, when its section is left and shown again when the
// section opens in the same generation and language: it is handed every
// change meanwhile and rebuilds its rows only when something changed, so
// that a long list reopens at once.
class PropertiesPanelHost {
public:
    explicit PropertiesPanelHost(QWidget& column);

    // The logo importer of the document panel.
    void setCompanyLogoImporter(std::shared_ptr<const CompanyLogoImporter> importer);

    void update(MainPageController& page, MainPageChanges changes);

    PropertiesPanelRegion* region() const { return region_; }
    QWidget* panel() const { return region_ ? region_->panel() : nullptr; }
    // Panels made so far.
    int creationCount() const { return creationCount_; }
    // Drops the kept panels, so that each section's next open makes its
    // panel anew (as after a new project).
    void forgetKeptPanels();

private:
    void createRegion(MainPageController& page, PropertiesPanelKind kind);
    // Takes the region out of the column: kept when asked and its kind is
    // kept, else deleted.
    void retire(PropertiesPanelRegion* region, bool keep);
    // Brings a kept region of the kind back into the column; false when none.
    bool reuse(MainPageController& page, PropertiesPanelKind kind, MainPageChanges changes);

    QWidget& column_;
    QPointer<PropertiesPanelRegion> region_;
    std::shared_ptr<const CompanyLogoImporter> logoImporter_;
    // The catalogue's language the panel was made in.
    QString regionLanguage_;
    int creationCount_ = 0;
    // The kept regions by kind, hidden, of the generation and language of
    // the region shown.
    std::map<PropertiesPanelKind, QPointer<PropertiesPanelRegion>> kept_;
};

}  // namespace veltrion
